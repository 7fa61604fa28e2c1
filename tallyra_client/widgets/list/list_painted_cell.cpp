/*
 * Lays out and paints the cells of a list straight from lines of parts (texts, styled runs, chips,
 * glyphs, text icons), without a child widget for a part. A request for a size or a paint goes
 * from measure, which takes the natural sizes once, through planLine, which shares out a line's
 * width, to placeAnew, which turns the plans into rectangles that paint, the hit tests and the
 * pulse timer read. Results are kept by width or size inside the block, and pointers into its
 * lines and measures are kept with them, so the lines must stay as they were given. Shaped texts,
 * runs, glyphs and chip boxes also sit in static stores shared by the cells; these take no lock,
 * so this code belongs on one thread.
 */
#include "widgets/list/list_painted_cell.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHash>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "widgets/key_values.h"
#include "widgets/styled_text.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

constexpr int kPaintedChipRadius = 6;

// Left, top, right, bottom. Measuring, planning and painting take the padding from here and so
// agree: a text 40 wide and 16 high makes a chip of 56 by 24, or 48 by 20 when dense.
QMargins chipPadding(const ListCellPart& p) { return p.dense ? QMargins(4, 2, 4, 2) : QMargins(8, 4, 8, 4); }

// The first line counts its full height and a further one adds the line spacing: with a height of
// 16 and a spacing of 18, three lines take 16 + 2 * 18 = 52. No lines count as one. The rounding
// is the same as in planLine, so paintPartText centres the block that was planned.
int textHeight(const QFontMetricsF& fm, int lineCount)
{
    const int height = int(std::ceil(fm.height()));
    return height + std::max(0, lineCount - 1) * int(std::ceil(fm.lineSpacing()));
}

// The parts whose text may be wrapped or cut when the line is too narrow. A text icon carries a
// text too, but it has a fixed size and is not among them.
bool hasText(const ListCellPart& p) { return p.kind == ListCellPart::Kind::text || p.kind == ListCellPart::Kind::chip; }

// The glyph and a gap of 4 before the chip's text: 20 for a glyph of 16, nothing without a glyph.
int glyphRoom(const ListCellPart& p) { return p.glyph ? p.glyphSize + 4 : 0; }

// Runs count on a text part alone; a chip is measured and drawn from its plain text.
bool hasRuns(const ListCellPart& p) { return p.kind == ListCellPart::Kind::text && !p.runs.isEmpty(); }

// FontPropertiesAll sets the font's properties in full, so a run takes nothing over from the base
// font of the layout.
QTextCharFormat runFormat(const TextStyle& style)
{
    QTextCharFormat f;
    f.setFont(style.toFont(), QTextCharFormat::FontPropertiesAll);
    // Without a colour the format stays silent and the run is drawn with the painter's pen, which
    // paintRuns sets to the colour of the part or row.
    if (style.color.isValid())
        f.setForeground(style.color);
    return f;
}

// About four million pixels: at this width a text breaks at its own line separators and, in
// practice, nowhere else.
constexpr int kRunsUnbounded = 1 << 22;

} // namespace

// The runs of a part laid out at one width, at most its lines.
struct ListCellRunsLayout {
    // The width as it was asked for, before layOutRuns raises it to at least 1, because runsAt
    // looks a layout up by it.
    int width = -1;
    std::unique_ptr<QTextLayout> layout;
    int lines = 0;
    int height = 0;
    // Set when text remains after the last line allowed; paintRuns then adds the ellipsis and
    // partCut reports it.
    bool cutOff = false;
};

// A part's runs: the text and its formats, made once, and the layouts made of them: at no limit
// (the natural width) and at the last widths asked.
struct ListCellRuns {
    // As long as the part's own text, character for character, so positions in a layout are also
    // positions in the part's runs.
    QString text;
    QList<QTextLayout::FormatRange> formats;
    ListCellRunsLayout wide;
    // The pointers keep a layout in place while the list changes; a reference to one holds until
    // newer widths push it out.
    QList<std::shared_ptr<ListCellRunsLayout>> byWidth;
};

namespace {

// Expects a freshly made laid: the lines are counted up from what it holds and are not reset
// first.
void layOutRuns(ListCellRunsLayout& laid, const ListCellRuns& runs, const QFont& base, int width, int maxLines)
{
    laid.width = width;
    laid.layout = std::make_unique<QTextLayout>(runs.text, base);
    laid.layout->setFormats(runs.formats);
    // Painted again and again: the shaped glyphs are kept.
    laid.layout->setCacheEnabled(true);
    QTextOption option;
    // A word wider than the whole line is broken inside instead of running out of the cell.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = laid.layout->createLine();
        if (!line.isValid())
            break;
        // planLine may leave a part no room at all; the line is then laid out at a width of 1.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++laid.lines;
        // A limit below 1 counts as 1, so a line is laid out before the limit is looked at.
        if (laid.lines >= std::max(1, maxLines)) {
            // With 30 characters and a last line that starts at 12 and holds 10, the text is used
            // up to 22, and 22 < 30 means cut. A text ending exactly with the last line is not
            // cut.
            laid.cutOff = line.textStart() + line.textLength() < int(runs.text.size());
            break;
        }
    }
    laid.layout->endLayout();
    laid.height = int(std::ceil(y));
}

// Turns the runs into format ranges over the part's text. It counts positions by the runs'
// lengths, so the text has to be the runs joined in order, as runsPart makes it. Runs "ab" and
// "cde" in one style and "f" in another give the ranges 0 to 4 and 5 to 5.
std::shared_ptr<ListCellRuns> makeRuns(const ListCellPart& p, const QFont& base)
{
    auto runs = std::make_shared<ListCellRuns>();
    runs->text = p.text;
    // A QTextLayout breaks a line at the separator, not at a newline. One character replaces one
    // character, so the runs' positions still hold.
    runs->text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    int at = 0;
    // Runs of one style (most of them) share its format, made once; neighbours of it one range.
    QList<std::pair<TextStyle, QTextCharFormat>> made;
    const TextStyle* previous = nullptr;
    for (const ListCellRun& run : p.runs) {
        // An empty run gets no range and leaves previous alone, so equal styles on both sides of
        // it still join into one range.
        if (run.text.isEmpty())
            continue;
        const int length = int(run.text.size());
        if (previous && *previous == run.style) {
            runs->formats.last().length += length;
        } else {
            auto known = std::find_if(made.cbegin(), made.cend(), [&](const auto& m) { return m.first == run.style; });
            if (known == made.cend()) {
                made.append({run.style, runFormat(run.style)});
                known = made.cend() - 1;
            }
            runs->formats.append({at, length, known->second});
        }
        previous = &run.style;
        at += length;
    }
    // The line limit holds at this width too: a text with more separators than its lines allow is
    // cut however wide the cell is.
    layOutRuns(runs->wide, *runs, base, kRunsUnbounded, p.maxLines);
    return runs;
}

// A part's runs as the runs of all cells are kept by: its text, its runs' lengths and styles, its
// base style and its lines.
struct RunsKey {
    QString text;
    TextStyle base;
    int maxLines = 1;
    // Lengths are enough because the joined text is in the key already; they tell "ab" + "c" from
    // "a" + "bc".
    QList<std::pair<qsizetype, TextStyle>> runs;
    bool operator==(const RunsKey&) const = default;
};

// A missing line height is hashed as -1. What the hash leaves out costs at most a collision, since
// the comparison of the keys decides.
size_t styleHash(const TextStyle& style, size_t seed)
{
    return qHashMulti(seed, style.fontFamily, style.fontSize, style.fontWeight, style.letterSpacing,
                      style.height.value_or(-1), style.color.rgba());
}

// The hash of one run seeds the next, so the order of the runs counts.
size_t qHash(const RunsKey& key, size_t seed = 0)
{
    size_t h = styleHash(key.base, qHashMulti(seed, key.text, key.maxLines));
    for (const auto& [length, style] : key.runs)
        h = styleHash(style, qHashMulti(h, length));
    return h;
}

// The runs of the cells alive, by what they are made of: a row made again (at another width, for a
// changed line beside it) takes the texts and their layouts of the row it replaces, which lives
// until the event loop's next turn. Only cells hold them: a text no cell shows is let go.
std::shared_ptr<ListCellRuns> sharedRuns(const ListCellPart& p, const QFont& base)
{
    // Weak pointers: the store finds runs that some cell still holds but does not keep them alive
    // itself.
    static QHash<RunsKey, std::weak_ptr<ListCellRuns>> alive;
    // The size at which expired entries are swept out. It moves with what survives: 200 alive put
    // the next sweep at 400, 100 alive leave it at 256, so the sweeps stay rare as the store
    // grows.
    static qsizetype sweepAt = 256;
    RunsKey key{p.text, p.style, p.maxLines, {}};
    key.runs.reserve(p.runs.size());
    for (const ListCellRun& run : p.runs)
        key.runs.append({run.text.size(), run.style});
    // A key may outlive its runs. When lock gives nothing, the runs are made again and the insert
    // below replaces the expired entry.
    if (const auto at = alive.constFind(key); at != alive.cend())
        if (std::shared_ptr<ListCellRuns> runs = at->lock())
            return runs;
    if (alive.size() >= sweepAt) {
        alive.removeIf([](const auto& entry) { return entry.value().expired(); });
        sweepAt = std::max<qsizetype>(256, 2 * alive.size());
    }
    std::shared_ptr<ListCellRuns> runs = makeRuns(p, base);
    alive.insert(std::move(key), runs);
    return runs;
}

// The lines in the box's middle; a cut text ends in an ellipsis in the style of its last character.
void paintRuns(QPainter& p, const ListCellPart& part, const ListCellRunsLayout& laid, const QRect& box,
               const QColor& color)
{
    // The pen serves the runs without a colour of their own; the others carry theirs in their
    // format.
    p.setPen(color);
    // runAt subtracts this same origin, whole-number division included. The two must change
    // together, or clicks land beside the drawn text.
    const QPointF origin(box.left(), box.top() + (box.height() - laid.height) / 2);
    if (!laid.cutOff || laid.lines == 0) {
        laid.layout->draw(&p, origin);
        return;
    }
    for (int i = 0; i < laid.lines - 1; ++i)
        laid.layout->lineAt(i).draw(&p, origin);
    const QTextLine last = laid.layout->lineAt(laid.lines - 1);
    // The index of the last character on the last line; the max keeps an empty line from pointing
    // before its own start.
    const int lastIndex = std::max(last.textStart(), last.textStart() + last.textLength() - 1);
    TextStyle style = part.style;
    int at = 0;
    for (const ListCellRun& run : part.runs) {
        // at is the end of the run just counted: with runs of 5 and 7 characters, index 8 is not
        // below 5 but is below 12, so the second run gives the ellipsis its style. Past the last
        // run the part's style stays.
        at += int(run.text.size());
        if (lastIndex < at) {
            style = run.style;
            break;
        }
    }
    const QFont font = style.toFont();
    const QString mark(QChar(0x2026));
    const qreal markWidth = QFontMetricsF(font).horizontalAdvance(mark);
    const qreal room = box.width();
    qreal x = last.cursorToX(last.textStart()) + last.naturalTextWidth();
    // The ellipsis follows the text directly if both fit, as when the line ended early at a word;
    // otherwise characters give way to it.
    if (x + markWidth > room) {
        int cut = last.xToCursor(room - markWidth, QTextLine::CursorBetweenCharacters);
        // xToCursor takes the nearest gap between characters, which may lie right of the point.
        // With a room of 100 and a mark of 10, a cut at 93 steps back until it stands at 90 or
        // less, or at the line's start.
        while (cut > last.textStart() && last.cursorToX(cut) > room - markWidth)
            --cut;
        x = last.cursorToX(cut);
    }
    // The line is drawn whole through a clip that ends at x, so the characters giving way are
    // hidden without shaping a shortened text.
    p.save();
    p.setClipRect(QRectF(origin.x(), origin.y() + last.y(), x, last.height()));
    last.draw(&p, origin);
    p.restore();
    p.setFont(font);
    p.setPen(style.color.isValid() ? style.color : color);
    // drawText takes a point on the baseline, hence the line's ascent.
    p.drawText(QPointF(origin.x() + x, origin.y() + last.y() + last.ascent()), mark);
}

} // namespace

// A line of text shaped once and drawn where a left-aligned, vertically centred text of the painter
// would be: the same glyphs at the same places, without shaping them again at each paint.
struct ListCellShapedLine {
    QString text;
    std::unique_ptr<QTextLayout> layout;
    // The natural width, without trailing spaces: what paintPartText tests for overflow.
    qreal width = 0;
    qreal height = 0;
    // Up to where the next text would stand, trailing spaces included.
    qreal advance = 0;
};

struct ListCellShapedTexts {
    QList<std::shared_ptr<ListCellShapedLine>> lines;
};

namespace {

// Texts the painter treats specially (tabs, breaks, length variants) are left to it.
bool plainLine(const QString& text)
{
    // An empty text is refused as well, which leaves it to the painter.
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar(ushort(0x9c));
    });
}

// A plain text of the scripts before Hebrew, which are written left to right: its shaped line,
// laid out left to right, is as wide as the painter would measure it.
bool measuresShaped(const QString& text)
{
    // The test runs over UTF-16 units, so a character stored as a surrogate pair, such as an
    // emoji, fails it and the text is measured by the font metrics.
    return plainLine(text) && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x0590; });
}

// Shapes the text as a single line, so it should hold no breaks. No colour goes into the layout:
// it is drawn in the painter's pen, and one line serves cells of different colours.
std::shared_ptr<ListCellShapedLine> shapeLine(const QString& text, const QFont& font)
{
    auto made = std::make_shared<ListCellShapedLine>();
    made->text = text;
    made->layout = std::make_unique<QTextLayout>(text, font);
    made->layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    made->layout->setTextOption(option);
    made->layout->beginLayout();
    QTextLine line = made->layout->createLine();
    // Wide enough that the line does not wrap.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    made->layout->endLayout();
    made->width = line.naturalTextWidth();
    // Ascent and descent without the leading, the height by which the line is centred in its box.
    made->height = line.ascent() + line.descent();
    made->advance = line.horizontalAdvance();
    return made;
}

// A text in a style's font, as the shaped lines of all cells are kept by.
struct ShapedLineKey {
    // The colour is not part of the key because the pen gives it when the line is drawn.
    QString text;
    QString family;
    double size = 0;
    int weight = 0;
    double letterSpacing = 0;
    bool operator==(const ShapedLineKey&) const = default;
};

size_t qHash(const ShapedLineKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.family, key.size, key.weight, key.letterSpacing);
}

// The lines shaped lately by all cells: the texts of a list repeat from row to row (a status, a
// store, a date) and from one reading of a page to the next.
std::shared_ptr<ListCellShapedLine> sharedShapedLine(const QString& text, const QFont& font, const TextStyle& style)
{
    static QHash<ShapedLineKey, std::shared_ptr<ListCellShapedLine>> shared;
    constexpr qsizetype kSharedLines = 4096;
    ShapedLineKey key{text, style.fontFamily, style.fontSize, style.fontWeight, style.letterSpacing};
    if (const auto at = shared.constFind(key); at != shared.cend())
        return *at;
    // At 4096 lines the store is emptied in one go. Lines in use survive, since the cells hold
    // them by their own pointers.
    if (shared.size() >= kSharedLines)
        shared.clear();
    auto made = shapeLine(text, font);
    shared.insert(std::move(key), made);
    return made;
}

// The part's line of the text, shaped once; style is the one its font was made of, none for a
// font of its own.
const ListCellShapedLine& shapedLine(ListCellShapedTexts& texts, const QString& text, const QFont& font,
                                     const TextStyle* style = nullptr)
{
    // Compares the text alone, so one ListCellShapedTexts may serve one font only: measure makes
    // one for each part it shapes.
    for (const auto& line : std::as_const(texts.lines))
        if (line->text == text)
            return *line;
    auto made = style ? sharedShapedLine(text, font, *style) : shapeLine(text, font);
    // The lines of a few widths are kept.
    constexpr qsizetype kKeptLines = 8;
    // The oldest line goes first. A reference returned earlier may end here, so it is to be used
    // before more lines are asked for.
    if (texts.lines.size() >= kKeptLines)
        texts.lines.removeFirst();
    texts.lines.append(made);
    return *made;
}

} // namespace

// How one line shares out a given width: the lists run parallel to the line's parts, width
// includes the gaps, and height is that of the highest part.
struct ListCellBlock::LinePlan {
    QList<int> widths;
    // The lines to draw for a part. Empty for glyphs and text icons, and for runs cut to less than
    // their natural width, which are drawn from their own layout.
    QList<QStringList> texts;
    QList<int> heights;
    int width = 0;
    int height = 0;
};

// The first call measures the parts of all lines and later ones only look up. Nothing is added
// afterwards, so the fonts that placed parts point to stay where they are.
const ListCellBlock::Measure& ListCellBlock::measure(qsizetype line, qsizetype index) const
{
    if (m_measures.isEmpty()) {
        for (const ListCellLine& l : m_lines) {
            QList<Measure> parts;
            for (const ListCellPart& p : l.parts) {
                Measure m;
                if (p.kind == ListCellPart::Kind::glyph) {
                    m.width = p.glyphSize;
                    m.height = p.glyphSize;
                } else if (p.kind == ListCellPart::Kind::textIcon) {
                    const QSize size = GlobalTextIconWidget::sizeOf(p.text, p.glyphSize);
                    m.width = size.width();
                    m.height = size.height();
                } else if (hasRuns(p)) {
                    m.font = p.style.toFont();
                    // Shared with other cells showing the same runs, so a width laid out for one
                    // of them is ready for the rest.
                    m.runs = sharedRuns(p, m.font);
                    const QTextLayout& wide = *m.runs->wide.layout;
                    qreal natural = 0;
                    // Separators may split the text even at no limit; the widest of its lines is
                    // the natural width.
                    for (int i = 0; i < wide.lineCount(); ++i)
                        natural = std::max(natural, wide.lineAt(i).naturalTextWidth());
                    // Rounded up, so that a part given its own width passes the fit test and is
                    // not cut for a fraction of a pixel.
                    m.advance = int(std::ceil(natural));
                    m.lineHeight = m.runs->wide.height;
                    m.lineSpacing = m.lineHeight;
                    m.width = m.advance;
                    m.height = m.lineHeight;
                } else {
                    m.font = p.style.toFont();
                    m.shaped = std::make_shared<ListCellShapedTexts>();
                    const QFontMetricsF fm(m.font);
                    // Shaped once, for its width and for its paint.
                    m.advance = measuresShaped(p.text)
                        ? int(std::ceil(shapedLine(*m.shaped, p.text, m.font, &p.style).advance))
                        : int(std::ceil(fm.horizontalAdvance(p.text)));
                    m.lineHeight = int(std::ceil(fm.height()));
                    m.lineSpacing = int(std::ceil(fm.lineSpacing()));
                    m.width = m.advance;
                    m.height = m.lineHeight;
                    if (p.kind == ListCellPart::Kind::chip) {
                        const QMargins pad = chipPadding(p);
                        // A text of 40 by 16 with a glyph of 16 in a chip that is not dense: 40 +
                        // 16 + 20 = 76 wide and max(16, 16) + 8 = 24 high.
                        m.width += pad.left() + pad.right() + glyphRoom(p);
                        m.height = std::max(m.height, p.glyph ? p.glyphSize : 0) + pad.top() + pad.bottom();
                    }
                }
                parts.append(std::move(m));
            }
            m_measures.append(std::move(parts));
        }
    }
    return m_measures.at(line).at(index);
}

// For parts with runs only, as others have no m.runs. The result belongs to the shared runs and is
// to be read at once, before further widths are asked for.
const ListCellRunsLayout& ListCellBlock::runsAt(qsizetype line, qsizetype index, int width) const
{
    const Measure& m = measure(line, index);
    ListCellRuns& runs = *m.runs;
    // Where the whole text fits, as laid out at no limit.
    if (width >= m.advance)
        return runs.wide;
    for (const auto& laid : std::as_const(runs.byWidth))
        if (laid->width == width)
            return *laid;
    auto laid = std::make_shared<ListCellRunsLayout>();
    layOutRuns(*laid, runs, m.font, width, m_lines.at(line).parts.at(index).maxLines);
    // Six widths are kept and the oldest goes first, so dragging a column's edge does not pile up
    // layouts.
    if (runs.byWidth.size() >= 6)
        runs.byWidth.removeFirst();
    runs.byWidth.append(laid);
    return *laid;
}

// The parts' widths on one line of the cell's width: a fill part takes what the others leave, and
// when they do not fit the last part with text gets what is left.
ListCellBlock::LinePlan ListCellBlock::planLine(qsizetype lineIndex, int cellWidth) const
{
    const ListCellLine& line = m_lines.at(lineIndex);
    LinePlan plan;
    const qsizetype n = line.parts.size();
    // Starts with the gaps between parts: three parts with a spacing of 8 begin at 16.
    int total = n > 1 ? line.spacing * int(n - 1) : 0;
    qsizetype fillAt = -1;
    qsizetype lastText = -1;
    qsizetype yieldsAt = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const ListCellPart& p = line.parts.at(i);
        const int w = measure(lineIndex, i).width;
        plan.widths.append(w);
        total += p.gapBefore;
        // The first fill part is left out of the sum until the others are known; a second one
        // counts at its own width like any part.
        if (p.fill && fillAt < 0)
            fillAt = i;
        else
            total += w;
        if (hasText(p))
            lastText = i;
        if (p.yields && yieldsAt < 0)
            yieldsAt = i;
    }
    // Without a width to fill (the natural size asked) a fill part asks its own.
    if (fillAt >= 0 && cellWidth < QWIDGETSIZE_MAX) {
        // With 200 to share, a spacing of 8, a glyph of 16, a filling text and a chip of 60, the
        // others need 16 + 16 + 60 = 92 and the text gets 108. If they need more than the cell
        // has, it gets 0.
        plan.widths[fillAt] = std::max(0, cellWidth - total);
        total += plan.widths[fillAt];
    } else if (fillAt >= 0) {
        total += plan.widths[fillAt];
    }
    // A part marked as yielding gives way before the last text does.
    const qsizetype cut = yieldsAt >= 0 ? yieldsAt : lastText;
    // The same line at 80 wide: the fill part is at 0 and the total is 92, so the chip is cut to
    // 80 - 32 = 48. The fill part itself is not cut, as it holds only what was left. If the others
    // alone exceed the cell, the total stays too wide and paint clips.
    if (total > cellWidth && cut >= 0 && cut != fillAt) {
        const int others = total - plan.widths[cut];
        plan.widths[cut] = std::max(0, cellWidth - others);
        total = others + plan.widths[cut];
    }
    plan.width = total;
    for (qsizetype i = 0; i < n; ++i) {
        const ListCellPart& p = line.parts.at(i);
        const Measure& m = measure(lineIndex, i);
        QStringList texts;
        int height = m.height;
        if (hasText(p)) {
            // What the text gets once padding and glyph are taken off: a chip with a natural width
            // of 76 and a text of 40 needs 36 around it, so at 60 wide its text has 24.
            const int room = plan.widths.at(i) - (m.width - m.advance);
            if (m.advance <= room) {
                texts = {p.text};
            } else if (hasRuns(p)) {
                // The texts stay empty here; paint asks for the layout of this same width again
                // and finds it kept.
                height = runsAt(lineIndex, i, room).height;
            } else {
                // Wider than its room (its advance is rounded up): wrapped at words, the last line cut.
                texts = wrappedTextLines(p.text, m.font, room, p.maxLines, p.breakInsideWords);
                const int lines = m.lineHeight + int(texts.size() - 1) * m.lineSpacing;
                if (p.kind == ListCellPart::Kind::chip) {
                    const QMargins pad = chipPadding(p);
                    height = std::max(lines, p.glyph ? p.glyphSize : 0) + pad.top() + pad.bottom();
                } else {
                    height = lines;
                }
            }
        }
        plan.texts.append(std::move(texts));
        plan.heights.append(height);
        plan.height = std::max(plan.height, height);
    }
    return plan;
}

namespace {

void paintPartText(QPainter& p, const QFont& font, ListCellShapedTexts* shaped, const QRect& box,
                   const QStringList& lines, const QColor& color, const TextStyle* style)
{
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF fm(font);
    const int lineHeight = int(std::ceil(fm.height()));
    const int spacing = int(std::ceil(fm.lineSpacing()));
    // Centres the lines as one block. A block higher than its box starts above it and sticks out
    // equally at both ends.
    int top = box.top() + (box.height() - textHeight(fm, int(lines.size()))) / 2;
    for (const QString& text : lines) {
        const QRect r(box.left(), top, box.width(), lineHeight);
        top += spacing;
        // Shaped lines run left to right, so a painter set right to left draws the text itself, as
        // it does for the texts plainLine refuses.
        if (!shaped || !plainLine(text) || p.layoutDirection() == Qt::RightToLeft) {
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
            continue;
        }
        // Wrapped lines come through here as well, so a paint at a width seen lately finds them
        // shaped.
        const ListCellShapedLine& line = shapedLine(*shaped, text, font, style);
        const QRectF area(r);
        const qreal y = area.y() + (area.height() - line.height) / 2;
        // Cut to its box only when it overflows it, as the painter does.
        const bool clip = !area.contains(QRectF(area.x(), y, line.width, line.height));
        if (clip) {
            p.save();
            p.setClipRect(area, Qt::IntersectClip);
        }
        line.layout->lineAt(0).draw(&p, QPointF(area.x(), y));
        if (clip)
            p.restore();
    }
}

void drawChipBox(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border)
{
    // A pen of width 1 covers half a pixel on either side of its path. Moving the path in by 0.5
    // keeps the border inside the rectangle: for 0 to 20 it runs from 0.5 to 19.5.
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kPaintedChipRadius, kPaintedChipRadius);
}

// A chip's fill and border, drawn once for each size and colours and kept: the chips of a list
// repeat, and a rounded outline is costly to draw. A pulsing chip, whose colours change at each
// frame, and a turned or scaled painter draw it themselves.
void paintChipBox(QPainter& p, const QRect& rect, const QColor& fill, const QColor& border, bool pulsing)
{
    // The kept picture is made for an unscaled, upright painter, so a translation is the most it
    // can follow. An empty rectangle would give no image to paint on.
    if (pulsing || p.transform().type() > QTransform::TxTranslate || rect.isEmpty()) {
        drawChipBox(p, QRectF(rect), fill, border);
        return;
    }
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    struct Key {
        QSize size;
        QRgb fill;
        QRgb border;
        // Part of the key because a picture made for one pixel ratio would be blurred or uneven on
        // a screen with another.
        qreal ratio;
        bool operator==(const Key&) const = default;
    };
    static QList<std::pair<Key, QImage>> kept;
    const Key key{rect.size(), fill.rgba(), border.rgba(), ratio};
    const auto at = std::find_if(kept.cbegin(), kept.cend(), [&](const auto& k) { return k.first == key; });
    if (at != kept.cend()) {
        p.drawImage(rect.topLeft(), at->second);
        return;
    }
    // Made in device pixels: a chip of 50 by 24 at a ratio of 2 becomes an image of 100 by 48, and
    // setting the ratio on it makes it draw at 50 by 24 again.
    QImage image(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, which would show outside the rounded corners.
    image.fill(Qt::transparent);
    {
        // The braces end this painter before the image is copied into the store and drawn.
        QPainter chip(&image);
        chip.setRenderHint(QPainter::Antialiasing);
        drawChipBox(chip, QRectF(QPointF(0, 0), QSizeF(rect.size())), fill, border);
    }
    constexpr qsizetype kKeptChips = 64;
    if (kept.size() >= kKeptChips)
        kept.removeFirst();
    kept.append({key, image});
    p.drawImage(rect.topLeft(), image);
}

// A glyph of the symbols font shaped once by its size and form; null while the font is not there.
const ListCellShapedLine* shapedGlyph(char32_t glyph, int size, bool rounded)
{
    static QHash<quint64, std::shared_ptr<ListCellShapedLine>> shaped;
    // The glyph fills the upper 32 bits, the size stands above the lowest bit and the form is that
    // bit: size 20 rounded gives 41 in the lower half, size 20 plain gives 40.
    const quint64 key = (quint64(glyph) << 32) | (quint64(quint32(size)) << 1) | (rounded ? 1U : 0U);
    if (const auto at = shaped.constFind(key); at != shaped.cend())
        return at->get();
    // A missing font is not remembered, so a later paint asks again and shows the glyph once the
    // font is there.
    const std::optional<QFont> font = symbolIconFont(size, rounded);
    if (!font)
        return nullptr;
    ListCellShapedTexts texts;
    shapedLine(texts, QString::fromUcs4(&glyph, 1), *font);
    // The store shares the line with the local list, so it lives on when that list ends. Nothing
    // is removed from this store, so the pointer returned stays valid.
    return shaped.insert(key, texts.lines.first())->get();
}

// Where the painter draws the glyph centred in the square, as its text centred in a box: the
// line's extent rounded up, in the middle.
void paintGlyph(QPainter& p, char32_t glyph, int size, bool rounded, const QColor& color, const QRect& box)
{
    const ListCellShapedLine* line = shapedGlyph(glyph, size, rounded);
    if (!line)
        return;
    // Centred at half pixels if need be: a size of 16 in a box of 20 by 25 starts 2 from the left
    // and 4.5 from the top.
    const QRectF square(box.left() + (box.width() - size) / 2.0, box.top() + (box.height() - size) / 2.0, size, size);
    p.setPen(color);
    const qreal x = square.x() + (square.width() - std::ceil(line->width)) / 2;
    const qreal y = square.y() + (square.height() - std::ceil(line->height)) / 2;
    line->layout->lineAt(0).draw(&p, QPointF(x, y));
}

} // namespace

ListCellPart ListCellPart::textPart(QString name, QString text, TextStyle style, int maxLines)
{
    ListCellPart p;
    p.kind = Kind::text;
    p.name = std::move(name);
    p.text = std::move(text);
    p.style = std::move(style);
    p.maxLines = maxLines;
    return p;
}

// The text is the runs joined in order. Layout, ellipsis and hit test count characters along the
// runs and rely on this.
ListCellPart ListCellPart::runsPart(QString name, QList<ListCellRun> runs, TextStyle style, int maxLines)
{
    QString text;
    for (const ListCellRun& run : runs)
        text += run.text;
    ListCellPart p = textPart(std::move(name), std::move(text), std::move(style), maxLines);
    p.runs = std::move(runs);
    return p;
}

ListCellPart ListCellPart::chipPart(QString name, QString text, TextStyle style, QColor background, QColor border,
                                    bool dense)
{
    // A chip's text reads on its fill: a shade darker (or lighter) where its own colour would not.
    if (style.color.isValid() && background.isValid() && background.alpha() == 255)
        style = style.withColor(QColor::fromRgba(readableShade(style.color, {background}).rgba()));
    ListCellPart p = textPart(std::move(name), std::move(text), std::move(style));
    p.kind = Kind::chip;
    p.background = background;
    p.border = border;
    p.dense = dense;
    return p;
}

// An invalid colour leaves the glyph in the row's text colour when it is painted.
ListCellPart ListCellPart::glyphPart(QString name, char32_t glyph, int size, QColor color, bool rounded)
{
    ListCellPart p;
    p.kind = Kind::glyph;
    p.name = std::move(name);
    p.glyph = glyph;
    p.glyphSize = size;
    p.glyphColor = color;
    p.glyphRounded = rounded;
    return p;
}

ListCellPart ListCellPart::textIconPart(QString name, QString text, int size)
{
    ListCellPart p;
    p.kind = Kind::textIcon;
    p.name = std::move(name);
    p.text = std::move(text);
    p.glyphSize = size;
    return p;
}

// Whether a chip pulses is settled here once, since the lines do not change later; it spares
// pulsingRects the placement of blocks standing still.
ListCellBlock::ListCellBlock(ListColumnConfig column, QList<ListCellLine> lines, bool fill)
    : m_column(std::move(column)), m_lines(std::move(lines)), m_fill(fill)
{
    for (const ListCellLine& line : m_lines)
        for (const ListCellPart& p : line.parts)
            m_pulses = m_pulses || (p.kind == ListCellPart::Kind::chip && p.pulseMs > 0);
}

ListCellBlock::ListCellBlock(ListCellBlock&&) noexcept = default;
ListCellBlock& ListCellBlock::operator=(ListCellBlock&&) noexcept = default;
ListCellBlock::~ListCellBlock() = default;

ListPaintedCell::ListPaintedCell(ListColumnConfig column, QList<ListCellLine> lines, bool fill, QWidget* parent)
    : GlobalListItemBodyColumnWidget(column, nullptr, parent), m_block(column, std::move(lines), fill)
{
    // Nothing inside to lay out: the cell answers its sizes itself.
    delete layout();
    // Read as the texts it draws.
    setAccessibleAs(this, {.role = QAccessible::StaticText, .name = [this] {
                               // Put together each time it is asked for. Parts without a text,
                               // such as glyphs, add nothing, and breaks inside a text become
                               // single spaces.
                               QStringList texts;
                               for (const ListCellLine& line : this->lines())
                                   for (const ListCellPart& part : line.parts)
                                       if (!part.text.trimmed().isEmpty())
                                           texts << part.text.simplified();
                               return texts.join(u' ');
                           }});
    // The cell is only drawn; presses and hovering go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A layout asks an item for its height at a width only if the size policy says so.
    if (m_block.hasHeightForWidth()) {
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

QString ListCellBlock::shownText() const
{
    QStringList texts;
    for (const ListCellLine& line : m_lines)
        for (const ListCellPart& p : line.parts)
            if (p.kind != ListCellPart::Kind::glyph && !p.text.trimmed().isEmpty())
                texts << p.text.simplified();
    return texts.join(QStringLiteral(", "));
}

// With a name used twice the first part wins. The pointer leads into the block's own lines and
// ends with them.
const ListCellPart* ListCellBlock::part(const QString& name) const
{
    for (const ListCellLine& line : m_lines)
        for (const ListCellPart& p : line.parts)
            if (p.name == name)
                return &p;
    return nullptr;
}

// The fill as it stands at this moment of the pulse: an opaque one has an alpha of 0.5 at the
// faintest point. An unknown name gives an invalid colour.
QColor ListCellBlock::partFill(const QString& name) const
{
    const ListCellPart* p = part(name);
    if (!p)
        return {};
    QColor fill = p->background;
    fill.setAlphaF(fill.alphaF() * pulseOf(*p));
    return fill;
}

double ListPaintedCell::pulseFactorAt(qint64 ms, int halfMs)
{
    // Also keeps the division below from a zero.
    if (halfMs <= 0)
        return 1.0;
    const qint64 period = 2 * qint64(halfMs);
    // The remainder keeps the sign in C++, so a time before the start is lifted into the period:
    // -300 in 2000 becomes 1700.
    const qint64 t = ((ms % period) + period) % period;
    const double progress = t < halfMs ? double(t) / halfMs : double(period - t) / halfMs;
    return 1.0 - 0.5 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
}

double ListCellBlock::pulseOf(const ListCellPart& p) const
{
    // Full strength until startListCellPulse has set a start time.
    if (p.kind != ListCellPart::Kind::chip || p.pulseMs <= 0 || !m_pulseStart.isValid())
        return 1.0;
    return ListPaintedCell::pulseFactorAt(m_pulseStart.msecsTo(appClock().now()), p.pulseMs);
}

QSize ListCellRoom::sizeHint() const
{
    // The natural width is asked for only where the column fixes none; the height comes from the
    // block either way.
    const int width = m_natural && !m_block.column().fixedWidth() ? m_block.sizeHint().width() : fixedWidth();
    return {width, m_block.sizeHint().height()};
}

QSize ListCellRoom::maximumSize() const
{
    return {m_block.column().fixedWidth().value_or(QLAYOUTSIZE_MAX), QLAYOUTSIZE_MAX};
}

// Runs one timer for several blocks drawn on one owner and gives an empty handle if none of them
// pulses. The timer holds bare pointers, so the owner and the blocks must outlive the returned
// handle or have it cancelled first.
TimerHandle startListCellPulse(QWidget* owner, QList<ListCellBlock*> blocks, std::function<QRect(qsizetype)> boxOf)
{
    bool pulses = false;
    for (ListCellBlock* block : std::as_const(blocks)) {
        if (!block->pulses())
            continue;
        pulses = true;
        // A start already set is kept, so a cell hidden and shown again goes on in step instead of
        // jumping to the beginning.
        if (!block->pulseStart().isValid())
            block->setPulseStart(appClock().now());
    }
    if (!pulses)
        return {};
    // Only the pulsing chips are drawn again.
    return appClock().periodic(ListPaintedCell::kPulseFrameMs, [owner, blocks, boxOf = std::move(boxOf)] {
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            // Asked for at each tick because a cell may have moved or changed its size since the
            // last. The index is the block's place in the list given.
            const QRect box = boxOf(i);
            for (const QRect& chip : blocks.at(i)->pulsingRects(box.size()))
                owner->update(chip.translated(box.topLeft()));
        }
    });
}

void ListPaintedCell::showEvent(QShowEvent* event)
{
    GlobalListItemBodyColumnWidget::showEvent(event);
    // A second show event without a hide between must not start the timer anew.
    if (!m_pulse.isActive())
        m_pulse = startListCellPulse(this, {&m_block}, [this](qsizetype) { return rect(); });
}

void ListPaintedCell::hideEvent(QHideEvent* event)
{
    GlobalListItemBodyColumnWidget::hideEvent(event);
    // A hidden cell has nothing to repaint; the next show event starts the timer again.
    m_pulse.cancel();
}

// In coordinates of the box, counted from its corner; empty if no part has the name.
QRect ListCellBlock::partRect(const QString& name, QSize box) const
{
    for (const Placed& placed : place(box.width(), box.height()))
        if (placed.part->name == name)
            return placed.rect;
    return {};
}

bool ListCellBlock::partCut(const QString& name, QSize box) const
{
    for (const Placed& placed : place(box.width(), box.height())) {
        const ListCellPart& part = *placed.part;
        if (part.name != name || !hasText(part))
            continue;
        if (hasRuns(part))
            return runsAt(placed.line, placed.index, placed.rect.width()).cutOff;
        // Wrapping alone only turns spaces into line ends, so joining the lines gives the text
        // back: "In stock" and "today" match "In stock today", while a last line ended by an
        // ellipsis does not.
        return !placed.textLines.isEmpty()
            && placed.textLines.join(QLatin1Char(' ')).simplified() != part.text.simplified();
    }
    return false;
}

// The index of the run under the point, or -1 for a point beside the text, an unknown name or a
// part without runs.
qsizetype ListCellBlock::runAt(const QString& name, const QPoint& point, QSize box) const
{
    for (const Placed& placed : place(box.width(), box.height())) {
        const ListCellPart& part = *placed.part;
        if (part.name != name || !hasRuns(part) || !placed.rect.contains(point))
            continue;
        const ListCellRunsLayout& laid = runsAt(placed.line, placed.index, placed.rect.width());
        // From box coordinates into those of the layout, by the origin paintRuns draws at.
        const QPointF at =
            QPointF(point) - QPointF(placed.rect.left(), placed.rect.top() + (placed.rect.height() - laid.height) / 2);
        for (int i = 0; i < laid.lines; ++i) {
            const QTextLine line = laid.layout->lineAt(i);
            if (at.y() < line.y() || at.y() >= line.y() + line.height())
                continue;
            const qreal left = line.cursorToX(line.textStart());
            // Left or right of the line's own text nothing is hit, though the point is still
            // inside the part.
            if (at.x() < left || at.x() > left + line.naturalTextWidth())
                return -1;
            // CursorOnCharacter names the character under the point; the nearest gap would give
            // the next one over a character's right half.
            const int index = line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
            int end = 0;
            for (qsizetype r = 0; r < part.runs.size(); ++r) {
                end += int(part.runs.at(r).text.size());
                // Runs of 5 and 7 characters end at 5 and 12, so index 6 is in the second, number
                // 1. An empty run does not move the end and so cannot be hit.
                if (index < end)
                    return r;
            }
            return -1;
        }
        return -1;
    }
    return -1;
}

QList<QRect> ListCellBlock::pulsingRects(QSize box) const
{
    QList<QRect> out;
    if (!m_pulses)
        return out;
    for (const Placed& placed : place(box.width(), box.height()))
        if (placed.part->kind == ListCellPart::Kind::chip && placed.part->pulseMs > 0)
            out.append(placed.rect);
    return out;
}

// Looks in root itself first, if it is a cell, and then in the cells below it. A null root gives
// null.
const ListCellPart* ListPaintedCell::findPart(const QObject* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (auto* cell = qobject_cast<const ListPaintedCell*>(root))
        if (const ListCellPart* p = cell->part(name))
            return p;
    for (const ListPaintedCell* cell : root->findChildren<ListPaintedCell*>())
        if (const ListCellPart* p = cell->part(name))
            return p;
    return nullptr;
}

// Adds the line heights and the gaps between them, without the first line's own gap: lines of 16
// and 20 with 4 above the second give 40. The last four widths are kept, since a layout asks for
// the same ones repeatedly.
int ListCellBlock::blockHeight(int width) const
{
    for (const auto& [w, h] : m_heights)
        if (w == width)
            return h;
    int height = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            height += m_lines.at(i).gapAbove;
        height += planLine(i, width).height;
    }
    if (m_heights.size() >= 4)
        m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

QSize ListCellBlock::sizeHint() const
{
    if (m_sizeHint)
        return *m_sizeHint;
    if (const std::optional<int> fixed = m_column.fixedWidth()) {
        m_sizeHint = QSize(*fixed, blockHeight(*fixed));
        return *m_sizeHint;
    }
    // At the widest line's width every part has its own: the lines are as high as unbounded.
    int width = 0;
    int height = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // QWIDGETSIZE_MAX is the sign to planLine that no width is given, so a fill part counts at
        // its natural width.
        const LinePlan plan = planLine(i, QWIDGETSIZE_MAX);
        width = std::max(width, plan.width);
        height += plan.height + (i > 0 ? m_lines.at(i).gapAbove : 0);
    }
    if (m_heights.size() >= 4)
        m_heights.removeFirst();
    // Noted for blockHeight as well, so a cell given exactly its natural width is not planned
    // again.
    m_heights.append({width, height});
    m_sizeHint = QSize(width, height);
    return *m_sizeHint;
}

// A column without a fixed width may shrink to nothing, while its height stays that of the hint.
QSize ListCellBlock::minimumSizeHint() const { return {m_column.fixedWidth().value_or(0), sizeHint().height()}; }

// Only a text allowed more than one line can grow in height as it narrows, and only in a column
// whose width is not set.
bool ListCellBlock::hasHeightForWidth() const
{
    if (m_column.width)
        return false;
    for (const ListCellLine& line : m_lines)
        for (const ListCellPart& p : line.parts)
            if (p.maxLines > 1 && hasText(p))
                return true;
    return false;
}

int ListCellBlock::heightForWidth(int width) const { return blockHeight(width); }

// Gives the list by value: QList shares its data, so the copy is cheap and holds even when a later
// call drops the kept one.
const QList<ListCellBlock::Placed> ListCellBlock::place(int width, int height) const
{
    const QSize size(width, height);
    for (const auto& [at, placed] : std::as_const(m_placed))
        if (at == size)
            return placed;
    // A normal and a compact width, and a size being resized through.
    constexpr qsizetype kKeptPlacements = 3;
    if (m_placed.size() >= kKeptPlacements)
        m_placed.removeFirst();
    m_placed.append({size, placeAnew(width, height)});
    return m_placed.last().second;
}

QList<ListCellBlock::Placed> ListCellBlock::placeAnew(int width, int height) const
{
    QList<Placed> out;
    QList<LinePlan> plans;
    int block = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        plans.append(planLine(i, width));
        block += plans.last().height + (i > 0 ? m_lines.at(i).gapAbove : 0);
    }
    // A filling cell starts at the left, whatever alignment its column has.
    const ListColumnConfig::Alignment align = m_fill ? ListColumnConfig::Alignment::centerLeft : m_column.alignment;
    // A block of 40 in a height of 72 starts at 16. A block higher than the cell starts above it,
    // and paint clips both ends.
    int top = (height - block) / 2;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const ListCellLine& line = m_lines.at(i);
        const LinePlan& plan = plans.at(i);
        if (i > 0)
            top += line.gapAbove;
        int x = 0;
        if (align == ListColumnConfig::Alignment::center)
            x = (width - plan.width) / 2;
        else if (align == ListColumnConfig::Alignment::centerRight)
            x = width - plan.width;
        for (qsizetype j = 0; j < line.parts.size(); ++j) {
            const int w = plan.widths.at(j);
            const int h = plan.heights.at(j);
            // Comes on top of the line's spacing, as planLine counted it; the two have to agree or
            // the last part misses its place.
            x += line.parts.at(j).gapBefore;
            // A part lower than its line is centred in it: 16 in a line of 24 sits 4 below the
            // line's top. The pointers lead into m_lines and m_measures.
            out.append({&line.parts.at(j), &measure(i, j).font, QRect(x, top + (plan.height - h) / 2, w, h),
                        plan.texts.at(j), i, j});
            x += w + line.spacing;
        }
        top += plan.height;
    }
    return out;
}

void ListCellBlock::paint(QPainter& p, const QRect& box, const QRect& exposed, const QColor& rowText) const
{
    if (!exposed.intersects(box))
        return;
    p.save();
    const QList<Placed> placedParts = place(box.width(), box.height());
    // Nothing of the cell reaches past its box: a part placed past it is clipped to it. A text cut
    // to its part's width keeps to it by itself (wrapped, ended with its ellipsis, a line too wide
    // clipped alone); a clip is not free, the glyphs at its edges are blended through it.
    const QRect local(QPoint(0, 0), box.size());
    const bool clip = std::any_of(placedParts.cbegin(), placedParts.cend(),
                                  [&](const Placed& placed) { return !local.contains(placed.rect); });
    if (clip)
        p.setClipRect(box, Qt::IntersectClip);
    // Only after the clip, which is given in the caller's coordinates; from here on they count
    // from the box's corner, as the placed rectangles do.
    p.translate(box.topLeft());
    const QRect shown = exposed.translated(-box.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Placed& placed : placedParts) {
        const ListCellPart& part = *placed.part;
        // A hidden part is planned like the others, so it keeps its room and its neighbours stay
        // in place.
        if (part.hidden || !shown.intersects(placed.rect))
            continue;
        const QColor textColor = part.style.color.isValid() ? part.style.color : rowText;
        switch (part.kind) {
        case ListCellPart::Kind::glyph:
            paintGlyph(p, part.glyph, part.glyphSize, part.glyphRounded,
                       part.glyphColor.isValid() ? part.glyphColor : textColor, placed.rect);
            break;
        case ListCellPart::Kind::textIcon:
            GlobalTextIconWidget::paintIcon(p, placed.rect, part.text, part.glyphSize);
            break;
        case ListCellPart::Kind::text:
            if (hasRuns(part))
                paintRuns(p, part, runsAt(placed.line, placed.index, placed.rect.width()), placed.rect, textColor);
            else
                paintPartText(p, *placed.font, measure(placed.line, placed.index).shaped.get(), placed.rect,
                              placed.textLines, textColor, &part.style);
            break;
        case ListCellPart::Kind::chip: {
            const double pulse = pulseOf(part);
            // Without a border colour the outline takes the fill's, so the chip keeps its size.
            // Both fade with the pulse, while the text and the glyph stay at full strength.
            QColor border = part.border.isValid() ? part.border : part.background;
            border.setAlphaF(border.alphaF() * pulse);
            QColor fill = part.background;
            fill.setAlphaF(fill.alphaF() * pulse);
            // Tells by the part, not by the present factor, so a pulsing chip stays out of the
            // kept pictures even at full strength.
            paintChipBox(p, placed.rect, fill, border, part.pulseMs > 0);
            QRect inner = placed.rect.marginsRemoved(chipPadding(part));
            if (part.glyph) {
                paintGlyph(p, part.glyph, part.glyphSize, part.glyphRounded,
                           part.glyphColor.isValid() ? part.glyphColor : textColor,
                           QRect(inner.left(), inner.top(), part.glyphSize, inner.height()));
                // The text starts after the glyph and its gap, the room that was added when the
                // chip was measured.
                inner.setLeft(inner.left() + glyphRoom(part));
            }
            paintPartText(p, *placed.font, measure(placed.line, placed.index).shaped.get(), inner, placed.textLines,
                          textColor, &part.style);
            break;
        }
        }
    }
    p.restore();
}

void ListPaintedCell::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The row's text colour is looked up at each paint, so a changed one shows at the next.
    paintCell(p, event->rect(), DefaultTextStyleScope::of(this).color);
}

// Draws in the cell's own coordinates: another painter has to be moved to the cell's corner first,
// and exposed counts from there too.
void ListPaintedCell::paintCell(QPainter& p, const QRect& exposed, const QColor& rowText) const
{
    m_block.paint(p, rect(), exposed, rowText);
}

} // namespace tallyra
