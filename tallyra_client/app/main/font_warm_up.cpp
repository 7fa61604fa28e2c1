#include "app/main/font_warm_up.h"

#include <QThreadPool>
#include <fontconfig/fontconfig.h>
#include <mutex>

#include "core/theme/fonts.h"
#include "core/theme/text_theme.h"

namespace tallyra {

void warmUpFontsInBackground()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // Fontconfig's set-up is thread-safe and kept process-wide: Qt's font database, filled on
        // the UI thread at the first text, takes the loaded configuration as it is.
        QThreadPool::globalInstance()->start([] {
            FcInit();
            // Then the default theme's faces, which the theme goes on with once the device is read.
            prepareApplicationFonts(baseFontFamily(RetailThemeSetting::tallyraDefault));
        });
    });
}

} // namespace tallyra
