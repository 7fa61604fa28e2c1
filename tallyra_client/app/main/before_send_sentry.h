#pragma once

#include <optional>

#include "app/crash_reporter/crash_reporter.h"

namespace tallyra {

// The crash reporter's event filter: drops every event of a registration whose backend address
// contains "localhost"; otherwise sets the environment name and the registration, device and
// signed-in user tags ("null" when unknown, "empty" when the value is empty).
std::optional<CrashEvent> beforeSendSentry(CrashEvent event);

} // namespace tallyra
