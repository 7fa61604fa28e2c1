/*
 * Draws a timeline row as one painted widget and builds the small visibility, store and delivery
 * views from child widgets. For a row, build() turns the inputs into stored texts, glyphs and
 * colours, and paintEvent lays them out from both ends, leaving the middle to the summary. build()
 * therefore has to run after each change of the inputs, which the constructor and setInputs see
 * to. A click, Enter or an accessible press runs the same open action, and the row is registered
 * by its key with the case's focus object so that it can be found there.
 */
#include "service/service_order_case/timeline/service_order_case_timeline_row.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/timeline/service_order_case_log_rules.h"
#include "widgets/copy_views.h"
#include "widgets/elided_label.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

constexpr char32_t kCaseRowStorefront = 0xEA12;
constexpr char32_t kCaseRowWorkshop = 0xF10B;
const QColor kCaseRowPurple = stateChipColors(StateTone::violet).text;

SymbolIconView* caseRowGlyph(const ServiceOrderCaseGlyph& glyph, int size, const QColor& color)
{
    auto* icon = new SymbolIconView(glyph.codePoint, size, color);
    icon->setRounded(glyph.rounded);
    return icon;
}

QLabel* caseRowText(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    // Without this QLabel guesses the format, and a text that holds tags would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, ThemeManager::instance().theme().textTheme.bodyMedium.withColor(color));
    return label;
}

} // namespace

ServiceOrderCaseVisibilityIconWidget::ServiceOrderCaseVisibilityIconWidget(VisibilityENUM visibility, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseVisibilityIcon"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caseRowGlyph(serviceOrderCaseVisibilityGlyph(visibility), 16,
                                serviceOrderCaseVisibilityIconColor(ThemeManager::instance().palette(), visibility)));
    // The icon has no text beside it, so the tooltip and the accessible name carry its meaning.
    const QString name = serviceOrderCaseVisibilityLabel(visibility);
    setToolTip(name);
    setAccessibleName(name);
    setFixedSize(16, 16);
}

ServiceOrderCaseVisibilityChipWidget::ServiceOrderCaseVisibilityChipWidget(VisibilityENUM visibility, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseVisibilityChip"));
    const ServiceOrderCaseChipColors colors = serviceOrderCaseVisibilityChipColors(visibility);
    auto* inner = new QWidget;
    auto* innerRow = new QHBoxLayout(inner);
    innerRow->setContentsMargins(0, 0, 0, 0);
    innerRow->setSpacing(4);
    innerRow->addWidget(caseRowGlyph(serviceOrderCaseVisibilityGlyph(visibility), 16, colors.text));
    innerRow->addWidget(caseRowText(serviceOrderCaseVisibilityLabel(visibility), colors.text));
    auto* chip = new GlobalChipWidget(GlobalChipOptions{true, colors.fill, colors.fill, colors.text}, inner);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chip);
    // Maximum keeps the chip from being stretched wider than its content in a wide layout.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QWidget* serviceOrderCaseWrittenAtStore(const ServiceOrderCaseEntryFacts& facts, const QColor& color)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ServiceOrderCaseWrittenAtStore"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(new SymbolIconView(facts.writtenAtWorkshop ? kCaseRowWorkshop : kCaseRowStorefront, 16, color), 0,
                   Qt::AlignVCenter);
    auto* name =
        new GlobalElidedLabel(facts.storeName, ThemeManager::instance().theme().textTheme.bodyMedium.withColor(color));
    row->addWidget(name, 1, Qt::AlignVCenter);
    // The limit covers the icon, the gap and the name together. The name has the stretch, so it is
    // the part that is cut when the store's name is long.
    box->setMaximumWidth(int(180 * AppSizesScaler::instance().factor()));
    return box;
}

ServiceOrderCaseDeliveryChipWidget::ServiceOrderCaseDeliveryChipWidget(const QList<Notification>& messages,
                                                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseDeliveryChip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // One icon per channel, in the order of first use: messages by SMS, e-mail and SMS again give
    // two icons, SMS first. The chip after them gives one reading for all the messages.
    QList<MessageTypeENUM> channels;
    for (const Notification& message : messages)
        if (!channels.contains(message.messageType))
            channels.append(message.messageType);
    const QColor muted = ThemeManager::instance().palette().textMedium;
    for (MessageTypeENUM channel : channels) {
        row->addWidget(caseRowGlyph(serviceOrderCaseChannelGlyph(channel), 16, muted), 0, Qt::AlignVCenter);
        row->addSpacing(4);
    }
    const ServiceOrderCaseDeliveryReading reading = serviceOrderCaseDeliveryReading(messages);
    m_chip = new GlobalNotificationStateChipWidget(
        reading.state, reading.text.isEmpty() ? std::nullopt : std::optional<QString>(reading.text));
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

namespace {

// Read from the theme at each call, so a later paint follows a changed theme. The same font is
// used for the size hint and for drawing, which keeps the row high enough for its text.
QFont caseRowFont(int weight = 400)
{
    QFont f = ThemeManager::instance().theme().textTheme.bodyMedium.toFont();
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont caseRowGlyphFont(int size, bool rounded) { return symbolIconFont(size, rounded).value_or(QFont()); }

void caseRowDrawGlyph(QPainter& p, const QRectF& box, char32_t glyph, bool rounded, int size, const QColor& color)
{
    // Without a glyph or the symbol font nothing is drawn; an ordinary font would show a wrong
    // sign or an empty box for the code point.
    if (!glyph || !symbolIconFont(size, rounded))
        return;
    p.setFont(caseRowGlyphFont(size, rounded));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
}

// The badge's size is also the least content height in sizeHint(), so changing it changes the
// height of the rows.
constexpr int kCaseRowBadge = 26;
constexpr int kCaseRowChipHeight = 20;

} // namespace

ServiceOrderCaseTimelineRowWidget::ServiceOrderCaseTimelineRowWidget(Inputs inputs, std::function<void()> onOpened,
                                                                     QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_onOpened(std::move(onOpened))
{
    setObjectName(QStringLiteral("ServiceOrderCaseTimelineRow"));
    // An item of the log to a reader, named by its time and summary; a press opens it as a click does.
    setAccessibleAs(this,
                    {.role = QAccessible::ListItem,
                     .press =
                         [this] {
                             if (m_onOpened) {
                                 // The action is copied before the call because it may replace the
                                 // inputs or delete this row, and with it m_onOpened. The key and
                                 // mouse handlers do the same and touch no member after the call.
                                 auto open = m_onOpened;
                                 open();
                             }
                         },
                     .leaf = true});
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    build();
}

// Unregisters the row so that the focus object does not keep a pointer to a deleted widget.
ServiceOrderCaseTimelineRowWidget::~ServiceOrderCaseTimelineRowWidget()
{
    if (m_caseFocus)
        m_caseFocus->unregisterEntry(key(), this);
}

// Moves the row from one focus object to another. Null only takes it out of the old one, and the
// same object again changes nothing.
void ServiceOrderCaseTimelineRowWidget::registerWith(ServiceOrderCaseFocus* focus)
{
    if (m_caseFocus == focus)
        return;
    if (m_caseFocus)
        m_caseFocus->unregisterEntry(key(), this);
    m_caseFocus = focus;
    if (focus)
        focus->registerEntry(key(), this);
}

void ServiceOrderCaseTimelineRowWidget::setDividerAbove(bool divider)
{
    if (divider == m_dividerAbove)
        return;
    m_dividerAbove = divider;
    update();
}

void ServiceOrderCaseTimelineRowWidget::setInputs(Inputs inputs)
{
    if (inputs == m_inputs)
        return;
    // The key is derived from the inputs, so the old one has to be taken before they are replaced.
    // A changed key is registered anew; otherwise the row would still be found under the old key
    // and not under the new one.
    const QString oldKey = key();
    m_inputs = std::move(inputs);
    if (m_caseFocus && oldKey != key()) {
        m_caseFocus->unregisterEntry(oldKey, this);
        m_caseFocus->registerEntry(key(), this);
    }
    build();
}

QString ServiceOrderCaseTimelineRowWidget::summaryText() const
{
    return serviceOrderCaseRowSummary(m_inputs.row, m_inputs.statusName, m_inputs.facts).text();
}

// Stores what paintEvent needs apart from the summary, which is worked out again at each paint. It
// runs again on the same widget, so each value is set or cleared here and nothing stays from the
// earlier inputs.
void ServiceOrderCaseTimelineRowWidget::build()
{
    const ServiceOrderCaseTimelineRow& row = m_inputs.row;
    const std::optional<ServiceEvent>& event = row.event;
    m_person = serviceOrderCaseRowIsWrittenByPerson(row);
    // An invalid zone falls back to the computer's own. An entry of 22:30 UTC shows as 23:30 in a
    // zone one hour ahead.
    const QDateTime at =
        row.time().toQDateTime().toTimeZone(m_inputs.zone.isValid() ? m_inputs.zone : QTimeZone::systemTimeZone());
    m_time = at.toString(QStringLiteral("HH:mm"));
    // True only with an event, which lets paintEvent read the event's visibility without a further
    // check.
    m_showsVisibility = event && event->eventType != ServiceEventTypeENUM::storeMessage;
    const QString name = event ? event->tenantUserDisplayName.trimmed() : QString();
    m_badgeInitials.reset();
    m_badgeGlyph = 0;
    // A person's entry without a name, or with only spaces for one, gets the glyph of its kind
    // instead of empty initials. paintEvent chooses between the two by whether m_badgeInitials is
    // set.
    if (m_person && !name.isEmpty()) {
        m_badgeInitials = GlobalTouchUserInitialsWidget::initialsFor(nullptr, name);
    } else {
        // A row without an event stands for a message and shows its channel; with neither, the
        // glyph of the unknown channel.
        const ServiceOrderCaseGlyph glyph = event
            ? serviceOrderCaseEventTypeGlyph(event->eventType)
            : serviceOrderCaseChannelGlyph(row.message ? row.message->messageType : MessageTypeENUM::unknown);
        m_badgeGlyph = glyph.codePoint;
        m_badgeRounded = glyph.rounded;
    }
    m_initials = serviceOrderCaseSystemAuthorInitials(row);
    m_edited = event && event->edited;
    // An empty text is the sign for paintEvent to draw no chip, so a row that no longer has
    // messages loses its chip here.
    m_delivery = {};
    if (!row.messages.isEmpty()) {
        for (const Notification& message : row.messages) {
            const char32_t glyph = serviceOrderCaseChannelGlyph(message.messageType).codePoint;
            // Compared by glyph and not by channel, so two channels with the same glyph show it
            // once.
            if (!m_delivery.channelGlyphs.contains(glyph))
                m_delivery.channelGlyphs.append(glyph);
        }
        const ServiceOrderCaseDeliveryReading reading = serviceOrderCaseDeliveryReading(row.messages);
        // Takes the text and colours from the chip widget's own rules, so the painted chip matches
        // it without a child widget in each row.
        const GlobalNotificationStateChipWidget::Look look = GlobalNotificationStateChipWidget::lookOf(
            reading.state, reading.text.isEmpty() ? std::nullopt : std::optional<QString>(reading.text));
        m_delivery.text = look.text;
        m_delivery.fill = look.fill;
        m_delivery.ink = look.textColor;
    }
    const QString summary = summaryText();
    // The painted summary may be cut, so the tooltip and the accessible name hold it in full.
    setToolTip(summary);
    setAccessibleName(m_time + u' ' + summary);
    updateGeometry();
    update();
}

QSize ServiceOrderCaseTimelineRowWidget::sizeHint() const
{
    const int text = QFontMetrics(caseRowFont()).height();
    // Leaves 4 pixels above and below the higher of badge and text: a text 20 high gives 26 + 8 =
    // 34, one 30 high gives 38. The vertical size policy is fixed, so this is the row's height in
    // a layout.
    return {600, std::max(kCaseRowBadge, text) + 8};
}

QSize ServiceOrderCaseTimelineRowWidget::minimumSizeHint() const { return {200, sizeHint().height()}; }

KeyResult ServiceOrderCaseTimelineRowWidget::onChainKey(const QKeyEvent& event)
{
    // Only a key press on the row itself counts; releases, and keys while another widget has the
    // focus, are left to others.
    if (event.type() == QEvent::KeyRelease || QApplication::focusWidget() != this)
        return KeyResult::ignored;
    // The keypad flag is masked out because Enter on the number pad carries it. Ctrl+Enter and
    // other combinations are ignored and stay free for other handlers.
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return KeyResult::ignored;
    // A held key opens the entry once. Its repeats are still reported as handled, so they do not
    // reach another handler.
    if (!event.isAutoRepeat() && m_onOpened) {
        auto open = m_onOpened;
        open();
    }
    return KeyResult::handled;
}

void ServiceOrderCaseTimelineRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is followed to its release, so moving the pointer off the row before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpened) {
        auto open = m_onOpened;
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ServiceOrderCaseTimelineRowWidget::focusInEvent(QFocusEvent* event)
{
    // paintEvent draws the focus ring from hasFocus(), so both focus events ask for a new paint.
    update();
    QWidget::focusInEvent(event);
}

void ServiceOrderCaseTimelineRowWidget::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ServiceOrderCaseTimelineRowWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& palette = ThemeManager::instance().palette();
    const std::optional<ServiceEvent>& event = m_inputs.row.event;
    const bool customer = event && event->eventType == ServiceEventTypeENUM::customerMessage;
    // Filled first, so that the divider and all the parts lie over the tint of a customer's
    // message.
    if (customer)
        p.fillRect(rect(), stateChipColors(StateTone::violet).fill);
    if (m_dividerAbove)
        p.fillRect(QRect(0, 0, width(), 1), palette.divider);
    const QColor muted = palette.textMedium;
    const QFont font = caseRowFont();
    const QFontMetrics metrics(font);
    const int midY = height() / 2;
    auto lineRect = [&](int x, int w) { return QRect(x, 0, w, height()); };

    // x is the left edge of the next part. The time starts at 8, the visibility icon at 52, the
    // badge at 76 and the summary at 110.
    int x = 8;
    p.setFont(font);
    p.setPen(muted);
    p.drawText(lineRect(x, 44), Qt::AlignLeft | Qt::AlignVCenter, m_time);
    x += 44;
    if (m_showsVisibility) {
        const ServiceOrderCaseGlyph glyph = serviceOrderCaseVisibilityGlyph(event->visibility);
        caseRowDrawGlyph(p, QRectF(x, midY - 8, 16, 16), glyph.codePoint, glyph.rounded, 16,
                         serviceOrderCaseVisibilityIconColor(palette, event->visibility));
    }
    // Added even when no visibility icon is drawn, so that badges and summaries line up from row
    // to row.
    x += 16 + 8;
    const QRectF badge(x, midY - kCaseRowBadge / 2.0, kCaseRowBadge, kCaseRowBadge);
    if (m_badgeInitials) {
        p.setPen(Qt::NoPen);
        p.setBrush(calculateColorFromString(*m_badgeInitials));
        p.drawEllipse(badge);
        QFont small = ThemeManager::instance().theme().textTheme.titleMedium.toFont();
        small.setPixelSize(viewTextSizes().tableSmallPixels);
        p.setFont(small);
        p.setPen(palette.white);
        p.drawText(badge, Qt::AlignCenter, *m_badgeInitials);
    } else {
        QColor fill = customer ? kCaseRowPurple : palette.tableRowBackground;
        // Only this copy is made transparent; the glyph on the badge keeps the full colour.
        if (customer)
            fill.setAlphaF(0.2);
        paintBoxLook(p, badge, BoxLook{fill, QColor(), 0, 6});
        caseRowDrawGlyph(p, badge, m_badgeGlyph, m_badgeRounded, 16, customer ? kCaseRowPurple : muted);
    }
    x += kCaseRowBadge + 8;

    // The parts at the end, right to left; the summary takes what is left.
    int right = width() - 8;
    if (!m_delivery.text.isEmpty()) {
        QFont chipFont = font;
        // One point smaller than the row's font but at least 7. A font sized in pixels reports -1
        // points and so gets 7 too.
        chipFont.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
        const QFontMetrics chipMetrics(chipFont);
        const int chipWidth = chipMetrics.horizontalAdvance(m_delivery.text) + 16;
        const QRectF chip(right - chipWidth, midY - kCaseRowChipHeight / 2.0, chipWidth, kCaseRowChipHeight);
        paintBoxLook(p, chip, BoxLook{m_delivery.fill, QColor(), 0, kCaseRowChipHeight / 2.0});
        p.setFont(chipFont);
        p.setPen(m_delivery.ink);
        p.drawText(chip, Qt::AlignCenter, m_delivery.text);
        right -= chipWidth;
        // Goes backwards because the icons are placed from right to left; they then read in their
        // stored order.
        for (int i = int(m_delivery.channelGlyphs.size()) - 1; i >= 0; --i) {
            right -= 4 + 16;
            caseRowDrawGlyph(p, QRectF(right, midY - 8, 16, 16), m_delivery.channelGlyphs[i], false, 16, muted);
        }
        right -= 12;
    }
    p.setFont(font);
    // Draws a text that ends at right and moves right to its start. Font and pen are set each time
    // because drawing a glyph changes them. The default width is so large that it cuts nothing;
    // only the store's name is given a limit.
    auto endText = [&](const QString& text, int maxWidth = 1 << 20) {
        const QString shown = metrics.elidedText(text, Qt::ElideRight, maxWidth);
        const int w = metrics.horizontalAdvance(shown);
        p.setFont(font);
        p.setPen(muted);
        p.drawText(lineRect(right - w, w), Qt::AlignLeft | Qt::AlignVCenter, shown);
        right -= w;
        return w;
    };
    if (m_edited) {
        endText(AppLocalizations::current().serviceOrderCaseEdited());
        right -= 8;
    }
    if (!m_inputs.facts.storeName.isEmpty()) {
        // The 18 is the icon of 16 and the gap of 2, so name and icon together stay within the
        // same limit as in serviceOrderCaseWrittenAtStore: at a factor of 1 the name gets at most
        // 162.
        const int most = int(180 * AppSizesScaler::instance().factor()) - 18;
        endText(m_inputs.facts.storeName, most);
        right -= 2 + 16;
        caseRowDrawGlyph(p, QRectF(right, midY - 8, 16, 16),
                         m_inputs.facts.writtenAtWorkshop ? kCaseRowWorkshop : kCaseRowStorefront, false, 16, muted);
        right -= 8;
    }
    if (m_initials) {
        endText(*m_initials);
        right -= 8;
    }

    // The summary: the kind's label (semi-bold for a person's entry), then the rest, cut at the end.
    const ServiceOrderCaseRowSummary summary =
        serviceOrderCaseRowSummary(m_inputs.row, m_inputs.statusName, m_inputs.facts);
    // In a narrow row the end parts can reach past x; the room is then zero and not negative.
    const int room = std::max(0, right - x);
    const QColor ink = m_person ? palette.textHigh : muted;
    p.setPen(ink);
    const QFont headFont = m_person ? caseRowFont(600) : font;
    const QFontMetrics headMetrics(headFont);
    // The space after a bold label belongs to the head, so its width is measured with it. For the
    // other rows the rest has to bring its own separator, as nothing is put between the two here.
    const QString head = summary.labelIsBold && !summary.rest.isEmpty() ? summary.label + u' ' : summary.label;
    const QString shownHead = headMetrics.elidedText(head, Qt::ElideRight, room);
    p.setFont(headFont);
    p.drawText(lineRect(x, room), Qt::AlignLeft | Qt::AlignVCenter, shownHead);
    const int used = headMetrics.horizontalAdvance(shownHead);
    // The rest is drawn only after an uncut head. When the label itself had to be shortened, it
    // already fills the room.
    if (shownHead == head && used < room && !summary.rest.isEmpty()) {
        p.setFont(font);
        p.drawText(lineRect(x + used, room - used), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(summary.rest, Qt::ElideRight, room - used));
    }
    // Drawn last so that neither the tint nor the divider covers the ring.
    if (hasFocus())
        paintBoxLook(p, QRectF(rect()), BoxLook{QColor(), palette.primary, 2, 4});
}

} // namespace tallyra
