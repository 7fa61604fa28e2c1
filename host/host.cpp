/*
 * Takes the program from its arguments to its exit code. The instance is claimed before a window
 * is built, so a later start asks the first window forward and ends with 1. The two platform
 * branches differ in how they claim and reach that window, then share runWindow, which starts the
 * application and enters the message loop.
 */
#include "host/host.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QWindow>

#include "host/host_names.h"
#include "host/main_window.h"
#include "host/single_instance.h"

#ifdef _WIN32
#include "host/win32_platform.h"
#endif

// Quiet unless asked: QT_LOGGING_RULES="tallyra.host.info=true".
Q_LOGGING_CATEGORY(lcTallyraHost, "tallyra.host", QtWarningMsg)

namespace tallyra::host {

QStringList argumentsAfterProgram(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

namespace {

int runWindow(MainWindow& window, const QStringList& arguments, const StartUp& startUp)
{
    // Asking for the id makes the native window now; before that windowHandle() is null even for a
    // sound widget, and the check below would fail.
    window.winId();
    if (!window.windowHandle()) {
        qCWarning(lcTallyraHost) << "The main window cannot be made";
        return 1;
    }
    QObject::connect(&window, &MainWindow::closed, qApp, [] { QCoreApplication::exit(0); });
    window.show();
    // Up in front with the keyboard, as a started program is; a display that hands no window the
    // keys by itself would send them to the window while none of its controls counts as focused.
    window.activateWindow();
    if (!startUp(window, arguments)) {
        qCWarning(lcTallyraHost) << "The application cannot be started";
        return 1;
    }
    return QApplication::exec();
}

} // namespace

int run(const QStringList& arguments, const StartUp& startUp)
{
#ifdef _WIN32
    // The mutex only guards; the first window is found by its mark, so no socket is needed here.
    if (!win32::claimInstance(kInstanceMutexName)) {
        win32::bringWindowForward(kMainWindowMarkWide);
        return 1;
    }
    MainWindow window;
    win32::markMainWindow(reinterpret_cast<void*>(window.winId()), kMainWindowMarkWide);
    return runWindow(window, arguments, startUp);
#else
    // Declared before the window and so destroyed after it: the lock is held until the window is
    // gone.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            QString::fromUtf8(kInstanceName));
    const auto claim = instance.claim();
    if (claim == SingleInstance::Claim::another) {
        if (instance.askForward(kForwardWait))
            qCInfo(lcTallyraHost) << "Another instance runs; its window was asked forward";
        else
            qCInfo(lcTallyraHost) << "Another instance runs and did not answer";
        return 1;
    }
    if (claim == SingleInstance::Claim::unguarded)
        qCWarning(lcTallyraHost).noquote() << "Running without the one-instance guard:" << instance.errorText();

    MainWindow window;
    // An unguarded run holds no lock, and listen() refuses without one.
    if (claim == SingleInstance::Claim::first) {
        if (instance.listen()) {
            // Connecting after listen() loses no request, since connections are handled only once
            // the message loop runs.
            QObject::connect(&instance, &SingleInstance::forwardRequested, &window, [&window] {
                qCInfo(lcTallyraHost) << "Another start asked this window forward";
                window.bringForward();
            });
            qCInfo(lcTallyraHost).noquote() << "Listening for later starts on" << instance.socketPath();
        } else {
            qCWarning(lcTallyraHost).noquote() << "Later starts cannot reach this one:" << instance.errorText();
        }
    }
    return runWindow(window, arguments, startUp);
#endif
}

} // namespace tallyra::host
