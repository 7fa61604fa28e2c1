#include <gtest/gtest.h>

#include <stdexcept>

#include "features/report/report_file_cubits.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

struct ReportCall {
    QString day;
    QString store;
    QString till;
};

// Answers every request with a file, or fails the next one when told to.
struct FakeReportFiles {
    QList<ReportCall> calls;
    bool failNext = false;

    ReportFilesBackend backend()
    {
        auto answer = [this](api::DateTime day, QString store, QString till) -> QCoro::Task<Base64EncodedFile> {
            calls.append({QStringLiteral("%1-%2-%3")
                              .arg(day.year(), 4, 10, QChar(u'0'))
                              .arg(day.month(), 2, 10, QChar(u'0'))
                              .arg(day.day(), 2, 10, QChar(u'0')),
                          store, till});
            if (std::exchange(failNext, false))
                throw std::runtime_error("Report unavailable");
            co_return Base64EncodedFile{QStringLiteral("JVBERi0="), QStringLiteral("application/pdf"),
                                        QStringLiteral("report.pdf")};
        };
        return {[answer](api::DateTime day, QString store, QString, QString till) {
                    return answer(day, std::move(store), std::move(till));
                },
                [answer](api::DateTime day, QString store, QString) { return answer(day, std::move(store), {}); }};
    }
};

Store reportStore(const QString& uid)
{
    Store s;
    s.storeUid = uid;
    s.name = uid;
    return s;
}

Till reportTill(const QString& uid)
{
    Till t;
    t.tillUid = uid;
    return t;
}

class ReportFileCubits : public ::testing::Test {
protected:
    test::TestDeviceContext context;
    FakeReportFiles files;
};

TEST_F(ReportFileCubits, AnotherStoreClearsTheTillAndNothingIsAskedWithoutOne)
{
    auto cubit = ZReportCubit::create(files.backend());
    cubit->onStoreSelected(reportStore("store-a"));
    cubit->onTillSelected(reportTill("till-1"));
    cubit->onStoreSelected(reportStore("store-b"));
    EXPECT_FALSE(cubit->state().selectedTill) << "the till of the first store stays chosen";

    test::runTask(cubit->onPreviewReport());
    EXPECT_TRUE(files.calls.isEmpty()) << "a report was asked for without a till of the new store";

    cubit->onTillSelected(reportTill("till-7"));
    cubit->onDateSelected(QDateTime(QDate(2024, 3, 5), QTime(23, 30)));
    test::runTask(cubit->onPreviewReport());
    test::runTask(cubit->onPreviewReport());
    ASSERT_EQ(files.calls.size(), 2) << "the same report asked twice is fetched twice";
    EXPECT_EQ(files.calls.at(0).store, u"store-b");
    EXPECT_EQ(files.calls.at(0).till, u"till-7");
    EXPECT_EQ(files.calls.at(0).day, u"2024-03-05");
    EXPECT_TRUE(cubit->state().previewReportState.isComplete());
    cubit->close();
}

TEST_F(ReportFileCubits, CashControlAsksForTheLocalDayAndAFailureLetsTheNextRequestGoAtOnce)
{
    auto cubit = CashControlCubit::create(files.backend());
    test::runTask(cubit->onPreviewReport());
    EXPECT_TRUE(files.calls.isEmpty()) << "no store, no request";

    cubit->onStoreSelected(reportStore("store-a"));
    cubit->onDateSelected(QDateTime(QDate(2024, 3, 5), QTime(0, 10)));
    files.failNext = true;
    test::runTask(cubit->onPreviewReport());
    ASSERT_TRUE(cubit->state().previewReportState.isError());
    EXPECT_FALSE(cubit->state().previewReportState.error.value_or(QString()).isEmpty());

    test::runTask(cubit->onPreviewReport());
    ASSERT_EQ(files.calls.size(), 2);
    EXPECT_EQ(files.calls.at(1).day, u"2024-03-05");
    EXPECT_EQ(files.calls.at(1).store, u"store-a");
    EXPECT_TRUE(cubit->state().previewReportState.isComplete());
    cubit->close();
}

} // namespace
