#include "core/ui/input_decoration_border.h"

#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"

namespace tallyra {

DisableInputDecorationBorder::DisableInputDecorationBorder(bool disable, QWidget* child, QWidget* parent)
    : QWidget(parent), m_disable(disable)
{
    setSingleChild(this, child);
}

bool DisableInputDecorationBorder::isRestingBorderHidden(const QWidget* widget)
{
    // A scope with disable off leaves the look around it as it is.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* scope = qobject_cast<const DisableInputDecorationBorder*>(w); scope && scope->m_disable)
            return true;
    return false;
}

QColor DisableInputDecorationBorder::restingBorderColor(const QWidget* widget)
{
    if (isRestingBorderHidden(widget))
        return Qt::transparent;
    return ThemeManager::instance().theme().input.enabledBorder.color;
}

} // namespace tallyra
