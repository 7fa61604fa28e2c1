/*
 * Creates the single shared scaler on first use and returns it.
 */
#include "core/theme/app_sizes.h"

namespace tallyra {

AppSizesScaler& AppSizesScaler::instance()
{
    static AppSizesScaler scaler;
    return scaler;
}

} // namespace tallyra
