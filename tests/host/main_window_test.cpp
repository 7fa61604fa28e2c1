#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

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
    ScopedRuntimeFolder() : m_before(qgetenv("XDG_RUNTIME_DIR")), m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    }
    ~ScopedRuntimeFolder()
    {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_before);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
    bool m_had;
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

TEST(HostMainWindow, TitleIconAndLogicalGeometry)
{
    MainWindow window;
    auto* label = new QLabel(QStringLiteral("Tallyra"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tallyra Beta"));
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("Tallyra Beta"));
    // The frame's corner at (10, 10), the content 1280 x 720.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(256, 256))) << sizes.size();
    tallyra::test::screenshot(&window, QStringLiteral("host_main_window"));
}

TEST(HostMainWindow, BringForwardByState)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.setGeometry(100, 100, 200, 100);
    for (const auto& c : kForwardCases) {
        SCOPED_TRACE(c.name);
        MainWindow window;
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

// Run by DeviceSizeAtScaleFactors in a process of its own with QT_SCALE_FACTOR set.
TEST(HostMainWindowScaled, DeviceSize)
{
    const QString expected = qEnvironmentVariable("TALLYRA_HOST_EXPECTED_SIZE");
    if (expected.isEmpty())
        GTEST_SKIP() << "run by HostMainWindow.DeviceSizeAtScaleFactors";
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    const QSize device = window.grab().size();
    EXPECT_EQ(QStringLiteral("%1x%2").arg(device.width()).arg(device.height()), expected);
}

TEST(HostMainWindow, DeviceSizeAtScaleFactors)
{
    struct ScaleCase {
        const char* factor;
        const char* size;
    };
    const ScaleCase cases[] = {{"1", "1280x720"}, {"1.25", "1600x900"}, {"1.5", "1920x1080"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.factor));
        env.insert(QStringLiteral("TALLYRA_HOST_EXPECTED_SIZE"), QString::fromLatin1(c.size));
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
