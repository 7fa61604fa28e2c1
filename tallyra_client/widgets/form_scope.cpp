#include "widgets/form_scope.h"

#include "core/layout/single_child.h"

namespace tallyra {

GlobalFormScope::GlobalFormScope(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("globalFormScope"));
    setSingleChild(this, child);
}

bool GlobalFormScope::validate()
{
    m_errors.clear();
    bool passed = true;
    // Parents come before their children, so a field is checked before the parts inside it.
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* field = dynamic_cast<GlobalFormFieldNode*>(w);
        if (!field || !w->isVisibleTo(this))
            continue;
        // A form nested inside checks its own fields.
        if (of(w) != this)
            continue;
        if (const auto error = field->validate()) {
            passed = false;
            m_errors.append(*error);
        }
    }
    return passed;
}

GlobalFormScope* GlobalFormScope::of(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* scope = qobject_cast<GlobalFormScope*>(w))
            return scope;
    return nullptr;
}

void GlobalFormScope::notifyChanged(const QWidget* field)
{
    if (GlobalFormScope* scope = of(field))
        Q_EMIT scope->changed();
}

} // namespace tallyra
