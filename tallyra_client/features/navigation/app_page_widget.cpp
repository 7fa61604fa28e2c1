/*
 * Frames a main page so that Escape opens the main menu, and draws the tabs of a bottom bar with
 * their pulsing focus mark. In a tab, one flag drives both the background and the mark; the
 * constructor, the autofocus setter and the focus events change it through setHasFocus. The flag
 * can therefore be on before the tab has the real keyboard focus, which is requested separately
 * when the tab is first shown or its autofocus turns on.
 */
#include "features/navigation/app_page_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/view_context_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "features/exclude_focus/exclude_focus.h"
#include "features/navigation/main_menu.h"
#include "widgets/dialog_host.h"
#include "widgets/styled_text.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {
// A key-down as the key router hands it over: Qt's shortcut question or the press itself.
bool isPageKeyDown(const QKeyEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
}
} // namespace

AppPageWidget::AppPageWidget(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child)
{
    setObjectName(QStringLiteral("appPageWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ExcludeFocusWidget(child));
}

KeyResult AppPageWidget::onChainKey(const QKeyEvent& event)
{
    // Escape with a modifier, or while a shortcut activator key is down, is passed on and does not
    // open the menu.
    if (!isPageKeyDown(event) || event.key() != Qt::Key_Escape || isAnyShortcutActivatorKeysPressed()
        || (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)))
        return KeyResult::ignored;
    // The dialog runs as a spawned task, because the key router needs its answer now and not when
    // the menu closes.
    spawn(AppMainMenuDialog::open(this), QStringLiteral("AppPageWidgetEscape"));
    return KeyResult::handled;
}

FocusedAnimatedTabBarIndicator::FocusedAnimatedTabBarIndicator(QWidget* parent)
    : QWidget(parent), m_animation(new ClockTween(kPulseMs, QEasingCurve::Linear, 1.0, this))
{
    setObjectName(QStringLiteral("focusedTabIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
    connect(m_animation, &ClockTween::valueChanged, this, qOverload<>(&QWidget::update));
    // Forward to 0, back to 1, and again, for as long as the bar lives.
    connect(m_animation, &ClockTween::finished, this,
            [this] { m_animation->animateTo(m_animation->value() > 0.5 ? 0.0 : 1.0); });
    // Starts the endless cycle: the tween stands at 1.0, runs to 0.0, and the finished handler
    // then sees a value not above 0.5 and sends it back to 1.0.
    m_animation->animateTo(0.0);
}

double FocusedAnimatedTabBarIndicator::opacity() const { return m_animation->value(); }

void FocusedAnimatedTabBarIndicator::paintEvent(QPaintEvent*)
{
    const ColorTheme& c = BuildContextX::colorTheme(this);
    QPainter p(this);
    p.setOpacity(m_animation->value());
    p.fillRect(rect(), c.isChain() ? c.background : c.primary);
}

// The focus flag starts as the autofocus flag, so an autofocus tab looks focused from its first
// paint, before the focus has arrived.
BottomNavBarTabWidget::BottomNavBarTabWidget(bool autofocus, const QString& label, std::function<void()> onTap,
                                             QWidget* badge, QWidget* parent)
    : QWidget(parent), m_autofocus(autofocus), m_hasFocus(autofocus), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("bottomNavBarTab"));
    setFocusPolicy(Qt::StrongFocus);
    // Pressed by Enter like a button: a scan's Enter must not press it (the scan detector reads it).
    setProperty("tallyraPressedByEnter", true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kWidth, kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(12);
    row->addStretch(1);
    m_label = styledLabel(label, [](const TextTheme& t, const ColorTheme& c) {
        return t.bodyMedium.withWeight(700).withColor(c.onHeader);
    });
    m_label->setObjectName(QStringLiteral("bottomNavBarTabLabel"));
    // A button to a reader, named by its text, pressed as a tap.
    setAccessibleAs(this,
                    {.role = QAccessible::Button,
                     .name = [this] { return m_label->text(); },
                     .press =
                         [this] {
                             if (m_onTap)
                                 m_onTap();
                         },
                     .leaf = true});
    row->addWidget(m_label);
    if (badge)
        row->addWidget(badge);
    row->addStretch(1);
    // The flag is already true here, but the indicator does not exist yet; this call creates it.
    if (m_hasFocus)
        setHasFocus(true);
}

QString BottomNavBarTabWidget::label() const { return m_label->text(); }

void BottomNavBarTabWidget::setAutofocus(bool autofocus)
{
    if (autofocus == m_autofocus)
        return;
    m_autofocus = autofocus;
    // The look changes first and does not depend on takeAutofocus, which may leave the focus with
    // a dialog. Turning the flag off changes the look and does not move the keyboard focus.
    setHasFocus(autofocus);
    if (autofocus)
        takeAutofocus();
}

void BottomNavBarTabWidget::takeAutofocus()
{
    // A dialog over the page (the sale opened from a case as its page comes up) keeps the keys.
    if (DialogHost* host = DialogHost::of(this); host && host->layerHolding(QApplication::focusWidget()))
        return;
    FocusNodeX::requestFocus(this);
}

// May be called repeatedly with the same value: the indicator is made only when there is none, and
// the QPointer turns null on deletion, so it is not deleted twice.
void BottomNavBarTabWidget::setHasFocus(bool on)
{
    m_hasFocus = on;
    if (on && !m_indicator) {
        m_indicator = new FocusedAnimatedTabBarIndicator(this);
        // The indicator is in no layout, so it is placed by hand, here and again in resizeEvent.
        // With a tab 50 high and a bar 6 high it starts at y = 44.
        m_indicator->setGeometry(0, height() - FocusedAnimatedTabBarIndicator::kHeight, width(),
                                 FocusedAnimatedTabBarIndicator::kHeight);
        m_indicator->show();
    } else if (!on && m_indicator) {
        delete m_indicator.data();
    }
    update();
}

// Acts only while the tab itself has the focus. Left and Right count as handled even when the
// focus finds nowhere to go.
KeyResult BottomNavBarTabWidget::onChainKey(const QKeyEvent& event)
{
    if (!isPageKeyDown(event) || QApplication::focusWidget() != this
        || (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)))
        return KeyResult::ignored;
    if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right) {
        // Uses the window's focus order, so the neighbour reached depends on that order and not on
        // the position in the bar.
        focusNextPrevChild(event.key() == Qt::Key_Right);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void BottomNavBarTabWidget::paintEvent(QPaintEvent*)
{
    // Unfocused, the bar's own colour shows through.
    if (!m_hasFocus)
        return;
    const ColorTheme& c = BuildContextX::colorTheme(this);
    QPainter p(this);
    QColor fill = c.primaryDark;
    // Half transparent, so the bar's colour still tints the fill.
    fill.setAlphaF(0.5);
    p.fillRect(rect(), fill);
}

void BottomNavBarTabWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A tab can be shown many times, for example when its page comes back; the focus is taken on
    // the first show only.
    if (m_autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        takeAutofocus();
    }
}

void BottomNavBarTabWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    setHasFocus(true);
}

void BottomNavBarTabWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    setHasFocus(false);
}

void BottomNavBarTabWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The tap counts on release and inside the tab, so a press can be called off by dragging out
    // of it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void BottomNavBarTabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_indicator)
        m_indicator->setGeometry(0, height() - FocusedAnimatedTabBarIndicator::kHeight, width(),
                                 FocusedAnimatedTabBarIndicator::kHeight);
}

} // namespace tallyra
