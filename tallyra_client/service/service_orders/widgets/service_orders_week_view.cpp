/*
 * Shows one week of service orders as seven day columns of cards, with week buttons, search and
 * truncation texts above. The view draws from m_shown, its copy of the week cubit's state;
 * onWeekChanged() replaces the copy and redraws the header texts, the day headers and the body as
 * far as each has changed. The body is an error, a spinner or the columns, and it is deleted and
 * built anew rather than updated. Keyboard focus is therefore kept as a position of day and row,
 * with row -1 for the day's header: it waits in m_pending during a read and is restored after the
 * columns are back.
 */
#include "service/service_orders/widgets/service_orders_week_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/time/clock.h"
#include "core/time/date_labels.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_orders/filter/service_orders_filter_dialog.h"
#include "service/service_orders/service_order_cells.h"
#include "service/service_orders/service_order_rules.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/error_view.h"
#include "widgets/flow_layout.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kWeekViewLog = QStringLiteral("ServiceOrdersWeekView");
constexpr char32_t kChevronLeft = 0xE5CB;
constexpr char32_t kChevronRight = 0xE5CC;
constexpr char32_t kWarningGlyph = 0xE002;
constexpr char32_t kClockGlyph = 0xE8B5;
constexpr int kCardGap = 8;
constexpr int kColumnPadding = 8;
const QMargins kCardPadding(12, 10, 12, 10);

QColor weekOverdueRed() { return QColor::fromRgba(0xFFD5110F); }
QColor weekAmber() { return QColor::fromRgba(0xFFB06612); }
QColor weekChipText() { return QColor::fromRgba(0xFF212121); }
const ColorTheme& weekColors() { return ThemeManager::instance().palette(); }
TextStyle weekCellStyle(std::optional<QColor> color = std::nullopt, bool small = false)
{
    return ThemeManager::instance().theme().textTheme.tableCell(weekColors(), color, small);
}

// The lines a card draws.
QList<ListCellLine> weekCardLines(const ServiceOrder& c, std::optional<QColor> statusColor, const QDateTime& now,
                                  const QTimeZone& zone)
{
    // The status chip is drawn for each order, while an empty customer name or title and a missing
    // payment state leave their lines out. Cards can so differ in their number of lines, which
    // heightForWidth() takes into account.
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = weekColors();
    QList<ListCellLine> lines;

    ListCellLine first;
    TextStyle number = weekCellStyle().withWeight(600);
    if (c.isOverdue())
        number = number.withColor(weekOverdueRed());
    ListCellPart numberPart = ListCellPart::textPart(QStringLiteral("serviceNumber"), c.serviceNumber, number);
    numberPart.yields = true;
    first.parts << numberPart;
    if (c.readyAtEstimate) {
        const QDateTime estimate = c.readyAtEstimate->toUtc().toQDateTime();
        const ServiceReadyUrgencyENUM urgency = serviceReadyTimeUrgency(c, now);
        const bool endOfDay = isZonedEndOfDay(estimate, zone);
        // An estimate at the end of the day in the given zone is treated as a day without a time.
        // It draws nothing when not urgent and the glyph alone when urgent; an estimate at 14:30
        // draws glyph and time in either case.
        if (!endOfDay || urgency != ServiceReadyUrgencyENUM::none) {
            const QColor color = serviceUrgencyColor(urgency);
            ListCellPart glyph = ListCellPart::glyphPart(
                QStringLiteral("readyClock"), urgency == ServiceReadyUrgencyENUM::overdue ? kWarningGlyph : kClockGlyph,
                16, color, false);
            glyph.gapBefore = 8;
            first.parts << glyph;
            if (!endOfDay) {
                ListCellPart time = ListCellPart::textPart(QStringLiteral("readyTime"),
                                                           formatServiceReadyTime(estimate, l.localeName(), l, zone),
                                                           weekCellStyle(color, true));
                time.gapBefore = 4;
                first.parts << time;
            }
        }
    }
    lines << first;
    if (!c.customerName.isEmpty())
        lines << ListCellLine{
            {ListCellPart::textPart(QStringLiteral("customerName"), c.customerName, weekCellStyle().withWeight(500))},
            0,
            4};
    if (!c.title.isEmpty())
        lines << ListCellLine{
            {ListCellPart::textPart(QStringLiteral("title"), c.title, weekCellStyle(colors.textMedium), 2)}, 0, 2};

    // Without a known status colour the chip falls back to the tile colours. The colours may
    // arrive after the cards, in which case the view builds the cards again.
    QColor background = colors.tileBackground;
    QColor border = colors.tileBackground;
    QColor text = colors.textHigh;
    if (statusColor) {
        background = ColorUtils::withLightOverlay(*statusColor, Emphasis::high);
        border = *statusColor;
        text = weekChipText();
    }
    lines << ListCellLine{{ListCellPart::chipPart(QStringLiteral("statusName"), c.serviceStatusName,
                                                  weekCellStyle(text, true), background, border, true)},
                          0,
                          8};
    if (const auto payment = serviceOrderRowPaymentChipState(c)) {
        // Only an unpaid order with a prepaid amount above zero gets the prepaid wording; in other
        // payment states the amount has no effect on the label.
        const bool prepaid = *payment == ServiceOrderPaymentStateENUM::unpaid && c.prepaidAmount > 0;
        const ServiceOrderPaymentChipWidget::Look look = ServiceOrderPaymentChipWidget::lookOf(*payment);
        ListCellPart chip = ListCellPart::chipPart(
            QStringLiteral("paymentLabel"),
            ServiceOrderPaymentChipWidget::labelOf(*payment, std::nullopt, prepaid, std::nullopt),
            weekCellStyle(look.foreground, true), look.background, look.foreground, true);
        chip.glyph = look.icon;
        chip.glyphSize = 14;
        chip.glyphColor = look.foreground;
        lines << ListCellLine{{chip}, 0, 4};
    }
    return lines;
}

// The locale's own pattern of a skeleton, one generator per locale and skeleton.
QString weekSkeletonPattern(const QString& locale, const char* skeleton, const QString& fallback)
{
    // The key joins locale and skeleton, as in "en|MMMd", so that ICU's costly generator is
    // created once for each pair. The map has no lock, so calls belong on the GUI thread.
    static QHash<QString, QString> patterns;
    const QString key = locale + QLatin1Char('|') + QLatin1String(skeleton);
    auto found = patterns.find(key);
    if (found != patterns.end())
        return *found;
    // If ICU fails at either step the fallback stays and is cached like a real result, so the
    // failure is not tried again for this key.
    QString pattern = fallback;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_SUCCESS(status) && generator) {
        const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString(skeleton), status);
        if (U_SUCCESS(status)) {
            std::string utf8;
            best.toUTF8String(utf8);
            pattern = QString::fromStdString(utf8);
        }
    }
    return *patterns.insert(key, pattern);
}

// A pattern of ICU's with quoted literals, formatted field by field: the quoted parts as they are.
QString weekFormatIcuPattern(const QDate& day, const QString& pattern, const QString& locale)
{
    // Only the date matters to the patterns used here; noon keeps well away from both ends of the
    // day.
    const QDateTime moment(day, QTime(12, 0), Qt::UTC);
    QString out;
    QString fields;
    bool quoted = false;
    // Formats the letters collected so far and empties them. It has to run before a literal is
    // appended, or the literal would land ahead of the field it follows.
    const auto flush = [&] {
        if (!fields.isEmpty())
            out += formatDatePattern(moment, fields, locale);
        fields.clear();
    };
    // For "d 'de' MMM" on the 5th, the space flushes "d" to "5", the quotes switch to literal text
    // so that "de" is copied unformatted, and "MMM" waits for the flush after the loop. The result
    // is "5 de " followed by the short month.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('\'')) {
            // Two quotes in a row mean one apostrophe, both inside and outside a quoted part. The
            // quoted state stays as it is and the second quote is skipped.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                flush();
                out += ch;
                ++i;
                continue;
            }
            flush();
            quoted = !quoted;
            continue;
        }
        if (quoted || !ch.isLetter()) {
            flush();
            out += ch;
            continue;
        }
        fields += ch;
    }
    // A pattern that ends in a field has no literal behind it to flush that field.
    flush();
    return out;
}

} // namespace

// ---- Card

ServiceOrderWeekCardWidget::ServiceOrderWeekCardWidget(const ServiceOrder& serviceOrder,
                                                       std::optional<QColor> statusColor, FocusNode* focusNode,
                                                       const QDateTime& now, const QTimeZone& zone, QWidget* parent)
    : QAbstractButton(parent), m_serviceOrder(serviceOrder),
      m_block(ListColumnConfig{}, weekCardLines(serviceOrder, statusColor, now, zone), true)
{
    // The lines were laid out in the initialiser from the order, the status colour, the time and
    // the zone. A card does not follow later changes of these; the view replaces it instead.
    setObjectName(QStringLiteral("serviceOrderWeekCard_") + serviceOrder.serviceNumber);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The texts are painted by the block and are no child labels, so assistive tools would find
    // nothing without this name.
    setAccessibleName(serviceOrder.serviceNumber + QLatin1Char(' ') + serviceOrder.customerName + QLatin1Char(' ')
                      + serviceOrder.title);
    // The node comes from the view, which keeps it by order and attaches it to the next card of
    // the same order when the body is rebuilt.
    if (focusNode)
        focusNode->attach(this);
}

QSize ServiceOrderWeekCardWidget::sizeHint() const
{
    const QSize inner = m_block.sizeHint();
    return {inner.width() + kCardPadding.left() + kCardPadding.right(),
            inner.height() + kCardPadding.top() + kCardPadding.bottom()};
}

namespace {

// A text part's fonts, as the parts of every card share them.
const QFontMetrics& weekMetricsOf(const TextStyle& style)
{
    // The key holds just what affects the width of text: family, size, weight and letter spacing.
    // Styles that differ only in colour share an entry.
    static QHash<QString, QFontMetrics> metrics;
    const QString key = style.fontFamily + QLatin1Char('|') + QString::number(style.fontSize) + QLatin1Char('|')
        + QString::number(style.fontWeight) + QLatin1Char('|') + QString::number(style.letterSpacing);
    auto found = metrics.find(key);
    if (found == metrics.end())
        found = metrics.insert(key, QFontMetrics(style.toFont()));
    // The reference points into the hash, where a later insert may move the entries. Callers have
    // to use it at once and not keep it across another call.
    return *found;
}

// Texts the block lays out in ways of their own (breaks, tabs, right-to-left scripts).
bool weekTextIsPlain(const QString& text)
{
    // The limit is coarse on purpose of the shortcut it guards: all characters from U+0590 up
    // count as not plain. A title with an en dash (U+2013) is therefore measured by the block
    // itself, which is slower but gives the block's own height.
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c.unicode() >= 0x0590;
    });
}

} // namespace

int ServiceOrderWeekCardWidget::heightForWidth(int width) const
{
    // The padding takes 24 pixels of the width, so a card 200 wide has 176 inside. A width of 24
    // or less is raised to 1 to keep the block from getting zero or a negative width.
    const int inner = std::max(1, width - kCardPadding.left() - kCardPadding.right());
    const int padding = kCardPadding.top() + kCardPadding.bottom();
    // Cards of one shape are as high at one width, whatever their texts say but the title's lines:
    // the shape is measured once, on a card of stand-in texts, and a title takes two lines when it
    // is wider than the card.
    QString shape = QString::number(inner);
    // A copy, since the texts are replaced below while the card goes on painting its real ones.
    QList<ListCellLine> lines = m_block.lines();
    for (ListCellLine& line : lines) {
        shape += QLatin1Char('/');
        for (ListCellPart& part : line.parts) {
            shape += part.name + QLatin1Char(',') + part.style.fontFamily + QString::number(part.style.fontSize)
                + QLatin1Char(',') + QString::number(part.style.fontWeight) + QLatin1Char(';');
            if (part.kind == ListCellPart::Kind::glyph || part.text.isEmpty())
                continue;
            if (part.maxLines > 1) {
                // Such a title cannot be judged by its plain advance, so the real block is
                // measured and the result stays out of the cache.
                if (!weekTextIsPlain(part.text) || !part.runs.isEmpty())
                    return m_block.heightForWidth(inner) + padding;
                // The test compares the whole text with the whole inner width, so it holds for a
                // part that has its line to itself, as the title does.
                const bool wraps = weekMetricsOf(part.style).horizontalAdvance(part.text) > inner;
                shape += wraps ? QLatin1String("2") : QLatin1String("1");
                // The filler must be sure to wrap: at an inner width of 176 it repeats "XXXX " 176
                // / 8 + 4 = 26 times, which is 130 characters. The digit added to the shape keeps
                // one-line and two-line titles apart in the cache.
                part.text = wraps ? QStringLiteral("XXXX ").repeated(inner / 8 + 4) : QStringLiteral("X");
            } else {
                part.text = QStringLiteral("X");
            }
            part.runs.clear();
        }
    }
    // The heights are shared by the cards of all columns and weeks. Inner width and fonts are part
    // of the key, so a resize or another font leads to new entries and old ones need no clearing.
    static QHash<QString, int> heights;
    auto found = heights.find(shape);
    if (found == heights.end())
        found = heights.insert(shape, ListCellBlock(m_block.column(), lines, true).heightForWidth(inner));
    // The cache holds the height of the block alone; the card's own padding is added on the way
    // out.
    return *found + padding;
}

void ServiceOrderWeekCardWidget::paintEvent(QPaintEvent* event)
{
    const ColorTheme& colors = weekColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    QColor fill = colors.surface;
    // A press wins over focus in the fill, while the outline goes on showing the focus.
    if (isDown())
        fill = ColorUtils::withDarkOverlay(fill, Emphasis::low);
    else if (focused)
        fill = colors.focusedBackground();
    // The focus outline is 2 pixels wide and centred on the path, so 1 pixel lies outside it. The
    // inset of 1 keeps that pixel within the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    p.fillPath(path, fill);
    p.setPen(QPen(focused ? colors.focusedBorder() : colors.outlineLight, focused ? 2 : 1));
    p.drawPath(path);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Painted last, so the texts lie on the fill. The dirty rectangle goes along to let the block
    // tell which area needs drawing.
    m_block.paint(p, rect().marginsRemoved(kCardPadding), event->rect(), colors.textHigh);
}

void ServiceOrderWeekCardWidget::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void ServiceOrderWeekCardWidget::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

// ---- Day header

namespace {

// Paints weekday and date of one column and can take the keyboard focus. The view parks the focus
// here while cards are being replaced and when a day has no cards, so the seven headers stay for
// the view's whole life.
class WeekDayHeader : public QWidget {
public:
    WeekDayHeader(int index, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("serviceOrdersWeekDay_%1").arg(index));
        setFocusPolicy(Qt::StrongFocus);
        setMinimumWidth(0);
        // With an ignored width hint a long weekday name cannot widen its column. The headers
        // share the width by stretch alone, as the columns below do, and so stay in line with
        // them.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setDay(const QString& weekday, const QString& date, bool today)
    {
        m_weekday = weekday;
        m_date = date;
        m_today = today;
        setAccessibleName(weekday + QLatin1Char(' ') + date);
        update();
    }
    bool isToday() const { return m_today; }
    const QString& weekday() const { return m_weekday; }
    QSize sizeHint() const override
    {
        // The 16 are the margins of 8 above and below the two lines in paintEvent(); the two have
        // to change together. The width of 80 has no effect under the ignored policy.
        return {80, QFontMetrics(fontOf(true)).height() + QFontMetrics(fontOf(false)).height() + 16};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorTheme& colors = weekColors();
        QPainter p(this);
        const QColor color = m_today ? colors.accent : colors.textMedium;
        p.setPen(color);
        const QRect inner = rect().adjusted(10, 8, -10, -8);
        QFont weekdayFont = fontOf(true);
        p.setFont(weekdayFont);
        const QFontMetrics wm(weekdayFont);
        p.drawText(QRect(inner.left(), inner.top(), inner.width(), wm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   wm.elidedText(m_weekday, Qt::ElideRight, inner.width()));
        QFont dateFont = fontOf(false);
        p.setFont(dateFont);
        const QFontMetrics dm(dateFont);
        p.drawText(QRect(inner.left(), inner.top() + wm.height(), inner.width(), dm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, dm.elidedText(m_date, Qt::ElideRight, inner.width()));
        if (hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(colors.focusedBorder(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        }
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }

private:
    QFont fontOf(bool weekday) const
    {
        const TextTheme& t = ThemeManager::instance().theme().textTheme;
        TextStyle s = weekday ? t.labelLarge : t.bodySmall;
        // Today differs by weight as well as by colour, so it can be told without seeing the
        // accent.
        s = s.withWeight(m_today ? 600 : 500);
        return s.toFont();
    }
    QString m_weekday;
    QString m_date;
    bool m_today = false;
};

QFrame* weekDivider(Qt::Orientation orientation)
{
    auto* line = new QFrame;
    line->setFrameShape(orientation == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    line->setObjectName(QStringLiteral("serviceOrdersWeekDivider"));
    line->setStyleSheet(QString());
    if (orientation == Qt::Vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    // A plain QFrame line is drawn in the WindowText colour, so the divider's colour goes into the
    // palette.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, weekColors().divider);
    line->setPalette(palette);
    return line;
}

} // namespace

// ---- Column: the cards of one day, placed by hand one under the other

class ServiceOrdersWeekColumn : public QScrollArea {
public:
    explicit ServiceOrdersWeekColumn(int index, QWidget* parent = nullptr) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("serviceOrdersWeekColumn_%1").arg(index));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // placeCards() sets the size of the content itself; a resizable widget would be stretched
        // to the viewport.
        setWidgetResizable(false);
        // Focus belongs to the headers and cards. A focusable scroll area would be an extra stop
        // that focusedPosition() does not know.
        setFocusPolicy(Qt::NoFocus);
        m_content = new QWidget;
        m_content->setObjectName(QStringLiteral("serviceOrdersWeekColumnContent"));
        setWidget(m_content);
        viewport()->setAutoFillBackground(false);
        m_content->setAutoFillBackground(false);
        // Scrolling by wheel, bar or animation all end in this signal, so cards get shown in time
        // whichever way the column moves.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showNearView(); });
    }
    QWidget* content() const { return m_content; }
    const QList<ServiceOrderWeekCardWidget*>& cards() const { return m_cards; }
    // Hands the card to the column's content. It has no place until placeCards() runs, on a change
    // of the viewport's width or just before the card is focused.
    void addCard(ServiceOrderWeekCardWidget* card)
    {
        card->setParent(m_content);
        // An explicit hide keeps Qt from showing the card together with its parent, which leaves
        // the choice to showNearView().
        card->hide();
        m_cards.append(card);
    }
    // Every card gets its place; only those near the view are shown (and so polished), the others
    // when the column scrolls to them.
    void placeCards()
    {
        const int width = std::max(1, viewport()->width());
        const int cardWidth = std::max(1, width - 2 * kColumnPadding);
        // Cards 80 and 100 high come to y = 8 and y = 8 + 80 + 8 = 96. The loop ends at y = 204,
        // and the content is 204 - 8 + 8 = 204 high: the last card's end at 196 plus the bottom
        // padding.
        int y = kColumnPadding;
        for (ServiceOrderWeekCardWidget* card : m_cards) {
            const int h = card->heightForWidth(cardWidth);
            card->setGeometry(kColumnPadding, y, cardWidth, h);
            y += h + kCardGap;
        }
        m_content->resize(width, m_cards.isEmpty() ? 0 : y - kCardGap + kColumnPadding);
        m_placedWidth = width;
        showNearView();
    }
    void showNearView()
    {
        // The range reaches one view height beyond the visible part on both sides. Scrolled to 600
        // in a view of 400, cards touching 200 to 1400 are shown. Cards stay shown afterwards, so
        // scrolling back costs nothing.
        const int top = verticalScrollBar()->value() - viewport()->height();
        const int bottom = verticalScrollBar()->value() + 2 * viewport()->height();
        for (ServiceOrderWeekCardWidget* card : m_cards)
            if (card->isHidden() && card->y() + card->height() >= top && card->y() <= bottom)
                card->show();
    }
    // Scrolls so the card shows: at the top, or only as far as needed at the end or the start.
    void reveal(QWidget* card, int how)
    {
        QScrollBar* bar = verticalScrollBar();
        const int top = card->y() - kColumnPadding;
        const int bottom = card->y() + card->height() + kColumnPadding;
        const int view = viewport()->height();
        int value = bar->value();
        // A how of 0 puts the card at the top, as far as the scroll range allows. The other two
        // leave a card that is already in view where it is.
        if (how == 0)
            value = top;
        else if (how == 1) {
            // With a view of 400 at value 0, a card at 450 with height 100 ends at 558 with its
            // padding, so the column scrolls to 158. The top is checked last: a card taller than
            // the view shows its beginning.
            if (bottom > value + view)
                value = bottom - view;
            if (top < value)
                value = top;
        } else {
            // The same two checks the other way round, so for a card taller than the view the end
            // wins.
            if (top < value)
                value = top;
            if (bottom > value + view)
                value = bottom - view;
        }
        scrollTo(value);
    }
    // Scrolls to the value in 100 ms on the app clock; a new target midway goes on from where it is.
    void scrollTo(int value)
    {
        QScrollBar* bar = verticalScrollBar();
        // Clamped first, so a target past the end does not animate on against the end of the bar.
        value = std::clamp(value, bar->minimum(), bar->maximum());
        if (!m_scroll) {
            m_scroll = new ClockTween(kScrollMs, QEasingCurve::Linear, bar->value(), this);
            connect(m_scroll, &ClockTween::valueChanged, this,
                    [this](double v) { verticalScrollBar()->setValue(qRound(v)); });
        }
        // At rest the bar may have been moved by the wheel since the last animation, so the tween
        // is first brought to the bar's real value; otherwise the column would jump back before
        // scrolling.
        if (!m_scroll->isRunning()) {
            if (value == bar->value())
                return;
            m_scroll->jumpTo(bar->value());
        }
        m_scroll->animateTo(value);
    }
    static constexpr int kScrollMs = 100;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        // Card heights depend on the width alone, so a change of height moves nothing. A vertical
        // scroll bar that appears narrows the viewport and does lead to a new placing.
        if (viewport()->width() != m_placedWidth)
            placeCards();
    }

private:
    QWidget* m_content;
    QList<ServiceOrderWeekCardWidget*> m_cards;
    // No real width equals -1, so the first resize places the cards.
    int m_placedWidth = -1;
    ClockTween* m_scroll = nullptr;
};

// The grid's keys: before the focused control and the arrows' default traversal.
class ServiceOrdersWeekView::GridKeys : public KeyChainAttachment {
public:
    GridKeys(QWidget* host, ServiceOrdersWeekView* view) : KeyChainAttachment(host), m_view(view) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // Key-downs and repeats only (the router asks once, on the shortcut probe or the press).
        if (event.type() == QEvent::KeyRelease)
            return KeyResult::ignored;
        // Arrows with a modifier stay free for shortcuts. The keypad modifier is not in the mask,
        // as macOS sets it on ordinary arrow keys too.
        if (event.modifiers() & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
            return KeyResult::ignored;
        // A key the view does not use is passed on, which lets the default traversal carry the
        // focus out of the grid.
        return m_view->onGridKey(event.key()) ? KeyResult::handled : KeyResult::ignored;
    }

private:
    ServiceOrdersWeekView* m_view;
};

// ---- View

ServiceOrdersWeekView::ServiceOrdersWeekView(std::shared_ptr<ServiceOrdersWeekCubit> week,
                                             std::shared_ptr<ServiceOrdersCubit> list,
                                             std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                             ServiceOrdersWeekViewOptions viewOptions, QWidget* parent)
    : QWidget(parent), m_week(std::move(week)), m_list(std::move(list)), m_options(std::move(options)),
      m_viewOptions(std::move(viewOptions)), m_shown(m_week->state())
{
    setObjectName(QStringLiteral("ServiceOrdersWeekView"));
    // The nodes belong to the view and are not rebuilt with the body, so there is a target for the
    // focus in each state of the week.
    for (int i = 0; i < 7; ++i)
        m_dayNodes.append(new FocusNode(this));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(8);
    // Needs the column layout set just above, which it fetches through layout().
    buildHeader();

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("serviceOrdersWeekGrid"));
    auto* gridColumn = new QVBoxLayout(m_grid);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    auto* headers = new QHBoxLayout;
    headers->setContentsMargins(0, 0, 0, 0);
    headers->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        if (i > 0)
            headers->addWidget(weekDivider(Qt::Vertical));
        auto* header = new WeekDayHeader(i, m_grid);
        m_dayNodes[i]->attach(header);
        m_dayHeaders.append(header);
        headers->addWidget(header, 1);
    }
    gridColumn->addLayout(headers);
    gridColumn->addWidget(weekDivider(Qt::Horizontal));
    // Holds the one current body: columns, spinner or error. renderBody() swaps it without
    // touching the headers above.
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    gridColumn->addLayout(m_bodySlot, 1);
    new GridKeys(m_grid, this);
    column->addWidget(m_grid, 1);

    // Buttons and shortcuts share these actions, so both treat the focus alike. Previous and next
    // keep the focused position if there is one; with the focus outside the grid they leave it
    // where it is.
    QPointer<ServiceOrdersWeekView> self = this;
    const auto previous = [self] {
        if (self)
            self->changeWeek(&ServiceOrdersWeekCubit::onPreviousWeekPressed, self->focusedPosition());
    };
    const auto next = [self] {
        if (self)
            self->changeWeek(&ServiceOrdersWeekCubit::onNextWeekPressed, self->focusedPosition());
    };
    // Moves to today's first card wherever the focus was. Qt counts Monday as 1, so Thursday gives
    // 4 - 1 = 3, the fourth column of a week that starts on Monday.
    const auto thisWeek = [self] {
        if (self)
            self->changeWeek(&ServiceOrdersWeekCubit::onTodayPressed,
                             Position{self->m_week->today().dayOfWeek() - 1, 0});
    };
    m_previous->setOnPressed(previous);
    m_next->setOnPressed(next);
    m_today->setOnPressed(thisWeek);
    GlobalCallbackShortcuts::attach(this,
                                    {ShortcutsHelper::custom(Qt::Key_Left, true).bind(previous),
                                     ShortcutsHelper::custom(Qt::Key_Right, true).bind(next),
                                     ShortcutsHelper::custom(Qt::Key_T, true).bind(thisWeek),
                                     ShortcutsHelper::defined().createNew.bind([self] {
                                         if (self && self->m_viewOptions.onCreateNew) {
                                             // Copied for the call, as the callback may replace
                                             // the view options or close the view while it runs.
                                             auto create = self->m_viewOptions.onCreateNew;
                                             create();
                                         }
                                     })});

    connect(m_week.get(), &CubitBase::changed, this, &ServiceOrdersWeekView::onWeekChanged);
    // The list cubit changes for many reasons, but only its query is shown here; comparing it with
    // the query last drawn spares the header a rebuild.
    connect(m_list.get(), &CubitBase::changed, this, [this] {
        if (m_list->state().query != m_shownQuery)
            renderHeaderTexts();
    });
    // Cards take their status colour when they are built, so new options need new cards. An error
    // or a spinner has no use for them and stays.
    connect(m_options.get(), &CubitBase::changed, this, [this] {
        // The status colours may have come.
        if (m_shown.serviceOrders.isComplete())
            renderBody();
    });
    renderHeaderTexts();
    renderDayHeaders();
    renderBody();
}

ServiceOrdersWeekView::~ServiceOrdersWeekView() = default;

GlobalButton* ServiceOrdersWeekView::createNewButton() const { return m_createNew; }
ServiceOrdersFilterButtonWidget* ServiceOrdersWeekView::filterButton() const { return m_filterButton; }
GlobalElidedLabel* ServiceOrdersWeekView::searchLabel() const { return m_search; }
GlobalButton* ServiceOrdersWeekView::clearSearchButton() const { return m_clearSearch; }
QLabel* ServiceOrdersWeekView::truncationLabel() const { return m_truncation; }
QLabel* ServiceOrdersWeekView::emptyLabel() const { return m_empty; }

void ServiceOrdersWeekView::buildHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_buttonsRow = new QHBoxLayout;
    m_buttonsRow->setContentsMargins(0, 0, 0, 0);
    m_buttonsRow->setSpacing(12);
    // The stretch pushes the week buttons to the right. The filter button is later inserted in
    // front of it, at index 0, and so stands at the left end.
    m_buttonsRow->addStretch(1);
    ButtonOptions previous;
    previous.symbol = kChevronLeft;
    previous.shortcut = ShortcutsHelper::custom(Qt::Key_Left, true);
    m_previous = new GlobalButton(GlobalButtonKind::secondary, l.serviceOrdersWeekPrevious(), {}, previous);
    m_previous->setObjectName(QStringLiteral("serviceOrdersWeekPrevious"));
    ButtonOptions today;
    today.shortcut = ShortcutsHelper::custom(Qt::Key_T, true);
    m_today = new GlobalButton(GlobalButtonKind::secondary, l.today(), {}, today);
    m_today->setObjectName(QStringLiteral("serviceOrdersWeekToday"));
    ButtonOptions next;
    next.symbol = kChevronRight;
    next.shortcut = ShortcutsHelper::custom(Qt::Key_Right, true);
    m_next = new GlobalButton(GlobalButtonKind::secondary, l.serviceOrdersWeekNext(), {}, next);
    m_next->setObjectName(QStringLiteral("serviceOrdersWeekNext"));
    for (GlobalButton* b : {m_previous, m_today, m_next}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_buttonsRow->addWidget(b);
    }
    column->addLayout(m_buttonsRow);

    m_textsLine = new QWidget;
    m_textsLine->setObjectName(QStringLiteral("serviceOrdersWeekTexts"));
    auto* flow = new FlowLayout(m_textsLine, 16, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    m_title =
        styledLabel(QString(), [](const TextTheme& t, const ColorTheme&) { return t.titleMedium.withWeight(600); });
    m_title->setObjectName(QStringLiteral("serviceOrdersWeekTitle"));
    flow->addWidget(m_title);
    m_noEstimate = styledLabel(l.serviceOrdersWeekNoEstimate(), [](const TextTheme& t, const ColorTheme& c) {
        return t.bodySmall.withColor(c.textMedium);
    });
    m_noEstimate->setObjectName(QStringLiteral("serviceOrdersWeekNoEstimate"));
    flow->addWidget(m_noEstimate);
    column->addWidget(m_textsLine);
    // Comes last because it ends in renderHeaderTexts(), which needs the texts line, the title and
    // the estimate note. It also adds the filter and create buttons the options ask for.
    setViewOptions(m_viewOptions);
}

// Can be called again at any time: a button is created or deleted only when its option has turned
// on or off. The buttons look up their callback in m_viewOptions at the press, so a replaced
// callback works with the button already there.
void ServiceOrdersWeekView::setViewOptions(ServiceOrdersWeekViewOptions viewOptions)
{
    m_viewOptions = std::move(viewOptions);
    QPointer<ServiceOrdersWeekView> self = this;
    if (m_viewOptions.showFilterButton && !m_filterButton) {
        m_filterButton = new ServiceOrdersFilterButtonWidget(m_list, [self](QWidget* context) {
            if (self && self->m_viewOptions.onFilterPressed) {
                auto pressed = self->m_viewOptions.onFilterPressed;
                pressed(context);
            }
        });
        m_filterButton->setObjectName(QStringLiteral("serviceOrdersWeekFilter"));
        m_buttonsRow->insertWidget(0, m_filterButton);
    } else if (!m_viewOptions.showFilterButton && m_filterButton) {
        delete m_filterButton;
    }
    if (m_viewOptions.onCreateNew && !m_createNew) {
        ButtonOptions o;
        o.shortcut = ShortcutsHelper::defined().createNew;
        m_createNew = new GlobalButton(
            GlobalButtonKind::primary, AppLocalizations::current().createNew(),
            [self] {
                if (self && self->m_viewOptions.onCreateNew) {
                    auto create = self->m_viewOptions.onCreateNew;
                    create();
                }
            },
            o);
        m_createNew->setObjectName(QStringLiteral("createNew"));
        m_createNew->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_buttonsRow->addWidget(m_createNew);
    } else if (!m_viewOptions.onCreateNew && m_createNew) {
        delete m_createNew;
    }
    // The truncation text depends on whether the filter button is shown, so new options can change
    // the header even when the week is the same.
    if (m_title)
        renderHeaderTexts();
}

void ServiceOrdersWeekView::renderHeaderTexts()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrdersWeekState& s = m_shown;
    // Noon is used because midnight does not exist on some days in zones that change their clocks
    // then.
    m_title->setText(l.serviceOrdersWeekTitle(s.weekStart.weekNumber(),
                                              formatDate(QDateTime(s.weekStart, QTime(12, 0))),
                                              formatDate(QDateTime(s.weekEnd(), QTime(12, 0)))));
    auto* flow = static_cast<FlowLayout*>(m_textsLine->layout());
    // The flow is emptied and filled again to keep the order fixed whichever parts are shown.
    // Deleting a layout item leaves its widget alive, so the title and the estimate note can be
    // added again.
    while (QLayoutItem* item = flow->takeAt(0))
        delete item;
    flow->addWidget(m_title);
    m_shownQuery = m_list->state().query;
    // Nothing resets these pointers after the delete, so they have to be of a kind that clears
    // itself, like QPointer. With plain pointers an empty query would leave them dangling for the
    // next round.
    delete m_search;
    delete m_clearSearch;
    if (!m_shownQuery.isEmpty()) {
        m_search =
            new GlobalElidedLabel(l.serviceOrdersWeekSearch(m_shownQuery), [](const TextTheme& t, const ColorTheme& c) {
                return t.bodyMedium.withColor(c.textHigh);
            });
        m_search->setObjectName(QStringLiteral("serviceOrdersWeekSearch"));
        m_search->setMaximumWidth(360);
        QPointer<ServiceOrdersWeekView> self = this;
        ButtonOptions o;
        o.compact = true;
        m_clearSearch = new GlobalButton(
            GlobalButtonKind::text, l.serviceOrdersWeekClearSearch(),
            [self] {
                if (self)
                    spawn(self->m_list->onQuerySubmitted(QString()), kWeekViewLog);
            },
            o);
        m_clearSearch->setObjectName(QStringLiteral("serviceOrdersWeekClearSearch"));
        flow->addWidget(m_search);
        flow->addWidget(m_clearSearch);
    }
    flow->addWidget(m_noEstimate);
    delete m_truncationBox;
    if (s.isTruncated()) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("serviceOrdersWeekTruncatedBox"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new SymbolIconView(kWarningGlyph, 16, weekAmber()));
        // The wording follows the filter button: with it on the page the user has a filter at
        // hand, without it the text speaks of the list instead.
        const QString text = m_viewOptions.showFilterButton
            ? l.serviceOrdersWeekTruncated(s.shownCount(), s.totalCount)
            : l.serviceOrdersWeekTruncatedInList(s.shownCount(), s.totalCount);
        m_truncation = styledLabel(text, [](const TextTheme& t, const ColorTheme&) {
            return t.bodySmall.withColor(weekAmber()).withWeight(500);
        });
        m_truncation->setObjectName(QStringLiteral("serviceOrdersWeekTruncated"));
        row->addWidget(m_truncation);
        m_truncationBox = box;
        flow->addWidget(box);
    }
}

void ServiceOrdersWeekView::renderDayHeaders()
{
    const QString locale = AppLocalizations::current().localeName();
    const QDate today = m_week->today();
    // The loop reads indices 0 to 6, so the state must give seven dates, in the order of the
    // columns.
    const QList<QDate> days = m_shown.days();
    for (int i = 0; i < 7; ++i)
        static_cast<WeekDayHeader*>(m_dayHeaders[i])
            ->setDay(weekdayText(days[i], locale), shortDateText(days[i], locale), days[i] == today);
}

QString ServiceOrdersWeekView::weekdayText(const QDate& day, const QString& locale)
{
    return formatDatePattern(QDateTime(day, QTime(12, 0), Qt::UTC), QStringLiteral("EEEE"), locale);
}

QString ServiceOrdersWeekView::shortDateText(const QDate& day, const QString& locale)
{
    // The skeleton names the fields and the locale decides their order: British English gives day
    // before month, American English month before day. The given fallback is used only if ICU has
    // no answer.
    return weekFormatIcuPattern(day, weekSkeletonPattern(locale, "MMMd", QStringLiteral("d MMM")), locale);
}

QList<QList<ServiceOrder>> ServiceOrdersWeekView::columnsOf(const ServiceOrdersWeekState& state, const QTimeZone& zone)
{
    // There are seven lists even when nothing was read, so callers can index by day without a
    // check.
    QList<QList<ServiceOrder>> columns(7);
    if (!state.serviceOrders.data)
        return columns;
    for (const ServiceOrder& c : *state.serviceOrders.data) {
        if (!c.readyAtEstimate)
            continue;
        // The day is taken in the given zone, not in UTC. An estimate on Sunday at 23:30 UTC is
        // Monday 01:30 in a zone two hours ahead, so it belongs to the first column of the week
        // starting that Monday.
        const QDate day = zonedDay(c.readyAtEstimate->toUtc().toQDateTime(), zone).date();
        const qint64 index = state.weekStart.daysTo(day);
        // Orders of other days do occur, since a new week is first published with the orders of
        // the last one. Dropping them also keeps the index within the seven lists.
        if (index < 0 || index > 6)
            continue;
        columns[index].append(c);
    }
    // By estimate, then by service number. The numbers are compared as text, so "10" comes before
    // "9"; orders equal in both keep the order in which they were read.
    for (QList<ServiceOrder>& list : columns)
        std::stable_sort(list.begin(), list.end(), [](const ServiceOrder& a, const ServiceOrder& b) {
            const QDateTime ea = a.readyAtEstimate->toUtc().toQDateTime();
            const QDateTime eb = b.readyAtEstimate->toUtc().toQDateTime();
            if (ea != eb)
                return ea < eb;
            return a.serviceNumber < b.serviceNumber;
        });
    return columns;
}

void ServiceOrdersWeekView::onWeekChanged()
{
    // The former state is kept for the comparisons below, which decide what has to be drawn again.
    const ServiceOrdersWeekState previous = std::exchange(m_shown, m_week->state());
    const ServiceOrdersWeekState& now = m_shown;
    if (now.serviceOrders.isInProgress()) {
        // A position set by changeWeek() has priority; otherwise, as on a refresh, the present
        // focus is noted now, while the cards still exist to be found.
        if (!m_pending)
            m_pending = focusedPosition();
        // The cards go: the focus waits on the day's header rather than wander off.
        if (m_pending && focusedPosition())
            m_dayNodes[m_pending->dayIndex]->requestFocus();
    } else if (now.serviceOrders.isError()) {
        // After a failed read there is no card to return to, and a position kept here would pull
        // the focus away on some later success.
        m_pending.reset();
    }
    renderHeaderTexts();
    if (previous.weekStart != now.weekStart)
        renderDayHeaders();
    // Equal orders in the same week keep their cards, and with them the scroll positions and the
    // focus.
    if (!(previous.serviceOrders == now.serviceOrders) || previous.weekStart != now.weekStart)
        renderBody();
    if (now.serviceOrders.isComplete() && previous.weekStart != now.weekStart && m_pending) {
        // The new week is published with the last read's cases before its own read: its columns
        // are empty, so the position comes to its day's header while the week is read.
        const Position position = *m_pending;
        // A pending position of day 2, row 4 becomes the header of day 2. If the read then starts,
        // focusedPosition() notes day 2, row -1, and that is what comes back after it, not row 4.
        m_pending.reset();
        focusPosition({position.dayIndex, -1}, Scroll::top);
    }
    if (now.serviceOrders.isComplete()) {
        QPointer<ServiceOrdersWeekView> self = this;
        // Waits for the next turn of the event loop, when the body has been rebuilt. Several of
        // these calls may be queued; the first takes m_pending and the others find nothing to
        // restore.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->afterCompleteFrame();
        });
    }
}

void ServiceOrdersWeekView::afterCompleteFrame()
{
    // Focus nodes outlive the cards so that a rebuild can reuse them. Here, with the orders known,
    // the nodes of orders that are no longer in the week are dropped; without this the map would
    // grow with each week visited.
    QSet<QString> present;
    for (const QList<ServiceOrder>& day : m_columns)
        for (const ServiceOrder& c : day)
            present.insert(c.serviceOrderUid);
    for (auto it = m_cardNodes.begin(); it != m_cardNodes.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        // The node is detached before it goes, and its deletion is left to the event loop in case
        // it is still in use in this turn.
        it.value()->attach(nullptr);
        it.value()->deleteLater();
        // erase() returns the next entry, so this branch must not advance the iterator itself.
        it = m_cardNodes.erase(it);
    }
    if (m_pending) {
        const Position position = *m_pending;
        m_pending.reset();
        focusPosition(position, Scroll::top);
    }
}

// Returns the same node for an order across rebuilds and creates it on first use. Two cards with
// one uid would share a node, so an order should occur once in a week.
FocusNode* ServiceOrdersWeekView::cardNode(const QString& uid)
{
    auto found = m_cardNodes.find(uid);
    if (found == m_cardNodes.end())
        found = m_cardNodes.insert(uid, new FocusNode(this));
    return *found;
}

void ServiceOrdersWeekView::renderBody()
{
    const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());
    // Deleting a focused widget would let Qt pass the focus to some other control. It goes to the
    // header of the same day first, or to the first day when it sits on something without a
    // position, such as the retry button.
    if (hadFocus)
        m_dayNodes[focusedPosition() ? focusedPosition()->dayIndex : 0]->requestFocus();
    delete m_body;
    // The column pointers died with the body and have to go before focusedPosition() or cardsOf()
    // is called again.
    m_columnViews.clear();
    m_columns = QList<QList<ServiceOrder>>(7);
    const AsyncData<QList<ServiceOrder>, QString>& read = m_shown.serviceOrders;
    if (read.isError()) {
        const AppLocalizations& l = AppLocalizations::current();
        const QString message = read.error && !read.error->isEmpty() ? *read.error : l.somethingWentWrong();
        // The error widget holds the cubit weakly and locks it for the press only, so a visible
        // error does not keep the cubit alive.
        std::weak_ptr<ServiceOrdersWeekCubit> week = m_week;
        auto* error = GlobalErrorWidget::retry(
            [week] {
                if (auto held = week.lock())
                    spawn(held->onRetried(), kWeekViewLog);
            },
            message);
        error->setObjectName(QStringLiteral("serviceOrdersWeekError"));
        m_body = error;
        m_bodyState = error;
        m_bodySlot->addWidget(error, 1);
        return;
    }
    // Covers a read that has not begun as well as one in progress. A refresh of the same week
    // therefore replaces its cards by the spinner too.
    if (!read.isComplete()) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("serviceOrdersWeekLoading"));
        auto* c = new QVBoxLayout(box);
        c->addStretch(1);
        c->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        c->addStretch(1);
        m_body = box;
        m_bodyState = box;
        m_bodySlot->addWidget(box, 1);
        return;
    }
    m_bodyState = nullptr;
    buildColumns();
}

namespace {

// The columns side by side; the empty week's text lies over them and lets clicks through.
class WeekColumnsBox : public QWidget {
public:
    using QWidget::QWidget;
    // Lies outside the layout, so the resize below has to place it. It stays null in a week that
    // has orders.
    QLabel* overlay = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (overlay)
            overlay->setGeometry(rect().adjusted(20, 0, -20, 0));
    }
};

} // namespace

void ServiceOrdersWeekView::buildColumns()
{
    m_columns = columnsOf(m_shown, m_week->zone());
    auto* box = new WeekColumnsBox;
    box->setObjectName(QStringLiteral("serviceOrdersWeekColumns"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const ServiceOrdersOptionsState& options = m_options->state();
    // Taken once for all cards, so that two orders with the same estimate cannot differ in urgency
    // within one drawing.
    const QDateTime now = appClock().now();
    const QTimeZone& zone = m_week->zone();
    QPointer<ServiceOrdersWeekView> self = this;
    bool allEmpty = true;
    for (int i = 0; i < 7; ++i) {
        if (i > 0)
            row->addWidget(weekDivider(Qt::Vertical));
        auto* column = new ServiceOrdersWeekColumn(i);
        for (const ServiceOrder& c : m_columns[i]) {
            std::optional<QColor> color;
            // An unknown status leaves the colour empty, and the card then uses its neutral chip.
            if (const auto status = options.serviceStatusFor(c.serviceStatusUid))
                color = status->displayColor();
            auto* card = new ServiceOrderWeekCardWidget(c, color, cardNode(c.serviceOrderUid), now, zone);
            // The order is captured by value: m_columns may have been refilled by the time of the
            // click, and a reference into it would be dead.
            connect(card, &QAbstractButton::clicked, this, [self, c] {
                if (self)
                    self->openCase(c);
            });
            column->addCard(card);
        }
        allEmpty = allEmpty && m_columns[i].isEmpty();
        m_columnViews.append(column);
        row->addWidget(column, 1);
    }
    if (allEmpty) {
        m_empty = styledLabel(
            AppLocalizations::current().serviceOrdersWeekEmpty(m_shown.weekStart.weekNumber()),
            [](const TextTheme& t, const ColorTheme& c) { return t.bodyLarge.withColor(c.textMedium); }, true, box);
        m_empty->setObjectName(QStringLiteral("serviceOrdersWeekEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The box has to know the label to keep it as wide and high as itself. As a child of the
        // box it is deleted with the body.
        box->overlay = m_empty;
    }
    m_body = box;
    m_bodySlot->addWidget(box, 1);
    if (m_empty)
        m_empty->raise();
    // Sent once the columns are in place in the body. The cards get their positions on the
    // column's resize, which may still be to come, so listeners should not count on card geometry.
    Q_EMIT columnsShown();
}

// Finds the focus by looking at the real focus widget, so there is no stored position that could
// fall out of step. Empty means that the focus is outside the headers and cards.
std::optional<ServiceOrdersWeekView::Position> ServiceOrdersWeekView::focusedPosition() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return std::nullopt;
    for (int day = 0; day < 7; ++day) {
        if (m_dayHeaders[day] == focus)
            return Position{day, -1};
        // While the week loads or shows an error there are no columns, yet a focused header still
        // has a position.
        if (day < m_columnViews.size()) {
            const QList<ServiceOrderWeekCardWidget*>& cards = m_columnViews[day]->cards();
            for (int row = 0; row < cards.size(); ++row)
                if (cards[row] == focus || cards[row]->isAncestorOf(focus))
                    return Position{day, row};
        }
    }
    return std::nullopt;
}

// An index outside the week gives null.
QWidget* ServiceOrdersWeekView::dayHeader(int dayIndex) const { return m_dayHeaders.value(dayIndex); }

QList<ServiceOrderWeekCardWidget*> ServiceOrdersWeekView::cardsOf(int dayIndex) const
{
    if (dayIndex < 0 || dayIndex >= m_columnViews.size())
        return {};
    return m_columnViews[dayIndex]->cards();
}

QScrollArea* ServiceOrdersWeekView::columnScrollArea(int dayIndex) const { return m_columnViews.value(dayIndex); }

void ServiceOrdersWeekView::focusGrid()
{
    if (m_dayNodes.isEmpty())
        return;
    const QDate today = m_week->today();
    const QDate start = m_week->state().weekStart;
    // With a week starting on Monday and today a Thursday this is 3. When today lies in another
    // week, or the start is not valid, the first day gets the focus.
    const qint64 day = start.isValid() ? start.daysTo(today) : -1;
    focusPosition(Position{day >= 0 && day < 7 ? int(day) : 0, -1}, Scroll::top);
}

void ServiceOrdersWeekView::focusPosition(Position position, Scroll scroll)
{
    const int day = std::clamp(position.dayIndex, 0, 6);
    const QList<ServiceOrderWeekCardWidget*> cards = cardsOf(day);
    // Row -1 asks for the header; a day without cards falls back to it as well. The column scrolls
    // to its start, if there is one: during a read m_columnViews is empty and value() gives null.
    if (position.row == -1 || cards.isEmpty()) {
        m_dayNodes[day]->requestFocus();
        if (ServiceOrdersWeekColumn* column = m_columnViews.value(day))
            column->scrollTo(0);
        return;
    }
    // A row beyond the day's end becomes its last card: row 5 in a day of three cards gives index
    // 2. Going on from there starts at row 2, since the former row is not remembered.
    ServiceOrderWeekCardWidget* card = cards[std::min(std::max(position.row, 0), int(cards.size()) - 1)];
    // The order of these steps matters. The card may have no place yet or be hidden far down the
    // column: placing gives reveal() its position, and a hidden widget could not take the focus.
    m_columnViews[day]->placeCards();
    card->show();
    card->setFocus(Qt::OtherFocusReason);
    m_columnViews[day]->reveal(card, scroll == Scroll::top ? 0 : scroll == Scroll::end ? 1 : 2);
}

bool ServiceOrdersWeekView::onGridKey(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // With the focus elsewhere the key is not for the grid and keeps its usual effect.
    const std::optional<Position> at = focusedPosition();
    if (!at)
        return false;
    switch (key) {
    case Qt::Key_Right:
        // From the last day the focus runs on into the first day of the next week, with the row
        // passed along; between days it stays within the week.
        if (at->dayIndex == 6)
            changeWeek(&ServiceOrdersWeekCubit::onNextWeekPressed, Position{0, at->row});
        else
            focusPosition({at->dayIndex + 1, at->row}, Scroll::top);
        return true;
    case Qt::Key_Left:
        // The mirror case: left from the first day leads to the last day of the week before.
        if (at->dayIndex == 0)
            changeWeek(&ServiceOrdersWeekCubit::onPreviousWeekPressed, Position{6, at->row});
        else
            focusPosition({at->dayIndex - 1, at->row}, Scroll::top);
        return true;
    case Qt::Key_Down:
        // From the header, row -1, this leads to the first card. On the last card, and on the
        // header of an empty day where -1 < -1 fails, nothing moves, yet the key counts as used so
        // that the focus does not slip out of the grid.
        if (at->row < int(cardsOf(at->dayIndex).size()) - 1)
            focusPosition({at->dayIndex, at->row + 1}, Scroll::end);
        return true;
    case Qt::Key_Up:
        // Up on a header is left to the default traversal, which is the way out of the grid
        // towards the controls above. From the first card, row 0 - 1 gives the header.
        if (at->row == -1)
            return false;
        focusPosition({at->dayIndex, at->row - 1}, Scroll::start);
        return true;
    default:
        return false;
    }
}

// Runs one of the week cubit's operations and sees to the focus. If the week changes,
// onWeekChanged() deals with m_pending; if it stays the same, the end of the coroutine does.
void ServiceOrdersWeekView::changeWeek(QCoro::Task<void> (ServiceOrdersWeekCubit::*operation)(),
                                       std::optional<Position> pending)
{
    const QDate before = m_week->state().weekStart;
    if (pending) {
        m_pending = pending;
        // The focus moves to the header before the operation starts, since the cards may be
        // deleted as soon as the cubit publishes a new state.
        m_dayNodes[std::clamp(pending->dayIndex, 0, 6)]->requestFocus();
    }
    QPointer<ServiceOrdersWeekView> self = this;
    std::shared_ptr<ServiceOrdersWeekCubit> week = m_week;
    // The coroutine takes all it needs as parameters, which are copied into its frame. Captures
    // would live in the lambda object, which is gone when this method returns while the coroutine
    // may still be waiting.
    auto run = [](QPointer<ServiceOrdersWeekView> self, std::shared_ptr<ServiceOrdersWeekCubit> week,
                  QCoro::Task<void> (ServiceOrdersWeekCubit::*operation)(), QDate before) -> QCoro::Task<void> {
        auto change = ((*week).*operation)();
        co_await std::move(change);
        // A different start means that the new week's state has already handled the pending
        // position. The same start is the case of pressing today in the current week, where the
        // focus still waits on the header.
        if (!self || week->state().weekStart != before)
            co_return;
        // This week was shown already: nothing was read, so the focus goes now.
        if (self->m_pending) {
            const Position position = *self->m_pending;
            self->m_pending.reset();
            self->focusPosition(position, Scroll::top);
        }
    };
    auto task = run(self, week, operation, before);
    spawn(std::move(task), kWeekViewLog);
}

void ServiceOrdersWeekView::openCase(const ServiceOrder& serviceOrder)
{
    QPointer<ServiceOrdersWeekView> self = this;
    auto run = [](QPointer<ServiceOrdersWeekView> self, ServiceOrder serviceOrder) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Held weakly, as the opened order may stay on screen for long and should not keep the
        // cubits alive.
        std::weak_ptr<ServiceOrdersWeekCubit> week = self->m_week;
        std::weak_ptr<ServiceOrdersCubit> list = self->m_list;
        auto opening = onOpenServiceOrderFromList(self, std::move(serviceOrder));
        const std::optional<ListSearchPageLayoutModalResult> result = co_await std::move(opening);
        // Closed without a change, or without a result, the order leaves week and list as they are
        // and nothing is read.
        if (!result || !result->changed)
            co_return;
        // The view is not asked for again: the reads go ahead even if it has closed, as long as
        // both cubits still live. The locks hold them until both reads are over.
        auto heldWeek = week.lock();
        auto heldList = list.lock();
        if (!heldWeek || !heldList)
            co_return;
        // Both read at once; the press is over when both are.
        auto weekRead = heldWeek->onRefreshed();
        auto listRead = heldList->onRefreshCurrentPage();
        co_await std::move(weekRead);
        co_await std::move(listRead);
    };
    auto task = run(self, serviceOrder);
    spawn(std::move(task), kWeekViewLog);
}

} // namespace tallyra
