// The report model's small helpers: page geometry, lookup of bands and
// elements by name, element builders and the font fallbacks.
#include "core/report/report.h"

#include <QFont>

#include <algorithm>
#include <mutex>

namespace kf::report {

// Supplies the geometry and building blocks from which a layout is put together before it is
// rendered. The paper size is stored as it stands upright and turned on request, and the printable
// area is derived from it on each call, so a change of orientation or margins takes effect at
// once. Builders return elements by value; Band::add moves them into the band that then owns them,
// and the report owns its bands. Lookups hand out pointers into that storage, so callers edit the
// layout in place.
double PageFormat::pageWidthMm() const { return orientation == Orientation::Portrait ? widthMm : heightMm; }
double PageFormat::pageHeightMm() const { return orientation == Orientation::Portrait ? heightMm : widthMm; }

// Margins do not turn with the paper: the left and right ones are taken off whichever side is now
// the width. A4 with 10 mm margins gives 190 mm, about 718 px, in portrait and 277 mm, about 1047
// px, in landscape.
double PageFormat::bandWidth() const { return mmToPx(pageWidthMm() - marginsMm.left() - marginsMm.right()); }
double PageFormat::bandAreaHeight() const { return mmToPx(pageHeightMm() - marginsMm.top() - marginsMm.bottom()); }

Element& Band::add(Element element)
{
    elements.push_back(std::move(element));
    // The deque grows at its end without moving what it holds, so this reference stays valid while
    // more elements are added.
    return elements.back();
}

Element* Band::find(const QString& name)
{
    // Uniqueness of names is not enforced by add; among duplicates the earliest added is found.
    for (auto& e : elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool Band::remove(const QString& name)
{
    auto it = std::find_if(elements.begin(), elements.end(),
                           [&](const Element& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == elements.end())
        return false;
    // Erasing from the middle of a deque invalidates references to its other elements too, so
    // pointers kept from add or find must be looked up again.
    elements.erase(it);
    return true;
}

double Band::rightmostEdge() const
{
    // Starting from 0 means elements lying wholly left of the band never give a negative edge.
    // Hidden elements count as well.
    double edge = 0;
    for (const auto& e : elements)
        edge = std::max(edge, e.left + e.width);
    return edge;
}

Report::Report() = default;
Report::~Report() = default;

Band& Report::addBand(BandType type, const QString& name, double height)
{
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    bands_.push_back(std::move(b));
    return bands_.back();
}

Band* Report::band(const QString& name)
{
    for (auto& b : bands_)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

Element* Report::element(const QString& name)
{
    // Bands are searched in the order they were added, so a name used in two bands yields the
    // earlier band's element.
    for (auto& b : bands_)
        if (Element* e = b.find(name))
            return e;
    return nullptr;
}

namespace {
Element make(ElementKind kind, const QString& name, double left, double top, double width, double height)
{
    // Whatever is not set here keeps Element's defaults, such as 10-point Arial and no word wrap.
    Element e;
    e.kind = kind;
    e.name = name;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    return e;
}
} // namespace

Element label(const QString& name, double left, double top, double width, double height, const QString& caption)
{
    Element e = make(ElementKind::Label, name, left, top, width, height);
    e.text = caption;
    return e;
}

Element dbText(const QString& name, double left, double top, double width, double height, const QString& field)
{
    Element e = make(ElementKind::DBText, name, left, top, width, height);
    e.field = field;
    return e;
}

Element memo(const QString& name, double left, double top, double width, double height, const QStringList& lines)
{
    Element e = make(ElementKind::Memo, name, left, top, width, height);
    e.lines = lines;
    e.wordWrap = true;
    return e;
}

Element richText(const QString& name, double left, double top, double width, double height, const QStringList& lines)
{
    Element e = make(ElementKind::RichText, name, left, top, width, height);
    e.lines = lines;
    e.wordWrap = true;
    return e;
}

Element shape(const QString& name, double left, double top, double width, double height, ShapeKind kind)
{
    Element e = make(ElementKind::Shape, name, left, top, width, height);
    e.shape = kind;
    return e;
}

Element image(const QString& name, double left, double top, double width, double height, const QImage& picture)
{
    Element e = make(ElementKind::Image, name, left, top, width, height);
    e.image = picture;
    return e;
}

Element sysData(const QString& name, double left, double top, double width, double height, SysDataKind kind,
                const QString& prefix)
{
    Element e = make(ElementKind::SysData, name, left, top, width, height);
    e.sysData = kind;
    e.text = prefix;
    return e;
}

Element barcode(const QString& name, double left, double top, double width, double height, const QImage& bars)
{
    Element e = make(ElementKind::Barcode, name, left, top, width, height);
    e.image = bars;
    // With keepAspect left off, the picture fills the box in both directions.
    e.stretch = true;
    return e;
}

Element barcodeBars(const QString& name, double left, double top, double width, double height, const QString& pattern)
{
    Element e = make(ElementKind::Barcode, name, left, top, width, height);
    e.bars = pattern;
    return e;
}

void installFontSubstitutions()
{
    static std::once_flag once;
    // Qt's substitution table is shared by the whole application; call_once makes concurrent
    // callers wait until it is filled.
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    });
}

} // namespace kf::report
