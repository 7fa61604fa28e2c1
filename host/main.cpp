/*
 * Reads the command line first and opens the display only for a real run. Help, version and
 * refusal write their text and return from the switch; the run action goes on to QApplication and
 * the host's run, which calls startApplication back with the finished window.
 */
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <cstdio>

#include "app/main/startup.h"
#include "host/command_line.h"
#include "host/host.h"
#include "l10n/localization_scope.h"

#ifdef _WIN32
#include "host/win32_platform.h"
#include <string>
#endif

namespace {

// The application's own start-up; it shows its own screen when something fails.
bool startApplication(QMainWindow& window, const QStringList& arguments)
{
    tallyra::startApp(window, arguments);
    // Always true, so the host goes on to the message loop and that screen can be seen.
    return true;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Before the command line is read, so that help and refusal texts have a console to go to.
    tallyra::host::win32::attachConsole();
    tallyra::host::win32::initialiseCom();
    QStringList arguments;
    for (const std::string& argument : tallyra::host::win32::commandLineArguments())
        arguments << QString::fromStdString(argument);
#else
    const QStringList arguments = tallyra::host::argumentsAfterProgram(argc, argv);
#endif
    // Help, version and a refused command line need no display: read before Qt opens one.
    const QString program =
        argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("tallyra_beta");
    const tallyra::host::CommandLine line =
        tallyra::host::readCommandLine(program, arguments, tallyra::environmentLanguageCode());
    switch (line.action) {
    case tallyra::host::CommandLine::Action::help:
    case tallyra::host::CommandLine::Action::version:
        std::fputs(line.text.toUtf8().constData(), stdout);
        return 0;
    case tallyra::host::CommandLine::Action::refuse:
        std::fputs((line.text + u'\n').toUtf8().constData(), stderr);
        return tallyra::host::kRefusedExitCode;
    case tallyra::host::CommandLine::Action::run:
        break;
    }
    // Qt keeps references to argc and argv and may take its own options out of them; arguments was
    // copied earlier and stays complete.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyra"));
    // The desktop entry it is started from (share/applications/tallyra-beta.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("tallyra-beta"));
    const int code = tallyra::host::run(arguments, startApplication);
#ifdef _WIN32
    if (code == 0)
        tallyra::host::win32::uninitialiseCom();
#endif
    return code;
}
