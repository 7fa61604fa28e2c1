#pragma once
// For the cases of a test program that need a fresh process: state the process keeps once it is
// made (registered fonts, fontconfig's loaded configuration) that no case can take back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "support/wait_bound.h"

namespace tallyra::test {

inline const char* ownProcessVariable() { return "TALLYRA_TEST_OWN_PROCESS"; }

// True in the fresh process, where the case goes on. Elsewhere runs the cases named in
// casesBefore ("Suite.Name", in that order) and then the current case in a new process of this
// program, in that order and once, whatever shuffle or repeat this run was given, fails the
// current case with the new process's output when one of them fails, and returns false: the
// case then returns at once.
inline bool inOwnProcess(std::initializer_list<const char*> casesBefore = {})
{
    if (qEnvironmentVariableIsSet(ownProcessVariable()))
        return true;
    const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
    QStringList cases;
    for (const char* c : casesBefore)
        cases << QString::fromUtf8(c);
    cases << QString::fromUtf8(current->test_suite_name()) + u'.' + QString::fromUtf8(current->name());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("GTEST_")))
            environment.remove(name);
    }
    environment.insert(QString::fromLatin1(ownProcessVariable()), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + cases.join(u':'), QStringLiteral("--gtest_shuffle=0"),
                   QStringLiteral("--gtest_repeat=1")});
    const bool finished = process.waitForFinished(waitBound(120000));
    if (!finished)
        process.kill();
    const QString output = QString::fromLocal8Bit(process.readAll());
    // A filter that matches nothing, or a flag the program does not know, also ends in success.
    bool ranAll = true;
    for (const QString& c : cases)
        ranAll = ranAll && output.contains(QStringLiteral("[ RUN      ] ") + c + u'\n');
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && ranAll)
        << "in a process of its own, " << cases.join(QStringLiteral(", ")).toStdString()
        << (!finished    ? " did not finish:\n"
                : ranAll ? " failed:\n"
                         : " did not all run:\n")
        << output.toStdString();
    return false;
}

} // namespace tallyra::test
