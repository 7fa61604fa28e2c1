#pragma once

#include <QString>
#include <functional>

namespace tallyra {

// A text message for the crash reporter, with no failure attached. The reporter installs the sink
// when it starts; before that (and in tests without one) the message goes to the debug log.
void reportCrashMessage(const QString& message);
using CrashMessageSink = std::function<void(const QString& message)>;
void setCrashMessageSink(CrashMessageSink sink);

} // namespace tallyra
