#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/main/startup.h"
#include "host/host.h"
#include "host/main_window.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"

using tallyra::host::MainWindow;

namespace {

// The user's runtime folder points into a folder of the test while it lives.
class ScopedRuntimeFolder {
public:
    ScopedRuntimeFolder()
        : m_before(qgetenv("XDG_RUNTIME_DIR")), m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
          m_configBefore(qgetenv("XDG_CONFIG_HOME")), m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
        // The window's kept place goes to the test's folder too, not the user's.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    ~ScopedRuntimeFolder()
    {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_before);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_configBefore);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
    bool m_had;
    QByteArray m_configBefore;
    bool m_hadConfig;
};

MainWindow* shownMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<MainWindow*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

struct ForwardCase {
    const char* name;
    Qt::WindowStates before;
    Qt::WindowStates after;
};

const ForwardCase kForwardCases[] = {
    {"minimised is restored", Qt::WindowMinimized, Qt::WindowNoState},
    {"maximised stays maximised", Qt::WindowMaximized, Qt::WindowMaximized},
    {"minimised from maximised comes back maximised", Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
    {"normal stays normal", Qt::WindowNoState, Qt::WindowNoState},
};

} // namespace

TEST(HostMainWindow, TitleIconAndFirstPlacementCentredAtTheStartUpSize)
{
    QTemporaryDir dir;
    MainWindow window(dir.filePath(QStringLiteral("window.conf")));
    auto* label = new QLabel(QStringLiteral("Tallyra"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tallyra Beta"));
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("Tallyra Beta"));
    // 1280 x 960 in the middle of the test's 1600 x 1000 screen.
    EXPECT_EQ(window.screen()->availableGeometry(), QRect(0, 0, 1600, 1000));
    EXPECT_EQ(window.size(), QSize(1280, 960));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(160, 20));
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(256, 256))) << sizes.size();
    tallyra::test::screenshot(&window, QStringLiteral("host_main_window"));
}

// Closed at one place and size, the window opens there again; a place kept for another screen or
// scale, one outside the screen or a damaged file gives the first placement.
TEST(HostMainWindow, ItsSizeAndPlaceAreKeptBetweenRuns)
{
    struct KeptCase {
        const char* name;
        std::function<void(const QString& file)> change;
        QRect expected;
    };
    const QRect moved(40, 30, 1300, 900);
    const QRect first(160, 20, 1280, 960);
    const auto setKey = [](const char* key, const QVariant& value) {
        return [key, value](const QString& file) {
            QSettings kept(file, QSettings::IniFormat);
            kept.setValue(QLatin1String(key), value);
        };
    };
    const KeptCase cases[] = {
        {"kept as closed", [](const QString&) {}, moved},
        {"another screen", setKey("window/screen", QStringLiteral("elsewhere 0,0 1920x1080 @1")), first},
        {"outside the screen", setKey("window/geometry", QRect(900, 500, 1280, 960)), first},
        {"damaged",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("\x01\x02 not a placement");
         },
         first},
        {"no file", [](const QString& file) { QFile::remove(file); }, first},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kept/window.conf"));
        {
            MainWindow window(file);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(moved);
            ASSERT_TRUE(window.close());
        }
        ASSERT_TRUE(QFile::exists(file));
        c.change(file);
        MainWindow again(file);
        again.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
        if (c.expected == moved) {
            EXPECT_EQ(again.geometry(), moved);
        } else {
            EXPECT_EQ(again.size(), first.size());
            EXPECT_EQ(again.frameGeometry().topLeft(), first.topLeft());
        }
    }
}

TEST(HostMainWindow, BringForwardByState)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.setGeometry(100, 100, 200, 100);
    for (const auto& c : kForwardCases) {
        SCOPED_TRACE(c.name);
        MainWindow window{QString()};
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setWindowState(c.before);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

        window.bringForward();
        EXPECT_TRUE(tallyra::test::pumpUntil([&] { return window.isActiveWindow(); }, 2000));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.after);
    }
}

// Run by FitsTheScreenAtEveryScaleFactor in a process of its own with QT_SCALE_FACTOR set: the
// host's window with the application's start-up size applied, as the program opens it.
TEST(HostMainWindowScaled, FitsTheScreen)
{
    const QString factor = qEnvironmentVariable("TALLYRA_HOST_SCALE");
    if (factor.isEmpty())
        GTEST_SKIP() << "run by HostMainWindow.FitsTheScreenAtEveryScaleFactor";
    QTemporaryDir dir;
    MainWindow window(dir.filePath(QStringLiteral("window.conf")));
    auto* label = new QLabel(QStringLiteral("Tallyra"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tallyra::applyStartupWindowSize(&window);
    const QScreen* screen = window.screen();
    const QRect area = screen->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " in " << area.width() << "x"
        << area.height();
    EXPECT_TRUE(area.size().expandedTo(window.minimumSize()) == area.size()) << "the minimum fits too";
    // In the screen's own pixels, not more than its 1600 x 1000.
    const QSize device = window.grab().size();
    EXPECT_LE(device.width(), 1600);
    EXPECT_LE(device.height(), 1000);
    // As large as the start-up size where the screen has the room for it.
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_EQ(window.size(), QSize(1280, 960).boundedTo(area.size() - frame));
    // Centred, give or take the frame.
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - area.center().x()), frame.width() + 1);
    tallyra::test::screenshot(&window, QStringLiteral("host_main_window_scale_") + factor);
}

TEST(HostMainWindow, FitsTheScreenAtEveryScaleFactor)
{
    for (const char* factor : {"1", "1.5", "2"}) {
        SCOPED_TRACE(factor);
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        env.insert(QStringLiteral("TALLYRA_HOST_SCALE"), QString::fromLatin1(factor));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HostMainWindowScaled.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

TEST(HostRun, HandsTheArgumentsToTheStartUpAndEndsWithZeroWhenTheWindowCloses)
{
    ScopedRuntimeFolder runtime;
    QStringList received;
    QMainWindow* given = nullptr;
    const char* argv[] = {"/opt/tallyra/tallyra_beta", "--first", "Bodø Ærlig", "", "last"};
    const QStringList arguments = tallyra::host::argumentsAfterProgram(5, argv);
    QTimer::singleShot(0, qApp, [] {
        if (MainWindow* window = shownMainWindow())
            window->close();
    });
    const int code = tallyra::host::run(arguments, [&](QMainWindow& window, const QStringList& args) {
        given = &window;
        received = args;
        EXPECT_TRUE(window.isVisible());
        return true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(given, nullptr);
    EXPECT_EQ(received, (QStringList{"--first", QStringLiteral("Bodø Ærlig"), "", "last"}));
    // The lock went with the program.
    EXPECT_FALSE(QFile::exists(runtime.path() + QStringLiteral("/tallyra-beta-instance.lock")));
}

TEST(HostRun, EndsWithOneWhenTheApplicationCannotBeMade)
{
    ScopedRuntimeFolder runtime;
    bool started = false;
    const int code = tallyra::host::run({}, [&](QMainWindow&, const QStringList&) {
        started = true;
        return false;
    });
    EXPECT_TRUE(started);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(shownMainWindow(), nullptr);
}

// Run by TheWindowComesUpActiveOnADisplayWithoutAWindowManager in a process of its own, on the
// X display it starts.
TEST(HostRunOnDisplay, TheWindowIsActive)
{
    if (!qEnvironmentVariableIsSet("TALLYRA_HOST_ACTIVE_CHILD"))
        GTEST_SKIP() << "run by HostRun.TheWindowComesUpActiveOnADisplayWithoutAWindowManager";
    ScopedRuntimeFolder runtime;
    bool active = false;
    QTimer::singleShot(0, qApp, [&] {
        MainWindow* window = shownMainWindow();
        active = window && tallyra::test::pumpUntil([&] { return QApplication::activeWindow() == window; }, 5000);
        if (window)
            window->close();
    });
    EXPECT_EQ(tallyra::host::run({}, [](QMainWindow&, const QStringList&) { return true; }), 0);
    EXPECT_TRUE(active) << "the window is not active, so no control of it counts as focused";
}

// A display that hands no window the keys by itself (an X server without a window manager): the
// started program's window still comes up active, so the control it focuses takes the keys. The
// other platforms activate a shown window by themselves and cannot show the difference.
TEST(HostRun, TheWindowComesUpActiveOnADisplayWithoutAWindowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb here";
    int display = 150;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
           || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
        ++display;
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000));
    const bool up = tallyra::test::pumpUntil(
        [&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); }, 10000);
    if (up) {
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        env.insert(QStringLiteral("TALLYRA_HOST_ACTIVE_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HostRunOnDisplay.*")});
        const bool finished = child.waitForFinished(60000);
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_TRUE(finished);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(up) << "Xvfb did not come up";
}
