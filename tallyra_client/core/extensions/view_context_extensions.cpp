#include "core/extensions/view_context_extensions.h"

namespace tallyra::BuildContextX {

namespace {
void listenToTheme(QWidget* view)
{
    if (!view)
        return;
    // One connection per view however often it asks; it ends with the view.
    QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, view, qOverload<>(&QWidget::update),
                     Qt::UniqueConnection);
}
} // namespace

const ColorTheme& colorTheme(QWidget* view, bool listen)
{
    if (listen)
        listenToTheme(view);
    return ThemeManager::instance().palette();
}

const TextTheme& textTheme(QWidget* view, bool listen)
{
    if (listen)
        listenToTheme(view);
    return ThemeManager::instance().theme().textTheme;
}

} // namespace tallyra::BuildContextX
