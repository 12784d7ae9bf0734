// The report viewer (see the header).
#include "core/print/preview.h"

#include "core/forms/error_dialog.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kf::print {

namespace {

// The zoom list, in its order: what each item sets.
struct ZoomItem {
    // UTF-8 bytes: the combo box decodes them with fromUtf8, so the accents survive.
    const char* text;
    int percent; // 0: page width, -1: whole page
};
// The combo box is filled from this table in order, so its index is an index here, and so is
// zoomIndex_. FormShow selects entry 0, so the first entry is the zoom that a viewer opens with.
constexpr ZoomItem kZoom[] = {
    {"Largura da Página", 0}, {"Página Inteira", -1}, {"Tamanho Normal", 100}, {"10%", 10}, {"25%", 25},
    {"50%", 50},              {"75%", 75},            {"100%", 100},           {"150%", 150},
};

// The grey space around the page, in pixels.
constexpr int kDeadSpace = 30;
// Page Up and Page Down scroll by this many scroll increments.
constexpr int kPageSteps = 10;

QToolButton* button(QWidget* parent, QLayout* row, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    row->addWidget(b);
    return b;
}

} // namespace

// The page box's focus and keys.
class TF_Preview::PageBoxEvents : public QObject {
public:
    // The preview is also the QObject parent, so the filter is deleted with the window it points
    // to.
    explicit PageBoxEvents(TF_Preview* preview) : QObject(preview), preview_(preview) {}
    // Focus events are acted on but passed on, since the line edit needs them too; only a key that
    // NumEdit1KeyDown handled is kept from it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        bool taken = false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // The first focus after FormShow or SetReport draws the report. Executed stays false
            // if that drawing fails, so the next focus tries again.
            if (!preview_->Executed)
                guarded([&] { preview_->render(); });
            break;
        case QEvent::FocusOut:
            // Leaving the box goes to its page; closing the window does not.
            if (preview_->Executed && preview_->isVisible())
                guarded([&] { preview_->NumEdit1Exit(); });
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            // If the handler raises, taken keeps its false and the key still reaches the line
            // edit.
            guarded([&] { taken = preview_->NumEdit1KeyDown(k->key(), k->modifiers()); });
            break;
        }
        default: break;
        }
        return taken;
    }

private:
    TF_Preview* preview_;
};

TF_Preview::TF_Preview(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(900, 700);

    auto* area = new QVBoxLayout(ClientArea());
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    auto* toolbar = new QFrame(ClientArea());
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(toolbar);
    B_Sair = button(toolbar, row, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime = button(toolbar, row, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    auto* divider = new QFrame(toolbar);
    divider->setObjectName(QStringLiteral("ToolButton1"));
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    row->addWidget(new QLabel(QStringLiteral("Paginação"), toolbar));
    SpeedButton3 = button(toolbar, row, "SpeedButton3", QStringLiteral("|<"), QStringLiteral("Primeira página"));
    SpeedButton4 = button(toolbar, row, "SpeedButton4", QStringLiteral("<"), QStringLiteral("Página anterior"));
    NumEdit1 = new QLineEdit(toolbar);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(Qt::AlignCenter);
    // Nine digits fit in an int, so toInt on the box's text cannot overflow. The validator still
    // lets the box be empty.
    NumEdit1->setValidator(new QIntValidator(0, 999999999, NumEdit1));
    NumEdit1->setText(QStringLiteral("1"));
    NumEdit1->setMaximumWidth(80);
    row->addWidget(NumEdit1);
    SpeedButton5 = button(toolbar, row, "SpeedButton5", QStringLiteral(">"), QStringLiteral("Próxima página"));
    SpeedButton6 = button(toolbar, row, "SpeedButton6", QStringLiteral(">|"), QStringLiteral("Última página"));
    row->addWidget(new QLabel(QStringLiteral("Zoom"), toolbar));
    AdrockComboBox1 = new QComboBox(toolbar);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    for (const ZoomItem& z : kZoom)
        AdrockComboBox1->addItem(QString::fromUtf8(z.text));
    row->addWidget(AdrockComboBox1);
    row->addStretch(1);
    area->addWidget(toolbar);

    // Created without a parent because setWidget below gives it to the scroll area, which then
    // owns it.
    page_ = new QLabel;
    page_->setAlignment(Qt::AlignCenter);
    // dpiOfZoom subtracts this same margin twice in each direction; the two must agree, or a
    // fitted page would overflow or fall short of the viewport.
    page_->setContentsMargins(kDeadSpace, kDeadSpace, kDeadSpace, kDeadSpace);
    ppViewer1 = new QScrollArea(ClientArea());
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setWidget(page_);
    // The label grows to fill the viewport, so a page smaller than it is centred instead of
    // sitting in a corner.
    ppViewer1->setWidgetResizable(true);
    ppViewer1->setBackgroundRole(QPalette::Dark);
    // The keyboard stays with the page box, whose event filter does the scrolling for the keys.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    area->addWidget(ppViewer1, 1);
    auto* status = new QFrame(ClientArea());
    status->setObjectName(QStringLiteral("Panel1"));
    auto* statusRow = new QHBoxLayout(status);
    L_Status = new QLabel(status);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    statusRow->addWidget(L_Status);
    area->addWidget(status);

    PopupMenu1 = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Imprime1 = AddMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P), [this](QObject*) { Imprime(); });
    AddMenuSeparator(PopupMenu1, QStringLiteral("N1"));
    Irparapgina1 = AddMenuItem(PopupMenu1, QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                               QKeySequence(Qt::CTRL | Qt::Key_G), [this](QObject*) {
                                   NumEdit1->setFocus();
                                   NumEdit1->selectAll();
                               });
    Zoom1 = AddMenuItem(PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                        [this](QObject*) { AdrockComboBox1->setFocus(); });
    AddMenuSeparator(PopupMenu1, QStringLiteral("N3"));
    Sair1 = AddMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                        [this](QObject*) { Close(); });
    SetPopupMenu(PopupMenu1);

    // Every slot runs guarded: a failing printer or page reaches the error
    // handler, never Qt's event loop.
    auto bind = [this](QToolButton* b, std::function<void()> f) {
        // The function is captured by copy because the parameter is gone once bind returns, long
        // before a click.
        connect(b, &QToolButton::clicked, this, [f] { guarded(f); });
    };
    bind(B_Sair, [this] { Close(); });
    bind(B_Imprime, [this] { Imprime(); });
    bind(SpeedButton3, [this] { GotoPage(1); });
    // No bounds check is needed here or for the next page: on page 1 this asks for 0, which
    // GotoPage clamps back to 1.
    bind(SpeedButton4, [this] { GotoPage(current_ - 1); });
    bind(SpeedButton5, [this] { GotoPage(current_ + 1); });
    bind(SpeedButton6, [this] { GotoPage(pageCount_); });
    // Connected only after the list is filled: adding the first item to an empty combo box selects
    // it, which would otherwise run the zoom change in the middle of construction.
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { AdrockComboBox1Change(); }); });
    NumEdit1->installEventFilter(new PageBoxEvents(this));
    setFocusProxy(NumEdit1);
    OnShow = [this](QObject* s) { FormShow(s); };
}

// Keeps only a pointer, so the report must outlive its use by the viewer. Clearing Executed makes
// the next focus or move count the pages again and start from page 1.
void TF_Preview::SetReport(report::Report& Report)
{
    report_ = &Report;
    Executed = false;
}

void TF_Preview::Execute(report::Report& Report)
{
    // The report comes before the window is shown, because the page box's first focus already
    // draws it.
    SetReport(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    TF_Erro::Exibe(*this);
}

// Returns the viewer to its first zoom on each showing. Executed and zoomIndex_ are reset before
// the focus moves, since the focus event renders with both of them.
void TF_Preview::FormShow(QObject* Sender)
{
    Q_UNUSED(Sender);
    Executed = false;
    {
        // With signals blocked AdrockComboBox1Change does not run, so zoomIndex_ is set by hand
        // below.
        const QSignalBlocker quiet(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    zoomIndex_ = 0;
    NumEdit1->setFocus();
}

double TF_Preview::dpiOfZoom(int index) const
{
    const int percent = kZoom[index].percent;
    if (percent > 0)
        return 96.0 * percent / 100.0;
    if (!report_)
        return 96.0;
    // The floor of 50 pixels below keeps the resolution positive when the viewport is smaller than
    // the margins.
    const QSize view = ppViewer1->viewport()->size() - QSize(2 * kDeadSpace, 2 * kDeadSpace);
    const double byWidth = std::max(view.width(), 50) / (report_->page.pageWidthMm() / 25.4);
    if (percent == 0)
        return byWidth;
    // The tighter direction wins: with 640 free pixels and a height of 297 mm the second value is
    // about 54.7 dpi, so it replaces a width fit of 101.6.
    return std::min(byWidth, std::max(view.height(), 50) / (report_->page.pageHeightMm() / 25.4));
}

void TF_Preview::render()
{
    if (!report_)
        return;
    // The first rendering counts the pages and shows the first; a failed one
    // is tried again at the next focus or move.
    const double dpi = dpiOfZoom(zoomIndex_);
    QImage first;
    pageCount_ = report::renderPage(*report_, 1, dpi, first, true);
    // Set only after renderPage has returned, so an exception leaves the viewer marked as not yet
    // drawn.
    Executed = true;
    // A report without pages shows as page 0 of 0, the state in which GotoPage and the zoom change
    // paint nothing.
    display(std::move(first), pageCount_ > 0 ? 1 : 0, dpi);
}

void TF_Preview::paint(int page, double dpi)
{
    // The page shown changes only once the new one is painted.
    QImage painted;
    report::renderPage(*report_, page, dpi, painted);
    display(std::move(painted), page, dpi);
}

// Image, resolution, page number, box and status line change together here, after the rendering
// has succeeded. The stored dpi_ is what GotoPage paints with, so a fitted zoom is not
// recalculated when the window is resized, only when another zoom is chosen.
void TF_Preview::display(QImage page, int number, double dpi)
{
    image_ = std::move(page);
    dpi_ = dpi;
    current_ = number;
    page_->setPixmap(QPixmap::fromImage(image_));
    NumEdit1->setText(QString::number(current_));
    L_Status->setText(QStringLiteral("Página %1 de %2").arg(current_).arg(pageCount_));
}

// The buttons, the page box and the keys all change page through here, so any number may come in:
// with 10 pages, 0 goes to 1 and 25 goes to 10.
void TF_Preview::GotoPage(int n)
{
    if (!Executed)
        render();
    // std::clamp needs its lower bound not above the upper one, which 1 and 0 would break.
    if (pageCount_ == 0)
        return;
    const int page = std::clamp(n, 1, pageCount_);
    if (page == current_) {
        // Nothing is repainted, but the box may hold a number that was clamped: 25 typed on page
        // 10 of 10 turns back into 10.
        NumEdit1->setText(QString::number(current_));
        return;
    }
    paint(page, dpi_);
}

// An empty box reads as 0 and so leads to page 1.
void TF_Preview::NumEdit1Exit() { GotoPage(NumEdit1->text().toInt()); }

void TF_Preview::scrollBy(int steps, Qt::Orientation orientation)
{
    QScrollBar* bar = orientation == Qt::Vertical ? ppViewer1->verticalScrollBar() : ppViewer1->horizontalScrollBar();
    // QScrollBar limits the value to its range, so scrolling past an edge just stops there.
    // Negative steps go up or left.
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void TF_Preview::pageUp()
{
    QScrollBar* bar = ppViewer1->verticalScrollBar();
    // Scrolls while there is something above, and otherwise turns to the previous page. When the
    // whole page fits, minimum and maximum are equal and each key press turns a page.
    if (bar->value() > bar->minimum() || current_ <= 1) {
        scrollBy(-kPageSteps, Qt::Vertical);
        return;
    }
    // Pages of one report share their size: the scroll range stays.
    GotoPage(current_ - 1);
    // Reading backwards continues at the bottom of the previous page.
    bar->setValue(bar->maximum());
}

void TF_Preview::pageDown()
{
    QScrollBar* bar = ppViewer1->verticalScrollBar();
    // The mirror of pageUp; the page test also holds with no pages (0 >= 0), so an empty report
    // only scrolls.
    if (bar->value() < bar->maximum() || current_ >= pageCount_) {
        scrollBy(kPageSteps, Qt::Vertical);
        return;
    }
    GotoPage(current_ + 1);
    bar->setValue(bar->minimum());
}

// Returns true for a key it used, which the event filter then withholds from the line edit.
// Arrows, Home and End therefore move the view and not the text cursor, while digits and editing
// keys fall to the default and reach the box.
bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: GotoPage(NumEdit1->text().toInt()); return true;
    case Qt::Key_PageUp: pageUp(); return true;
    case Qt::Key_PageDown: pageDown(); return true;
    case Qt::Key_Home:
        if (ctrl)
            GotoPage(1);
        else
            ppViewer1->verticalScrollBar()->setValue(ppViewer1->verticalScrollBar()->minimum());
        return true;
    case Qt::Key_End:
        if (ctrl)
            GotoPage(pageCount_);
        else
            ppViewer1->verticalScrollBar()->setValue(ppViewer1->verticalScrollBar()->maximum());
        return true;
    case Qt::Key_Up: scrollBy(-1, Qt::Vertical); return true;
    case Qt::Key_Down: scrollBy(1, Qt::Vertical); return true;
    case Qt::Key_Left: scrollBy(-1, Qt::Horizontal); return true;
    case Qt::Key_Right: scrollBy(1, Qt::Horizontal); return true;
    default: return false;
    }
}

void TF_Preview::AdrockComboBox1Change()
{
    const int index = AdrockComboBox1->currentIndex();
    if (index < 0)
        return;
    const double dpi = dpiOfZoom(index);
    try {
        // Before the first rendering only the index is stored, and render uses it later.
        if (Executed && current_ > 0)
            paint(current_, dpi);
        // Updated after the painting, so the handler below still finds the previous zoom to put
        // back.
        zoomIndex_ = index;
    } catch (...) {
        // The viewer keeps the page and the zoom it had.
        const QSignalBlocker quiet(AdrockComboBox1);
        // Unblocked, this selection would call this method again.
        AdrockComboBox1->setCurrentIndex(zoomIndex_);
        throw;
    }
    // Gives the keyboard back to the page box, where the paging and scrolling keys are handled.
    NumEdit1->setFocus();
}

void TF_Preview::Imprime()
{
    if (!report_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // When choosePrinter is set it replaces the print dialog, and its false counts as a cancel.
    // Either way the printer is set up in place before the report is rendered to it anew,
    // independent of the zoom on screen.
    const bool chosen = choosePrinter ? choosePrinter(printer)
                                      : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (chosen)
        report::renderToPrinter(*report_, printer);
}

void InstalaVisualizador()
{
    // Replaces the report module's viewer function, so reports shown through it open in
    // TF_Preview.
    report::reportViewer() = [](report::Report& report, QWidget* parent) {
        TF_Preview* F_Preview = forms::CreateForm<TF_Preview>(parent);
        // Frees the window on leaving the function, also when Execute raises. Execute must
        // therefore not return while the window is still in use.
        struct Libera {
            TF_Preview* janela;
            ~Libera() { freeWindow(janela); }
        } libera{F_Preview};
        F_Preview->Execute(report);
    };
}

} // namespace kf::print
