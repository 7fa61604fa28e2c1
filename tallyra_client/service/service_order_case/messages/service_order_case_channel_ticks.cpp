/*
 * Draws one check box tile for SMS and one for e-mail from the values the caller passes. The
 * constructor and setTicks both end in build, which returns early when a text describing the tiles
 * equals the last one. A rebuild replaces the tiles, so it also carries keyboard focus and tab
 * order over to the new ones. A click calls onToggled and leaves m_ticks alone: the caller owns
 * the choice and hands it back through setTicks.
 */
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "widgets/choice_controls.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kTicksSmsGlyph = 0xE625;
constexpr char32_t kTicksEmailGlyph = 0xE0BE;

// Last part of the object names that build sets and tile looks up, so both sides have to take it
// from here.
QString channelKey(MessageTypeENUM channel)
{
    return channel == MessageTypeENUM::sms ? QStringLiteral("SMS") : QStringLiteral("EMAIL");
}

QWidget* channelTitle(MessageTypeENUM channel)
{
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolIconView(channel == MessageTypeENUM::sms ? kTicksSmsGlyph : kTicksEmailGlyph, 16), 0,
                   Qt::AlignVCenter);
    auto* text = new QLabel(label(channel));
    text->setTextFormat(Qt::PlainText);
    // Ignored drops the label's own width from the layout's sums, so a long channel name cannot
    // push its cell wider than the other.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ControlStyles::label(text, ControlText::body);
    row->addWidget(text, 1, Qt::AlignVCenter);
    return title;
}

} // namespace

ServiceOrderCaseChannelTicksWidget::ServiceOrderCaseChannelTicksWidget(ServiceOrderCaseChannelTicks ticks,
                                                                       QWidget* parent)
    : QWidget(parent), m_ticks(std::move(ticks))
{
    setObjectName(QStringLiteral("ServiceOrderCaseChannelTicks"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    build();
}

void ServiceOrderCaseChannelTicksWidget::setTicks(ServiceOrderCaseChannelTicks ticks)
{
    m_ticks = std::move(ticks);
    build();
}

GlobalCheckboxListTileWidget* ServiceOrderCaseChannelTicksWidget::tile(MessageTypeENUM channel) const
{
    return findChild<GlobalCheckboxListTileWidget*>(QStringLiteral("ServiceOrderCaseChannel/") + channelKey(channel));
}

void ServiceOrderCaseChannelTicksWidget::build()
{
    const QList<MessageTypeENUM> channels{MessageTypeENUM::sms, MessageTypeENUM::email};
    // Enabled, with SMS reachable and ticked and e-mail unreachable for the reason "No address",
    // this becomes "e|11|00No address". The reason is filled in last, so a percent sign in it is
    // not taken for a placeholder. The callbacks and autofocus are not part of the text: a change
    // in those alone keeps the present tiles.
    QString shape = m_ticks.disabled ? QStringLiteral("d") : QStringLiteral("e");
    for (MessageTypeENUM channel : channels) {
        const bool reachable = m_ticks.reachable.contains(channel);
        const std::optional<QString> reason = !reachable && m_ticks.reason ? m_ticks.reason(channel) : std::nullopt;
        shape += QStringLiteral("|%1%2%3")
                     .arg(reachable)
                     .arg(m_ticks.ticked.contains(channel))
                     .arg(reason.value_or(QString()));
    }
    if (shape == m_shape)
        return;
    m_shape = shape;
    // focusWidget can also name a child that merely had the focus last; hasFocus tells that the
    // keyboard is here now. This has to be read before the old tiles go.
    const bool hadFocus = isAncestorOf(focusWidget()) && focusWidget() && focusWidget()->hasFocus();
    std::optional<MessageTypeENUM> focused;
    for (MessageTypeENUM channel : channels)
        if (GlobalCheckboxListTileWidget* t = tile(channel); t && hadFocus && t->isAncestorOf(focusWidget()))
            focused = channel;
    QLayout* row = layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once, so that a lookup by name finds the new tile.
            w->hide();
            w->setParent(nullptr);
            // A rebuild can start inside a tile's own onChanged, when the caller answers a toggle
            // with setTicks, so the tile must outlive that call.
            w->deleteLater();
        }
        delete item;
    }
    std::optional<MessageTypeENUM> first;
    for (MessageTypeENUM channel : channels)
        if (!first && m_ticks.reachable.contains(channel))
            first = channel;
    const QColor muted = ThemeManager::instance().palette().textMedium;
    for (MessageTypeENUM channel : channels) {
        const bool reachable = m_ticks.reachable.contains(channel);
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        GlobalCheckboxListTileOptions options;
        // A caller may keep a tick for a channel that cannot be reached; the box then shows it as
        // off.
        options.value = reachable && m_ticks.ticked.contains(channel);
        options.title = channelTitle(channel);
        options.expandTitle = true;
        options.disabled = m_ticks.disabled || !reachable;
        options.dense = true;
        options.autofocus = m_ticks.autofocus && !m_ticks.disabled && first == channel;
        // Copies the callback instead of reading m_ticks, because setTicks may replace m_ticks
        // while the call is still running. The new value is ignored; the caller flips its own
        // list.
        options.onChanged = [toggled = m_ticks.onToggled, channel](bool) {
            if (toggled)
                toggled(channel);
        };
        auto* box = new GlobalCheckboxListTileWidget(options);
        box->setObjectName(QStringLiteral("ServiceOrderCaseChannel/") + channelKey(channel));
        column->addWidget(box);
        if (!reachable && m_ticks.reason)
            if (const std::optional<QString> reason = m_ticks.reason(channel)) {
                auto* line = new QLabel(*reason);
                line->setObjectName(QStringLiteral("ServiceOrderCaseChannelReason/") + channelKey(channel));
                line->setTextFormat(Qt::PlainText);
                line->setWordWrap(true);
                ControlStyles::label(line, ControlText::small, muted);
                column->addWidget(line);
            }
        // Keeps both boxes at the top when only one cell has a reason line below.
        column->addStretch(1);
        static_cast<QHBoxLayout*>(row)->addWidget(cell, 1);
        if (focused == channel && !options.disabled)
            box->row()->setFocus(Qt::OtherFocusReason);
    }
    // New tiles join the end of the window's focus chain: put their rows back after the control
    // before the ticks (Qt orders only widgets that take focus).
    QWidget* before = previousInFocusChain();
    while (before && before != this && (before->focusPolicy() == Qt::NoFocus || isAncestorOf(before)))
        before = before->previousInFocusChain();
    // The walk came round to this widget, so no control outside it takes focus and there is
    // nothing to order against.
    if (before == this)
        return;
    for (MessageTypeENUM channel : channels)
        if (GlobalCheckboxListTileWidget* t = tile(channel); t && t->row()->focusPolicy() != Qt::NoFocus) {
            if (before)
                QWidget::setTabOrder(before, t->row());
            // The next row is chained to this one, which gives SMS before e-mail.
            before = t->row();
        }
}

} // namespace tallyra
