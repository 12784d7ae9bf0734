// The band engine: lays bands out page by page (page header, title on the
// first page, column headers, groups and details, summary, page footer at the
// bottom of each page) and paints them straight onto the device, so no page
// is kept once it is finished.
//
// Painting is done in device units without a painter transform: positions are
// multiplied by dpi/96 and fonts keep their point sizes, which the device
// turns into its own pixels; text metrics then stay exact at any resolution.
//
// The per-element work is kept to what each print needs, since a listing
// prints hundreds of thousands of elements: fonts and fields are resolved at
// an element's first print, the painter's font and pen are set only when they
// change, and only an element that would leave its box is clipped.
//
// A box's opaque white background is painted only over something already on
// the page: on blank paper it shows nothing, and a boleto's white boxes
// would otherwise make up a fifth of the page's content stream, which the
// PDF engine writes and compresses. Bar codes go to the device as one set
// of rectangles in one colour.
#include "core/report/renderer.h"
#include "core/report/text_fit.h"

#include "core/app/errors.h"
#include "core/app/session.h"
#include "core/db/dataset.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace kf::report {

namespace {

struct StopRun {};

QPageLayout layoutOf(const PageFormat& page)
{
    const bool a4 = std::abs(page.widthMm - 210.0) < 0.01 && std::abs(page.heightMm - 297.0) < 0.01;
    const bool letter = std::abs(page.widthMm - 215.9) < 0.01 && std::abs(page.heightMm - 279.4) < 0.01;
    QPageSize size = a4       ? QPageSize(QPageSize::A4)
                     : letter ? QPageSize(QPageSize::Letter)
                              : QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter);
    return QPageLayout(size,
                       page.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Where pages go. beginPage opens the next page and gives the painter for it.
class Target {
public:
    virtual ~Target() = default;
    virtual double dpi() const = 0;
    virtual QPainter& beginPage() = 0;
    virtual void endPage(int pageNumber) = 0;
    virtual void finish() = 0;
    // A vector device scales pictures itself: it gets the picture as it is.
    virtual bool vector() const = 0;
};

class PdfTarget : public Target {
public:
    PdfTarget(const PageFormat& page, const QString& fileName, const QString& title)
        : page_(page), fileName_(fileName), title_(title)
    {
    }
    double dpi() const override { return kDpi; }
    QPainter& beginPage() override
    {
        if (!writer_) {
            // Created at the first page: a run that prints nothing leaves no file.
            writer_ = std::make_unique<QPdfWriter>(fileName_);
            writer_->setResolution(int(kDpi));
            writer_->setPageLayout(layoutOf(page_));
            writer_->setTitle(title_);
            writer_->setCreator(QStringLiteral("Kepra"));
            if (!painter_.begin(writer_.get()))
                throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName_));
        } else {
            writer_->newPage();
        }
        return painter_;
    }
    void endPage(int) override {}
    void finish() override
    {
        if (painter_.isActive() && !painter_.end())
            throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName_));
    }
    bool vector() const override { return true; }
    // After a failure: closes and removes the unfinished file.
    void abandon()
    {
        if (!writer_)
            return;
        if (painter_.isActive())
            painter_.end();
        writer_.reset();
        QFile::remove(fileName_);
    }

private:
    static constexpr double kDpi = 600;
    PageFormat page_;
    QString fileName_, title_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

class PrinterTarget : public Target {
public:
    PrinterTarget(const PageFormat& page, QPrinter& printer) : printer_(printer)
    {
        printer_.setFullPage(true);
        printer_.setPageLayout(layoutOf(page));
    }
    double dpi() const override { return printer_.resolution(); }
    QPainter& beginPage() override
    {
        if (!painter_.isActive()) {
            if (!painter_.begin(&printer_))
                throw Error(QStringLiteral("Não foi possível imprimir em %1").arg(printer_.printerName()));
        } else {
            printer_.newPage();
        }
        return painter_;
    }
    void endPage(int) override {}
    void finish() override
    {
        if (painter_.isActive())
            painter_.end();
    }
    bool vector() const override { return printer_.outputFormat() == QPrinter::PdfFormat; }

private:
    QPrinter& printer_;
    QPainter painter_;
};

class ImageTarget : public Target {
public:
    ImageTarget(const PageFormat& page, double dpi, const std::function<bool(int, const QImage&)>& sink)
        : dpi_(dpi), sink_(sink)
    {
        image_ = QImage(int(std::lround(page.pageWidthMm() / 25.4 * dpi)),
                        int(std::lround(page.pageHeightMm() / 25.4 * dpi)), QImage::Format_RGB32);
        image_.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image_.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    double dpi() const override { return dpi_; }
    QPainter& beginPage() override
    {
        image_.fill(Qt::white);
        painter_.begin(&image_);
        return painter_;
    }
    void endPage(int pageNumber) override
    {
        painter_.end();
        if (!sink_(pageNumber, image_))
            throw StopRun{};
    }
    void finish() override {}
    bool vector() const override { return false; }

private:
    double dpi_;
    std::function<bool(int, const QImage&)> sink_;
    QImage image_;
    QPainter painter_;
};

// A device that draws nothing: the pages a viewer does not show are laid out
// on it, so their hooks run and their records are read, at the cost of the
// layout alone. It reports the resolution of the shown page, so fonts and
// text fits are the same on both.
class NullPaintEngine : public QPaintEngine {
public:
    NullPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    Type type() const override { return QPaintEngine::User; }
};

class NullPaintDevice : public QPaintDevice {
public:
    NullPaintDevice(QSize size, double dpi) : size_(size), dpi_(int(std::lround(dpi))) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return int(std::lround(size_.width() * 25.4 / dpi_));
        case PdmHeightMM: return int(std::lround(size_.height() * 25.4 / dpi_));
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
    int dpi_;
    mutable NullPaintEngine engine_;
};

// One page painted into an image; the others go to the null device.
class OnePageTarget : public Target {
public:
    OnePageTarget(const PageFormat& page, double dpi, int wanted, bool countAll, QImage& image)
        : dpi_(dpi), wanted_(wanted), countAll_(countAll), image_(image),
          null_(QSize(int(std::lround(page.pageWidthMm() / 25.4 * dpi)),
                      int(std::lround(page.pageHeightMm() / 25.4 * dpi))),
                dpi)
    {
        image_ = QImage();
    }
    double dpi() const override { return dpi_; }
    QPainter& beginPage() override
    {
        ++page_;
        if (page_ == wanted_) {
            image_ = QImage(null_.width(), null_.height(), QImage::Format_RGB32);
            image_.setDotsPerMeterX(int(std::lround(dpi_ / 0.0254)));
            image_.setDotsPerMeterY(int(std::lround(dpi_ / 0.0254)));
            image_.fill(Qt::white);
            painter_.begin(&image_);
        } else {
            painter_.begin(&null_);
        }
        return painter_;
    }
    void endPage(int) override
    {
        painter_.end();
        if (page_ == wanted_ && !countAll_)
            throw StopRun{};
    }
    void finish() override {}
    bool vector() const override { return false; }

private:
    double dpi_;
    int wanted_;
    bool countAll_;
    QImage& image_;
    NullPaintDevice null_;
    QPainter painter_;
    int page_ = 0;
};

// "#,##0.00"-style number formats: decimals after the point, thousands
// separators when the format has a comma; Brazilian separators.
QString formatNumber(const db::Field& field, const QString& format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size()) - point - 1;
    const bool thousands = format.contains(QLatin1Char(','));
    qint64 scaled;
    if (decimals == 2) {
        scaled = field.AsCents(); // money stays exact
    } else {
        scaled = qint64(std::llround(field.AsFloat() * std::pow(10.0, decimals)));
    }
    const bool negative = scaled < 0;
    QString digits = QString::number(negative ? -scaled : scaled);
    while (digits.size() <= decimals)
        digits.prepend(QLatin1Char('0'));
    QString whole = digits.left(digits.size() - decimals);
    const QString frac = digits.right(decimals);
    if (thousands)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString out = whole;
    if (decimals > 0)
        out += QLatin1Char(',') + frac;
    return negative ? QLatin1Char('-') + out : out;
}

// What the runs into one device share: fonts resolved for it and pictures
// prepared for it.
struct DeviceCache {
    // By the font as an element gives it. A run uses a handful of fonts, and
    // elements copied from one layout share their font's data, which
    // compares at once: a short list beats building each font's key.
    std::vector<std::pair<QFont, std::unique_ptr<LineFit>>> fonts;
    QHash<qint64, QImage> images;
};

// A target that passes pages on and leaves the finishing to its owner: the
// reports of one file run one after the other on it.
class ContinuedTarget : public Target {
public:
    explicit ContinuedTarget(Target& inner) : inner_(inner) {}
    double dpi() const override { return inner_.dpi(); }
    QPainter& beginPage() override { return inner_.beginPage(); }
    void endPage(int) override { inner_.endPage(++pages_); }
    void finish() override {}
    bool vector() const override { return inner_.vector(); }
    int pages() const { return pages_; }

private:
    Target& inner_;
    int pages_ = 0;
};

// Where the current page has ink, as device rectangles that hold it, kept in
// horizontal strips so that a box asks only its neighbours. A rectangle may
// be larger than its ink, never smaller: the answer errs towards painting.
class PaintedArea {
public:
    void reset(double stripHeight)
    {
        strip_ = stripHeight;
        for (auto& s : strips_)
            s.clear();
    }
    void add(const QRectF& r)
    {
        const auto [first, last] = span(r);
        if (size_t(last) >= strips_.size())
            strips_.resize(size_t(last) + 1);
        for (int i = first; i <= last; ++i)
            strips_[size_t(i)].push_back(r);
    }
    bool intersects(const QRectF& r) const
    {
        const auto [first, last] = span(r);
        for (int i = first; i <= last && size_t(i) < strips_.size(); ++i)
            for (const QRectF& p : strips_[size_t(i)])
                if (p.intersects(r))
                    return true;
        return false;
    }

private:
    std::pair<int, int> span(const QRectF& r) const
    {
        return {std::max(0, int(std::floor(r.top() / strip_))), std::max(0, int(std::floor(r.bottom() / strip_)))};
    }
    double strip_ = 1;
    std::vector<std::vector<QRectF>> strips_;
};

class Engine {
public:
    Engine(Report& report, Target& target) : r_(report), t_(target), cache_(ownCache_) {}
    Engine(Report& report, Target& target, DeviceCache& cache) : r_(report), t_(target), cache_(cache) {}

    bool mostraTotalPaginas() const
    {
        for (const Band& b : r_.bands())
            for (const Element& e : b.elements)
                if (e.kind == ElementKind::SysData && e.sysData == SysDataKind::PageCount)
                    return true;
        return false;
    }
    // The pages of a run on a device that draws nothing (the count's own
    // elements print as 0 there; their width does not depend on the digits).
    int contaPaginas()
    {
        QImage nenhuma;
        OnePageTarget alvo(r_.page, t_.dpi(), 0, true, nenhuma);
        Engine contagem(r_, alvo, cache_);
        contagem.counting_ = true;
        return contagem.run();
    }

    int run()
    {
        installFontSubstitutions();
        bool print = true;
        if (r_.beforePrint)
            r_.beforePrint(r_, print);
        if (!print)
            return 0;
        if (!counting_ && mostraTotalPaginas())
            ctx_.pageCount = contaPaginas();
        db::Dataset* ds = r_.dataset;
        if (ds)
            openFromTheStart(*ds);
        if (ds && ds->IsEmpty() && !r_.printIfEmpty)
            return 0;
        ctx_.dataset = ds;
        ctx_.printedAt = r_.clock ? r_.clock() : QDateTime::currentDateTime();
        s_ = t_.dpi() / 96.0;
        originX_ = mmToPx(r_.page.marginsMm.left());
        originY_ = mmToPx(r_.page.marginsMm.top());
        bandWidth_ = r_.page.bandWidth();
        areaHeight_ = r_.page.bandAreaHeight();

        try {
            startPage();
            if (ds) {
                printRecords(*ds);
            } else {
                for (auto& b : r_.bands())
                    if (b.type == BandType::Detail)
                        printBand(b);
            }
            for (auto& b : r_.bands())
                if (b.type == BandType::Summary)
                    printBand(b);
            finishPage(r_.lastPageFooter);
            t_.finish();
        } catch (const StopRun&) {
            t_.finish();
        }
        return ctx_.pageNumber;
    }

private:
    // Everything an element needs that does not change from one print to the
    // next, resolved at its first print: its font for the device (with the
    // font's metrics and fit test, shared by the elements of one font) and
    // the field a DBText shows. An element whose font or field a hook
    // changes is resolved again.
    struct Resolved {
        QFont source; // the element's font as resolved
        LineFit* fit = nullptr;
        QString fieldName; // the field as looked up, and its index
        int fieldIndex = -1;
    };

    // A forward-only dataset holds one record: once read past its first one
    // it is opened again (its statement runs again) to be printed from the
    // start. Keyed group footers look at the next record's key, which such a
    // dataset cannot show, so they are refused before anything prints.
    void openFromTheStart(db::Dataset& ds)
    {
        if (!ds.UniDirectional()) {
            if (!ds.Active())
                ds.Open();
            ds.First();
            return;
        }
        for (const auto& b : r_.bands())
            if (b.type == BandType::GroupFooter && b.enabled && !b.groupField.isEmpty())
                throw Error(QStringLiteral("O rodapé de grupo %1 precisa ver o registro seguinte e não pode ser "
                                           "impresso de um conjunto de registros unidirecional")
                                .arg(b.name));
        if (ds.Active() && !ds.Bof())
            ds.Close();
        if (!ds.Active())
            ds.Open();
        ds.First();
    }

    // The detail records, read forward: group headers, details and group
    // footers of each. Nothing of a record is kept once it is printed.
    void printRecords(db::Dataset& ds)
    {
        const bool forwardOnly = ds.UniDirectional();
        headerKeys_.clear();
        for (int row = 0; !ds.Eof(); ++row) {
            ctx_.recordNumber = row + 1;
            groupHeaders(row == 0);
            for (auto& b : r_.bands())
                if (b.type == BandType::Detail)
                    printBand(b);
            if (forwardOnly) {
                // After the last record the dataset still shows it.
                ds.Next();
                if (ds.Eof())
                    groupFooters(row, true);
            } else {
                groupFooters(row, row + 1 >= ds.RecordCount());
                ds.Next();
            }
        }
        ctx_.recordNumber = 0;
    }

    QString currentKey(const Band& b) { return ctx_.dataset->FieldByName(b.groupField).AsString(); }

    QString keyAt(const Band& b, int row)
    {
        db::Field& f = ctx_.dataset->FieldByName(b.groupField);
        return ctx_.dataset->displayTextAt(row, f.Index());
    }

    // A group starts at the first record, when its key differs from the
    // previous record's, or when an outer group starts.
    void groupHeaders(bool first)
    {
        bool outerChanged = first;
        for (auto& b : r_.bands()) {
            if (b.type != BandType::GroupHeader || !b.enabled)
                continue;
            if (!b.groupField.isEmpty()) {
                QString key = currentKey(b);
                QString& previous = headerKeys_[&b];
                if (!outerChanged && key != previous)
                    outerChanged = true;
                previous = std::move(key);
            }
            if (outerChanged)
                printBand(b);
        }
    }

    // A group ends at the last record, when the next record's key differs,
    // or when an outer group ends; inner footers print first.
    void groupFooters(int row, bool last)
    {
        footers_.clear();
        for (auto& b : r_.bands())
            if (b.type == BandType::GroupFooter && b.enabled)
                footers_.push_back(&b);
        bool outer = last;
        size_t ending = 0; // footers_[0, ending) end here
        for (size_t i = 0; i < footers_.size(); ++i) {
            if (!outer && !footers_[i]->groupField.isEmpty() &&
                keyAt(*footers_[i], row) != keyAt(*footers_[i], row + 1))
                outer = true;
            if (outer)
                ending = i + 1;
        }
        for (size_t i = ending; i-- > 0;)
            printBand(*footers_[i]);
    }

    double footerHeight() const
    {
        double h = 0;
        for (const auto& b : r_.bands())
            if (b.type == BandType::PageFooter && b.enabled)
                h += b.height;
        return h;
    }

    void startPage()
    {
        p_ = &t_.beginPage();
        p_->setRenderHint(QPainter::Antialiasing, true);
        p_->setRenderHint(QPainter::TextAntialiasing, true);
        p_->setRenderHint(QPainter::SmoothPixmapTransform, true);
        fontSet_ = penSet_ = false; // a device may start a page with a fresh painter
        painted_.reset(kStripPx * s_);
        // Antialiased edges and text ink within the fit's tolerance reach a
        // little past their boxes.
        inkMargin_ = 2 + t_.dpi() / 300.0;
        ++ctx_.pageNumber;
        y_ = 0;
        limit_ = areaHeight_ - footerHeight();
        bodyPrinted_ = false;
        for (auto& b : r_.bands())
            if (b.type == BandType::PageHeader && (ctx_.pageNumber > 1 || r_.firstPageHeader))
                printBand(b);
        if (ctx_.pageNumber == 1)
            for (auto& b : r_.bands())
                if (b.type == BandType::Title)
                    printBand(b);
        for (auto& b : r_.bands())
            if (b.type == BandType::ColumnHeader)
                printBand(b);
        bodyPrinted_ = false;
    }

    void finishPage(bool withFooter)
    {
        if (withFooter) {
            y_ = areaHeight_ - footerHeight();
            for (auto& b : r_.bands())
                if (b.type == BandType::PageFooter)
                    printBand(b);
        }
        t_.endPage(ctx_.pageNumber);
    }

    void printBand(Band& b)
    {
        if (!b.enabled)
            return;
        bool print = true;
        if (b.beforePrint)
            b.beforePrint(b, ctx_, print);
        if (!print || !b.enabled)
            return;
        const bool pageBand = b.type == BandType::PageHeader || b.type == BandType::PageFooter ||
            b.type == BandType::ColumnHeader || b.type == BandType::Title;
        if (!pageBand && bodyPrinted_ && y_ + b.height > limit_) {
            finishPage(true);
            startPage();
        }
        drawBand(b, y_);
        y_ += b.height;
        if (!pageBand)
            bodyPrinted_ = true;
    }

    QRectF dev(double x, double y, double w, double h) const
    {
        return QRectF((originX_ + x) * s_, (originY_ + y) * s_, w * s_, h * s_);
    }

    // Elements print by z, equal z in table order; a band whose elements are
    // already in that order (the usual case) needs no sorting. Indices, not
    // iterators: a hook may add elements to the band while it prints.
    void drawBand(Band& b, double y)
    {
        if (b.color.alpha() > 0)
            fill(dev(0, y, bandWidth_, b.height), b.color);
        const size_t n = b.elements.size();
        const bool inOrder = std::is_sorted(b.elements.begin(), b.elements.end(),
                                            [](const Element& a, const Element& c) { return a.z < c.z; });
        if (!inOrder) {
            std::vector<size_t> order(n);
            std::iota(order.begin(), order.end(), size_t(0));
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t c) { return b.elements[a].z < b.elements[c].z; });
            for (size_t i : order)
                drawIfShown(b.elements[i], y);
            return;
        }
        for (size_t i = 0; i < n; ++i)
            drawIfShown(b.elements[i], y);
    }

    // Fills a box, unless the fill is the paper's white and nothing lies
    // under it (its antialiased edge reaches a pixel further). A white fill
    // leaves no ink of its own; the ink it covers stays counted, which errs
    // towards painting.
    void fill(const QRectF& r, const QColor& color)
    {
        if (color.rgb() == kPaper) {
            if (painted_.intersects(r.adjusted(-1, -1, 1, 1)))
                p_->fillRect(r, color);
            return;
        }
        p_->fillRect(r, color);
        inked(r);
    }

    void inked(const QRectF& r) { painted_.add(r.adjusted(-inkMargin_, -inkMargin_, inkMargin_, inkMargin_)); }

    // An element that puts no ink on the page: a text of blanks, an empty picture or bar code.
    static bool blank(const Element& e, const QString& text)
    {
        switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::DBText:
        case ElementKind::SysData:
        case ElementKind::Memo:
        case ElementKind::RichText:
            return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
        case ElementKind::Shape: return false;
        case ElementKind::Image: return e.image.isNull();
        case ElementKind::Barcode: return e.bars.isEmpty() && e.image.isNull();
        }
        return false;
    }

    void drawIfShown(Element& e, double y)
    {
        if (e.visible && e.enabled)
            drawElement(e, y);
    }

    Resolved& resolvedOf(const Element& e) { return resolved_[&e]; }

    LineFit& fitOf(Resolved& slot, const Element& e)
    {
        if (slot.fit && slot.source == e.font)
            return *slot.fit;
        auto it = std::find_if(cache_.fonts.begin(), cache_.fonts.end(),
                               [&](const auto& known) { return known.first == e.font; });
        if (it == cache_.fonts.end()) {
            cache_.fonts.emplace_back(e.font, std::make_unique<LineFit>(QFont(e.font, p_->device()), p_->device()));
            it = cache_.fonts.end() - 1;
        }
        slot.source = e.font;
        slot.fit = it->second.get();
        return *slot.fit;
    }

    db::Field& fieldOf(Resolved& slot, const Element& e)
    {
        if (slot.fieldIndex < 0 || slot.fieldName != e.field) {
            slot.fieldIndex = ctx_.dataset->FieldByName(e.field).Index();
            slot.fieldName = e.field;
        }
        return ctx_.dataset->Fields(slot.fieldIndex);
    }

    void useFont(const QFont& font)
    {
        if (fontSet_ && font_ == font)
            return;
        p_->setFont(font);
        font_ = font;
        fontSet_ = true;
    }

    void usePen(const QColor& color)
    {
        if (penSet_ && penColor_ == color)
            return;
        p_->setPen(color);
        penColor_ = color;
        penSet_ = true;
    }

    QString textOf(Element& e, Resolved& slot)
    {
        switch (e.kind) {
        case ElementKind::Label: return e.text;
        case ElementKind::Memo:
        case ElementKind::RichText: return e.lines.join(QLatin1Char('\n'));
        case ElementKind::DBText: {
            if (!ctx_.dataset || !ctx_.dataset->Active() || ctx_.dataset->IsEmpty())
                return {};
            db::Field& f = fieldOf(slot, e);
            if (f.IsNull())
                return {};
            if (!e.displayFormat.isEmpty()) {
                switch (f.DataType()) {
                case db::FieldType::Integer:
                case db::FieldType::LargeInt:
                case db::FieldType::Float:
                case db::FieldType::Currency: return formatNumber(f, e.displayFormat);
                case db::FieldType::Date:
                case db::FieldType::DateTime: return f.AsDateTime().toString(e.displayFormat);
                default: break;
                }
            }
            return f.AsString();
        }
        case ElementKind::SysData: {
            QString v;
            switch (e.sysData) {
            case SysDataKind::Date: v = ctx_.printedAt.toString(ShortDateFormat()); break;
            case SysDataKind::Time: v = ctx_.printedAt.toString(QStringLiteral("HH:mm:ss")); break;
            case SysDataKind::DateTime: v = ctx_.printedAt.toString(ShortDateFormat() + QStringLiteral(" HH:mm:ss")); break;
            case SysDataKind::PageNumber: v = QString::number(ctx_.pageNumber); break;
            case SysDataKind::DetailNumber: v = QString::number(ctx_.recordNumber); break;
            case SysDataKind::ReportTitle: v = r_.title; break;
            case SysDataKind::PageCount: v = QString::number(ctx_.pageCount); break;
            }
            return e.text + v;
        }
        default: return {};
        }
    }

    // The element's box in layout pixels within the band, after auto-size and band alignment.
    QRectF boxOf(const Element& e, const LineFit& fit, const QString& text)
    {
        double left = e.left, width = e.width, height = e.height;
        if (e.autoSize && !e.wordWrap && (e.kind == ElementKind::Label || e.kind == ElementKind::DBText ||
                                          e.kind == ElementKind::SysData)) {
            const QFontMetricsF& fm = fit.metrics();
            const double w = std::ceil(fm.horizontalAdvance(text) / s_) + 1;
            if (e.alignment & Qt::AlignRight)
                left = e.left + e.width - w;
            else if (e.alignment & Qt::AlignHCenter)
                left = e.left + (e.width - w) / 2;
            width = w;
            height = std::max(height, std::ceil(fm.height() / s_));
        }
        if (e.alignToBand) {
            if (e.alignment & Qt::AlignRight)
                left = bandWidth_ - width;
            else if (e.alignment & Qt::AlignHCenter)
                left = (bandWidth_ - width) / 2;
            else
                left = 0;
        }
        return QRectF(left, e.top, width, height);
    }

    const QImage& prepared(const Element& e, const QSize& deviceSize)
    {
        // Raster devices get the picture scaled once to its printed size; a
        // vector device gets the same picture object each page, which it then
        // stores once.
        const qint64 key = e.image.cacheKey() ^ (qint64(deviceSize.width()) << 40) ^ (qint64(deviceSize.height()) << 20);
        auto it = cache_.images.find(key);
        if (it != cache_.images.end())
            return it.value();
        QImage img;
        if (t_.vector() || !e.stretch) {
            img = e.image;
        } else {
            img = e.image.scaled(deviceSize, e.keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                 e.kind == ElementKind::Barcode ? Qt::FastTransformation : Qt::SmoothTransformation);
        }
        return cache_.images.insert(key, img).value();
    }

    // Nothing leaves its box: what could overflow is drawn under a clip to
    // the box, and only that (a clip with its save and restore per element
    // costs a fifth of a listing's time). Fonts and pens are set only when
    // they change.
    void drawElement(Element& e, double bandY)
    {
        Resolved& slot = resolvedOf(e);
        QString text = textOf(e, slot);
        if (e.onPrint)
            e.onPrint(e, ctx_, text);
        if (!e.visible || !e.enabled)
            return;
        LineFit& fit = fitOf(slot, e);
        const QRectF box = boxOf(e, fit, text);
        const QRectF r = dev(box.left(), bandY + box.top(), box.width(), box.height());
        if (e.background.alpha() > 0 && e.kind != ElementKind::Shape)
            fill(r, e.background);
        if (blank(e, text))
            return;
        switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::DBText:
        case ElementKind::SysData:
        case ElementKind::Memo: {
            useFont(fit.font());
            usePen(e.color);
            int flags = int(e.alignment);
            flags |= e.wordWrap ? Qt::TextWordWrap : 0;
            const bool singleLine = e.kind != ElementKind::Memo && !e.wordWrap;
            if (singleLine)
                flags |= Qt::TextSingleLine;
            // Lines laid out by the device (memos, wrapped texts) are always clipped.
            if (singleLine && !fit.overflows(r, flags, text)) {
                p_->drawText(r, flags, text);
                const QRectF ink = fit.inkWithin(r, flags, text);
                if (!ink.isNull())
                    inked(ink);
            } else {
                inked(r);
                p_->save();
                p_->setClipRect(r, Qt::IntersectClip);
                p_->drawText(r, flags, text);
                p_->restore();
            }
            break;
        }
        case ElementKind::RichText: {
            inked(r);
            p_->save();
            p_->setClipRect(r, Qt::IntersectClip);
            QTextDocument doc;
            doc.documentLayout()->setPaintDevice(p_->device());
            doc.setDefaultFont(fit.font());
            doc.setDocumentMargin(0);
            if (Qt::mightBeRichText(text))
                doc.setHtml(e.lines.join(QStringLiteral("<br>")));
            else
                doc.setPlainText(text);
            doc.setTextWidth(r.width());
            p_->translate(r.topLeft());
            doc.drawContents(p_, QRectF(0, 0, r.width(), r.height()));
            p_->restore();
            break;
        }
        case ElementKind::Shape:
            inked(r);
            drawShape(e, r);
            break;
        case ElementKind::Image:
            inked(r);
            drawPicture(e, r);
            break;
        case ElementKind::Barcode:
            inked(r);
            if (e.bars.isEmpty())
                drawPicture(e, r);
            else
                drawBars(e, r);
            break;
        }
    }

    // Bars and spaces alternate from a bar; the units of the whole pattern
    // (narrow 1, wide 3) share the box's width. The bars go to the device in
    // one call: one path and one colour in a PDF, not one of each per bar.
    void drawBars(const Element& e, const QRectF& r)
    {
        int units = 0;
        for (QChar c : e.bars)
            units += c == u'1' ? 3 : 1;
        if (units == 0)
            return;
        const double unit = r.width() / units;
        bars_.clear();
        double x = r.left();
        bool bar = true;
        for (QChar c : e.bars) {
            const double w = (c == u'1' ? 3 : 1) * unit;
            if (bar)
                bars_.push_back(QRectF(x, r.top(), w, r.height()));
            x += w;
            bar = !bar;
        }
        p_->setPen(Qt::NoPen);
        penSet_ = false;
        p_->setBrush(e.color);
        p_->drawRects(bars_.data(), int(bars_.size()));
    }

    // Lines and frames are drawn inside their box; only a pen wider than the
    // box needs the clip.
    void drawShape(const Element& e, const QRectF& r)
    {
        QPen pen(e.penColor, std::max(e.penWidth * s_, 1.0));
        pen.setCapStyle(Qt::FlatCap);
        pen.setStyle(e.penStyle);
        const bool clip = pen.widthF() > std::min(r.width(), r.height());
        if (clip) {
            p_->save();
            p_->setClipRect(r, Qt::IntersectClip);
        }
        p_->setPen(pen);
        penSet_ = false;
        p_->setBrush(e.brushColor.alpha() > 0 ? QBrush(e.brushColor) : Qt::NoBrush);
        const double hw = pen.widthF() / 2;
        const QRectF in = r.adjusted(hw, hw, -hw, -hw);
        switch (e.shape) {
        case ShapeKind::Rectangle: p_->drawRect(in); break;
        case ShapeKind::Circle: p_->drawEllipse(in); break;
        case ShapeKind::HorizontalLine:
            p_->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        case ShapeKind::VerticalLine:
            p_->drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
            break;
        case ShapeKind::TopAndBottomLines:
            p_->drawLine(QPointF(r.left(), in.top()), QPointF(r.right(), in.top()));
            p_->drawLine(QPointF(r.left(), in.bottom()), QPointF(r.right(), in.bottom()));
            break;
        case ShapeKind::RightAndLeftLines:
            p_->drawLine(QPointF(in.left(), r.top()), QPointF(in.left(), r.bottom()));
            p_->drawLine(QPointF(in.right(), r.top()), QPointF(in.right(), r.bottom()));
            break;
        }
        if (clip) {
            p_->restore();
            penSet_ = false;
        }
    }

    // A stretched picture fills its box and a fitted one stays inside it; a
    // picture at its own size is cut to the box when larger.
    void drawPicture(const Element& e, const QRectF& r)
    {
        if (e.image.isNull())
            return;
        const QImage& img = prepared(e, r.size().toSize());
        if (e.stretch && e.keepAspect) {
            QSizeF fit = QSizeF(e.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p_->drawImage(QRectF(r.topLeft(), fit), img);
        } else if (e.stretch) {
            p_->drawImage(r, img);
        } else {
            const QSizeF natural(e.image.width() * s_, e.image.height() * s_);
            const bool clip = natural.width() > r.width() || natural.height() > r.height();
            if (clip) {
                p_->save();
                p_->setClipRect(r, Qt::IntersectClip);
            }
            p_->drawImage(QRectF(r.topLeft(), natural), img);
            if (clip)
                p_->restore();
        }
    }

    // The paper's colour, which a fill over nothing need not paint.
    static constexpr QRgb kPaper = 0xffffffff;
    static constexpr double kStripPx = 32; // layout pixels per strip of the painted area

    Report& r_;
    Target& t_;
    QPainter* p_ = nullptr;
    PrintContext ctx_;
    double s_ = 1, originX_ = 0, originY_ = 0, bandWidth_ = 0, areaHeight_ = 0;
    double y_ = 0, limit_ = 0;
    bool bodyPrinted_ = false;
    bool counting_ = false; // the page-count pass
    DeviceCache ownCache_;
    DeviceCache& cache_;
    // Node-based: a slot stays where it is while others are added.
    std::unordered_map<const Element*, Resolved> resolved_;
    QHash<const Band*, QString> headerKeys_; // the previous record's group keys
    std::vector<Band*> footers_;
    // What the painter was last given.
    QFont font_;
    bool fontSet_ = false;
    QColor penColor_;
    bool penSet_ = false;
    PaintedArea painted_;
    double inkMargin_ = 0;
    std::vector<QRectF> bars_; // kept for the next bar code
};

} // namespace

int renderToPdf(Report& report, const QString& fileName)
{
    PdfTarget target(report.page, fileName, report.title);
    try {
        return Engine(report, target).run();
    } catch (...) {
        target.abandon();
        throw;
    }
}

int renderReportsToPdf(const QString& fileName, const std::function<Report*()>& next, const QString& title)
{
    std::unique_ptr<PdfTarget> target;
    std::unique_ptr<ContinuedTarget> continued;
    DeviceCache cache;
    try {
        while (Report* report = next()) {
            if (!target) {
                target = std::make_unique<PdfTarget>(report->page, fileName, title.isEmpty() ? report->title : title);
                continued = std::make_unique<ContinuedTarget>(*target);
            }
            Engine(*report, *continued, cache).run();
        }
        if (target)
            target->finish();
    } catch (...) {
        if (target)
            target->abandon();
        throw;
    }
    return continued ? continued->pages() : 0;
}

int renderToPrinter(Report& report, QPrinter& printer)
{
    PrinterTarget target(report.page, printer);
    return Engine(report, target).run();
}

int renderToImages(Report& report, double dpi, const std::function<bool(int, const QImage&)>& sink)
{
    ImageTarget target(report.page, dpi, sink);
    return Engine(report, target).run();
}

int renderPage(Report& report, int pageNumber, double dpi, QImage& page, bool countAll)
{
    OnePageTarget target(report.page, dpi, pageNumber, countAll, page);
    return Engine(report, target).run();
}

QImage renderPageImage(Report& report, int pageNumber, double dpi)
{
    QImage result;
    renderPage(report, pageNumber, dpi, result);
    return result;
}

} // namespace kf::report
