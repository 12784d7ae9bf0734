// The report viewer, TF_Preview: page navigation, zoom and printing, and the
// one window every report of the library is previewed in
// (kf::report::previewReport opens it once kf::print::InstalaVisualizador has
// run, which the library does at start-up).
//
// It draws through the report renderer and holds one page: the page shown is
// painted at the zoom's resolution, the pages before it are laid out without
// being painted (report::renderPage), so any page of a long report is shown
// without keeping the others, as images or otherwise. The first rendering
// (on the page box's first focus, which it holds when the window opens)
// counts the pages; a move to page n lays out pages 1..n again, which keeps
// memory flat in the page count at the cost of that layout.
//
// The page box is a line edit taking page numbers; numbers outside the report
// are clamped to its first and last page.
#pragma once

#include "core/forms/form.h"

#include <QImage>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;

namespace kf::report {
class Report;
}

namespace kf::print {

class TF_Preview : public forms::TForm {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    QScrollArea* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* SpeedButton3 = nullptr; // first page
    QToolButton* SpeedButton4 = nullptr; // previous page
    QToolButton* SpeedButton5 = nullptr; // next page
    QToolButton* SpeedButton6 = nullptr; // last page
    QLineEdit* NumEdit1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

    // The report was rendered.
    bool Executed = false;

    // Binds the report and shows the window modally.
    void Execute(report::Report& Report);
    // Binds the report without showing the window.
    void SetReport(report::Report& Report);

    void FormShow(QObject* Sender);
    void NumEdit1Exit();
    // The page box's keys; true when the key was taken.
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift);
    void AdrockComboBox1Change();
    void Imprime();

    // Pages of the report (0 before the first rendering) and the page shown.
    int PageCount() const { return pageCount_; }
    int CurrentPage() const { return current_; }
    // Goes to page n, clamped to the pages there are.
    void GotoPage(int n);
    // The zoom as the resolution the page is painted at (96: 100 %).
    double Dpi() const { return dpi_; }
    // The page shown as painted.
    const QImage& PageImage() const { return image_; }

    // Chooses the printer instead of the print dialog (false: cancelled);
    // tests set it.
    std::function<bool(QPrinter&)> choosePrinter;

private:
    class PageBoxEvents;
    void render();
    void paint(int page, double dpi);
    // Shows a painted page and its number in the box and the status line.
    void display(QImage page, int number, double dpi);
    // The resolution of a zoom item (page width and whole page follow the view).
    double dpiOfZoom(int index) const;
    void scrollBy(int steps, Qt::Orientation orientation);
    void pageUp();
    void pageDown();

    report::Report* report_ = nullptr;
    QImage image_;
    QLabel* page_ = nullptr;
    int pageCount_ = 0;
    int current_ = 0;
    double dpi_ = 96;
    int zoomIndex_ = 0;
};

// Makes previewReport open TF_Preview (an explicit call at start-up).
void InstalaVisualizador();

} // namespace kf::print
