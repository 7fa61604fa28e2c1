#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "support/pump.h"

namespace {

const QString kListeningLine = QStringLiteral("Listening for later starts");
const QString kAskedForwardLine = QStringLiteral("Another start asked this window forward");

// The user's folders of the started programs: a runtime folder of the test's own (owner only).
class BetaHome {
public:
    BetaHome() { QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    QString runtime() const { return m_dir.path(); }
    QString lockFile() const { return m_dir.filePath(QStringLiteral("tallyra-beta-instance.lock")); }
    QString socketFile() const { return m_dir.filePath(QStringLiteral("tallyra-beta-instance")); }

    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        // The application's registrations in the test's folder, its backend nowhere.
        env.insert(QStringLiteral("TALLYRA_DATA_DIR"), m_dir.filePath(QStringLiteral("registrations")));
        env.insert(QStringLiteral("TALLYRA_BACKEND"), QStringLiteral("http://127.0.0.1:9/vx"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tallyra.host.info=true"));
        return env;
    }

private:
    QTemporaryDir m_dir;
};

// One started tallyra_beta with what it wrote.
class BetaRun {
public:
    explicit BetaRun(const BetaHome& home, const QString& loggingRules = QStringLiteral("tallyra.host.info=true"))
    {
        auto env = home.environment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead,
                         [this] { m_output += QString::fromLocal8Bit(m_process.readAll()); });
        m_process.start(qEnvironmentVariable("TALLYRA_BETA"), {});
    }
    ~BetaRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool said(const QString& line) const { return m_output.contains(line); }
    bool waitToSay(const QString& line, int ms = 20000)
    {
        return tallyra::test::pumpUntil([&] { return said(line) || !running(); }, ms) && said(line);
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    bool waitToEnd(int ms = 20000)
    {
        return tallyra::test::pumpUntil([&] { return !running(); }, ms);
    }
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    std::string output() const { return m_output.toStdString(); }

private:
    QProcess m_process;
    QString m_output;
};

} // namespace

TEST(HostProcess, SecondStartEndsWithOneAndAsksTheFirstForward)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TALLYRA_BETA"));
    BetaHome home;
    BetaRun first(home);
    ASSERT_TRUE(first.waitToSay(kListeningLine)) << first.output();

    BetaRun second(home);
    ASSERT_TRUE(second.waitToEnd()) << second.output();
    EXPECT_EQ(second.exitCode(), 1) << second.output();
    EXPECT_TRUE(first.waitToSay(kAskedForwardLine)) << first.output();
    EXPECT_TRUE(first.running());
}

TEST(HostProcess, KilledFirstInstanceDoesNotBlockTheNext)
{
    BetaHome home;
    {
        BetaRun crashed(home);
        ASSERT_TRUE(crashed.waitToSay(kListeningLine)) << crashed.output();
        crashed.kill();
    }
    ASSERT_TRUE(QFile::exists(home.lockFile()));
    ASSERT_TRUE(QFile::exists(home.socketFile()));

    BetaRun next(home);
    ASSERT_TRUE(next.waitToSay(kListeningLine)) << next.output();
    // It is the first now: a later start reaches it.
    BetaRun later(home);
    ASSERT_TRUE(later.waitToEnd()) << later.output();
    EXPECT_EQ(later.exitCode(), 1);
    EXPECT_TRUE(next.waitToSay(kAskedForwardLine)) << next.output();
    EXPECT_TRUE(next.running());
}

TEST(HostProcess, TwoStartsAtOnceLeaveOneRunning)
{
    BetaHome home;
    BetaRun a(home);
    BetaRun b(home);
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return !a.running() || !b.running(); }, 20000))
        << a.output() << b.output();
    BetaRun& loser = a.running() ? b : a;
    BetaRun& winner = a.running() ? a : b;
    EXPECT_EQ(loser.exitCode(), 1) << loser.output();
    EXPECT_TRUE(winner.waitToSay(kAskedForwardLine)) << winner.output();
    // The winner stays.
    tallyra::test::pumpEvents(300);
    EXPECT_TRUE(winner.running()) << winner.output();
}

// The terminal stays quiet: no area writes its debug lines unless a logging rule raises it, and a
// rule raises that area alone.
TEST(HostProcess, DebugLinesAreOffUntilALoggingRuleRaisesTheirArea)
{
    static const QRegularExpression namedLine(QStringLiteral(R"((^|\n)\[\w+\] )"));
    BetaHome home;
    {
        BetaRun quiet(home);
        ASSERT_TRUE(quiet.waitToSay(kListeningLine)) << quiet.output();
        tallyra::test::pumpEvents(1500);
        EXPECT_FALSE(namedLine.match(QString::fromStdString(quiet.output())).hasMatch()) << quiet.output();
    }
    BetaHome other;
    BetaRun device(other, QStringLiteral("tallyra.host.info=true;tallyra.device.debug=true"));
    ASSERT_TRUE(device.waitToSay(QStringLiteral("[DeviceManager] init()"))) << device.output();
    tallyra::test::pumpEvents(1500);
    const QString output = QString::fromStdString(device.output());
    for (const QString& line : output.split(u'\n'))
        if (namedLine.match(line).hasMatch())
            EXPECT_TRUE(line.startsWith(QStringLiteral("[Device"))) << line.toStdString();
}
