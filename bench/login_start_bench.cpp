// Program start to the first painted frame of the ready login page on a linked PC, against a bare
// Qt Widgets window's start to its first frame. Each start is a fresh process of this program
// (the first painted frame is reported on standard output); the parent runs the stand-in, links
// the PC once, times each child from its start to that line and prints the medians and their
// ratio. The figure to reach: at most 1.3. The bare window of this program pays the loading of the
// client's libraries too; a program of Qt alone is timed beside it when built.
// "serve" links the PC, prints its data folder and serves it until ended, so that one child
// ("login" or "bare", with TALLYRA_DATA_DIR set to that folder) can be run by hand under a profiler.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/api_clients.h"
#include "app/main/startup.h"
#include "bench_smoke.h"
#include "child_process.h"
#include "core/config/env_variables.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/network/network_manager.h"
#include "link_pc.h"
#include "standin/server.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/core_public_api.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"

namespace {

constexpr int kRuns = 15;

// Reports the first paint of the widget with the given object name, then ends the process.
class FirstFrameReporter : public QObject {
public:
    explicit FirstFrameReporter(QString name) : m_name(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_name && !m_done) {
            m_done = true;
            // The frame is reported once this paint has been delivered.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("painted\n");
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_name;
    bool m_done = false;
};

int runLoginChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyra"));
    FirstFrameReporter reporter(QStringLiteral("loginFormUser"));
    app.installEventFilter(&reporter);
    // Sized as the host's main window is before it is shown.
    QMainWindow window;
    window.resize(1280, 720);
    window.show();
    tallyra::startApp(window, {});
    return QApplication::exec();
}

int runBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstFrameReporter reporter(QStringLiteral("bareWindow"));
    app.installEventFilter(&reporter);
    QWidget window;
    window.setObjectName(QStringLiteral("bareWindow"));
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}

// Milliseconds from the start of the child to its report of the first frame; -1 when it fails.
// The child is this program in the given mode, or another program. The parent waits on its event
// loop, so the stand-in answers the child at once and the report is timed when it arrives.
double timeChild(const QString& mode, const QString& program = QCoreApplication::applicationFilePath())
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    double ms = -1;
    bool over = false;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        while (child.canReadLine()) {
            if (child.readLine().startsWith("painted") && ms < 0) {
                ms = double(timer.nsecsElapsed()) / 1e6;
                over = true;
            }
        }
    });
    timer.start();
    tallyra::bench::runChildUntil(child, program, mode.isEmpty() ? QStringList{} : QStringList{mode}, over, 30000);
    if (ms >= 0) {
        child.waitForFinished(5000);
        return ms;
    }
    child.kill();
    child.waitForFinished();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "login")
        return runLoginChild(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "bare")
        return runBareChild(argc, argv);

    QTemporaryDir dir;
    qputenv("TALLYRA_DATA_DIR", dir.path().toUtf8());
    QApplication app(argc, argv);
    tallyra::standin::StandinServer::Options options;
    tallyra::standin::StandinServer standin(options);
    const quint16 port = standin.listen(0);
    const QString backend = QStringLiteral("http://localhost:%1/vx").arg(port);
    tallyra::bench::linkPcToStandin(backend);
    if (argc > 1 && QByteArray(argv[1]) == "serve") {
        // For profiling a child by hand: the linked data folder, served until the program is ended.
        std::printf("TALLYRA_DATA_DIR=%s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return QApplication::exec();
    }

    // The bare window of a program that loads only Qt, when it was built beside this one.
    const QString qtOnly = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_qt_window");
    const bool withQtOnly = QFileInfo(qtOnly).isExecutable();
    std::vector<double> login;
    std::vector<double> bare;
    std::vector<double> bareQt;
    for (int i = 0; i < kRuns; ++i) {
        const double b = timeChild(QStringLiteral("bare"));
        const double l = timeChild(QStringLiteral("login"));
        const double q = withQtOnly ? timeChild(QString(), qtOnly) : 0;
        if (b < 0 || l < 0 || q < 0) {
            std::fprintf(stderr, "bench_login_start: a child did not report its first frame\n");
            return 1;
        }
        bare.push_back(b);
        login.push_back(l);
        bareQt.push_back(q);
    }
    const double mb = tallyra::bench::median(bare);
    const double ml = tallyra::bench::median(login);
    std::printf("bare window first frame:  median %.1f ms of %d runs\n", mb, kRuns);
    std::printf("login page first frame:   median %.1f ms of %d runs\n", ml, kRuns);
    std::printf("ratio login / bare:       %.2f (to reach: at most 1.3)\n", ml / mb);
    // The two children of one run start a moment apart; their ratio does not follow the machine's
    // drift from run to run, which the two medians above can take at different moments.
    std::vector<double> pairs;
    for (int i = 0; i < kRuns; ++i)
        pairs.push_back(login[i] / bare[i]);
    std::printf("ratio of each run's pair: median %.2f, %.2f to %.2f\n", tallyra::bench::median(pairs),
                *std::min_element(pairs.begin(), pairs.end()), *std::max_element(pairs.begin(), pairs.end()));
    if (withQtOnly) {
        const double mq = tallyra::bench::median(bareQt);
        std::printf("bare window, Qt alone:    median %.1f ms of %d runs\n", mq, kRuns);
        std::printf("ratio login / Qt alone:   %.2f\n", ml / mq);
    }
    (void)smoke;
    return 0;
}
