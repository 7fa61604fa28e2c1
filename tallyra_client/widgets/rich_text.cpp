/*
 * Turns styled text parts into pieces, lays them out as one QTextLayout, and paints, measures and
 * hit-tests that layout. Data runs one way: RichTextBuilder::buildSpan makes the pieces, shaping()
 * joins them into one string with format ranges, and laidOut() breaks that string into lines.
 * These results are made when first asked for and kept in mutable members, so whatever changes the
 * text, its style or the alignment has to call invalidate() before anything is read again.
 * Positions in the pieces, the layout and the selection all count the same UTF-16 units, which
 * lets mouse handling go from a point to a piece and its tap action.
 */
#include "widgets/rich_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "widgets/copy_views.h"
#include "widgets/text_selection.h"

namespace tallyra {

PartStyle PartStyle::of(const TextStyle& style)
{
    PartStyle s;
    s.fontFamily = style.fontFamily;
    s.fontSize = style.fontSize;
    s.fontWeight = style.fontWeight;
    s.letterSpacing = style.letterSpacing;
    // An invalid colour stays unset, so resolve() later keeps the colour of the base style.
    if (style.color.isValid())
        s.color = style.color;
    return s;
}

PartStyle PartStyle::weight(int weight)
{
    PartStyle s;
    s.fontWeight = weight;
    return s;
}

// A property unset in over keeps this style's value, so merging can replace a property but not
// clear it. For example, weight 600 merged with a style that sets only a colour gives weight 600
// in that colour.
PartStyle PartStyle::merged(const PartStyle& over) const
{
    PartStyle s = *this;
    if (over.fontFamily)
        s.fontFamily = over.fontFamily;
    if (over.fontSize)
        s.fontSize = over.fontSize;
    if (over.fontWeight)
        s.fontWeight = over.fontWeight;
    if (over.letterSpacing)
        s.letterSpacing = over.letterSpacing;
    if (over.color)
        s.color = over.color;
    if (over.background)
        s.background = over.background;
    return s;
}

// The background is not carried into the result; buildSpan reads it from the part's style
// separately.
TextStyle PartStyle::resolve(const TextStyle& base) const
{
    TextStyle s = base;
    if (fontFamily)
        s.fontFamily = *fontFamily;
    if (fontSize)
        s.fontSize = *fontSize;
    if (fontWeight)
        s.fontWeight = *fontWeight;
    if (letterSpacing)
        s.letterSpacing = *letterSpacing;
    if (color)
        s.color = *color;
    return s;
}

SimpleTextSpanItem SimpleTextSpanItem::color(const QColor& c) const
{
    // A part without a style starts from an empty one, so only its colour is fixed and the rest
    // still comes from the base.
    PartStyle s = style.value_or(PartStyle{});
    s.color = c;
    return {text, s, {}};
}

namespace SimpleRichTextX {

namespace {

SimpleTextSpanItem weighted(const QString& text, int weight) { return {text, PartStyle::weight(weight), {}}; }

std::function<void()> copyAction(const QString& text, std::optional<QString> feedback)
{
    // Text and feedback are captured by value, because the action is kept in the part and runs
    // long after the caller's string may be gone.
    return [text, feedback] { GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(text, feedback); };
}

// Marks such as an underscore, a hyphen or an apostrophe are not word characters, so "pay" counts
// as a whole word in "pay_now".
bool isWordCharacter(QChar unit) { return unit.isLetterOrNumber(); }

// The first whole-word occurrence of word in text at or after start, or -1. Letters and digits are
// tested one UTF-16 unit at a time, so a surrogate half is never part of a word.
qsizetype indexOfStandaloneWord(const QString& text, const QString& word, qsizetype start)
{
    // Both neighbours are looked up in the full text, also when the search starts further in. For
    // "art" in "start art", the hit at 2 is refused because a "t" comes before it, the search goes
    // on from 3, and the hit at 6 is returned.
    qsizetype from = start;
    while (from <= text.size()) {
        const qsizetype i = text.indexOf(word, from, Qt::CaseSensitive);
        if (i < 0)
            return -1;
        const qsizetype end = i + word.size();
        const bool wholeBefore = i == 0 || !isWordCharacter(text.at(i - 1));
        const bool wholeAfter = end >= text.size() || !isWordCharacter(text.at(end));
        if (wholeBefore && wholeAfter)
            return i;
        // One unit on, not past the whole hit, so an occurrence that overlaps the refused one is
        // still tried.
        from = i + 1;
    }
    return -1;
}

} // namespace

SimpleTextSpanItem normal(const QString& text) { return {text, std::nullopt, {}}; }
SimpleTextSpanItem slim(const QString& text) { return weighted(text, 300); }
SimpleTextSpanItem medium(const QString& text) { return weighted(text, 500); }
SimpleTextSpanItem semiBold(const QString& text) { return weighted(text, 600); }
SimpleTextSpanItem bold(const QString& text) { return weighted(text, 700); }

SimpleTextSpanItem normalWithStyle(const QString& text, const PartStyle& style) { return {text, style, {}}; }

SimpleTextSpanItem semiBoldWithStyle(const QString& text, const PartStyle& style)
{
    // The given style is merged over the weight, not the other way round; swapping them would
    // force 600 on a style with its own weight.
    return {text, PartStyle::weight(600).merged(style), {}};
}

SimpleTextSpanItem normalCopyable(const QString& text, std::optional<QString> feedbackText)
{
    return {text, std::nullopt, copyAction(text, std::move(feedbackText))};
}

SimpleTextSpanItem semiBoldCopyable(const QString& text, std::optional<QString> onCopiedFeedbackText)
{
    return {text, PartStyle::weight(600), copyAction(text, std::move(onCopiedFeedbackText))};
}

SimpleTextSpanItem boldCopyable(const QString& text, std::optional<QString> onCopiedFeedbackText)
{
    return {text, PartStyle::weight(700), copyAction(text, std::move(onCopiedFeedbackText))};
}

// Cuts the text at each word and keeps the plain stretches between, with p as the end of what is
// already covered. "Pay 5 now" with the word "5" gives "Pay ", "5" and " now". The plain stretches
// keep their own spaces, so a builder that takes these parts needs spacing off, or it adds more.
QList<SimpleTextSpanItem> emphasizing(const QString& text, const QStringList& words,
                                      const std::function<SimpleTextSpanItem(const QString&)>& styling)
{
    QList<SimpleTextSpanItem> result;
    qsizetype p = 0;
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        const qsizetype i = indexOfStandaloneWord(text, word, p);
        // The parts made so far are dropped, so the caller gets either all the words styled or
        // none. Words listed in another order than they stand in the text end here too, since the
        // search never goes back before p.
        if (i < 0)
            return {normal(text)};
        if (p < i)
            result.append(normal(text.mid(p, i - p)));
        result.append(styling(word));
        p = i + word.size();
    }
    if (p < text.size())
        result.append(normal(text.mid(p)));
    return result;
}

} // namespace SimpleRichTextX

// With spacing on, the added spaces are pieces of their own: the parts "Total:" and "12.50" become
// "Total:", " " and "12.50". An index into the pieces is therefore not an index into parts. An
// added space has the base style and no tap action, so it does not belong to the tap area of its
// neighbours.
QList<RichTextPiece> RichTextBuilder::buildSpan(const TextStyle& base) const
{
    QList<RichTextPiece> pieces;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const SimpleTextSpanItem& part = parts.at(i);
        pieces.append({part.text, part.style ? part.style->resolve(base) : base, part.tapHandler,
                       part.style ? part.style->background.value_or(QColor()) : QColor()});
        const bool last = i == parts.size() - 1;
        if (spacing && !last && !part.text.endsWith(QLatin1Char('\n')))
            pieces.append({QStringLiteral(" "), base, {}, QColor()});
    }
    return pieces;
}

// The view gets its own copy of the builder, so later changes to this one do not reach it. Without
// a parent, the caller owns the view.
RichTextView* RichTextBuilder::build(QWidget* parent) const { return new RichTextView(*this, parent); }

// The layout of the text at one width.
struct RichTextView::Laid {
    // The width asked for, which is the key laidOut() compares; the unbounded layout holds
    // kRichTextUnbounded here.
    int width = -1;
    std::unique_ptr<QTextLayout> layout;
    int lines = 0;
    qreal height = 0;
    // Set only when maxLines ended the layout with characters still left over.
    bool cutOff = false;
    // What the layouts ask of the same text again and again: heights at other widths and the size
    // hints. They go with the text: kept when it is laid out at another width, dropped with it when
    // the text or its style changes.
    QList<std::pair<int, int>> heights;
    std::optional<QSize> sizeHint;
    std::optional<QSize> minimumSizeHint;
};

// The format ranges are offsets into text, so both must come from the same pieces.
struct RichTextView::Shaping {
    QString text;
    QFont font;
    QList<QTextLayout::FormatRange> formats;
};

namespace {

QTextCharFormat formatOf(const TextStyle& style)
{
    QTextCharFormat f;
    // All font properties are set, so a piece takes none from the layout's default font.
    f.setFont(style.toFont(), QTextCharFormat::FontPropertiesAll);
    if (style.color.isValid())
        f.setForeground(style.color);
    return f;
}

// Line breaks become the layout's line separators; the text keeps its length.
QString layoutTextOf(const QList<RichTextPiece>& pieces)
{
    QString text;
    for (const RichTextPiece& piece : pieces)
        text += piece.text;
    // QTextLayout lays out a single paragraph and forces a new line at a line separator, not at
    // '\n'. Replacing one unit by one unit keeps the offsets of the pieces valid.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// 4194304 pixels, taken as no limit on the width. laidOut() also compares against it to know that
// the unbounded layout itself is being made.
constexpr int kRichTextUnbounded = 1 << 22;

} // namespace

RichTextView::RichTextView(RichTextBuilder builder, QWidget* parent) : QWidget(parent), m_builder(std::move(builder))
{
    // Maximum makes the size hint, which is the width of the longest line, the upper limit, so a
    // layout does not stretch the view beyond its text.
    QSizePolicy policy(m_builder.widthBasis == TextWidthBasis::longestLine ? QSizePolicy::Maximum
                                                                           : QSizePolicy::Preferred,
                       QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Move events are needed with no button held, so that updateCursorShape() can show the hand
    // over tap parts.
    setMouseTracking(true);
    takeFocusWhenSelectable();
    setContextMenuPolicy(m_builder.selectable ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    // Read as the one text it draws: a label with its amount is read as one.
    setAccessibleAs(this, {.role = QAccessible::StaticText, .name = [this] { return text(); }, .leaf = true});
    // The base style may come from the theme, and the pieces hold resolved fonts and colours, so a
    // theme change makes all that is kept stale.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        invalidate();
        updateGeometry();
        update();
    });
}

// Defined here because Laid and Shaping are incomplete in the header, and unique_ptr needs the
// complete types to delete them.
RichTextView::~RichTextView() = default;

void RichTextView::setBuilder(RichTextBuilder builder)
{
    replaceBuilder(std::move(builder));
    updateGeometry();
    update();
}

void RichTextView::replaceBuilder(RichTextBuilder builder)
{
    m_builder = std::move(builder);
    // Old positions could lie beyond the end of the new text, so the selection goes with the old
    // text.
    m_anchor = m_cursor = -1;
    // Must come before takeFocusWhenSelectable(), which reads text() and would otherwise still see
    // the old pieces.
    invalidate();
    takeFocusWhenSelectable();
}

void RichTextView::takeFocusWhenSelectable()
{
    // An empty text has nothing to select: it is no stop for the focus, nor a nameless one for a reader.
    setFocusPolicy(m_builder.selectable && !text().trimmed().isEmpty() ? Qt::ClickFocus : Qt::NoFocus);
}

void RichTextView::setDefaultStyle(TextStyleOf style)
{
    // Has no visible effect while the builder gives a style of its own, as baseStyle() prefers
    // that one.
    m_defaultStyle = std::move(style);
    invalidate();
    updateGeometry();
    update();
}

void RichTextView::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // The alignment is part of the text option given to a layout when it is made, so existing
    // layouts cannot be reused.
    invalidate();
    update();
}

// Worked out anew on each call, in the order builder style, default style, theme. The pieces made
// from it are kept, so a change in any of these sources shows only after invalidate().
TextStyle RichTextView::baseStyle() const
{
    if (m_builder.style)
        return *m_builder.style;
    const ThemeManager& t = ThemeManager::instance();
    if (m_defaultStyle)
        return m_defaultStyle(t.theme().textTheme, t.palette());
    return t.theme().textTheme.bodyMedium;
}

QList<RichTextPiece> RichTextView::pieces() const
{
    // A flag rather than a test for an empty list, because a builder without parts gives an empty
    // list as its proper result.
    if (!m_piecesValid) {
        m_pieces = m_builder.buildSpan(baseStyle());
        m_piecesValid = true;
    }
    return m_pieces;
}

QString RichTextView::text() const
{
    QString t;
    for (const RichTextPiece& piece : pieces())
        t += piece.text;
    return t;
}

// Heights and size hints live inside the layouts and go with them. m_wideNatural may stay as it
// is, since it is read only after wide(), which sets it again along with a new layout.
void RichTextView::invalidate()
{
    m_laid.reset();
    m_wide.reset();
    m_shaping.reset();
    m_piecesValid = false;
}

// Gives each non-empty piece the range of its characters in the joined text. "Total:", " " and
// "12.50" get the ranges 0 to 6, 6 to 7 and 7 to 12; if the last two share a style and background,
// only two formats are made.
const RichTextView::Shaping& RichTextView::shaping() const
{
    if (!m_shaping) {
        auto made = std::make_unique<Shaping>();
        const QList<RichTextPiece> all = pieces();
        made->text = layoutTextOf(all);
        made->font = baseStyle().toFont();
        // Pieces of one style (most of them) share its format, made once.
        QList<std::tuple<TextStyle, QColor, QTextCharFormat>> known;
        int at = 0;
        for (const RichTextPiece& piece : all) {
            if (!piece.text.isEmpty()) {
                // The background is compared as well as the style, since it is part of the format
                // but not of TextStyle.
                auto it = std::find_if(known.cbegin(), known.cend(), [&](const auto& k) {
                    return std::get<0>(k) == piece.style && std::get<1>(k) == piece.background;
                });
                if (it == known.cend()) {
                    QTextCharFormat format = formatOf(piece.style);
                    if (piece.background.isValid())
                        format.setBackground(piece.background);
                    known.append({piece.style, piece.background, format});
                    it = known.cend() - 1;
                }
                made->formats.append({at, int(piece.text.size()), std::get<2>(*it)});
            }
            at += int(piece.text.size());
        }
        m_shaping = std::move(made);
    }
    return *m_shaping;
}

// Returns the kept layout for this width or makes a new one in m_laid. The reference is good only
// while that layout is kept: a later call for another width may replace it, and invalidate() drops
// it.
const RichTextView::Laid& RichTextView::laidOut(int width) const
{
    if (m_laid && m_laid->width == width)
        return *m_laid;
    // Lines that fit break at any wider width as they do unbounded: that layout serves them all.
    if (width != kRichTextUnbounded && fitsUnbounded(width))
        return *m_wide;
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    const Shaping& shaped = shaping();
    laid->layout = std::make_unique<QTextLayout>(shaped.text, shaped.font);
    laid->layout->setFormats(shaped.formats);
    // Keeps the shaped glyphs after the layout: painting and measuring it again reuse them.
    laid->layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(m_alignment);
    laid->layout->setTextOption(option);
    // A selectable text is laid out whole, so its selection can reach every character and cutOff
    // stays false.
    const std::optional<int> maxLines = m_builder.selectable ? std::nullopt : m_builder.maxLines;
    const int textLength = int(laid->layout->text().size());
    laid->layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = laid->layout->createLine();
        if (!line.isValid())
            break;
        // A view that has no width yet still gets a line width of 1, so the text breaks into very
        // short lines.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++laid->lines;
        // Tested after the line is counted, so even a limit of 0 leaves one line. With a limit of
        // 2 and 40 characters, a second line ending at 25 sets cutOff, while one ending at 40 does
        // not.
        if (maxLines && laid->lines >= *maxLines) {
            laid->cutOff = line.textStart() + line.textLength() < textLength;
            break;
        }
    }
    laid->layout->endLayout();
    laid->height = y;
    // These values do not depend on the width of the layout that holds them, so they move on to
    // its successor. wide() and heightForWidth() set m_laid aside before they call here, so their
    // layouts start without them.
    if (m_laid) {
        laid->heights = std::move(m_laid->heights);
        laid->sizeHint = m_laid->sizeHint;
        laid->minimumSizeHint = m_laid->minimumSizeHint;
    }
    m_laid = std::move(laid);
    return *m_laid;
}

const RichTextView::Laid& RichTextView::wide() const
{
    if (!m_wide) {
        // laidOut() puts its result in m_laid, so the current layout is set aside and put back
        // afterwards with its heights and hints untouched.
        auto saved = std::move(m_laid);
        // laidOut() skips its fitsUnbounded() test for exactly this width; that test calls wide(),
        // and the two would otherwise call each other without end.
        laidOut(kRichTextUnbounded);
        m_wide = std::move(m_laid);
        m_laid = std::move(saved);
        qreal natural = 0;
        for (int i = 0; i < m_wide->layout->lineCount(); ++i)
            natural = std::max(natural, m_wide->layout->lineAt(i).naturalTextWidth());
        // Rounded up, so a view given this whole number of pixels is never narrower than its
        // longest line.
        m_wideNatural = int(std::ceil(natural));
    }
    return *m_wide;
}

// Only left-aligned lines start at the same x at any width; centred or right-aligned ones would be
// placed within the huge unbounded width. Calling this may create m_wide, and a true result means
// it exists, which the callers rely on.
bool RichTextView::fitsUnbounded(int width) const
{
    if ((m_alignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft || width < 1)
        return false;
    const Laid& unbounded = wide();
    return width >= m_wideNatural && !unbounded.cutOff;
}

int RichTextView::heightForWidth(int width) const
{
    if (fitsUnbounded(width))
        return int(std::ceil(m_wide->height));
    if (m_laid) {
        if (m_laid->width == width)
            return int(std::ceil(m_laid->height));
        // Layouts tend to ask for the same few widths in turn, and a hit here saves breaking the
        // text into lines again.
        for (const auto& [w, h] : m_laid->heights)
            if (w == width)
                return h;
    }
    // Measured on a layout of its own, so the one on screen stays.
    auto saved = std::move(m_laid);
    // fitsUnbounded() has just refused this width, so this makes a new layout in m_laid.
    const int h = int(std::ceil(laidOut(width).height));
    // With no earlier layout to restore, the measured one stays and can serve the next call for
    // this width.
    if (!saved)
        return h;
    m_laid = std::move(saved);
    constexpr qsizetype kKeptHeights = 8;
    // The oldest height goes first, so the list stays at 8 entries while a window is being resized
    // through many widths.
    if (m_laid->heights.size() >= kKeptHeights)
        m_laid->heights.removeFirst();
    m_laid->heights.append({width, h});
    return h;
}

QSize RichTextView::sizeHint() const
{
    // Kept with the layout on screen, else with the unbounded one.
    Laid* keep = m_laid ? m_laid.get() : m_wide.get();
    if (keep && keep->sizeHint)
        return *keep->sizeHint;
    wide();
    const int w = m_wideNatural;
    // An empty text can have a natural width of 0, but fitsUnbounded() refuses widths below 1, so
    // the height is asked for at 1 or more.
    const QSize hint(w, heightForWidth(std::max(1, w)));
    // Looked up again because heightForWidth() may have created m_laid, which the next call would
    // check before m_wide.
    keep = m_laid ? m_laid.get() : m_wide.get();
    keep->sizeHint = hint;
    return hint;
}

QSize RichTextView::minimumSizeHint() const
{
    if (Laid* keep = m_laid ? m_laid.get() : m_wide.get(); keep && keep->minimumSizeHint)
        return *keep->minimumSizeHint;
    const QSize hint = sizeHint();
    int w = hint.width();
    const QFontMetrics metrics(shaping().font);
    if (!m_builder.selectable && m_builder.textCutOff == TextCutOff::ellipsis) {
        // A text that can end in an ellipsis may shrink to the width of two of them, however long
        // its words are.
        w = std::min(w, metrics.horizontalAdvance(QChar(0x2026)) * 2);
    } else if (const Laid& unbounded = wide(); !unbounded.cutOff) {
        // The longest word, as lines broken at word boundaries at no width would be: measured on the
        // unbounded layout, between the break opportunities of each of its lines.
        const QString& text = unbounded.layout->text();
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qreal longest = 0;
        for (int i = 0; i < unbounded.layout->lineCount(); ++i) {
            const QTextLine line = unbounded.layout->lineAt(i);
            const int end = line.textStart() + line.textLength();
            int from = line.textStart();
            breaks.setPosition(from);
            while (from < end) {
                int to = int(breaks.toNextBoundary());
                // Covers both a finder with no further boundary, which returns -1, and a boundary
                // beyond this line. It also makes the loop move on each time, so it ends.
                if (to <= from || to > end)
                    to = end;
                // Spaces at the end of a line hang.
                int last = to;
                while (last > from && text.at(last - 1).isSpace())
                    --last;
                // In "Total: 12" the stretches are "Total: " and "12"; the space is trimmed from
                // the first, so "Total:" is measured against "12".
                longest = std::max(longest, line.cursorToX(last) - line.cursorToX(from));
                from = to;
            }
        }
        w = std::min(w, int(std::ceil(longest)));
    } else {
        // The longest word: lines broken at word boundaries only, at no width.
        QTextLayout words(shaping().text, shaping().font);
        words.setFormats(shaping().formats);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        words.setTextOption(option);
        words.beginLayout();
        qreal longest = 0;
        for (QTextLine line = words.createLine(); line.isValid(); line = words.createLine()) {
            line.setLineWidth(0);
            longest = std::max(longest, line.naturalTextWidth());
        }
        words.endLayout();
        w = std::min(w, int(std::ceil(longest)));
    }
    // One line of the base font is enough as a minimum height, or less if the whole text is lower
    // than that.
    const QSize minimum(w, std::min(hint.height(), metrics.height()));
    if (Laid* keep = m_laid ? m_laid.get() : m_wide.get())
        keep->minimumSizeHint = minimum;
    return minimum;
}

int RichTextView::lineCount() const { return laidOut(width()).lines; }

bool RichTextView::isCutOff() const { return laidOut(width()).cutOff; }

// With onCharacter, the result is the character under the point, or -1 beside or below the text,
// which suits taps. Without it, the result is the nearest cursor position, which suits selecting:
// a point above a line gives that line's start, and one below the last line gives the end of the
// laid-out text.
int RichTextView::indexAt(const QPointF& point, bool onCharacter) const
{
    const Laid& laid = laidOut(width());
    const QTextLayout& layout = *laid.layout;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF box = line.rect();
        if (point.y() < box.top() && !onCharacter)
            return line.textStart();
        if (point.y() >= box.top() && point.y() < box.bottom()) {
            if (onCharacter) {
                const qreal left = line.cursorToX(line.textStart());
                // The empty space beside a short line is not part of it, so a click there does not
                // trigger the tap of its first or last piece.
                if (point.x() < left || point.x() > left + line.naturalTextWidth())
                    return -1;
                return line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
            }
            return line.xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
        }
    }
    if (onCharacter || layout.lineCount() == 0)
        return -1;
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.textStart() + last.textLength();
}

int RichTextView::pieceAt(const QPoint& point) const
{
    const int index = indexAt(point, true);
    if (index < 0)
        return -1;
    int at = 0;
    const QList<RichTextPiece> all = pieces();
    for (int i = 0; i < all.size(); ++i) {
        // at is the end of piece i, so the first end beyond the index marks the piece. With ends
        // 6, 7 and 12, index 6 falls in piece 1 and index 8 in piece 2; an empty piece is never
        // hit.
        at += int(all.at(i).text.size());
        if (index < at)
            return i;
    }
    return -1;
}

QString RichTextView::selectedText() const
{
    // Equal positions are a bare click, which selects nothing. The cursor may lie before the
    // anchor after a drag backwards, hence the min and abs below.
    if (m_anchor < 0 || m_cursor < 0 || m_anchor == m_cursor)
        return {};
    // Taken from text(), not from the layout, so copied text has '\n' where the layout has line
    // separators; the offsets fit both.
    return text().mid(std::min(m_anchor, m_cursor), std::abs(m_cursor - m_anchor));
}

void RichTextView::selectAll()
{
    if (!m_builder.selectable)
        return;
    m_anchor = 0;
    m_cursor = int(text().size());
    update();
}

void RichTextView::copySelection() const
{
    const QString selected = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void RichTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout is made here; paintEvent() asks laidOut() for the new width.
    update();
}

void RichTextView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Laid& laid = laidOut(width());
    const bool ellipsis = laid.cutOff && m_builder.textCutOff == TextCutOff::ellipsis && laid.lines > 0;
    if (!ellipsis) {
        QList<QTextLayout::FormatRange> selections;
        if (m_builder.selectable && m_anchor >= 0 && m_cursor >= 0 && m_anchor != m_cursor) {
            QTextCharFormat selected;
            selected.setBackground(palette().highlight());
            selected.setForeground(palette().highlightedText());
            selections.append({std::min(m_anchor, m_cursor), std::abs(m_cursor - m_anchor), selected});
        }
        laid.layout->draw(&p, QPointF(0, 0), selections);
        return;
    }
    for (int i = 0; i < laid.lines - 1; ++i)
        laid.layout->lineAt(i).draw(&p, QPointF(0, 0));
    // The last line shown ends in an ellipsis, in the style of its last character.
    const QTextLine last = laid.layout->lineAt(laid.lines - 1);
    // An empty last line has no last character, so its start is used instead.
    const int lastIndex = std::max(last.textStart(), last.textStart() + last.textLength() - 1);
    TextStyle style = baseStyle();
    int at = 0;
    for (const RichTextPiece& piece : pieces()) {
        at += int(piece.text.size());
        if (lastIndex < at) {
            style = piece.style;
            break;
        }
    }
    const QFont font = style.toFont();
    const QString mark(QChar(0x2026));
    const qreal markWidth = QFontMetricsF(font).horizontalAdvance(mark);
    qreal x = last.cursorToX(last.textStart()) + last.naturalTextWidth();
    // At a width of 100 with a 12 wide mark, a line of 80 is kept whole and the mark follows it,
    // while a line of 95 is cut at a boundary no further than 88.
    if (x + markWidth > width()) {
        // Cut the line at a character boundary where the ellipsis still fits.
        int cut = last.xToCursor(width() - markWidth, QTextLine::CursorBetweenCharacters);
        // xToCursor() gives the nearest boundary, which can lie just right of the limit, so the
        // cut steps back until the mark fits.
        while (cut > last.textStart() && last.cursorToX(cut) > width() - markWidth)
            --cut;
        x = last.cursorToX(cut);
    }
    p.save();
    // The whole line is drawn and the clip hides what follows the cut, so the line need not be
    // laid out again.
    p.setClipRect(QRectF(0, last.y(), x, last.height()));
    last.draw(&p, QPointF(0, 0));
    p.restore();
    p.setFont(font);
    p.setPen(style.color.isValid() ? style.color : palette().color(QPalette::WindowText));
    // drawText() takes the baseline, so the ascent puts the mark level with the characters of the
    // line.
    p.drawText(QPointF(x, last.y() + last.ascent()), mark);
}

bool RichTextView::event(QEvent* event)
{
    if (m_builder.selectable && acceptTextSelectionShortcut(event))
        return true;
    return QWidget::event(event);
}

TextSelectionActions RichTextView::selectionActions()
{
    // The actions hold a plain pointer to this view and must not be run once it is gone.
    return {[this] { copySelection(); }, [this] { selectAll(); }};
}

void RichTextView::keyPressEvent(QKeyEvent* event)
{
    if (m_builder.selectable && handleTextSelectionKey(event, selectionActions()))
        return;
    QWidget::keyPressEvent(event);
}

void RichTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPos = event->position().toPoint();
    m_dragged = false;
    const int piece = pieceAt(m_pressPos);
    // Remembered for the release, so a press that was passed on to the parent does not end in a
    // tap here.
    m_pressTaken = m_builder.selectable || (piece >= 0 && pieces().at(piece).tap);
    if (!m_pressTaken) {
        event->ignore();
        return;
    }
    if (m_builder.selectable) {
        // Drops the earlier selection too, as equal positions select nothing, and sets the point a
        // drag selects from.
        m_anchor = m_cursor = indexAt(event->position(), false);
        update();
    }
    event->accept();
}

void RichTextView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && m_builder.selectable) {
        // Once set, it stays until the next press, so dragging out and back to the start still
        // counts as selecting and not as a tap.
        if ((event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_dragged = true;
        m_cursor = indexAt(event->position(), false);
        update();
    }
    updateCursorShape(event->position().toPoint());
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (!m_pressTaken) {
        event->ignore();
        return;
    }
    m_pressTaken = false;
    event->accept();
    if (m_dragged)
        return;
    // The tap belongs to the piece under the release point. It comes before the tap on the whole
    // text, which runs only when this piece has none.
    const int piece = pieceAt(event->position().toPoint());
    const QList<RichTextPiece> all = pieces();
    if (piece >= 0 && all.at(piece).tap) {
        const auto tap = all.at(piece).tap;
        tap();
        return;
    }
    if (m_builder.selectable && m_builder.onTap) {
        // Called through a copy, because the action may set a new builder and so destroy the
        // stored function while it is still running.
        const auto tap = m_builder.onTap;
        tap();
    }
}

void RichTextView::updateCursorShape(const QPoint& point)
{
    const int piece = pieceAt(point);
    // A tap part shows the hand even in a selectable text, where the I-beam marks the rest.
    const bool hand = piece >= 0 && pieces().at(piece).tap;
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else if (m_builder.selectable)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

void RichTextView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_builder.selectable)
        popUpTextSelectionMenu(this, event->globalPos(), !selectedText().isEmpty(), selectionActions());
}

} // namespace tallyra
