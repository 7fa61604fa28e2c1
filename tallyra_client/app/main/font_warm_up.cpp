#include "app/main/font_warm_up.h"

#include <mutex>

#include "core/theme/fonts.h"
#include "core/theme/text_theme.h"

namespace tallyra {

void warmUpFontsInBackground()
{
    static std::once_flag started;
    // The default theme's faces, which the theme goes on with once the device is read.
    std::call_once(started, [] { prepareApplicationFonts(baseFontFamily(RetailThemeSetting::tallyraDefault)); });
}

} // namespace tallyra
