/*
 * Shows keyboard shortcuts as a description beside a boxed key, and adds a variant that reacts
 * while the mouse holds it. The static makers all end in the one constructor, most of them through
 * custom() with a configured shortcut. The hold variant stacks such a hint with an optional second
 * view. Its mouse and window events lead to one press flag, which pairs each reported start of a
 * hold with at most one end.
 */
#include "widgets/shortcut_hint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"

namespace tallyra {

GlobalShortcutHintTextWidget::GlobalShortcutHintTextWidget(QString keyLabel, std::optional<QString> description,
                                                           std::optional<QColor> foregroundColor, QWidget* parent)
    : QWidget(parent)
{
    const auto& c = ThemeManager::instance().palette();
    const QColor fg = foregroundColor.value_or(c.onSurfaceHigh2());
    QColor box = c.backgroundShortcuts();
    // A given foreground colours the box too, at 20% alpha: white text stands in a faint white
    // box. Without one, text and box come from the current palette.
    if (foregroundColor) {
        box = *foregroundColor;
        box.setAlphaF(0.2f);
    }
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The space parts the text from the key box, as the row has no spacing, and descriptionText()
    // returns it too. Without a description the label stays, empty.
    m_description = new QLabel(description ? *description + QLatin1Char(' ') : QString(), this);
    m_description->setObjectName(QStringLiteral("hintDescription"));
    m_description->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_description, ControlText::hint, fg, true);
    row->addWidget(m_description);
    m_key = new QLabel(keyLabel, this);
    m_key->setObjectName(QStringLiteral("hintKey"));
    m_key->setTextFormat(Qt::PlainText);
    ControlStyles::shortcutKey(m_key, fg, box);
    row->addWidget(m_key);
    row->addStretch();
}

// The hint is made without a parent, so the caller has to put it in a layout or give it one.
GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::custom(ShortcutConfig shortcut,
                                                                   std::optional<QString> description,
                                                                   std::optional<QColor> foregroundColor)
{
    return new GlobalShortcutHintTextWidget(shortcut.label(), std::move(description), foregroundColor);
}

GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::destructive(const QString& description)
{
    return custom(ShortcutsHelper::defined().destructive, description);
}

GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::showMore()
{
    return custom(ShortcutsHelper::defined().showMore, AppLocalizations::current().showMore());
}

GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::add()
{
    return custom(ShortcutsHelper::defined().add, AppLocalizations::current().add());
}

GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::markAll()
{
    return custom(ShortcutsHelper::defined().markAll, AppLocalizations::current().markAll());
}

GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::mark()
{
    // The key is a fixed text here and in the two makers below, not read from the configured
    // shortcuts.
    return new GlobalShortcutHintTextWidget(QStringLiteral("space"), AppLocalizations::current().mark());
}

GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::goBack()
{
    return new GlobalShortcutHintTextWidget(QStringLiteral("esc"), AppLocalizations::current().goBack());
}

GlobalShortcutHintTextWidget* GlobalShortcutHintTextWidget::close()
{
    return new GlobalShortcutHintTextWidget(QStringLiteral("esc"), AppLocalizations::current().close());
}

QString GlobalShortcutHintTextWidget::keyLabel() const { return m_key->text(); }

QString GlobalShortcutHintTextWidget::descriptionText() const { return m_description->text(); }

GlobalHoldShortcutHint::GlobalHoldShortcutHint(ShortcutConfig shortcut, const QString& description,
                                               std::function<void(bool)> onHoldChanged, QWidget* revealedView,
                                               bool isRevealed, QWidget* parent)
    : QWidget(parent), m_onHoldChanged(std::move(onHoldChanged)), m_revealedView(revealedView)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_hint = GlobalShortcutHintTextWidget::custom(shortcut, description);
    // The press must reach this widget, not the hint on top of it; the revealed view is treated
    // alike.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // This mode leaves all stacked views visible, so setRevealed() decides which one is seen. It
    // is called last, when both are in the stack.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_hint);
    if (revealedView) {
        revealedView->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack->addWidget(revealedView);
    }
    setRevealed(isRevealed);
}

// Without a second view only the flag changes and the hint stays in sight. The mouse handlers do
// not call this; they only report the hold, and the owner decides.
void GlobalHoldShortcutHint::setRevealed(bool revealed)
{
    m_revealed = revealed;
    if (!m_revealedView)
        return;
    // Both keep their place; only one is seen.
    auto keepSpace = [](QWidget* w) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    };
    keepSpace(m_hint);
    keepSpace(m_revealedView);
    m_hint->setVisible(!revealed);
    m_revealedView->setVisible(revealed);
}

void GlobalHoldShortcutHint::mousePressEvent(QMouseEvent* event)
{
    // Accepted for any button, so the press does not go on to the parent. A second left press
    // during a hold is not reported again.
    event->accept();
    if (event->button() != Qt::LeftButton || m_pressed)
        return;
    m_pressed = true;
    if (m_onHoldChanged)
        m_onHoldChanged(true);
}

// The position is not checked: letting go outside the widget ends the hold as well.
void GlobalHoldShortcutHint::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        release();
}

bool GlobalHoldShortcutHint::event(QEvent* event)
{
    // A press that is taken away (the window lost the pointer) ends the hold as a release does.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::Hide
        || event->type() == QEvent::WindowDeactivate)
        release();
    return QWidget::event(event);
}

void GlobalHoldShortcutHint::release()
{
    if (!m_pressed)
        return;
    // Cleared before the callback: if that hides this widget, the Hide event calls release()
    // again, which then returns at once.
    m_pressed = false;
    if (m_onHoldChanged)
        m_onHoldChanged(false);
}

} // namespace tallyra
