/*
 * Provides the case header's small controls: coloured state chips for the quote and the terms, an
 * icon action and an options menu button. The factories quote() and terms() turn a state into
 * icon, label and tone, and the chip paints its background from the tone. A chip's action can be
 * started by mouse, by onChainKey() or by an accessibility press. Chips register with the
 * ServiceOrderCaseFocus they sit under and unregister when they move or die, while the options
 * button is given its focus object when it is built.
 */
#include "service/service_order_case/widgets/service_order_case_state_chip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_feedback.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

namespace CaseChipGlyph {
constexpr char32_t thumbUp = 0xE8DC;
constexpr char32_t thumbDown = 0xE8DB;
constexpr char32_t task = 0xF075;
constexpr char32_t more = 0xE5D4;
} // namespace CaseChipGlyph

constexpr int kCaseChipHeight = 28;

} // namespace

ServiceOrderCaseStateChipColors serviceOrderCaseStateChipColors(ServiceOrderCaseStateChipToneENUM tone)
{
    switch (tone) {
    case ServiceOrderCaseStateChipToneENUM::warning:
        return {stateChipColors(StateTone::amber).fill, stateChipColors(StateTone::amber).text};
    case ServiceOrderCaseStateChipToneENUM::error:
        return {stateChipColors(StateTone::red).fill, stateChipColors(StateTone::red).text};
    // Success leaves the switch for the return below, which also serves a value outside the enum.
    case ServiceOrderCaseStateChipToneENUM::success:
        break;
    }
    const TextOnFill done = ReadableColors::done(ThemeManager::instance().palette());
    return {done.fill, done.text};
}

ServiceOrderCaseStateChipWidget::ServiceOrderCaseStateChipWidget(char32_t icon, QString label,
                                                                 ServiceOrderCaseStateChipToneENUM tone,
                                                                 std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_label(std::move(label)), m_tone(tone), m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("ServiceOrderCaseStateChip"));
    // Tab focus leaves the mouse out: a click runs the action without moving the keyboard focus to
    // the chip.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // A button to a reader, named by its label.
    setAccessibleAs(this,
                    {.role = QAccessible::Button,
                     .press =
                         [this] {
                             if (m_onPressed)
                                 m_onPressed();
                         },
                     .leaf = true});
    setAccessibleName(m_label);
    // The size hint is the largest width, so the chip does not grow into spare space but can
    // shrink in a narrow row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const ServiceOrderCaseStateChipColors colors = serviceOrderCaseStateChipColors(m_tone);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(new SymbolIconView(m_icon, 16, colors.ink), 0, Qt::AlignVCenter);
    m_text = new QLabel(m_label);
    m_text->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_text, ControlText::small, colors.ink);
    m_text->setMinimumWidth(0);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(new SymbolIconView(ViewGlyph::keyboardArrowDown, 16, colors.ink), 0, Qt::AlignVCenter);
}

// The leaving call comes before the chip is unregistered. If the focus object is already gone,
// m_caseFocus is null and there is nothing to unregister.
ServiceOrderCaseStateChipWidget::~ServiceOrderCaseStateChipWidget()
{
    serviceOrderCaseControlLeaving(this, m_caseFocus);
    if (m_caseFocus)
        m_caseFocus->unregisterStateChip(this);
}

QString ServiceOrderCaseStateChipWidget::quoteLabel(ServiceOrderQuoteStateENUM state, std::optional<qint64> quotedPrice)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Presence decides, not the amount: a quoted price of 0 is still shown, and nullopt leaves the
    // amount out.
    const std::optional<QString> amount =
        quotedPrice ? std::optional<QString>(Price::fromInt(*quotedPrice).displayable()) : std::nullopt;
    // A sent quote has its own whole sentences. The other states are put together below as title,
    // optional amount, a middle dot and the state label; an approved quote without a price reads
    // as title, dot, approved label.
    if (state == ServiceOrderQuoteStateENUM::sent)
        return amount ? l.serviceOrderQuoteWaitingAmount(*amount) : l.serviceOrderQuoteWaiting();
    QString stateLabel;
    switch (state) {
    case ServiceOrderQuoteStateENUM::none:
        stateLabel = l.serviceOrderQuoteStateNoneLabel();
        break;
    case ServiceOrderQuoteStateENUM::approved:
        stateLabel = l.serviceOrderQuoteStateApprovedLabel();
        break;
    case ServiceOrderQuoteStateENUM::declined:
        stateLabel = l.serviceOrderQuoteStateDeclinedLabel();
        break;
    // A state without a label of its own here still gives a readable chip.
    default:
        stateLabel = l.unknown();
        break;
    }
    QString text = l.serviceOrderQuoteTitle();
    if (amount)
        text += QLatin1Char(' ') + *amount;
    return text + QStringLiteral(" \u00b7 ") + stateLabel;
}

ServiceOrderCaseStateChipWidget* ServiceOrderCaseStateChipWidget::quote(std::function<void()> onPressed,
                                                                        ServiceOrderQuoteStateENUM state,
                                                                        std::optional<qint64> quotedPrice)
{
    // Receipt icon and warning tone are the defaults, kept for none, for sent and for a state not
    // handled below; approved and declined replace both.
    char32_t icon = ViewGlyph::receipt;
    ServiceOrderCaseStateChipToneENUM tone = ServiceOrderCaseStateChipToneENUM::warning;
    if (state == ServiceOrderQuoteStateENUM::approved) {
        icon = CaseChipGlyph::thumbUp;
        tone = ServiceOrderCaseStateChipToneENUM::success;
    } else if (state == ServiceOrderQuoteStateENUM::declined) {
        icon = CaseChipGlyph::thumbDown;
        tone = ServiceOrderCaseStateChipToneENUM::error;
    }
    auto* chip = new ServiceOrderCaseStateChipWidget(icon, quoteLabel(state, quotedPrice), tone, std::move(onPressed));
    // Replaces the general object name set by the constructor. The chip is returned without a
    // parent, so the caller has to place it in a layout or otherwise own it.
    chip->setObjectName(QStringLiteral("ServiceOrderCaseQuoteChip"));
    return chip;
}

ServiceOrderCaseStateChipWidget* ServiceOrderCaseStateChipWidget::terms(bool termsAccepted,
                                                                        std::function<void()> onPressed)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* chip = new ServiceOrderCaseStateChipWidget(
        CaseChipGlyph::task,
        termsAccepted ? l.serviceEventTypeTermsAcceptedLabel() : l.serviceOrderStatusTermsNotAccepted(),
        termsAccepted ? ServiceOrderCaseStateChipToneENUM::success : ServiceOrderCaseStateChipToneENUM::warning,
        std::move(onPressed));
    chip->setObjectName(QStringLiteral("ServiceOrderCaseTermsChip"));
    return chip;
}

// Returns ignored for keys the chip does not use, so that the caller can offer them elsewhere. A
// key counts just while the chip itself has the focus, and key releases are left alone.
KeyResult ServiceOrderCaseStateChipWidget::onChainKey(const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyRelease || QApplication::focusWidget() != this)
        return KeyResult::ignored;
    const int key = event.key();
    // The keypad modifier is masked out because Enter on the numeric pad carries it. Plain Enter,
    // Return and Space therefore pass, while Ctrl+Enter or Shift+Space is ignored.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return KeyResult::ignored;
    // Auto-repeat is swallowed without running the action, so holding Enter runs it once. The key
    // also counts as handled when there is no action.
    if (!event.isAutoRepeat() && m_onPressed) {
        // Runs a copy, because the action may delete this chip and m_onPressed with it; the copy
        // keeps the running function alive. No member is used afterwards.
        auto run = m_onPressed;
        run();
    }
    return KeyResult::handled;
}

// Takes the width from the row layout and fixes the height, which the Fixed vertical policy then
// holds.
QSize ServiceOrderCaseStateChipWidget::sizeHint() const { return {QWidget::sizeHint().width(), kCaseChipHeight}; }

// Lets a parent layout shrink the chip to 48 points, below what its text would ask for.
QSize ServiceOrderCaseStateChipWidget::minimumSizeHint() const { return {48, kCaseChipHeight}; }

bool ServiceOrderCaseStateChipWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        // A chip may be built before it has a parent, so its focus object is looked up again on
        // each parent change and show.
        syncCaseFocus();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The ring drawn in paintEvent() depends on hasFocus(), so a focus change needs a repaint.
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ServiceOrderCaseStateChipWidget::syncCaseFocus()
{
    ServiceOrderCaseFocus* now = ServiceOrderCaseFocus::of(this);
    // Show events repeat, for example each time a page is hidden and shown again; an unchanged
    // focus object ends here, which avoids a second registration.
    if (now == m_caseFocus)
        return;
    // Unregisters from the old focus object before m_caseFocus is overwritten, since that is the
    // sole link to it.
    if (m_caseFocus)
        m_caseFocus->unregisterStateChip(this);
    m_caseFocus = now;
    if (now)
        now->registerStateChip(this);
}

void ServiceOrderCaseStateChipWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ServiceOrderCaseStateChipColors colors = serviceOrderCaseStateChipColors(m_tone);
    // The 2 point ring is centred on its path and spreads 1 point to each side. A 100 by 28 chip
    // gives a box of 98 by 26 starting at (1, 1), so the ring reaches the widget's edge without
    // being cut off.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.background);
    p.drawRoundedRect(box, 8, 8);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ThemeManager::instance().palette().focusedBorder(), 2));
        p.drawRoundedRect(box, 8, 8);
    }
}

// QWidget ignores a press by default, which would pass it on to the parent. Accepting it makes the
// matching release arrive here.
void ServiceOrderCaseStateChipWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ServiceOrderCaseStateChipWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Acts on release inside the chip, so a user can cancel by dragging off before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPressed) {
        // A copy for the same reason as in onChainKey(): the action may destroy the chip.
        auto run = m_onPressed;
        run();
    }
}

// ---- icon action ------------------------------------------------------------------------------

ServiceOrderCaseIconActionWidget::ServiceOrderCaseIconActionWidget(char32_t icon, QString tooltip,
                                                                   std::function<void()> onPressed,
                                                                   FocusNode* focusNode, std::optional<QColor> color,
                                                                   bool staysCompact, QWidget* parent)
    : QWidget(parent), m_button(new QToolButton), m_focusNode(focusNode)
{
    setObjectName(QStringLiteral("ServiceOrderCaseIconActionWidget"));
    // Without a node from the caller, the widget makes its own as a child, which goes away with
    // it. A node that is passed in does not get its object name changed.
    if (!m_focusNode) {
        m_focusNode = new FocusNode(this);
        m_focusNode->setObjectName(QStringLiteral("ServiceOrderCaseIconAction"));
    }
    // staysCompact forces the compact form in touch mode too; otherwise the button is compact just
    // while touch mode is off. The mode is read once, at construction.
    const bool compact = staysCompact || !isTouchModeActive();
    ControlStyles::symbolButton(m_button, color.value_or(ThemeManager::instance().palette().textHigh), compact);
    setButtonGlyph(m_button, icon, 20);
    m_button->setToolTip(tooltip);
    // The button has an icon and no text, so the tooltip doubles as its name for a screen reader.
    m_button->setAccessibleName(tooltip);
    m_button->setFocusPolicy(Qt::StrongFocus);
    if (compact)
        m_button->setContentsMargins(touchModeAdaptiveValue(QMargins(2, 2, 2, 2), QMargins(12, 2, 12, 2)));
    // The handler owns the action, and with this widget as context the connection ends when the
    // widget is destroyed. An empty action makes a click do nothing.
    QObject::connect(m_button, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    m_focusNode->attach(m_button);
    m_border = new GlobalBorderWhenFocusedWidget(m_button, std::nullopt, m_button);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The row takes m_border, which was given the button, and not the button directly.
    row->addWidget(m_border);
}

// ---- options button ---------------------------------------------------------------------------

ServiceOrderCaseOptionsButton::ServiceOrderCaseOptionsButton(ServiceOrderCaseFocus* caseFocus,
                                                             QList<GlobalButtonOptionsItem> entries, QWidget* parent)
    : QWidget(parent), m_caseFocus(caseFocus), m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("ServiceOrderCaseOptionsButton"));
    ButtonOptions options;
    options.symbol = CaseChipGlyph::more;
    m_button = new GlobalButton(GlobalButtonKind::secondary, QString(), {}, options);
    m_button->setObjectName(QStringLiteral("ServiceOrderCaseOptions"));
    nameByCatalogue(m_button, &AppLocalizations::more);
    QPointer<GlobalButton> at(m_button);
    // The action is set after construction because it needs a guarded pointer to the button it
    // belongs to, the anchor at whose bottom edge the menu opens. m_entries is read at the press.
    m_button->setOnPressed([this, at] {
        if (!at)
            return;
        spawn(GlobalButtonOptions::showOptions(at, Qt::BottomEdge, m_entries), QStringLiteral("case options"));
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
}

// Tells the focus object passed to the constructor that this control is leaving. Unlike the chips,
// the button has no registration of its own to undo.
ServiceOrderCaseOptionsButton::~ServiceOrderCaseOptionsButton() { serviceOrderCaseControlLeaving(this, m_caseFocus); }

} // namespace tallyra
