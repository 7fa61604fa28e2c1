/*
 * Exercises SingleInstance on real temporary folders: who gets the lock, what happens without a
 * usable folder, and how a running instance answers on its local socket. An instance claims first
 * and listens afterwards; the asking side is a second SingleInstance on its own thread or a bare
 * QLocalSocket. The listening object belongs to the test's thread, so that thread has to pump
 * events while a request is under way. Each test makes its own QTemporaryDir, which keeps the lock
 * and socket files of one test out of another.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "host/single_instance.h"
#include "support/pump.h"

using tallyra::host::SingleInstance;
using namespace std::chrono_literals;

namespace {

const QString kGuardTestName = QStringLiteral("guard-test");

// What a raw client gets back for what it sends before the first instance hangs up.
QByteArray answerToRawRequest(const QString& socketPath, const QByteArray& request)
{
    QLocalSocket client;
    client.connectToServer(socketPath);
    EXPECT_TRUE(client.waitForConnected(2000));
    client.write(request);
    client.flush();
    QByteArray answer;
    // Client and listening instance share this thread, so a plain blocking wait would keep the
    // instance from answering.
    tallyra::test::pumpUntil(
        [&] {
            answer += client.readAll();
            return client.state() == QLocalSocket::UnconnectedState;
        },
        4000);
    answer += client.readAll();
    // A wait that ran out also leaves an empty answer; this check keeps it from passing as a
    // hang-up.
    EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState) << request.toStdString();
    return answer;
}

} // namespace

TEST(SingleInstanceGuard, FirstHoldsTheLockLaterOnesSeeAnother)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path(), kGuardTestName);
    EXPECT_EQ(first.claim(), SingleInstance::Claim::first);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("guard-test.lock"))));
    // The first object is still in scope and holds the lock, so a second one in the same process
    // is turned away too.
    SingleInstance later(dir.path(), kGuardTestName);
    EXPECT_EQ(later.claim(), SingleInstance::Claim::another);
    // Another name is another program.
    SingleInstance other(dir.path(), QStringLiteral("other-name"));
    EXPECT_EQ(other.claim(), SingleInstance::Claim::first);
}

TEST(SingleInstanceGuard, NoUsableFolderRunsUnguarded)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& folder :
         {QString(), dir.filePath(QStringLiteral("a-file")), dir.filePath(QStringLiteral("gone/deeper"))}) {
        SingleInstance instance(folder, kGuardTestName);
        EXPECT_EQ(instance.claim(), SingleInstance::Claim::unguarded) << folder.toStdString();
        EXPECT_FALSE(instance.errorText().isEmpty());
        EXPECT_FALSE(instance.listen());
    }
}

TEST(SingleInstanceGuard, AnsweredRequestToComeForwardAndNothingElse)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path(), kGuardTestName);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    // A crashed instance's socket file is in the way.
    QFile leftover(first.socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_TRUE(first.listen()) << first.errorText().toStdString();
    // Only the bits for group and others are masked in; the owner's own access is left open.
    EXPECT_EQ(QFile::permissions(first.socketPath())
                  & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    QSignalSpy forwards(&first, &SingleInstance::forwardRequested);

    // A later start asks from its own thread, as it would from its own process.
    std::atomic<int> asked{-1};
    std::thread later([&] {
        SingleInstance second(dir.path(), kGuardTestName);
        asked = second.askForward(3s) ? 1 : 0;
    });
    // The 5 s here outlast the 3 s askForward may take. Joining without pumping would block the
    // thread that has to reply.
    EXPECT_TRUE(tallyra::test::pumpUntil([&] { return asked != -1; }, 5000));
    later.join();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(forwards.count(), 1);

    // Other requests, long ones and silent ones are hung up on, unanswered.
    EXPECT_EQ(answerToRawRequest(first.socketPath(), "forward now\n"), QByteArray());
    EXPECT_EQ(answerToRawRequest(first.socketPath(), QByteArray(100, 'f')), QByteArray());
    // Nothing is sent here, so the hang-up has to come from the instance's own time limit, within
    // the helper's 4 s.
    EXPECT_EQ(answerToRawRequest(first.socketPath(), QByteArray()), QByteArray());
    EXPECT_EQ(forwards.count(), 1);
}

TEST(SingleInstanceGuard, AskingWhileNobodyListensGivesUpAfterTheWait)
{
    QTemporaryDir dir;
    SingleInstance later(dir.path(), kGuardTestName);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(later.askForward(400ms));
    // Ten milliseconds under the asked 400 leave room for timer granularity.
    EXPECT_GE(timer.elapsed(), 390);
    EXPECT_LT(timer.elapsed(), 2000);
}
