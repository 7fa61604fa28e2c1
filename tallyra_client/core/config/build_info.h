#pragma once

#include <QString>

namespace tallyra {

// The program's version ("0.1.0") and build number as the build fixed them.
QString appVersion();
QString appBuildNumber();

} // namespace tallyra
