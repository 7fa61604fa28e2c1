/*
 * Draws the rows of the deliveries list and lays out the matching header, both from the same
 * column definitions, so titles and cells line up. A row's constructor turns a search response
 * into a flat list of parts (text, chip or icon) and into cells that refer to those parts by
 * index. For a given width the cells become an arrangement of rectangles, which is cached and
 * serves height, painting and the geometry lookups. Fonts come from one shared object whose
 * generation number tells a row when its shaped texts are stale. Caches sit in function statics
 * and mutable members with no locking, so this code belongs on the GUI thread.
 */
#include "features/deliveries/delivery_rows.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLayout>
#include <QPainter>
#include <QTextLayout>

#include <array>
#include <cmath>

#include "core/extensions/date_time_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

constexpr char32_t kDeliveryRowCheckGlyph = 0xE5CA;
constexpr char32_t kDeliveryRowClockGlyph = 0xE8B5;
constexpr char32_t kDeliveryRowDeviationGlyph = 0xF083;

// Columns 16 apart; a cell's lines 2 apart, a line's parts 4 apart.
constexpr int kDeliveryRowColumnGap = 16;
constexpr int kDeliveryRowLineGap = 2;
// Also separates a chip's leading icon from its text, so measuring and painting a chip must both
// count it.
constexpr int kDeliveryRowPartGap = 4;
// A chip's room around its content, its corners and its leading icon.
constexpr QMargins kDeliveryRowChipPadding{4, 2, 4, 2};
constexpr int kDeliveryRowChipRadius = 6;
constexpr int kDeliveryRowChipGlyph = 16;

namespace DeliveryColumns {
// A shipping row uses eight columns: 390 of fixed width (120 + 50 + 110 + 110), seven gaps making
// 112, and four flex columns of 2 shares each. A pickup row uses seven: 500 fixed, 96 in gaps, and
// two flex columns.
inline constexpr auto order = columnFlex(2);
inline constexpr auto state = columnWidth(120).centered();
inline constexpr auto paid = columnWidth(50);
inline constexpr auto from = columnFlex(2);
inline constexpr auto address = columnFlex(2);
inline constexpr auto method = columnFlex(2).centered();
inline constexpr auto date = columnWidth(110);
} // namespace DeliveryColumns

// The columns' boxes in a row of the width from x: fixed columns their width, flex columns shares
// of the rest.
QList<QRect> deliveryColumnBoxes(const QList<ListColumnConfig>& columns, const QRect& row)
{
    // First pass: the fixed total and the share total must both be known before a flex column can
    // be given its width.
    int fixed = 0;
    int shares = 0;
    for (const ListColumnConfig& c : columns) {
        if (c.width)
            fixed += *c.width;
        else
            shares += c.flex.value_or(0);
    }
    const int gaps = columns.isEmpty() ? 0 : kDeliveryRowColumnGap * int(columns.size() - 1);
    // In a row narrower than its fixed columns and gaps this is 0: flex columns collapse to
    // nothing and the fixed ones keep their width, running past the right edge.
    const int free = std::max(0, row.width() - fixed - gaps);
    QList<QRect> boxes;
    boxes.reserve(columns.size());
    int x = row.x();
    int sharesBefore = 0;
    for (const ListColumnConfig& c : columns) {
        int width = 0;
        if (c.width) {
            width = *c.width;
        } else if (shares > 0) {
            const int share = c.flex.value_or(0);
            // Takes the difference of two rounded-down edges rather than rounding each width, so
            // the flex widths add up to exactly the free space. With 498 free and four columns of
            // 2 shares, the edges are 0, 124, 249, 373 and 498, giving widths 124, 125, 124 and
            // 125.
            width = free * (sharesBefore + share) / shares - free * sharesBefore / shares;
            sharesBefore += share;
        }
        // A column of zero width still gets a box, so box i belongs to column i for the callers
        // that index by it.
        boxes.append(QRect(x, row.y(), width, row.height()));
        x += width + kDeliveryRowColumnGap;
    }
    return boxes;
}

// Counts flex columns as zero but keeps their gaps: the shipping columns need 390 + 112 = 502.
// Both the header and the rows report this as their width, so they stop shrinking at the same
// point.
int deliveryColumnsMinimumWidth(const QList<ListColumnConfig>& columns)
{
    int width = columns.isEmpty() ? 0 : kDeliveryRowColumnGap * int(columns.size() - 1);
    for (const ListColumnConfig& c : columns)
        width += c.width.value_or(0);
    return width;
}

// Where a line of the width starts in its column's box.
int deliveryLineStart(const ListColumnConfig& column, const QRect& box, int lineWidth)
{
    switch (column.alignment) {
    case ListColumnConfig::Alignment::center:
        // Whole pixels, rounded down: a line of 51 in a box of 120 starts 34 from the box's left
        // edge.
        return box.x() + (box.width() - lineWidth) / 2;
    case ListColumnConfig::Alignment::centerRight:
        return box.x() + box.width() - lineWidth;
    case ListColumnConfig::Alignment::centerLeft:
        break;
    }
    return box.x();
}

// What rows draw with, made from the theme's body text; made again when that changes.
struct DeliveryRowInk {
    // 0 means not filled yet; the first fill makes it 1. Rows store the value they were laid out
    // with and compare it later.
    quint64 generation = 0;
    TextStyle body;
    QFont font;
    QFont semiBold;
    int lineHeight = 0;
    int lineSpacing = 0;
    int ascent = 0;
    // The icon fonts may be empty, in which case the glyph is not drawn though its space is still
    // kept.
    std::optional<QFont> check;
    std::optional<QFont> clock;
    std::optional<QFont> deviation;
};

// Returns the same object each time and refills it in place, so a reference held across a later
// call can show new fonts. The check runs on each call, which is how a theme change is noticed
// without a signal.
const DeliveryRowInk& deliveryRowInk()
{
    // Kept to the end: fonts outlive the application.
    static DeliveryRowInk& ink = *new DeliveryRowInk;
    const TextStyle& body = ThemeManager::instance().theme().textTheme.bodyMedium;
    // Compares the style by value, so a theme switch that leaves the body text alike keeps the
    // fonts, the generation and with them the rows' layouts.
    if (ink.generation == 0 || !(ink.body == body)) {
        ink.body = body;
        ink.font = body.toFont();
        ink.semiBold = body.withWeight(600).toFont();
        const QFontMetrics fm(ink.font);
        ink.lineHeight = fm.height();
        ink.lineSpacing = fm.lineSpacing();
        ink.ascent = fm.ascent();
        ink.check = symbolIconFont(20);
        ink.clock = symbolIconFont(16);
        ink.deviation = symbolIconFont(kDeliveryRowChipGlyph, true);
        // Makes the generation stored in existing rows differ, so each lays its texts out again
        // the next time it is measured or painted.
        ++ink.generation;
    }
    return ink;
}

// A text on one line, shaped and laid out once for every row that shows it: dates, states, stores
// and methods come again row after row.
struct DeliveryRowLine {
    // The text's width rounded up to whole pixels, so a box exactly this wide holds the text on
    // one line.
    int natural = 0;
    QTextLayout layout;
};

// Looks a line up by font and text and shapes it on a miss. The shared pointer keeps a line alive
// for the rows that hold it even after the table has been emptied.
std::shared_ptr<const DeliveryRowLine> deliveryRowLine(const QString& text, const QFont& font)
{
    // Kept to the end, as the fonts the layouts hold; emptied when it grows large or a font changes.
    static auto& lines = *new QHash<QString, std::shared_ptr<const DeliveryRowLine>>;
    static auto& fonts = *new QList<QFont>;
    qsizetype slot = fonts.indexOf(font);
    if (slot < 0) {
        // At most four fonts are kept, so a slot is a single digit. A fifth font empties both
        // tables together, because the keys of old lines would otherwise point at slots now used
        // by other fonts.
        if (fonts.size() >= 4) {
            fonts.clear();
            lines.clear();
        }
        fonts.append(font);
        slot = fonts.size() - 1;
    }
    // The slot leads the key as one character, so the same text in two fonts gives two entries:
    // "abc" in the second font is stored as "1abc".
    const QString key = QChar(char16_t(u'0' + slot)) + text;
    if (auto found = lines.constFind(key); found != lines.constEnd())
        return *found;
    // Emptying costs only sharing: texts already handed out stay valid, and later requests are
    // shaped again.
    if (lines.size() >= 2000)
        lines.clear();
    auto line = std::make_shared<DeliveryRowLine>();
    line->layout.setText(text);
    line->layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    line->layout.setTextOption(option);
    line->layout.setCacheEnabled(true);
    line->layout.beginLayout();
    QTextLine first = line->layout.createLine();
    // A line must be given a width before it can be measured; this one is far wider than a row, so
    // the natural width comes out unrestricted.
    if (first.isValid())
        first.setLineWidth(1.0e6);
    line->layout.endLayout();
    line->natural = first.isValid() ? int(std::ceil(first.naturalTextWidth())) : 0;
    lines.insert(key, line);
    return line;
}

// A text laid out in lines of at most a width: whole when it fits, else broken at word boundaries
// (inside a word longer than the width) into at most maxLines, the last one shown cut with "…".
// A text that fits is drawn from the shared line; one that does not is shaped once more for its
// own lines, broken again only for another width.
class DeliveryRowText {
public:
    // Must run before the text is measured or drawn; until then it counts as empty. It drops
    // whatever was derived from the former text or font, including the wrapped layout, which was
    // built with both.
    void reset(const QString& text, const QFont& font, int maxLines)
    {
        m_text = text;
        m_font = font;
        m_maxLines = std::max(1, maxLines);
        // An empty text has no shared line and a natural width of 0; the methods below test for
        // empty text before they use the line.
        m_line = m_text.isEmpty() ? nullptr : deliveryRowLine(m_text, m_font);
        m_layout.reset();
        // No width matches this: the callers of layOut have already turned away widths of 0 and
        // less, so the first call does lay out.
        m_laidKey = -2;
        m_shown = 1;
        m_cut = false;
        m_counts = {};
        m_nextCount = 0;
    }

    int naturalWidth() const { return m_line ? m_line->natural : 0; }

    // The lines shown at the width.
    int lineCount(const DeliveryRowInk& ink, int width)
    {
        // An empty text counts as one line, so a cell with a missing date still takes a line's
        // height.
        if (m_text.isEmpty() || width <= 0 || width >= naturalWidth())
            return 1;
        // The last four widths measured keep their counts, so going back to one of them does not
        // break the text again. Unused entries hold width 0, which cannot match here.
        for (const auto& [w, n] : m_counts)
            if (w == width)
                return n;
        layOut(ink, width);
        m_counts[m_nextCount] = {width, m_shown};
        m_nextCount = (m_nextCount + 1) % int(m_counts.size());
        return m_shown;
    }

    int height(const DeliveryRowInk& ink, int width)
    {
        // The first line takes the font's height and each further one the line spacing, so no
        // spacing trails below the last. With a height of 17 and a spacing of 19, three lines take
        // 17 + 2 * 19 = 55.
        return ink.lineHeight + (lineCount(ink, width) - 1) * ink.lineSpacing;
    }

    QStringList lines(const DeliveryRowInk& ink, int width)
    {
        if (m_text.isEmpty() || width <= 0 || width >= naturalWidth())
            return {m_text};
        layOut(ink, width);
        QStringList out;
        for (int i = 0; i < m_shown; ++i) {
            if (i == m_shown - 1 && m_cut) {
                out.append(m_cutLine);
                break;
            }
            const QTextLine line = m_layout->lineAt(i);
            // A broken line still includes the space it was broken at, which is trimmed off here.
            out.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        }
        return out;
    }

    void draw(QPainter& p, const DeliveryRowInk& ink, const QPoint& at, int width, const QColor& color)
    {
        if (m_text.isEmpty() || width <= 0)
            return;
        p.setPen(color);
        if (width >= naturalWidth()) {
            // The shared layout has no colour of its own, so it takes the pen set above and can
            // serve texts of different colours.
            m_line->layout.lineAt(0).draw(&p, at);
            return;
        }
        layOut(ink, width);
        // When the text is cut, the last shown line in the layout lacks the "…", so it is left out
        // here and drawn below from its own string.
        const int whole = m_cut ? m_shown - 1 : m_shown;
        for (int i = 0; i < whole; ++i)
            m_layout->lineAt(i).draw(&p, at);
        if (m_cut) {
            p.setFont(m_font);
            // Drawing a string at a point places its baseline there, while a layout line is placed
            // by its top; the ascent makes up the difference and keeps the last line in step with
            // the others.
            p.drawText(QPointF(at.x(), at.y() + whole * ink.lineSpacing + ink.ascent), m_cutLine);
        }
    }

private:
    // Breaks the text for a width and sets m_shown, m_cut and m_cutLine together. Callers use it
    // only for a non-empty text that does not fit, with a width above 0.
    void layOut(const DeliveryRowInk& ink, int width)
    {
        if (width == m_laidKey)
            return;
        m_laidKey = width;
        if (!m_layout) {
            m_layout = std::make_unique<QTextLayout>(m_text, m_font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            m_layout->setTextOption(option);
            m_layout->setCacheEnabled(true);
        }
        m_layout->beginLayout();
        int count = 0;
        // Runs to the end of the text even past the line limit, since the full count is what tells
        // whether the text has to be cut.
        for (;;) {
            QTextLine line = m_layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // Lines are placed by the shared line spacing rather than by their own heights, so the
            // drawn text takes up what height() reports.
            line.setPosition(QPointF(0, count * ink.lineSpacing));
            ++count;
        }
        m_layout->endLayout();
        // With a limit of 2 and a text that breaks into 5 lines, 2 are shown and the second is the
        // cut one.
        m_shown = std::clamp(count, 1, m_maxLines);
        m_cut = count > m_maxLines;
        m_cutLine.clear();
        if (m_cut) {
            // Takes everything from the start of the last shown line to the end of the text, not
            // just that line's words, so the elision fills the width before its "…".
            const QString rest = m_text.mid(m_layout->lineAt(m_maxLines - 1).textStart()).simplified();
            m_cutLine = QFontMetrics(m_font).elidedText(rest, Qt::ElideRight, width);
        }
    }

    QString m_text;
    QFont m_font;
    int m_maxLines = 1;
    std::shared_ptr<const DeliveryRowLine> m_line;
    // Made only once a width is too narrow for the text; a text that always fits never has one.
    std::unique_ptr<QTextLayout> m_layout;
    int m_laidKey = -2;
    int m_shown = 1;
    bool m_cut = false;
    QString m_cutLine;
    std::array<std::pair<int, int>, 4> m_counts{};
    int m_nextCount = 0;
};

// A missing date gives an empty string, so its cell stays in the row and shows nothing.
QString deliveryRowDay(const std::optional<api::DateTime>& t)
{
    if (!t)
        return QString();
    return DateTimeX::toUserFacedTime(t->toQDateTime(), {.excludeTime = true, .includeDate = true});
}

// The header's titles, one in each column's box the rows use.
class DeliveryHeaderLayout : public QLayout {
public:
    // Without margins the first title starts at the header's left edge, as the first cell does in
    // a row.
    explicit DeliveryHeaderLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // Deletes the layout items but not the title widgets, which are children of the widget the
    // layout is set on.
    ~DeliveryHeaderLayout() override { qDeleteAll(m_items); }

    void addTitle(ListColumnConfig column, QWidget* title)
    {
        addChildWidget(title);
        m_columns.append(column);
        m_items.append(new QWidgetItemV2(title));
        invalidate();
    }

    void addItem(QLayoutItem* item) override
    {
        // Only titles are added; a stray item is laid nowhere but deleted with the layout.
        m_columns.append(columnWidth(0));
        m_items.append(item);
    }
    int count() const override { return int(m_items.size()); }
    // An index out of range gives null, which is how Qt's own loops over a layout find its end.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    // Hands the item over to the caller, who must delete it, and removes its column so that later
    // items keep theirs.
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        m_columns.removeAt(index);
        invalidate();
        return m_items.takeAt(index);
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override { return size(false); }
    QSize minimumSize() const override { return size(true); }
    void setGeometry(const QRect& rect) override
    {
        // The base class records the rectangle that geometry() returns later.
        QLayout::setGeometry(rect);
        const QList<QRect> boxes = deliveryColumnBoxes(m_columns, rect);
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const QRect box = boxes[i];
            // A title gets its preferred size, capped by its maximum and then by its box, and is
            // placed by its column's alignment. A title 20 high in a header 40 high starts 10 from
            // the top.
            const QSize hint = m_items[i]->sizeHint().boundedTo(m_items[i]->maximumSize());
            const int width = std::min(hint.width(), box.width());
            const int height = std::min(hint.height(), box.height());
            m_items[i]->setGeometry(QRect(deliveryLineStart(m_columns[i], box, width),
                                          box.y() + (box.height() - height) / 2, width, height));
        }
    }

private:
    QSize size(bool minimum) const
    {
        int height = 0;
        for (QLayoutItem* item : m_items)
            height = std::max(height, (minimum ? item->minimumSize() : item->sizeHint()).height());
        // The preferred and the minimum size share this width and differ only in height; the
        // titles' own widths are not counted.
        return {deliveryColumnsMinimumWidth(m_columns), height};
    }

    // Runs parallel to m_items: entry i is the column of item i, so anything that adds to or
    // removes from one list must do the same to the other.
    QList<ListColumnConfig> m_columns;
    QList<QLayoutItem*> m_items;
};

} // namespace

// ---- Chips and texts

namespace {
// Gives the label, text colour and fill as the palette has them, before the text is adjusted for
// contrast. A state without a case of its own ends in the neutral style at the bottom.
DeliveryStateChipStyle deliveryStateChipColours(DeliveryStateENUM state)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& c = ThemeManager::instance().palette();
    switch (state) {
    case DeliveryStateENUM::notDelivered:
        return {l.deliveryStateNotDelivered(), orderGuestChipText(), orderGuestChipFill()};
    case DeliveryStateENUM::new_:
        return {label(state), orderGuestChipText(), c.tileBackground};
    case DeliveryStateENUM::started:
        return {l.deliveryStateStarted(), orderAmberText(), c.tileBackground};
    case DeliveryStateENUM::inTransit:
        return {l.deliveryStateInTransit(), noticeInfoText(), noticeInfoBackground()};
    case DeliveryStateENUM::delivered:
        return {l.deliveryStateDelivered(), orderPositiveText(), c.isChain() ? orderPaidGreen() : orderPositiveFill()};
    case DeliveryStateENUM::unknown:
        break;
    }
    return {l.unknown(), c.onSurface, c.tileBackground};
}
} // namespace

DeliveryStateChipStyle deliveryStateChipStyle(DeliveryStateENUM state)
{
    // Each state's text a shade darker where it would not read on its chip.
    DeliveryStateChipStyle style = deliveryStateChipColours(state);
    // The shade is chosen against this state's own fill, so the fill must be final before this
    // step. Going through rgba() stores the result as plain 8-bit channels.
    style.text = QColor::fromRgba(readableShade(style.text, {style.chip}).rgba());
    return style;
}

// Order 1042 with voucher 77 gives "1042 (77)"; without a voucher the order number stands alone,
// with no empty brackets.
QString deliveryRowOrderText(const AssociatedOrder& order)
{
    if (order.voucherNumber.isEmpty())
        return order.orderNumber;
    return order.orderNumber + QStringLiteral(" (") + order.voucherNumber + QLatin1Char(')');
}

// Blank parts are skipped along with their comma: "A", an empty postal code and "C" give "A, C".
// If all three are blank the result is empty.
QString deliveryRowAddressLine(const OrderDeliveryAddress& address)
{
    QStringList parts;
    for (const QString& p : {address.address, address.postalCode, address.city})
        if (!p.trimmed().isEmpty())
            parts << p;
    return parts.join(QStringLiteral(", "));
}

// ---- Row body

struct DeliveryListItemBodyWidget::Part {
    enum class Kind { text, chip, icon };
    Kind kind = Kind::text;
    // The key that part(), partText(), partRect() and partLines() look up.
    QString name;
    QString text;
    int maxLines = 1;
    bool semiBold = false;
    // In the body's own font rather than the theme's body text.
    bool ownFont = false;
    // A chip's fill and border; its text's colour, an icon's (none: the text's).
    QColor fill;
    QColor stroke;
    std::optional<QColor> ink;
    // An icon's glyph, or a chip's leading one (0: none).
    char32_t glyph = 0;
    // The side of the square the glyph is drawn in; the icon fonts are made at the same sizes.
    int glyphSize = 0;
    // Mutable because the const size methods and lookups shape and break the text when they first
    // need it.
    mutable DeliveryRowText laid;
};

// A cell may have no lines: it draws nothing but still holds its column's place, so the columns
// after it do not move.
struct DeliveryListItemBodyWidget::Cell {
    ListColumnConfig column;
    // Each line's parts by their index.
    QList<QList<int>> lines;
};

// Where the parts go at one width, each cell from its own top.
struct DeliveryListItemBodyWidget::Arrangement {
    int width = -1;
    int height = 0;
    QList<QRect> boxes;
    // Painting and partRect() centre each cell in the widget's real height with these; the
    // rectangles themselves do not depend on that height.
    QList<int> cellHeights;
    // By part: its box and the cell it is in.
    QList<QRect> rects;
    QList<int> cells;
};

namespace {

const std::optional<QFont>& deliveryGlyphFont(const DeliveryRowInk& ink, char32_t glyph)
{
    switch (glyph) {
    case kDeliveryRowCheckGlyph:
        return ink.check;
    case kDeliveryRowClockGlyph:
        return ink.clock;
    default:
        return ink.deviation;
    }
}

void drawDeliveryGlyph(QPainter& p, const DeliveryRowInk& ink, char32_t glyph, const QRect& box, const QColor& color)
{
    const std::optional<QFont>& font = deliveryGlyphFont(ink, glyph);
    if (!font)
        return;
    p.setRenderHint(QPainter::TextAntialiasing);
    // The painter is left with the icon font and colour. Text drawn afterwards sets its own pen,
    // and its font comes from its layout or is set again for a cut line.
    p.setFont(*font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
}

} // namespace

// Copies what it shows out of the row, so later changes to the row are not picked up. It only
// builds parts and cells; shaping and measuring wait until a size, a lookup or a paint asks for
// them.
DeliveryListItemBodyWidget::DeliveryListItemBodyWidget(const OrderDeliverySearchResponse& row,
                                                       std::optional<DeliveryProviderWithMethod> pair, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryRowBody"));
    // Clicks and hovering go to the widget beneath, which sees the row as one surface.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Read as the texts it draws.
    setAccessiblePaintedTexts(this, [this] {
        QStringList texts;
        for (const Part& p : m_parts)
            texts << p.text;
        return texts;
    });
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth(), and rows whose texts wrap
    // would get the one-line height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // The fullest row has twelve parts: a shipping row with a deviation, a paid mark, a method
    // chip and a timeslot.
    m_parts.reserve(12);
    // Hands back the part's index, which stays right while the list grows; a pointer might not.
    const auto add = [this](Part p) {
        m_parts.push_back(std::move(p));
        return int(m_parts.size()) - 1;
    };
    const auto text = [&](const QString& value, const char* name, int maxLines = 1, bool semiBold = false) {
        Part p;
        p.name = QLatin1String(name);
        p.text = value;
        p.maxLines = maxLines;
        p.semiBold = semiBold;
        return add(std::move(p));
    };
    // Cells are placed in the order they are added, which has to match the order of titles in
    // deliveryListHeaderColumns() for the same delivery type.
    const auto cell = [this](ListColumnConfig column, QList<QList<int>> lines = {}) {
        m_cells.push_back({column, std::move(lines)});
    };

    QList<QList<int>> order;
    order.append(QList<int>{text(deliveryRowOrderText(row.order), "deliveryRowOrder", 2)});
    // The deviation chip becomes a second line under the order number, so only rows with
    // deviations grow by it.
    if (row.hasDeviations()) {
        Part chip;
        chip.kind = Part::Kind::chip;
        chip.name = QStringLiteral("deliveryRowDeviation");
        chip.text = AppLocalizations::current().orderDeviationLabel();
        const TextOnFill colours = stateChipColors(StateTone::orange);
        // Fill and border get the same colour, so the chip shows no separate outline.
        chip.fill = chip.stroke = colours.fill;
        chip.ink = colours.text;
        chip.glyph = kDeliveryRowDeviationGlyph;
        chip.glyphSize = kDeliveryRowChipGlyph;
        order.append(QList<int>{add(std::move(chip))});
    }
    cell(DeliveryColumns::order, order);

    const DeliveryStateChipStyle style = deliveryStateChipStyle(row.deliveryState);
    Part state;
    state.kind = Part::Kind::chip;
    state.name = QStringLiteral("deliveryRowStateChip");
    state.text = style.label;
    state.ownFont = true;
    state.fill = state.stroke = style.chip;
    state.ink = style.text;
    cell(DeliveryColumns::state, {{add(std::move(state))}});

    // Only a completely settled order gets the check. Other states add an empty cell, without
    // which the later cells would slide one column to the left.
    if (row.order.settleState == OrderSettleStateENUM::complete) {
        Part paid;
        paid.kind = Part::Kind::icon;
        paid.name = QStringLiteral("deliveryRowPaid");
        paid.glyph = kDeliveryRowCheckGlyph;
        paid.glyphSize = 20;
        paid.ink = orderPaidGreen();
        cell(DeliveryColumns::paid, {{add(std::move(paid))}});
    } else {
        cell(DeliveryColumns::paid);
    }
    cell(DeliveryColumns::from, {{text(row.warehouseNames(), "deliveryRowFrom", 2)}});

    if (row.deliveryType == OrderDeliveryTypeENUM::storePickup) {
        // Missing pickup data is replaced by an empty value, so the three date columns stay in
        // place and show blank dates.
        const OrderDeliveryStorePickup pickup = row.storePickup.value_or(OrderDeliveryStorePickup{});
        cell(DeliveryColumns::date, {{text(deliveryRowDay(pickup.earliestPickupDate), "deliveryRowEarliest")}});
        cell(DeliveryColumns::date, {{text(deliveryRowDay(pickup.agreedPickupDate), "deliveryRowAgreed")}});
        cell(DeliveryColumns::date, {{text(deliveryRowDay(pickup.latestPickupDate), "deliveryRowLatest")}});
    } else {
        const OrderDeliveryShipping shipping = row.shipping.value_or(OrderDeliveryShipping::empty());
        cell(DeliveryColumns::address,
             {{text(shipping.deliveryAddress.displayName, "deliveryRowAddressName", 1, true)},
              {text(deliveryRowAddressLine(shipping.deliveryAddress), "deliveryRowAddress", 2)}});
        if (pair) {
            // One label serves as both the chip's text and the source of its fill colour.
            const QString label = pair->label();
            Part method;
            method.kind = Part::Kind::chip;
            method.name = QStringLiteral("deliveryRowMethodChip");
            method.text = label;
            method.maxLines = 3;
            method.ownFont = true;
            method.fill = method.stroke = calculateColorFromString(label);
            method.ink = ThemeManager::instance().palette().white;
            cell(DeliveryColumns::method, {{add(std::move(method))}});
        } else {
            cell(DeliveryColumns::method);
        }
        QList<QList<int>> expected;
        expected.append(QList<int>{text(deliveryRowDay(shipping.expectedDeliveryDate), "deliveryRowExpected")});
        if (!shipping.timeslot.name.isEmpty()) {
            Part clock;
            clock.kind = Part::Kind::icon;
            clock.name = QStringLiteral("deliveryRowTimeslotIcon");
            clock.glyph = kDeliveryRowClockGlyph;
            clock.glyphSize = 16;
            // The order within the line's list sets the order from left to right: the clock takes
            // 16, then comes a gap of 4, and the timeslot's name starts 20 into the line.
            const int icon = add(std::move(clock));
            expected.append(QList<int>{icon, text(shipping.timeslot.name, "deliveryRowTimeslot")});
        }
        cell(DeliveryColumns::date, expected);
        cell(DeliveryColumns::date, {{text(deliveryRowDay(shipping.agreedDeliveryDate), "deliveryRowAgreed")}});
    }
}

// Defined here because Part, Cell and Arrangement are complete types only in this file, and
// destroying the members that hold them needs that.
DeliveryListItemBodyWidget::~DeliveryListItemBodyWidget() = default;

// Starts over with the current fonts: notes which ones they are, gives them to the texts, and
// drops the arrangements measured with the old ones. It is const since it touches only cached
// state.
void DeliveryListItemBodyWidget::forget() const
{
    const DeliveryRowInk& ink = deliveryRowInk();
    m_inkGeneration = ink.generation;
    m_chipFont = font();
    // Line breaks within a text become spaces, so lines break by width alone and the line limit
    // holds. The part's own text keeps them, and partText() returns it so.
    for (const Part& p : m_parts)
        if (p.kind != Part::Kind::icon)
            p.laid.reset(QString(p.text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                         p.ownFont        ? m_chipFont
                             : p.semiBold ? ink.semiBold
                                          : ink.font,
                         p.maxLines);
    for (auto& a : m_arrangements)
        a.reset();
}

void DeliveryListItemBodyWidget::forgetIfRestyled() const
{
    // Two sources are checked: the theme's body text through the generation, and this widget's own
    // font, which chips use and which can change without the theme.
    if (m_inkGeneration != deliveryRowInk().generation || !(m_chipFont == font()))
        forget();
}

// Returns the cached arrangement for the width or builds one. The reference holds only until its
// slot is reused or forget() runs, so callers use it at once and do not store it.
const DeliveryListItemBodyWidget::Arrangement& DeliveryListItemBodyWidget::arrangementFor(int width) const
{
    forgetIfRestyled();
    const DeliveryRowInk& ink = deliveryRowInk();
    for (const auto& a : m_arrangements)
        if (a && a->width == width)
            return *a;

    auto a = std::make_unique<Arrangement>();
    a->width = width;
    QList<ListColumnConfig> columns;
    for (const Cell& c : m_cells)
        columns.append(c.column);
    // Height 0 is enough because only x and width are read from these boxes here; columnBoxes()
    // fills in the real height.
    a->boxes = deliveryColumnBoxes(columns, QRect(0, 0, width, 0));
    a->rects.resize(qsizetype(m_parts.size()));
    a->cells.resize(qsizetype(m_parts.size()));
    for (qsizetype ci = 0; ci < qsizetype(m_cells.size()); ++ci) {
        const Cell& c = m_cells[std::size_t(ci)];
        const QRect box = a->boxes[ci];
        int y = 0;
        for (const QList<int>& line : c.lines) {
            // Each part at its natural size, the last ones narrowed to what is left of the box.
            QList<QSize> sizes;
            int left = box.width();
            int lineWidth = 0;
            int lineHeight = 0;
            for (int index : line) {
                const Part& p = m_parts[std::size_t(index)];
                QSize size;
                // After a part has used up the box, the gap subtracted below takes what is left
                // under zero; clamping it gives the next part a width of 0 instead of a negative
                // one.
                const int room = std::max(0, left);
                switch (p.kind) {
                case Part::Kind::text: {
                    // The height is asked for the narrowed width, since that width decides how
                    // many lines the text breaks into.
                    const int w = std::min(p.laid.naturalWidth(), room);
                    size = QSize(w, p.laid.height(ink, w));
                    break;
                }
                case Part::Kind::chip: {
                    // For the deviation chip with a text 60 wide and 17 high: icon and gap 20,
                    // frame 8, so the chip is 88 wide; its height is the larger of 16 and 17 plus
                    // 4 of padding, 21.
                    const int glyph = p.glyph ? p.glyphSize + kDeliveryRowPartGap : 0;
                    const int frame = kDeliveryRowChipPadding.left() + kDeliveryRowChipPadding.right();
                    const int w = std::min(frame + glyph + p.laid.naturalWidth(), room);
                    const int textWidth = std::max(0, w - frame - glyph);
                    const int content = std::max(p.glyph ? p.glyphSize : 0, p.laid.height(ink, textWidth));
                    size = QSize(w, content + kDeliveryRowChipPadding.top() + kDeliveryRowChipPadding.bottom());
                    break;
                }
                case Part::Kind::icon:
                    // Only the width gives way when space is short; the height stays, so the line
                    // does not change height.
                    size = QSize(std::min(p.glyphSize, room), p.glyphSize);
                    break;
                }
                sizes.append(size);
                // The gap is counted only once something stands before it: a 16 wide clock and a
                // 50 wide text make 70.
                lineWidth += size.width() + (lineWidth ? kDeliveryRowPartGap : 0);
                lineHeight = std::max(lineHeight, size.height());
                left -= size.width() + kDeliveryRowPartGap;
            }
            int x = deliveryLineStart(c.column, box, lineWidth);
            for (qsizetype k = 0; k < line.size(); ++k) {
                const QSize size = sizes[k];
                // Lower parts are centred in their line: a 16 high icon beside a text 20 high sits
                // 2 below the line's top.
                a->rects[line[k]] = QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size);
                a->cells[line[k]] = int(ci);
                x += size.width() + kDeliveryRowPartGap;
            }
            y += lineHeight + kDeliveryRowLineGap;
        }
        // Each line added a gap after itself, so the one after the last line is taken off again.
        const int height = c.lines.isEmpty() ? 0 : y - kDeliveryRowLineGap;
        a->cellHeights.append(height);
        a->height = std::max(a->height, height);
    }
    // Slots are filled in turn, so a new width replaces the oldest arrangement. A layout that
    // tries several widths can thus return to a recent one without measuring again.
    auto& slot = m_arrangements[m_nextArrangement];
    m_nextArrangement = (m_nextArrangement + 1) % int(std::size(m_arrangements));
    slot = std::move(a);
    return *slot;
}

int DeliveryListItemBodyWidget::heightForWidth(int width) const { return arrangementFor(width).height; }

QSize DeliveryListItemBodyWidget::sizeHint() const
{
    // The fixed columns' width; as high as the cells with every text on one line.
    forgetIfRestyled();
    const DeliveryRowInk& ink = deliveryRowInk();
    QList<ListColumnConfig> columns;
    int height = 0;
    for (const Cell& c : m_cells) {
        columns.append(c.column);
        int cell = 0;
        for (const QList<int>& line : c.lines) {
            int lineHeight = 0;
            for (int index : line) {
                const Part& p = m_parts[std::size_t(index)];
                const int chip = kDeliveryRowChipPadding.top() + kDeliveryRowChipPadding.bottom();
                lineHeight = std::max(lineHeight,
                                      p.kind == Part::Kind::icon       ? p.glyphSize
                                          : p.kind == Part::Kind::chip ? std::max(ink.lineHeight, p.glyphSize) + chip
                                                                       : ink.lineHeight);
            }
            // The gap is added only between lines: an order number 17 high over a chip 21 high
            // gives 17 + 2 + 21 = 40.
            cell += lineHeight + (cell ? kDeliveryRowLineGap : 0);
        }
        height = std::max(height, cell);
    }
    return {deliveryColumnsMinimumWidth(columns), height};
}

// The fixed columns and gaps set the least width, while a height of 0 leaves the row's height to
// heightForWidth().
QSize DeliveryListItemBodyWidget::minimumSizeHint() const { return {sizeHint().width(), 0}; }

// Finds the first part with the name, or null when this row has none, such as a paid mark on an
// unsettled order. The pointer leads into m_parts, which partRect() relies on.
const DeliveryListItemBodyWidget::Part* DeliveryListItemBodyWidget::part(const QString& name) const
{
    for (const Part& p : m_parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::optional<QString> DeliveryListItemBodyWidget::partText(const QString& name) const
{
    const Part* p = part(name);
    if (!p)
        return std::nullopt;
    return p->text;
}

QRect DeliveryListItemBodyWidget::partRect(const QString& name) const
{
    const Part* p = part(name);
    if (!p)
        return {};
    const Arrangement& a = arrangementFor(width());
    // The distance from the start of the list is the part's index, under which the arrangement
    // keeps its rectangle and cell.
    const qsizetype index = p - m_parts.data();
    const int cell = a.cells[index];
    // Moves the part by what centres its cell in the widget: a cell 40 high in a row 60 high goes
    // down by 10. paintEvent() uses the same shift, so the two must change together.
    return a.rects[index].translated(0, (height() - a.cellHeights[cell]) / 2);
}

QStringList DeliveryListItemBodyWidget::partLines(const QString& name) const
{
    const Part* p = part(name);
    if (!p || p->kind == Part::Kind::icon)
        return {};
    // Has to come before the lines are read, because it goes through arrangementFor(), which gives
    // the text its current fonts first.
    const int w = partRect(name).width();
    const int text = p->kind == Part::Kind::chip ? w - kDeliveryRowChipPadding.left() - kDeliveryRowChipPadding.right()
            - (p->glyph ? p->glyphSize + kDeliveryRowPartGap : 0)
                                                 : w;
    return p->laid.lines(deliveryRowInk(), text);
}

QList<QRect> DeliveryListItemBodyWidget::columnBoxes() const
{
    // Works on a copy, so the cached boxes keep their zero height and stay usable for a widget of
    // another height.
    QList<QRect> boxes = arrangementFor(width()).boxes;
    for (QRect& box : boxes)
        box.setHeight(height());
    return boxes;
}

void DeliveryListItemBodyWidget::paintEvent(QPaintEvent*)
{
    // Comes before any drawing, since it also renews the texts if the fonts have changed.
    const Arrangement& a = arrangementFor(width());
    const DeliveryRowInk& ink = deliveryRowInk();
    const QColor textColor = ink.body.color.isValid() ? ink.body.color : palette().color(QPalette::WindowText);
    QPainter p(this);
    p.setFont(ink.font);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part& part = m_parts[i];
        const QRect r = a.rects[qsizetype(i)].translated(0, (height() - a.cellHeights[a.cells[qsizetype(i)]]) / 2);
        // Parts without any width are skipped, such as a blank date or a text squeezed out of its
        // box.
        if (r.isEmpty())
            continue;
        switch (part.kind) {
        case Part::Kind::text:
            part.laid.draw(p, ink, r.topLeft(), r.width(), textColor);
            break;
        case Part::Kind::icon:
            // Drawn in its full square even if the rectangle was narrowed, so the glyph stays
            // centred in the same place.
            drawDeliveryGlyph(p, ink, part.glyph, QRect(r.topLeft(), QSize(part.glyphSize, part.glyphSize)),
                              part.ink.value_or(textColor));
            break;
        case Part::Kind::chip: {
            // Keeps the chip's pen, brush and smoothing from reaching the parts drawn after it.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(part.stroke, 1));
            p.setBrush(part.fill);
            // A pen 1 wide is centred on the outline, so half a pixel inwards puts the stroke
            // inside the rectangle and on whole pixels: edges at 0 and 88 become 0.5 and 87.5.
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), kDeliveryRowChipRadius, kDeliveryRowChipRadius);
            p.restore();
            const QRect content = r.marginsRemoved(kDeliveryRowChipPadding);
            const QColor color = part.ink.value_or(textColor);
            int x = content.x();
            if (part.glyph) {
                drawDeliveryGlyph(
                    p, ink, part.glyph,
                    QRect(x, content.y() + (content.height() - part.glyphSize) / 2, part.glyphSize, part.glyphSize),
                    color);
                x += part.glyphSize + kDeliveryRowPartGap;
            }
            // QRect::right() is one less than the true edge, hence the + 1. A chip 88 wide at x 0
            // has content from 4 to 84; with its icon the text starts at 24 and gets 60, the width
            // it was measured with.
            const int textWidth = content.right() + 1 - x;
            const int textHeight = part.laid.height(ink, textWidth);
            // The icon may be higher than the text or the text higher than the icon, so each is
            // centred in the content by itself.
            part.laid.draw(p, ink, QPoint(x, content.y() + (content.height() - textHeight) / 2), textWidth, color);
            break;
        }
        }
    }
}

void DeliveryListItemBodyWidget::changeEvent(QEvent* event)
{
    // A new theme or style sheet may come with other fonts: laid out again in them.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Generation 0 means nothing has been laid out, so there is nothing to renew. Otherwise
        // the fonts are compared first, because a style change often leaves them alike and the
        // layouts can then stay.
        if (m_inkGeneration != 0 && (m_inkGeneration != deliveryRowInk().generation || !(m_chipFont == font()))) {
            forget();
            // Other fonts can change how texts wrap, so the parent layout is told to ask for the
            // height again.
            updateGeometry();
        }
        // Repaints even when the fonts are the same, since colours may have changed with the
        // style.
        update();
    }
    QWidget::changeEvent(event);
}

// ---- Header

QWidget* deliveryListHeaderColumns(OrderDeliveryTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Created without a parent, so the caller takes ownership or puts it into a layout that does.
    auto* header = new QWidget;
    // Constructing the layout with the widget also installs it there, and the titles added below
    // become the widget's children.
    auto* titles = new DeliveryHeaderLayout(header);
    // Titles take their columns in the order of these calls, which mirrors the order of cells in
    // the row's constructor.
    const auto title = [&](ListColumnConfig column, const QString& text, const char* name) {
        QWidget* label = infinitePaginationHeaderTitle(text);
        label->setObjectName(QLatin1String(name));
        titles->addTitle(column, label);
    };
    title(DeliveryColumns::order, l.order(), "deliveryHeaderOrder");
    title(DeliveryColumns::state, l.orderSearchFilterStatusTitle(), "deliveryHeaderState");
    title(DeliveryColumns::paid, l.paid(), "deliveryHeaderPaid");
    title(DeliveryColumns::from, l.from(), "deliveryHeaderFrom");
    // The type must be that of the rows below: pickup has three date columns after the common
    // four, shipping has address, method and two dates, and a mismatch would put titles over the
    // wrong cells.
    if (type == OrderDeliveryTypeENUM::storePickup) {
        title(DeliveryColumns::date, l.earliestDate(), "deliveryHeaderEarliest");
        title(DeliveryColumns::date, l.agreedDate(), "deliveryHeaderAgreed");
        title(DeliveryColumns::date, l.latestDate(), "deliveryHeaderLatest");
    } else {
        title(DeliveryColumns::address, l.toAddress(), "deliveryHeaderAddress");
        title(DeliveryColumns::method, l.deliveryMethod(), "deliveryHeaderMethod");
        title(DeliveryColumns::date, l.expectedDate(), "deliveryHeaderExpected");
        title(DeliveryColumns::date, l.agreedDate(), "deliveryHeaderAgreed");
    }
    return header;
}

} // namespace tallyra
