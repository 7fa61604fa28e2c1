/*
 * Lays out, paints and handles input for a list of HTTP calls, flat or grouped into bursts under
 * headers. The model's setState flattens the devtools state into rows and a key-to-row map, and
 * the delegate reads those rows straight from the model. One geometry function places the parts of
 * a row for painting, presses and tooltips, so drawing and hit areas move together; sizeHint adds
 * up the row heights separately and has to agree with it. The hovered and current rows are carried
 * across model resets by item key, because a call's row number can change.
 */
#include "app/devtools/widgets/http_log_list_view.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

#include "app/devtools/widgets/devtools_glyphs.h"
#include "app/devtools/widgets/http_log_chips.h"
#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_labels.h"
#include "widgets/buttons.h"

namespace tallyra {

namespace {
const QColor kRowRed = QColor::fromRgb(0xC2, 0x0A, 0x0A);
const QColor kRowAmber = QColor::fromRgb(0x8F, 0x66, 0x00);
constexpr int kRowGap = 8;
constexpr int kHeaderGap = 16;
constexpr int kHeaderHeight = 32;
constexpr int kWideCardHeight = 72;
constexpr int kIconBox = 24;
constexpr int kRightBlockWidth = 210;
constexpr int kLongPressMs = 500;
const ShortcutConfig kHideEndpointShortcut{Qt::Key_H, false, false};

QFont rowFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// A code point beyond 16 bits becomes a surrogate pair here, so the string may hold two QChars for
// one glyph.
QString rowGlyph(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

void paintGlyph(QPainter& p, const QRect& box, char32_t codePoint, const QColor& color, int size = 18)
{
    // Without the symbols font nothing is drawn, rather than a stray character from the text font.
    const std::optional<QFont> font = symbolIconFont(size);
    if (!font)
        return;
    p.save();
    p.setFont(*font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, rowGlyph(codePoint));
    p.restore();
}

QString userTime(const QDateTime& t)
{
    return DateTimeX::toUserFacedTime(t, {.includeMilliseconds = true, .includeSeconds = true});
}

QString startLine(const HTTPLogEntry& e) { return QStringLiteral("Start: ") + userTime(e.timestamp); }
QString endLine(const HTTPLogEntry& e)
{
    // A call without an end time still gets its "End: " line, with nothing after the label.
    const auto end = e.endTimestamp();
    return QStringLiteral("End: ") + (end ? userTime(*end) : QString());
}

// The path and query of the URL without scheme and host, as one line of styled parts.
void paintUrlSpans(QPainter& p, const QRect& box, const QUrl& url, const QColor& muted)
{
    // Draws the spans left to right, each starting where the previous one ended. A span wider than
    // the room left is elided to it, and the loop stops once no room remains, so a long query is
    // cut at the box's edge instead of running into the next part of the row.
    const QList<SimpleTextSpanItem> spans = httpLogUrlSpans(url, false);
    int x = box.left();
    p.save();
    p.setClipRect(box);
    for (const SimpleTextSpanItem& span : spans) {
        QFont font = rowFont(14);
        QColor color = muted;
        // A span overrides weight and colour independently; whatever it leaves unset falls back to
        // the normal weight and the muted colour.
        if (span.style) {
            if (span.style->fontWeight)
                font.setWeight(QFont::Weight(*span.style->fontWeight));
            if (span.style->color)
                color = *span.style->color;
        }
        const QFontMetrics metrics(font);
        const int room = box.right() - x;
        if (room <= 0)
            break;
        QString text = span.text;
        if (metrics.horizontalAdvance(text) > room)
            text = metrics.elidedText(text, Qt::ElideRight, room);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRect(x, box.top(), room, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text);
    }
    p.restore();
}

// Decides whether a row gets a URL line. A URL that ends at its host has an empty path and gets
// none, even with a query; one with just "/" after the host does. Both sizeHint and
// httpLogRowGeometry ask this, so height and layout agree on the line.
bool hasPath(const QUrl& url) { return !url.path().isEmpty(); }
} // namespace

// ---- model

void HTTPLogViewModel::setState(const DevtoolsState& state)
{
    // The rows, the bursts and the key map are replaced together inside one reset, so views never
    // see rows that point into an older burst list. The reset also drops the view's current index,
    // which HTTPLogListView::setState puts back.
    beginResetModel();
    m_items.clear();
    m_rowOfKey.clear();
    m_timeline = state.viewMode == HTTPLogViewModeENUM::timeline;
    m_bursts = state.bursts;
    auto addEntry = [&](const HTTPLogEntry& e, int burst) {
        HTTPLogViewItem item;
        item.key = e.id;
        item.entry = e;
        item.burst = burst;
        // The rule is looked up once per call here and kept in the item, so painting, sizing and
        // hit tests just read it.
        item.excludeRule = state.excludeRuleFor(e);
        m_items.append(std::move(item));
    };
    if (m_timeline) {
        for (int b = 0; b < int(m_bursts.size()); ++b) {
            HTTPLogViewItem header;
            // The key depends on the burst's start alone, so a header keeps its key when calls
            // join the burst without changing that start.
            header.key = QStringLiteral("burst ") + m_bursts[b].start().toString(Qt::ISODateWithMs);
            header.burst = b;
            header.firstHeader = b == 0;
            m_items.append(header);
            for (const HTTPLogEntry& e : std::as_const(m_bursts[b].entries))
                addEntry(e, b);
        }
    } else {
        // Burst -1 marks a call outside the timeline. The delegate and the hit tests take any
        // value from 0 up as a request for a waterfall and as an index into m_bursts.
        for (const HTTPLogEntry& e : state.logItems)
            addEntry(e, -1);
    }
    // The last row drops the gap under its card. This has to be set after all the rows are
    // appended, whichever branch built them.
    if (!m_items.isEmpty())
        m_items.last().last = true;
    // Built before endResetModel, since the slots that run on the reset may already look up rows
    // by key. If two items shared a key, the later row would win.
    for (int i = 0; i < int(m_items.size()); ++i)
        m_rowOfKey.insert(m_items[i].key, i);
    endResetModel();
}

int HTTPLogViewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant HTTPLogViewModel::data(const QModelIndex& index, int role) const
{
    // Covers the invalid index as well as a row past the end, since itemAt and at() do no such
    // check for the caller.
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const HTTPLogViewItem& item = m_items.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // An item without an entry is a burst header, so its text comes from the burst. This is
        // how the two kinds of row are told apart throughout.
        if (!item.entry)
            return httpLogBurstHeaderText(m_bursts.value(item.burst));
        return item.entry->displayTitle();
    }
    if (role == Qt::UserRole)
        return item.key;
    return {};
}

// ---- texts and geometry

QString httpLogBurstHeaderText(const HTTPLogBurst& burst)
{
    const int n = int(burst.entries.size());
    return QStringList{DateTimeX::toUserFacedTime(burst.start(), {.includeSeconds = true}),
                       QString::number(n) + (n == 1 ? QStringLiteral(" call") : QStringLiteral(" calls")),
                       httpLogDurationLabel(burst.durationMs)}
        .join(QStringLiteral(" · "));
}

QString httpLogWaterfallOffsetText(const HTTPLogBurst& burst, const HTTPLogEntry& entry)
{
    return QStringLiteral("+") + httpLogDurationLabel(burst.offsetOf(entry));
}

std::pair<double, double> httpLogWaterfallBar(const HTTPLogBurst& burst, const HTTPLogEntry& entry, double w)
{
    // Keeps the bar's start at least 3 px before the track's end. With w = 200 and an offset
    // fraction of 0.995 the start would be 199, and is pulled back to 197. Tracks under 3 px start
    // at 0, because the upper bound w - 3 would be negative and std::clamp needs its bounds in
    // order.
    const double left = w < 3 ? 0 : std::clamp(burst.offsetFractionOf(entry) * w, 0.0, w - 3);
    const double remaining = w - left;
    // In a track narrower than 3 px the minimum shrinks to what is left: w = 2 gives left 0 and
    // width 2. The outer std::max below again keeps the clamp's bounds in order.
    const double minimum = std::min(3.0, remaining);
    const double width = std::clamp(burst.widthFractionOf(entry) * w, minimum, std::max(minimum, remaining));
    return {left, width};
}

HTTPLogRowGeometry httpLogRowGeometry(const QRect& rowRect, const HTTPLogViewItem& item, bool withBurst)
{
    HTTPLogRowGeometry g;
    g.wide = rowRect.width() >= kHttpLogWideFrom;
    // The gap between cards belongs to the row above, at its bottom. sizeHint adds the same 8 px,
    // and leaves it out for the last row, so the card fills exactly the rest.
    g.card = rowRect.adjusted(0, 0, 0, item.last ? 0 : -kRowGap);
    const QRect inner = g.card.adjusted(12, 10, -12, -10);
    // Needs an item with an entry; burst headers have no row geometry, and callers test for that
    // first.
    const HTTPLogEntry& e = *item.entry;
    const bool grouped = e.groupCount.value_or(1) > 1;
    int x = inner.left();
    const int lineTop = g.wide ? inner.center().y() - 12 : inner.top();
    // Hands out 24 px high boxes from left to right and moves x past each one and its gap. In a
    // row starting at 0 without a badge, the method begins at 12, the status at 92, the copy icon
    // at 156 and the hide icon at 180, which leaves x at 212 for what follows.
    auto take = [&](int width, int gapAfter) {
        QRect r(x, lineTop, width, 24);
        x += width + gapAfter;
        return r;
    };
    // The badge shifts everything after it by 28 px. Without a rule it stays a null rectangle,
    // which contains no point, so hit tests on it fail by themselves.
    if (item.excludeRule)
        g.badge = take(20, 8);
    g.method = take(64, 16);
    g.status = take(48, 16);
    g.copyUrl = take(kIconBox, 0);
    // The hide icon's place is reserved even when the icon isn't drawn, so the title doesn't jump
    // when the row is hovered.
    g.hide = take(kIconBox, 8);
    if (g.wide) {
        // A grouped call shows just a duration chip and a count chip here, whose minimum widths
        // and gap come to 112 px. Other calls need the full block for their timestamps as well.
        const int rightWidth = grouped ? 64 + 8 + 40 : kRightBlockWidth;
        g.right = QRect(inner.right() - rightWidth + 1, inner.top(), rightWidth, inner.height());
        // Width left for the title and waterfall, with 16 px before the right block and another 16
        // between the two. For a 1000 px row without a badge, ungrouped and in a burst: 778 - 16 -
        // 212 - 16 = 534, of which the title takes 320 and the waterfall 214.
        const int free = g.right.left() - 16 - x - (withBurst ? 16 : 0);
        const int titleWidth = withBurst ? free * 3 / 5 : free;
        g.title = QRect(x, inner.top(), std::max(0, titleWidth), hasPath(e.url) ? 22 : inner.height());
        if (hasPath(e.url))
            g.path = QRect(x, g.title.bottom() + 5, g.title.width(), 20);
        // QRect::right() is the last pixel inside, so 17 from there leaves a gap of 16.
        if (withBurst)
            g.waterfall = QRect(g.title.right() + 17, inner.center().y() - 8, std::max(0, free - titleWidth), 16);
    } else {
        // In narrow rows the right block shares the first line with the chips and icons, and the
        // title starts on a line of its own from the card's left edge.
        g.right = QRect(x, lineTop, inner.right() - x + 1, 30);
        const int titleTop = lineTop + 30 + 8;
        g.title = QRect(inner.left(), titleTop, inner.width(), 22);
        if (hasPath(e.url))
            g.path = QRect(inner.left(), titleTop + 26, inner.width(), 20);
        if (withBurst)
            g.waterfall = QRect(inner.left(), titleTop + 26 + 20 + 8, inner.width(), 16);
    }
    return g;
}

// ---- delegate

class HTTPLogRowDelegate : public QStyledItemDelegate {
public:
    // The view is the delegate's parent and its source of data: rows are read through logModel()
    // as whole items instead of through data() and its roles.
    explicit HTTPLogRowDelegate(HTTPLogListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const HTTPLogViewItem& item = m_view->logModel()->itemAt(index.row());
        const int width = m_view->viewport()->width();
        // A header after the first is 16 px taller, and paintHeader leaves that space empty above
        // the text to set the bursts apart: 48 px against 32.
        if (!item.entry)
            return {width, kHeaderHeight + (item.firstHeader ? 0 : kHeaderGap)};
        const int gap = item.last ? 0 : kRowGap;
        const bool withBurst = item.burst >= 0;
        // The same limit as in httpLogRowGeometry, tested on the same viewport width. If the two
        // differed, a row would be laid out one way inside a height meant for the other.
        if (width >= kHttpLogWideFrom)
            return {width, kWideCardHeight + gap};
        // Sums the narrow card from top to bottom: padding, chip line, gap, title, then the
        // optional path and waterfall, then padding. A timeline call with a path comes to 130 px,
        // a plain list call without one to 80, each before the gap.
        int height = 10 + 30 + 8 + 22 + (hasPath(item.entry->url) ? 26 : 0) + (withBurst ? 8 + 16 : 0) + 10;
        Q_UNUSED(option);
        return {width, height + gap};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const HTTPLogViewItem& item = m_view->logModel()->itemAt(index.row());
        p->save();
        // Rows take the viewport's width as it is now, scroll bar or not.
        QRect rect = option.rect;
        rect.setRight(m_view->viewport()->width() - 1);
        if (!item.entry)
            paintHeader(*p, rect, item);
        else
            paintRow(*p, rect, item, index);
        p->restore();
    }

private:
    void paintHeader(QPainter& p, const QRect& rect, const HTTPLogViewItem& item) const
    {
        const HTTPLogBurst& burst = m_view->logModel()->bursts().at(item.burst);
        const QRect box = rect.adjusted(4, item.firstHeader ? 0 : kHeaderGap, -4, 0);
        const ColorTheme& palette = ThemeManager::instance().palette();
        p.setFont(rowFont(15, QFont::DemiBold));
        p.setPen(palette.textHigh);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, httpLogBurstHeaderText(burst));
        int right = box.right();
        p.setFont(rowFont(14, QFont::DemiBold));
        const QFontMetrics metrics(p.font());
        // Places texts from the right edge inwards, moving the edge left by each text's width and
        // 8 px. So the slow count, drawn first, sits outermost and the failed count to its left,
        // or at the edge itself when nothing was slow.
        auto drawRight = [&](const QString& text, const QColor& color) {
            const int w = metrics.horizontalAdvance(text);
            p.setPen(color);
            p.drawText(QRect(right - w + 1, box.top(), w, box.height()), Qt::AlignRight | Qt::AlignVCenter, text);
            right -= w + 8;
        };
        if (burst.slowCount > 0)
            drawRight(QString::number(burst.slowCount) + QStringLiteral(" slow"), kRowAmber);
        if (burst.failedCount > 0)
            drawRight(QString::number(burst.failedCount) + QStringLiteral(" failed"), kRowRed);
    }

    void paintRow(QPainter& p, const QRect& rect, const HTTPLogViewItem& item, const QModelIndex& index) const
    {
        const HTTPLogEntry& e = *item.entry;
        const ColorTheme& palette = ThemeManager::instance().palette();
        const HTTPLogBurst* burst = item.burst >= 0 ? &m_view->logModel()->bursts().at(item.burst) : nullptr;
        const HTTPLogRowGeometry g = httpLogRowGeometry(rect, item, burst != nullptr);
        // Both are needed: the current row survives when the view loses keyboard focus, and its
        // highlight should not.
        const bool focused = m_view->hasFocus() && m_view->currentIndex() == index;
        const bool hovered = m_view->hoveredKey() == item.key;
        // Fades everything painted after this point, the card included; the restore in paint()
        // ends it before the next row.
        if (item.excludeRule)
            p.setOpacity(0.5);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The half-pixel inset puts a 1 px outline on whole pixels, which keeps it sharp under
        // antialiasing.
        card.addRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(card, palette.surface);
        p.setPen(QPen(focused ? palette.focusedBorder() : palette.outlineLight, focused ? 2 : 1));
        p.drawPath(card);

        if (item.excludeRule)
            paintGlyph(p, g.badge, DevtoolsGlyph::noEntry, palette.textMedium);
        paintHttpLogChip(p, g.method, methodName(e.method), httpLogMethodColors());
        paintHttpLogChip(p, g.status, httpLogStatusText(e), httpLogStatusColors(e));
        paintGlyph(p, g.copyUrl, DevtoolsGlyph::contentCopy, palette.primary);
        // Drawn for the row under the pointer or the focused row, the ones a click or the H key
        // would act on.
        if (m_view->canHide(item) && (hovered || focused))
            paintGlyph(p, g.hide, DevtoolsGlyph::noEntry, palette.primary);

        p.setFont(rowFont(16, QFont::DemiBold));
        p.setPen(palette.textHigh);
        const QFontMetrics titleMetrics(p.font());
        p.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(e.displayTitle(), Qt::ElideRight, g.title.width()));
        if (!g.path.isNull())
            paintUrlSpans(p, g.path, e.url, palette.textMedium);
        if (burst && !g.waterfall.isNull())
            paintWaterfall(p, g.waterfall, *burst, e);
        paintRight(p, g, e);
    }

    void paintWaterfall(QPainter& p, const QRect& box, const HTTPLogBurst& burst, const HTTPLogEntry& e) const
    {
        const ColorTheme& palette = ThemeManager::instance().palette();
        const QRect label(box.left(), box.top(), 64, box.height());
        p.setFont(rowFont(12));
        p.setPen(palette.textMedium);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, httpLogWaterfallOffsetText(burst, e));
        // The label takes 64 px and the gap 8, so the track starts 72 px into the box and is 72 px
        // shorter: a 214 px waterfall has a 142 px track. The bar is scaled to this width, not to
        // the box.
        const QRectF track(label.right() + 9, box.center().y() - 3, std::max(0, box.width() - 72), 8);
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, 4, 4);
        p.fillPath(trackPath, palette.divider);
        const auto [left, width] = httpLogWaterfallBar(burst, e, track.width());
        QPainterPath bar;
        bar.addRoundedRect(QRectF(track.left() + left, track.top(), width, track.height()), 4, 4);
        // Failure outranks speed, so a fast call that failed is still red.
        p.fillPath(bar, e.isFailure() ? kRowRed : httpLogSpeedColor(e.durationMs));
    }

    void paintRight(QPainter& p, const HTTPLogRowGeometry& g, const HTTPLogEntry& e) const
    {
        const ColorTheme& palette = ThemeManager::instance().palette();
        const bool grouped = e.groupCount.value_or(1) > 1;
        int right = g.right.right();
        // Used by wide, ungrouped rows, where the "time ago" line takes the top 18 px of the
        // block. The timestamps are then asked for at top + 24 and begin 3 px higher, at 21, clear
        // of that line.
        const int midY = g.wide && !grouped ? g.right.top() + 22 : g.right.top();
        // Like timestamps below, draws against the shared right edge and then moves it left, so
        // the order of the calls is the order on screen from right to left.
        auto chipAtRight = [&](const QString& text, const HTTPLogChipColors& colors, int minWidth, int top) {
            const int w = httpLogChipWidth(text, minWidth);
            paintHttpLogChip(p, QRect(right - w + 1, top, w, 24), text, colors);
            right -= w + 8;
        };
        auto timestamps = [&](int top) {
            p.setFont(rowFont(11));
            p.setPen(palette.textMedium);
            const QFontMetrics m(p.font());
            // The wider of the two lines sets the width, so both fit and the next chip clears them
            // both.
            const int w = std::max(m.horizontalAdvance(startLine(e)), m.horizontalAdvance(endLine(e)));
            // Two lines of 15 px make a box 6 px taller than a 24 px chip; starting 3 px higher
            // centres it on the chips beside it.
            const QRect box(right - w + 1, top - 3, w, 30);
            p.drawText(box.adjusted(0, 0, 0, -15), Qt::AlignRight | Qt::AlignVCenter, startLine(e));
            p.drawText(box.adjusted(0, 15, 0, 0), Qt::AlignRight | Qt::AlignVCenter, endLine(e));
            right -= w + 8;
        };
        if (g.wide) {
            if (grouped) {
                const int top = g.right.center().y() - 12;
                right = g.right.right();
                chipAtRight(QString::number(*e.groupCount), httpLogMethodColors(), 40, top);
                // A call without a duration gets no chip, and what follows it moves into the
                // space.
                if (e.durationMs)
                    chipAtRight(httpLogDurationLabel(*e.durationMs), httpLogDurationColors(e.durationMs), 64, top);
                return;
            }
            p.setFont(rowFont(13));
            p.setPen(palette.textMedium);
            p.drawText(QRect(g.right.left(), g.right.top(), g.right.width(), 18), Qt::AlignRight | Qt::AlignVCenter,
                       timeAgo(e.timestamp));
            timestamps(midY + 2);
            if (e.durationMs)
                chipAtRight(httpLogDurationLabel(*e.durationMs), httpLogDurationColors(e.durationMs), 64, midY + 2);
            return;
        }
        const int top = g.right.top();
        timestamps(top + 2);
        if (grouped)
            chipAtRight(QString::number(*e.groupCount), httpLogMethodColors(), 40, top);
        if (e.durationMs)
            chipAtRight(httpLogDurationLabel(*e.durationMs), httpLogDurationColors(e.durationMs), 64, top);
    }

    HTTPLogListView* m_view;
};

// ---- view

HTTPLogListView::HTTPLogListView(Actions actions, QWidget* parent) : QListView(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("httpLogList"));
    setAccessibleName(QStringLiteral("HTTP log"));
    m_model = new HTTPLogViewModel(this);
    setModel(m_model);
    setItemDelegate(new HTTPLogRowDelegate(this));
    // Without tracking, moves would arrive just while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The current index still follows presses and arrow keys with selection off, and it is all
    // that the focus outline and onChainKey rely on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Heights differ between headers and calls, and with the path, the burst and the last row, so
    // one size can't be reused for all.
    setUniformItemSizes(false);
    // Lays the items out again on resize, which is needed because sizeHint changes when the width
    // crosses kHttpLogWideFrom.
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
}

void HTTPLogListView::setState(const DevtoolsState& state)
{
    // Has to be read before the model resets, since the reset clears the current index. If the key
    // is gone afterwards, the list is left without a current row.
    const std::optional<QString> current = currentKey();
    m_model->setState(state);
    if (current) {
        const int row = m_model->rowOfKey(*current);
        if (row >= 0)
            setCurrentIndex(m_model->index(row));
    }
    viewport()->update();
}

std::optional<QString> HTTPLogListView::currentKey() const
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return std::nullopt;
    return m_model->itemAt(index.row()).key;
}

QRect HTTPLogListView::rowRect(const QModelIndex& index) const
{
    QRect rect = visualRect(index);
    // Matches the width that paint() uses, so the boxes computed for presses and tooltips lie
    // where the parts were drawn.
    rect.setRight(viewport()->width() - 1);
    return rect;
}

QRect HTTPLogListView::rectOfKey(const QString& key) const
{
    const int row = m_model->rowOfKey(key);
    return row < 0 ? QRect() : rowRect(m_model->index(row));
}

bool HTTPLogListView::canHide(const HTTPLogViewItem& item) const
{
    // Callers invoke m_actions.hide right after this returns true, so the test for an empty
    // callback has to stay here. Headers fail on the first condition.
    return item.entry && !item.excludeRule && bool(m_actions.hide);
}

void HTTPLogListView::setHovered(std::optional<QString> key)
{
    // Mouse moves arrive many times within one row; repainting is needed just when the key
    // changes.
    if (key == m_hovered)
        return;
    m_hovered = std::move(key);
    viewport()->update();
}

void HTTPLogListView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHovered(index.isValid() ? std::optional<QString>(m_model->itemAt(index.row()).key) : std::nullopt);
    QListView::mouseMoveEvent(event);
}

void HTTPLogListView::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    QListView::leaveEvent(event);
}

void HTTPLogListView::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Cleared on each press, before any early return, so a long press from earlier can't swallow
    // the next click.
    m_longPressFired = false;
    if (!index.isValid())
        return;
    const int row = index.row();
    if (event->button() == Qt::RightButton) {
        showContextMenu(row);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The timer may outlast the view, hence the guarded pointer instead of a plain this.
    QPointer<HTTPLogListView> self(this);
    m_longPress = appClock().singleShot(kLongPressMs, [self, row] {
        if (!self)
            return;
        self->m_longPressFired = true;
        self->showContextMenu(row);
    });
}

void HTTPLogListView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing before 500 ms stops the menu from opening; releasing later finds m_longPressFired
    // set, and the click that ends a long press does nothing more.
    m_longPress.cancel();
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_longPressFired)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    // A copy, because the actions below may lead to setState, which would destroy the item that a
    // reference points to.
    const HTTPLogViewItem item = m_model->itemAt(index.row());
    if (!item.entry)
        return;
    const HTTPLogRowGeometry g = httpLogRowGeometry(rowRect(index), item, item.burst >= 0);
    if (g.copyUrl.contains(at)) {
        HTTPLogCopyUrlButtonWidget::copyUrl(item.entry->url, this);
        return;
    }
    // When the call can't be hidden, a click on the icon's empty place falls through and opens the
    // call like the rest of the row.
    if (g.hide.contains(at) && canHide(item)) {
        m_actions.hide(*item.entry);
        return;
    }
    if (m_actions.open)
        m_actions.open(*item.entry);
}

bool HTTPLogListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid() && m_model->itemAt(index.row()).entry) {
            const HTTPLogViewItem& item = m_model->itemAt(index.row());
            const HTTPLogRowGeometry g = httpLogRowGeometry(rowRect(index), item, item.burst >= 0);
            // The icons are tested before the title and path. Parts absent from this row are null
            // rectangles and match nothing.
            if (g.copyUrl.contains(help->pos()))
                tip = QStringLiteral("Copy URL");
            else if (g.hide.contains(help->pos()) && canHide(item))
                tip = QStringLiteral("Hide this endpoint (") + shortcutKeyLabel(kHideEndpointShortcut.key)
                    + QStringLiteral(")");
            else if (item.excludeRule && g.badge.contains(help->pos()))
                tip = QStringLiteral("Hidden by ") + item.excludeRule->displayLabel();
            else if (g.title.contains(help->pos()) || g.path.contains(help->pos()))
                tip = item.entry->url.toString();
        }
        // Moving on to a spot without a tip hides the previous one. Returning true keeps the base
        // view from handling the event too.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QListView::viewportEvent(event);
}

void HTTPLogListView::showContextMenu(int row)
{
    // The row number can come from a timer started 500 ms earlier, so the list may have become
    // shorter since.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const HTTPLogViewItem item = m_model->itemAt(row);
    if (!canHide(item))
        return;
    auto* anchor = new QWidget(viewport());
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor->setGeometry(visualRect(m_model->index(row)));
    anchor->show();
    QPointer<QWidget> anchorGuard(anchor);
    QPointer<HTTPLogListView> self(this);
    // Copied so that the menu hides the call it was opened for, even if rows are replaced while it
    // is open.
    const HTTPLogEntry entry = *item.entry;
    Q_EMIT contextMenuShown(item.key);
    // The lambda captures nothing and takes everything as by-value parameters. Those live in the
    // coroutine's frame, whereas captures would belong to the lambda object, which is gone when
    // showContextMenu returns while the task is still suspended.
    auto menu = [](QPointer<QWidget> at, QPointer<HTTPLogListView> view, HTTPLogEntry e) -> QCoro::Task<void> {
        GlobalButtonOptionsItem hide;
        hide.label = QStringLiteral("Hide this endpoint");
        hide.icon = SymbolIcon{DevtoolsGlyph::noEntry};
        hide.onPressed = [view, e] {
            if (view && view->m_actions.hide)
                view->m_actions.hide(e);
        };
        auto shown = GlobalButtonOptions::showOptions(at, Qt::BottomEdge, {hide}, true);
        co_await std::move(shown);
        // The anchor is a child of the viewport, so if the view was destroyed during the wait it
        // went too, and the guard is null.
        if (at)
            at->deleteLater();
    };
    spawn(menu(anchorGuard, self, entry), QStringLiteral("HTTPLogListView"));
}

KeyResult HTTPLogListView::onChainKey(const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyRelease)
        return KeyResult::ignored;
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return KeyResult::ignored;
    const HTTPLogViewItem& item = m_model->itemAt(index.row());
    if (kHideEndpointShortcut.matches(event)) {
        if (!canHide(item))
            return KeyResult::ignored;
        // The item is a reference into the model, so the entry is copied before a callback that
        // may reset the rows.
        const HTTPLogEntry entry = *item.entry;
        m_actions.hide(entry);
        return KeyResult::handled;
    }
    // Qt marks the numeric keypad's Enter with KeypadModifier; masking it lets that key open the
    // call too, while Shift+Enter and the like are still ignored.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && mods == Qt::NoModifier && item.entry
        && m_actions.open) {
        const HTTPLogEntry entry = *item.entry;
        m_actions.open(entry);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

} // namespace tallyra
