#include "core/keyboard/callback_shortcuts.h"

#include "core/layout/single_child.h"

namespace tallyra {

namespace {

class BindingsAttachment : public KeyChainAttachment {
public:
    BindingsAttachment(QWidget* host, ShortcutBindings bindings)
        : KeyChainAttachment(host), m_bindings(std::move(bindings))
    {}
    Stage keyStage() const override { return Stage::binding; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        return GlobalCallbackShortcuts::dispatch(m_bindings, host(), event) ? KeyResult::handled : KeyResult::ignored;
    }

private:
    ShortcutBindings m_bindings;
};

} // namespace

GlobalCallbackShortcuts::GlobalCallbackShortcuts(ShortcutBindings bindings, QWidget* child, QWidget* parent)
    : QWidget(parent), m_bindings(std::move(bindings))
{
    setSingleChild(this, child);
}

KeyChainAttachment* GlobalCallbackShortcuts::attach(QWidget* host, ShortcutBindings bindings)
{
    return new BindingsAttachment(host, std::move(bindings));
}

bool GlobalCallbackShortcuts::dispatch(const ShortcutBindings& bindings, const QWidget* at, const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyRelease || BusyFlag::isBusyAt(at))
        return false;
    QList<std::function<void()>> matching;
    for (const ShortcutBinding& b : bindings)
        if (b.activator.matches(event) && b.callback)
            matching.append(b.callback);
    for (const auto& callback : matching)
        callback();
    return !matching.isEmpty();
}

KeyResult GlobalCallbackShortcuts::onChainKey(const QKeyEvent& event)
{
    return dispatch(m_bindings, this, event) ? KeyResult::handled : KeyResult::ignored;
}

ShortcutBindings GlobalFormShortcuts::bindingsFor(const FormShortcutCallbacks& c)
{
    ShortcutBindings bindings;
    if (c.onSubmit) {
        bindings.append(ShortcutConfig(Qt::Key_Return, true).bind(c.onSubmit));
        bindings.append(ShortcutConfig(Qt::Key_Enter, true).bind(c.onSubmit));
    }
    if (c.onDelete)
        bindings.append(ShortcutConfig(Qt::Key_X, true).bind(c.onDelete));
    if (c.onCancel)
        bindings.append(ShortcutConfig(Qt::Key_Escape, false).bind(c.onCancel));
    if (c.onSelectAll)
        bindings.append(ShortcutConfig(Qt::Key_A, true).bind(c.onSelectAll));
    return bindings;
}

GlobalFormShortcuts::GlobalFormShortcuts(FormShortcutCallbacks callbacks, QWidget* child, QWidget* parent)
    : GlobalCallbackShortcuts(bindingsFor(callbacks), child, parent)
{}

KeyResult KeypressArgs::onKey(const QKeyEvent& event) const
{
    if (isAnyShortcutActivatorKeysPressed() || (event.modifiers() & ~Qt::KeypadModifier))
        return KeyResult::ignored;
    return onKeyEvent(event);
}

KeyResult KeypressArgs::onKeyEvent(const QKeyEvent& e) const
{
    if (wasArrowLeftPressedDown(e) && onArrowLeft)
        return onArrowLeft();
    if (wasArrowRightPressedDown(e) && onArrowRight)
        return onArrowRight();
    if (wasArrowUpPressedDown(e) && onArrowUp)
        return onArrowUp();
    if (wasArrowDownPressedDown(e) && onArrowDown) {
        onArrowDown();
        return KeyResult::handled;
    }
    if (wasEnterAnyKeyPressedDown(e) && onEnter)
        return onEnter();
    if (wasTabKeyPressedDown(e) && onTab)
        return onTab();
    if (wasEscapeKeyPressedDown(e) && onEscape)
        return onEscape();
    if (wasF1KeyPressedDown(e) && onF1)
        return onF1();
    if (wasSpacePressedDown(e) && onSpace)
        return onSpace();
    const std::pair<bool (*)(const QKeyEvent&), const Callback*> ups[] = {
        {wasArrowLeftPressedUp, &onArrowLeftUp}, {wasArrowRightPressedUp, &onArrowRightUp},
        {wasArrowUpPressedUp, &onArrowUpUp},     {wasArrowDownPressedUp, &onArrowDownUp},
        {wasEnterAnyKeyPressedUp, &onEnterUp},   {wasTabKeyPressedUp, &onTabUp},
        {wasEscapeKeyPressedUp, &onEscapeUp},    {wasF1KeyPressedUp, &onF1Up},
        {wasSpacePressedUp, &onSpaceUp},
    };
    for (const auto& [test, callback] : ups)
        if (test(e) && *callback)
            return (*callback)();
    return KeyResult::ignored;
}

QRegularExpression QuantityInputShortcutAction::pattern() const
{
    return QRegularExpression(QStringLiteral("[1-9][0-9]?\\*"));
}

bool QuantityInputShortcutAction::isMatch() const
{
    return pattern()
        .match(input(), 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

int QuantityInputShortcutAction::actionValue() const
{
    const auto match = pattern().match(input());
    if (!match.hasMatch())
        return 0;
    QString text = match.captured(0);
    text.chop(1);
    return text.toInt();
}

} // namespace tallyra
