#include <QApplication>
#include <QMainWindow>

#include "app/main/startup.h"
#include "host/host.h"

#ifdef _WIN32
#include "host/win32_platform.h"
#include <string>
#endif

namespace {

// The application's own start-up; it shows its own screen when something fails.
bool startApplication(QMainWindow& window, const QStringList& arguments)
{
    tallyra::startApp(window, arguments);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    tallyra::host::win32::attachConsole();
    tallyra::host::win32::initialiseCom();
    QStringList arguments;
    for (const std::string& argument : tallyra::host::win32::commandLineArguments())
        arguments << QString::fromStdString(argument);
#else
    const QStringList arguments = tallyra::host::argumentsAfterProgram(argc, argv);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyra"));
    const int code = tallyra::host::run(arguments, startApplication);
#ifdef _WIN32
    if (code == 0)
        tallyra::host::win32::uninitialiseCom();
#endif
    return code;
}
