#include "widgets/touch/touch_controls.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <optional>

#include "core/enums/order_enums.h"
#include "core/extensions/string_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "data/models/auth/device_user.h"
#include "l10n/app_localizations.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// The backspace symbol of the icon font.
constexpr char32_t kNumpadBackspaceGlyph = 0xE14A;

// One round key of the number pad; it never takes the focus (the keyboard types digits itself).
class TouchNumpadKey : public QAbstractButton {
public:
    TouchNumpadKey(QString glyph, bool icon, const GlobalTouchNumpadWidget* pad)
        : m_glyph(std::move(glyph)), m_icon(icon), m_pad(pad)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(GlobalTouchNumpadWidget::kKeySize, GlobalTouchNumpadWidget::kKeySize);
        setText(m_glyph);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorTheme& c = ThemeManager::instance().palette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The key background: the page's own colour, a shade darker (darker still while pressed).
        const QColor key = ColorUtils::withDarkOverlay(c.background, Emphasis::focus);
        p.setBrush(isDown() && m_pad->keysEnabled() ? ColorUtils::withDarkOverlay(key, Emphasis::focus) : key);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        QFont f = ThemeManager::instance().theme().textTheme.headlineMedium.toFont();
        if (m_icon) {
            // Without the icon font the key stays blank rather than show a stray character.
            const std::optional<QFont> symbols = symbolIconFont(24);
            if (!symbols)
                return;
            f = *symbols;
        }
        p.setFont(f);
        p.setPen(m_pad->keyForeground());
        p.drawText(rect(), Qt::AlignCenter, m_glyph);
    }

private:
    QString m_glyph;
    bool m_icon;
    const GlobalTouchNumpadWidget* m_pad;
};

// The switch's track and knob.
class TouchSwitchButton : public QAbstractButton {
public:
    explicit TouchSwitchButton(bool on)
    {
        setCheckable(false);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(44, 26);
        m_on = on;
        // A switch to a reader, on or off, named by the label beside it as it reads now, else by
        // its form row's label or its table column, else by its tip.
        setAccessibleAs(this,
                        {.role = QAccessible::CheckBox,
                         .name =
                             [this] {
                                 if (!accessibleName().isEmpty())
                                     return accessibleName();
                                 QString name = m_label ? accessibleTextOf(m_label) : QString();
                                 if (name.isEmpty() && parentWidget())
                                     name = formRowLabelOf(parentWidget());
                                 if (name.isEmpty())
                                     name = tableColumnNameOf(this);
                                 return name.isEmpty() ? toolTip() : name;
                             },
                         .press = [this] { click(); },
                         .checked = [this] { return std::optional<bool>(m_on); },
                         .leaf = true});
    }
    void setLabel(QWidget* label) { m_label = label; }
    void setOn(bool on)
    {
        m_on = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorTheme& c = ThemeManager::instance().palette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
        if (hasFocus()) {
            p.setPen(QPen(c.focusedBorder(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0, height() / 2.0);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(m_on ? c.primary : c.outlineDisabled);
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const double d = track.height() - 4;
        const double x = m_on ? track.right() - 2 - d : track.left() + 2;
        p.setBrush(c.white);
        p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    }

private:
    bool m_on = false;
    QPointer<QWidget> m_label;
};

// The fixed pairs of text on background.
TouchStateChipLook darkBlue(const QString& t)
{
    return {t, stateChipColors(StateTone::blue).text, stateChipColors(StateTone::blue).fill};
}
TouchStateChipLook darkOrange(const QString& t)
{
    return {t, stateChipColors(StateTone::orange).text, stateChipColors(StateTone::orange).fill};
}
TouchStateChipLook darkGreen(const QString& t)
{
    // The chain's theme puts the green text on its strong green.
    return {t, stateChipColors(StateTone::green).text, stateChipColors(StateTone::green).fill};
}
TouchStateChipLook darkRed(const QString& t)
{
    return {t, stateChipColors(StateTone::red).text, stateChipColors(StateTone::red).fill};
}
TouchStateChipLook brown(const QString& t)
{
    return {t, stateChipColors(StateTone::amber).text, stateChipColors(StateTone::amber).fill};
}
// The neutral pair and the strong neutral, from the theme's ink (dark in every theme).
TouchStateChipLook neutral(const QString& t)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    return {t, c.ink, ColorUtils::withLightOverlay(c.ink, Emphasis::high)};
}
QColor strongNeutral() { return ColorUtils::withLightOverlay(ThemeManager::instance().palette().ink, Emphasis::low); }
TouchStateChipLook filledOn(const QString& t, const QColor& background)
{
    return {t, ThemeManager::instance().palette().white, background};
}

// A chip's text in the given style and the look's colour.
QWidget* chipText(const TouchStateChipLook& look, bool large, bool centred = false)
{
    const QColor color = look.textColor;
    QLabel* label = styledLabel(look.text, [color, large](const TextTheme& t, const ColorTheme&) {
        return (large ? t.bodyLarge : t.bodyMedium).withColor(color);
    });
    label->setObjectName(QStringLiteral("chipText"));
    if (centred)
        label->setAlignment(Qt::AlignCenter);
    return label;
}

GlobalChipOptions chipOptions(const TouchStateChipLook& look, bool dense = false)
{
    return {.dense = dense, .backgroundColor = look.background, .textColor = look.textColor, .disabled = false};
}

} // namespace

// ---- Number pad ----

GlobalTouchNumpadWidget::GlobalTouchNumpadWidget(std::function<void(int)> onNumberPressed,
                                                 std::function<void()> onBackspacePressed, bool enabled,
                                                 QWidget* parent)
    : QWidget(parent), m_onNumber(std::move(onNumberPressed)), m_onBack(std::move(onBackspacePressed)),
      m_enabled(enabled)
{
    // Every key has 4 around it: 8 between two keys and 4 at the pad's edges.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignCenter);
    for (int digit = 1; digit <= 10; ++digit) {
        const int value = digit % 10;
        auto* key = new TouchNumpadKey(QString::number(value), false, this);
        key->setObjectName(QStringLiteral("numpadKey%1").arg(value));
        connect(key, &QAbstractButton::clicked, this, [this, value] {
            if (m_enabled && m_onNumber)
                m_onNumber(value);
        });
        m_keys.append(key);
        if (value == 0)
            grid->addWidget(key, 3, 1);
        else
            grid->addWidget(key, (value - 1) / 3, (value - 1) % 3);
    }
    auto* back = new TouchNumpadKey(QString::fromUcs4(&kNumpadBackspaceGlyph, 1), true, this);
    back->setObjectName(QStringLiteral("numpadBack"));
    nameByCatalogue(back, &AppLocalizations::numpadBackspaceButtonName);
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_enabled && m_onBack)
            m_onBack();
    });
    m_keys.append(back);
    grid->addWidget(back, 3, 2);
    // The empty cell left of 0 keeps its place.
    grid->setColumnMinimumWidth(0, kKeySize);
    grid->setRowMinimumHeight(3, kKeySize);
}

void GlobalTouchNumpadWidget::setKeySize(int size)
{
    for (QAbstractButton* key : std::as_const(m_keys))
        key->setFixedSize(size, size);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->setColumnMinimumWidth(0, size);
        grid->setRowMinimumHeight(3, size);
    }
}

void GlobalTouchNumpadWidget::setEnabledKeys(bool enabled)
{
    m_enabled = enabled;
    for (auto* key : m_keys)
        key->update();
}

QAbstractButton* GlobalTouchNumpadWidget::digitKey(int digit) const
{
    if (digit < 0 || digit > 9)
        return nullptr;
    return m_keys.value(digit == 0 ? 9 : digit - 1);
}

QColor GlobalTouchNumpadWidget::keyForeground() const
{
    const ColorTheme& c = ThemeManager::instance().palette();
    return m_enabled ? c.textHigh : c.textDisabled;
}

// ---- Switch ----

GlobalTouchSwitchWidget::GlobalTouchSwitchWidget(bool value, std::function<void(bool)> onChanged, QWidget* label,
                                                 bool switchFirst, bool disabled, QWidget* parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged)), m_disabled(disabled), m_label(label)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* knob = new TouchSwitchButton(value);
    knob->setObjectName(QStringLiteral("touchSwitch"));
    knob->setEnabled(!disabled);
    knob->setLabel(label);
    m_switch = knob;
    connect(m_switch, &QAbstractButton::clicked, this, [this] { report(); });
    if (switchFirst) {
        row->addWidget(m_switch, 0, Qt::AlignVCenter);
        row->addSpacing(4);
        if (m_label)
            row->addWidget(m_label, 0, Qt::AlignVCenter);
    } else {
        if (m_label)
            row->addWidget(m_label, 0, Qt::AlignVCenter);
        row->addSpacing(4);
        row->addWidget(m_switch, 0, Qt::AlignVCenter);
        row->addSpacing(2);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    if (m_disabled) {
        m_effect = new QGraphicsOpacityEffect(this);
        m_effect->setOpacity(0.5);
        setGraphicsEffect(m_effect);
    }
}

void GlobalTouchSwitchWidget::setValue(bool value)
{
    m_value = value;
    static_cast<TouchSwitchButton*>(m_switch)->setOn(value);
}

double GlobalTouchSwitchWidget::opacity() const { return m_effect ? m_effect->opacity() : 1.0; }

void GlobalTouchSwitchWidget::report()
{
    if (m_disabled || !m_onChanged)
        return;
    auto changed = m_onChanged;
    changed(!m_value);
}

void GlobalTouchSwitchWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        report();
}

// ---- Initials ----

QString GlobalTouchUserInitialsWidget::initialsFor(const DeviceUser* user, const QString& name)
{
    const QString source = user ? user->displayName : name;
    QString result;
    if (!source.isEmpty()) {
        result = StringX::getInitials(source);
    } else if (user && !user->firstname.isEmpty()) {
        const QString first = StringX::getInitials(user->firstname);
        const QString last = user->lastname.isEmpty() ? QStringLiteral("?") : StringX::getInitials(user->lastname);
        if (last == QStringLiteral("?"))
            result = first;
        else if (first == QStringLiteral("?"))
            result = last;
        else
            result = first.left(1) + last.left(1);
    } else if (user && !user->userCode.isEmpty()) {
        result = StringX::getInitials(user->userCode);
    } else {
        result = QStringLiteral("?");
    }
    result = result.toUpper();
    return result.isEmpty() ? QStringLiteral("?") : result;
}

GlobalTouchUserInitialsWidget::GlobalTouchUserInitialsWidget(const DeviceUser* user, const QString& name,
                                                             QWidget* parent)
    : QWidget(parent), m_initials(initialsFor(user, name))
{
    setObjectName(QStringLiteral("userInitials"));
}

QColor GlobalTouchUserInitialsWidget::badgeColor() const { return calculateColorFromString(m_initials); }

void GlobalTouchUserInitialsWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(badgeColor());
    const QRectF box = QRectF(rect());
    const double radius = std::min(box.width(), box.height()) / 2;
    p.drawRoundedRect(box, radius, radius);
    // One line, scaled down until it fits inside the rounded box.
    QFont f = ThemeManager::instance().theme().textTheme.titleMedium.toFont();
    int size = std::max(6, int(std::min(box.width(), box.height()) * 0.42));
    const double room = box.width() - 2 * radius * 0.3;
    for (; size > 6; --size) {
        f.setPixelSize(size);
        if (QFontMetricsF(f).horizontalAdvance(m_initials) <= room)
            break;
    }
    f.setPixelSize(size);
    p.setFont(f);
    p.setPen(ThemeManager::instance().palette().white);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_initials);
}

// ---- State chips ----

TouchStateChipLook GlobalTouchOrderStateChipWidget::lookOf(OrderOrderStateENUM state, const QString& orderNumber,
                                                           bool isSoldNotDelivered)
{
    const auto& l = AppLocalizations::current();
    if (isSoldNotDelivered)
        return brown(l.soldNotDelivered());
    switch (state) {
    case OrderOrderStateENUM::complete:
        return darkGreen(l.orderStateComplete());
    case OrderOrderStateENUM::canceled:
        return darkRed(l.orderStateCanceled());
    case OrderOrderStateENUM::confirmed:
        return darkBlue(l.orderStateConfirmed());
    case OrderOrderStateENUM::parked:
        return darkBlue(l.orderStateParked());
    case OrderOrderStateENUM::open:
        if (!orderNumber.isEmpty())
            return darkOrange(l.orderStateOpen());
        return {l.orderStateNew(), ThemeManager::instance().palette().white, ThemeManager::instance().palette().ink};
    case OrderOrderStateENUM::unknown:
        break;
    }
    return neutral(l.orderStateUnknown());
}

GlobalTouchOrderStateChipWidget::GlobalTouchOrderStateChipWidget(OrderOrderStateENUM state, const QString& orderNumber,
                                                                 bool isSoldNotDelivered, bool dense, QWidget* parent)
    : GlobalChipWidget(chipOptions(lookOf(state, orderNumber, isSoldNotDelivered), dense),
                       chipText(lookOf(state, orderNumber, isSoldNotDelivered), !dense), parent),
      m_look(lookOf(state, orderNumber, isSoldNotDelivered))
{}

TouchStateChipLook GlobalTouchOrderSettleStateChipWidget::lookOf(OrderSettleStateENUM state, bool hasUnpaidInvoice)
{
    const auto& l = AppLocalizations::current();
    if (hasUnpaidInvoice)
        return darkOrange(l.orderSearchFilterOnlyShowUnpaidToggleLabelText());
    switch (state) {
    case OrderSettleStateENUM::complete:
        return darkGreen(l.settleStateComplete());
    case OrderSettleStateENUM::inProgress:
        return darkOrange(l.settleStateInProgress());
    case OrderSettleStateENUM::notStarted:
        return darkBlue(l.orderSettleStateNotStarted());
    case OrderSettleStateENUM::unknown:
        break;
    }
    return neutral(l.settleStateUnknown());
}

GlobalTouchOrderSettleStateChipWidget::GlobalTouchOrderSettleStateChipWidget(OrderSettleStateENUM state,
                                                                             bool hasUnpaidInvoice, QWidget* parent)
    : GlobalChipWidget(chipOptions(lookOf(state, hasUnpaidInvoice)),
                       chipText(lookOf(state, hasUnpaidInvoice), false, true), parent),
      m_look(lookOf(state, hasUnpaidInvoice))
{}

TouchStateChipLook GlobalTouchOrderDeliveryStateChipWidget::lookOf(OrderDeliveryStateENUM state)
{
    const auto& l = AppLocalizations::current();
    switch (state) {
    case OrderDeliveryStateENUM::complete:
        return darkGreen(l.orderDeliveryStateComplete());
    case OrderDeliveryStateENUM::inProgress:
        return darkOrange(l.orderDeliveryStateInProgress());
    case OrderDeliveryStateENUM::notStarted:
        return darkBlue(l.orderDeliveryStateNotStarted());
    case OrderDeliveryStateENUM::unknown:
        break;
    }
    return neutral(l.unknown());
}

GlobalTouchOrderDeliveryStateChipWidget::GlobalTouchOrderDeliveryStateChipWidget(OrderDeliveryStateENUM state,
                                                                                 QWidget* parent)
    : GlobalChipWidget(chipOptions(lookOf(state)), chipText(lookOf(state), false), parent), m_look(lookOf(state))
{}

TouchStateChipLook GlobalTouchOrderHandlingStateChipWidget::lookOf(HandlingStateENUM state, bool filled)
{
    const auto& l = AppLocalizations::current();
    switch (state) {
    case HandlingStateENUM::complete:
        return filled ? filledOn(l.handlingStateComplete(), doneGreen()) : darkGreen(l.handlingStateComplete());
    case HandlingStateENUM::onHold:
        return filled ? filledOn(l.onHold(), strongNeutral()) : neutral(l.onHold());
    case HandlingStateENUM::inProgress:
        return filled ? filledOn(l.handlingStateInProgress(), statusInfoColor())
                      : darkBlue(l.handlingStateInProgress());
    case HandlingStateENUM::notStarted:
        return filled ? filledOn(l.handlingStateNotStarted(), statusWarningColor())
                      : darkOrange(l.handlingStateNotStarted());
    case HandlingStateENUM::unknown:
        break;
    }
    return filled ? filledOn(l.unknown(), strongNeutral()) : neutral(l.unknown());
}

GlobalTouchOrderHandlingStateChipWidget::GlobalTouchOrderHandlingStateChipWidget(HandlingStateENUM state, bool filled,
                                                                                 QWidget* parent)
    : GlobalChipWidget(chipOptions(lookOf(state, filled)), chipText(lookOf(state, filled), false), parent),
      m_look(lookOf(state, filled))
{}

} // namespace tallyra
