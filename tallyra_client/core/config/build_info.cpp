#include "core/config/build_info.h"

#include "core/config/build_number.h"

namespace tallyra {

QString appVersion()
{
#ifdef TALLYRA_VERSION
    return QStringLiteral(TALLYRA_VERSION);
#else
    return QStringLiteral("0.0.0");
#endif
}

QString appBuildNumber() { return QStringLiteral(TALLYRA_BUILD_NUMBER); }

} // namespace tallyra
