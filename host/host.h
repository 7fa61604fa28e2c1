#pragma once

#include <QStringList>
#include <chrono>
#include <functional>

class QMainWindow;

namespace tallyra::host {

// Hands the application the main window and the arguments after the program's path; false when
// the application cannot be made.
using StartUp = std::function<bool(QMainWindow& window, const QStringList& arguments)>;

// How long a later start keeps trying to reach the first instance, which may not be listening yet.
inline constexpr std::chrono::milliseconds kForwardWait{5000};

// The arguments after the program's own path, in order.
QStringList argumentsAfterProgram(int argc, const char* const* argv);

// Runs the program in the made QApplication: one instance per user, the main window, the
// application's start-up and the message loop. Returns the exit code: 0 after the window was
// closed, 1 when another instance runs or the window or the application cannot be made.
int run(const QStringList& arguments, const StartUp& startUp);

} // namespace tallyra::host
