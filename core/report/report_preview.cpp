// The report preview window (see the header).
#include "core/report/report_preview.h"

#include "core/app/application.h"
#include "core/report/renderer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace kf::report {

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), report_(report)
{
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Visualização") : report.title);
    setModal(true);
    auto* barra = new QHBoxLayout;
    first_ = new QPushButton(QStringLiteral("|<"), this);
    previous_ = new QPushButton(QStringLiteral("<"), this);
    next_ = new QPushButton(QStringLiteral(">"), this);
    last_ = new QPushButton(QStringLiteral(">|"), this);
    position_ = new QLabel(this);
    zoomBox_ = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    zoomBox_->setCurrentIndex(2);
    zoomBox_->setObjectName(QStringLiteral("Zoom"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, position_, next_, last_, zoomBox_})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(imprimir);
    barra->addWidget(fechar);

    image_ = new QLabel(this);
    image_->setAlignment(Qt::AlignCenter);
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(image_);
    rolagem->setWidgetResizable(true);
    rolagem->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(rolagem);
    resize(860, 900);

    // Every slot runs guarded: a failing printer or page rendering reaches the
    // error handler, never Qt's event loop.
    connect(first_, &QPushButton::clicked, this, [this] { guarded([&] { showPage(1); }); });
    connect(previous_, &QPushButton::clicked, this, [this] { guarded([&] { showPage(current_ - 1); }); });
    connect(next_, &QPushButton::clicked, this, [this] { guarded([&] { showPage(current_ + 1); }); });
    connect(last_, &QPushButton::clicked, this, [this] { guarded([&] { showPage(pageCount()); }); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { guarded([&] { setZoom(zoomBox_->itemData(i).toInt()); }); });
    connect(imprimir, &QPushButton::clicked, this, [this] { guarded([&] { print(); }); });
    connect(fechar, &QPushButton::clicked, this, [this] { guarded([&] { accept(); }); });

    render();
    showPage(1);
}

void ReportPreview::render()
{
    // The pages shown are replaced only once the new ones are all there.
    std::vector<QImage> pages;
    renderToImages(report_, 96.0 * zoom_ / 100.0, [&pages](int, const QImage& page) {
        pages.push_back(page.copy());
        return true;
    });
    pages_.swap(pages);
}

void ReportPreview::showPage(int n)
{
    current_ = pages_.empty() ? 0 : std::clamp(n, 1, pageCount());
    refresh();
}

void ReportPreview::setZoom(int percent)
{
    if (percent == zoom_ || percent <= 0)
        return;
    const int anterior = zoom_;
    zoom_ = percent;
    try {
        render();
    } catch (...) {
        // The viewer keeps the pages and the zoom it had.
        zoom_ = anterior;
        const QSignalBlocker bloqueio(zoomBox_);
        zoomBox_->setCurrentIndex(zoomBox_->findData(anterior));
        throw;
    }
    showPage(current_);
}

QImage ReportPreview::pageImage() const
{
    return current_ > 0 ? pages_[size_t(current_ - 1)] : QImage();
}

void ReportPreview::refresh()
{
    image_->setPixmap(current_ > 0 ? QPixmap::fromImage(pages_[size_t(current_ - 1)]) : QPixmap());
    position_->setText(QStringLiteral("%1 / %2").arg(current_).arg(pageCount()));
    first_->setEnabled(current_ > 1);
    previous_->setEnabled(current_ > 1);
    next_->setEnabled(current_ < pageCount());
    last_->setEnabled(current_ < pageCount());
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    const bool escolhida = choosePrinter ? choosePrinter(printer) : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (escolhida)
        renderToPrinter(report_, printer);
}

void previewReport(Report& report, QWidget* parent)
{
    ReportPreview janela(report, parent);
    janela.exec();
}

} // namespace kf::report
