// A small modal preview of a report: its pages as images, page navigation,
// zoom and a print button. The pages are rendered once per zoom level and
// kept while the window is open (the reports previewed here are short).
#pragma once

#include "core/report/report.h"

#include <QDialog>
#include <QImage>

#include <functional>

#include <vector>

class QLabel;
class QPushButton;
class QComboBox;
class QPrinter;

namespace kf::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);

    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return current_; } // 1-based; 0 when the report has no page
    void showPage(int pageNumber);                // clamped to the pages there are
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    // The page as shown (null when none).
    QImage pageImage() const;

    // Opens the printer dialog and prints the report on the chosen printer.
    void print();
    // Chooses the printer instead of the printer dialog (false: cancelled);
    // tests set it.
    std::function<bool(QPrinter&)> choosePrinter;

private:
    void render();
    void refresh();

    Report& report_;
    std::vector<QImage> pages_;
    int current_ = 0;
    int zoom_ = 100;
    QLabel* image_ = nullptr;
    QLabel* position_ = nullptr;
    QPushButton *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
};

// Shows the report's preview and returns when the user closes it.
void previewReport(Report& report, QWidget* parent = nullptr);

} // namespace kf::report
