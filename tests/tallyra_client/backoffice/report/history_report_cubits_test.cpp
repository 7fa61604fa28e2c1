/*
 * Drives the serial number and warehouse history cubits through their public calls, then compares
 * the recorded reads and the resulting state. The fixture tests build a cubit over a fake's
 * backend and queue answers ahead of the calls that use them, because a read takes the first
 * answer in the queue. Reads of a history list start with the page size, so onSetPageSize() comes
 * before searches that should send something. For races, a gate holds one answer back while a
 * newer call is made. The plain tests check the free functions that choose a record, name a
 * product, or write times, quantities and costs.
 */
#include <gtest/gtest.h>

#include "backoffice/report/serial_history/serial_history_cubit.h"
#include "backoffice/report/warehouse_history/warehouse_history_cubit.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "history_report_fakes.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/shown_amount.h"

using namespace tallyra;
using test::FakeSerialHistoryReads;
using test::FakeWarehouseHistoryReads;
using test::timelineEntry;
using test::timelinePage;

namespace {

// ---- Serial number history

class SerialHistorySearch : public ::testing::Test {
protected:
    // Closes the cubit while the fake behind its backend is still alive. The pointer is null if a
    // test ends before make().
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
    // Creating the cubit sends no read, even with a serial in the filter, so answers can still be
    // queued between make() and onSetPageSize().
    void make(SerialHistoryFilter filter = {}, QSet<QString> open = {})
    {
        cubit = SerialHistoryCubit::create(std::move(filter), reads.backend(), test::historyUser(), std::move(open));
    }
    // Pumps events until the list is no longer in progress, so a gate that holds the read must be
    // completed first. An idle list passes at once: this shows that a read has ended, not that one
    // was started.
    void waitIdle()
    {
        ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().itemList.isInProgress(); }));
    }

    // Declared before the cubit and so destroyed after it, because the backend's callbacks keep a
    // pointer to this fake.
    FakeSerialHistoryReads reads;
    std::shared_ptr<SerialHistoryCubit> cubit;
};

// The serial is trimmed both on creation and on search. "SN-2 " replaces SN-1 while the size is
// still unknown, so the arrival of size 7 sends one read, for SN-2, and SN-1 is never asked for.
TEST_F(SerialHistorySearch, NothingIsReadBeforeThePageSizeAndTheFirstReadAsksForThatMany)
{
    make({QStringLiteral("  SN-1  "), std::nullopt});
    EXPECT_EQ(cubit->state().filter.serial, "SN-1");
    test::pumpEvents(20);
    EXPECT_TRUE(reads.timelineCalls.isEmpty());
    // A search before the size is known only keeps the filter.
    test::runTask(cubit->onSearchSubmitted(std::nullopt, QStringLiteral("SN-2 ")));
    EXPECT_TRUE(reads.timelineCalls.isEmpty());
    reads.timelines.append({timelinePage({timelineEntry("Sold")}, 1, 7, 1)});
    test::runTask(cubit->onSetPageSize(7));
    waitIdle();
    ASSERT_EQ(reads.timelineCalls.size(), 1);
    EXPECT_EQ(reads.timelineCalls[0].serial, "SN-2");
    EXPECT_EQ(reads.timelineCalls[0].pageSize, 7);
    EXPECT_EQ(reads.timelineCalls[0].pageNumber, 1);
    EXPECT_EQ(reads.timelineCalls[0].tenantUid, "tenant-h");
    // The search named no product, which reaches the backend as an empty uid.
    EXPECT_EQ(reads.timelineCalls[0].productUid, "");
}

// Trimming covers tabs as well: "SN-1 \t" is sent as "SN-1". Three spaces trim to nothing, which
// takes the list back to idle and leaves the call count at 1.
TEST_F(SerialHistorySearch, TrailingSpacesFindTheSameSerialAndBlankSearchesSendNothing)
{
    make();
    test::runTask(cubit->onSetPageSize(10));
    EXPECT_TRUE(reads.timelineCalls.isEmpty()) << "an empty serial is no read";
    reads.timelines.append({timelinePage({timelineEntry("Sold")}, 1, 10, 1)});
    test::runTask(cubit->onSearchSubmitted(SerialTimelineProduct{"p-1", "Bike", "B-1"}, QStringLiteral("SN-1 \t")));
    waitIdle();
    ASSERT_EQ(reads.timelineCalls.size(), 1);
    EXPECT_EQ(reads.timelineCalls[0].serial, "SN-1");
    EXPECT_EQ(reads.timelineCalls[0].productUid, "p-1");
    ASSERT_TRUE(cubit->state().page());

    test::runTask(cubit->onSearchSubmitted(std::nullopt, QStringLiteral("   ")));
    EXPECT_EQ(reads.timelineCalls.size(), 1);
    EXPECT_TRUE(cubit->state().itemList.isIdle());
    EXPECT_EQ(cubit->state().filter.serial, "");
}

// The gate keeps the first read running when the equal search arrives. Only one answer is queued,
// so a second request would raise the count and also find nothing to take.
TEST_F(SerialHistorySearch, TheSameSearchWhileItsReadRunsSendsNoSecondRequest)
{
    make();
    test::runTask(cubit->onSetPageSize(10));
    Completer<bool> gate;
    reads.timelines.append({timelinePage({timelineEntry("Sold")}, 1, 10, 1), std::nullopt, gate});
    // Spawned so that the test can go on while the gate holds the answer.
    spawn(cubit->onSearchSubmitted(std::nullopt, QStringLiteral("SN-1")), "test");
    test::pumpEvents(10);
    spawn(cubit->onSearchSubmitted(std::nullopt, QStringLiteral("SN-1")), "test");
    test::pumpEvents(10);
    gate.complete(true);
    waitIdle();
    EXPECT_EQ(reads.timelineCalls.size(), 1);
    EXPECT_TRUE(cubit->state().page());
}

TEST_F(SerialHistorySearch, ASerialChangedWhileAnotherLoadsShowsOnlyPageOneOfTheNewSerial)
{
    Completer<bool> gate;
    make({QStringLiteral("OLD"), std::nullopt});
    // A total of 30 at 10 a page makes three pages, so onFetchNextPage() has a page 2 to ask for.
    reads.timelines.append({timelinePage({timelineEntry("old page 1")}, 1, 10, 30)});
    test::runTask(cubit->onSetPageSize(10));
    waitIdle();
    reads.timelines.append({timelinePage({timelineEntry("old page 2")}, 2, 10, 30), std::nullopt, gate});
    // Queue order pairs answers with reads: page 2 of OLD is asked for first and takes the gated
    // answer, then the search for NEW takes this one.
    reads.timelines.append({timelinePage({timelineEntry("new page 1")}, 1, 10, 1)});
    QStringList shown;
    // Connected after page 1 of OLD has loaded, so it records just what is shown from here on.
    // "old page 2" in the list would mean that the overtaken answer had reached the state.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] {
        if (const auto* p = cubit->state().page())
            shown << p->items.first().title;
    });
    spawn(cubit->onFetchNextPage(), "test");
    test::pumpEvents(10);
    spawn(cubit->onSearchSubmitted(std::nullopt, QStringLiteral("NEW")), "test");
    test::pumpEvents(10);
    gate.complete(true);
    waitIdle();
    ASSERT_EQ(reads.timelineCalls.size(), 3);
    EXPECT_EQ(reads.timelineCalls[1].serial, "OLD");
    EXPECT_EQ(reads.timelineCalls[1].pageNumber, 2);
    EXPECT_EQ(reads.timelineCalls[2].serial, "NEW");
    EXPECT_EQ(reads.timelineCalls[2].pageNumber, 1);
    EXPECT_EQ(shown, QStringList{"new page 1"});
    EXPECT_EQ(cubit->state().filter.serial, "NEW");
}

// The same race with a refusal in place of a page: "old refused" arrives after the serial has
// changed and must neither replace the new page nor turn the list into an error.
TEST_F(SerialHistorySearch, AFailureOfTheOldSerialAfterAChangeIsNotShown)
{
    make({QStringLiteral("OLD"), std::nullopt});
    reads.timelines.append({timelinePage({timelineEntry("old")}, 1, 10, 1)});
    test::runTask(cubit->onSetPageSize(10));
    Completer<bool> gate;
    // The old serial is read again and refused after the serial changed.
    reads.timelines.append({std::nullopt, QStringLiteral("old refused"), gate});
    reads.timelines.append({timelinePage({timelineEntry("new")}, 1, 10, 1)});
    spawn(cubit->onRefreshCurrentPage(), "test");
    test::pumpEvents(10);
    spawn(cubit->onSearchSubmitted(std::nullopt, QStringLiteral("NEW")), "test");
    test::pumpEvents(10);
    gate.complete(true);
    waitIdle();
    ASSERT_TRUE(cubit->state().page());
    EXPECT_EQ(cubit->state().page()->items.first().title, "new");
}

TEST_F(SerialHistorySearch, TheRereadKeepsThePageOnScreenAndIsDroppedWhenOvertaken)
{
    make({QStringLiteral("SN"), std::nullopt});
    // This answer calls itself page 2, and the reread below asks for page 2. The current page is
    // thus taken from the paging of the last answer, not from the number that was asked for.
    // Twelve entries at 10 a page make page 2 the last one.
    reads.timelines.append({timelinePage({timelineEntry("before")}, 2, 10, 12)});
    test::runTask(cubit->onSetPageSize(10));
    waitIdle();
    // Catches a passing inProgress, which the state after the reread would no longer show.
    bool sawProgress = false;
    QObject::connect(cubit.get(), &CubitBase::changed,
                     [&] { sawProgress = sawProgress || cubit->state().itemList.isInProgress(); });
    reads.timelines.append({timelinePage({timelineEntry("after")}, 2, 10, 12)});
    // The result is the failure text, so nullopt means that nothing has to be reported.
    EXPECT_EQ(test::runTask(cubit->onCurrentPageReread()), std::nullopt);
    EXPECT_FALSE(sawProgress);
    EXPECT_EQ(reads.timelineCalls.last().pageNumber, 2);
    EXPECT_EQ(cubit->state().page()->items.first().title, "after");

    // A failure is given back and the page stays.
    reads.timelines.append({std::nullopt, QStringLiteral("gone")});
    EXPECT_EQ(test::runTask(cubit->onCurrentPageReread()), std::optional<QString>("gone"));
    EXPECT_EQ(cubit->state().page()->items.first().title, "after");

    // Overtaken by an empty search: the answer is dropped.
    Completer<bool> gate;
    reads.timelines.append({timelinePage({timelineEntry("late")}, 2, 10, 12), std::nullopt, gate});
    // The outer optional stays empty until the task ends, and the inner one is the reread's own
    // result. With a single optional, a dropped answer, which gives nullopt, could not be told
    // from a task that is still running.
    std::optional<std::optional<QString>> result;
    // The coroutine reaches result and cubit through the captures of this lambda object, so the
    // lambda needs a name and must outlive the task. Calling a temporary lambda would leave the
    // captures dangling after the first suspension.
    auto run = [&]() -> QCoro::Task<void> { result = co_await cubit->onCurrentPageReread(); };
    auto started = test::start(run());
    test::pumpEvents(10);
    test::runTask(cubit->onSearchSubmitted(std::nullopt, QStringLiteral(" ")));
    gate.complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_TRUE(cubit->state().itemList.isIdle());
}

// Document reads hand their outcome to the caller as AsyncData, with a refusal turned into an
// error value. They work without a page size, and the copy of the state taken first shows that
// they changed nothing in it.
TEST_F(SerialHistorySearch, DocumentReadsNeverThrowAndLeaveTheStateAlone)
{
    make();
    Order order;
    order.orderUid = "o-1";
    reads.orders.append({order});
    reads.receivements.append({std::nullopt, QStringLiteral("no receipt")});
    const SerialHistoryState before = cubit->state();
    const AsyncData<Order> read = test::runTask(cubit->onSaleRead("o-1"));
    EXPECT_TRUE(read.isComplete());
    EXPECT_EQ(read.data->orderUid, "o-1");
    const AsyncData<Receivement> failed = test::runTask(cubit->onReceivementRead("r-1", "store-b"));
    EXPECT_TRUE(failed.isError());
    EXPECT_EQ(failed.error, std::optional<QString>("no receipt"));
    EXPECT_EQ(reads.calls, (QStringList{"order o-1", "receivement r-1 store-b"}));
    EXPECT_EQ(cubit->state(), before);
}

// One row of the table: an entry, the uids that are already open, and the record to open, where
// nullopt means none.
struct RecordCase {
    const char* name;
    SerialTimelineEntry entry;
    QSet<QString> open;
    std::optional<SerialHistoryRecord> expected;
};

// Puts several documents on one entry, so that a row can test which of them wins. The store uid
// has a default because only the goods receipt rows depend on it.
SerialTimelineEntry entryWith(std::optional<SerialTimelineServiceOrder> service,
                              std::optional<SerialTimelineSalesOrder> sale,
                              std::optional<SerialTimelineRmaOrder> rma = std::nullopt,
                              std::optional<SerialTimelineReceivement> receipt = std::nullopt, QString storeUid = "s-1")
{
    SerialTimelineEntry e;
    e.store.storeUid = storeUid;
    e.serviceOrder = service;
    e.salesOrder = sale;
    e.rmaOrder = rma;
    e.receivement = receipt;
    return e;
}

// With so-1 open the result is nullopt and not sale o-1, so an open case ends the choice instead
// of passing it on. An empty case uid counts as no document, and the choice moves on to o-1. A
// goods receipt needs its store uid as well: rc-1 with s-1 gives a record, rc-1 with an empty
// store gives none.
TEST(SerialHistoryRecords, TheFirstDocumentOfAnEntryWinsAndAnOpenCaseOpensNothing)
{
    const SerialTimelineServiceOrder service{"so-1", "S-1"};
    const SerialTimelineSalesOrder sale{"o-1", "100001"};
    const QList<RecordCase> cases{
        {"service before sale", entryWith(service, sale), {}, SerialHistoryServiceOrderRecord{"so-1"}},
        {"open case blocks the sale too", entryWith(service, sale), {"so-1"}, std::nullopt},
        {"empty case uid falls through",
         entryWith(SerialTimelineServiceOrder{"", "S-1"}, sale),
         {},
         SerialHistorySalesOrderRecord{"o-1"}},
        {"return to supplier",
         entryWith(std::nullopt, std::nullopt, SerialTimelineRmaOrder{"rma-1", "R-1"}),
         {},
         SerialHistoryRmaOrderRecord{"rma-1"}},
        {"goods receipt with its store",
         entryWith(std::nullopt, std::nullopt, std::nullopt, SerialTimelineReceivement{"rc-1", "PL-1"}),
         {},
         SerialHistoryReceivementRecord{"rc-1", "s-1"}},
        {"goods receipt without a store",
         entryWith(std::nullopt, std::nullopt, std::nullopt, SerialTimelineReceivement{"rc-1", "PL-1"}, ""),
         {},
         std::nullopt},
        {"nothing behind it", entryWith(std::nullopt, std::nullopt), {}, std::nullopt},
    };
    for (const RecordCase& c : cases)
        EXPECT_EQ(serialHistoryRecordOf(c.entry, c.open), c.expected) << c.name;
}

// For p-1 the search passes "a", which has no name, and "b", which is another product, and returns
// the product of "c". "d" also names p-1 but comes later, so its name is not used. An empty uid
// matches nothing, and neither does p-3, which no entry has.
TEST(SerialHistoryRecords, AnUnnamedProductIsNamedFromTheFirstEventThatNamesIt)
{
    SerialTimelineEntry unnamed = timelineEntry("a");
    unnamed.product = SerialTimelineProduct{"p-1", "", ""};
    SerialTimelineEntry other = timelineEntry("b");
    other.product = SerialTimelineProduct{"p-2", "Other", "O"};
    SerialTimelineEntry named = timelineEntry("c");
    named.product = SerialTimelineProduct{"p-1", "E-bike", "EB-1"};
    SerialTimelineEntry later = timelineEntry("d");
    later.product = SerialTimelineProduct{"p-1", "Later name", ""};
    const QList<SerialTimelineEntry> entries{unnamed, other, named, later};
    EXPECT_EQ(serialHistoryNamedProduct(entries, "p-1"), (SerialTimelineProduct{"p-1", "E-bike", "EB-1"}));
    EXPECT_EQ(serialHistoryNamedProduct(entries, ""), std::nullopt);
    EXPECT_EQ(serialHistoryNamedProduct(entries, "p-3"), std::nullopt);
}

TEST(SerialHistoryRecords, EventTimesAreReadOnTheTenantsWallClock)
{
    // 23:30 in Oslo is 22:30 UTC; a PC in Tokyo still shows the Oslo day.
    const api::DateTime sold =
        api::DateTime::fromQDateTime(QDateTime(QDate(2026, 5, 24), QTime(21, 30), QTimeZone::utc()));
    // Oslo is two hours ahead of UTC in May, so 21:30 UTC reads 23:30 on the 24th. Tokyo is nine
    // ahead, which gives 06:30 on the 25th. The zone passed in decides the day, whatever the
    // locale is.
    const QTimeZone oslo("Europe/Oslo");
    EXPECT_EQ(formatSerialHistoryOccurredAt(sold, QLocale(QLocale::NorwegianBokmal), oslo), "24.05.2026, 23:30");
    EXPECT_EQ(formatSerialHistoryOccurredAt(sold, QLocale(QLocale::English), QTimeZone("Asia/Tokyo")),
              "25.05.2026, 06:30");
}

// ---- Warehouse history

class WarehouseHistoryState_ : public ::testing::Test {
protected:
    // The device info has to be in place before a cubit reads it. No test passes "org-1" to a
    // cubit, yet the internal order is read with it, so it comes from this context.
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = "tenant-h";
        info.storeInfo.storeUid = "store-a";
        info.storeInfo.organizationUid = "org-1";
        test::runTask(context.device().setDeviceInfo(info));
    }
    // A test here makes one of the two cubits, so the other pointer is null.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        if (references)
            references->close();
    }
    void make() { cubit = WarehouseHistoryCubit::create(reads.backend(), "store-a", test::historyUser(), "wh-1"); }
    void waitIdle()
    {
        ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().itemList.isInProgress(); }));
    }

    // Declared first and so destroyed last, after the cubits that depend on the device info.
    test::TestDeviceContext context;
    FakeWarehouseHistoryReads reads;
    std::shared_ptr<WarehouseHistoryCubit> cubit;
    std::shared_ptr<WarehouseHistoryReferenceCubit> references;
};

TEST_F(WarehouseHistoryState_, TheFirstReadAsksForTodaysMovementsOfTheWarehouseInAllTypes)
{
    make();
    reads.warehouseLogs.append({test::stockLogPage({test::stockLog("Helmet", 100, 500)}, 1, 8, 1)});
    test::runTask(cubit->onSetPageSize(8));
    waitIdle();
    ASSERT_EQ(reads.logCalls.size(), 1);
    const StockLogCall& call = reads.logCalls[0];
    EXPECT_EQ(call.kind, "warehouse");
    EXPECT_EQ(call.storeUid, "store-a");
    EXPECT_EQ(call.pageSize, 8);
    ASSERT_TRUE(call.warehouseSearch);
    EXPECT_EQ(call.warehouseSearch->warehouseUids, QList<QString>{"wh-1"});
    // An empty list asks for all types; there is no separate value for that.
    EXPECT_TRUE(call.warehouseSearch->transactionTypes.isEmpty());
    // The day is the local one, but both bounds are built in UTC. The wall-clock digits 00:00:00
    // and 23:59:59 are sent as they stand, without a shift by the local offset.
    const QDate today = localNow().date();
    EXPECT_EQ(call.warehouseSearch->fromDateTime.toQDateTime(), QDateTime(today, QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(call.warehouseSearch->toDateTime.toQDateTime(), QDateTime(today, QTime(23, 59, 59), QTimeZone::utc()));
    ASSERT_TRUE(cubit->state().page());
    EXPECT_EQ(cubit->state().page()->items.first().productName, "Helmet");
}

// New York is five hours behind UTC at midnight on 8 March 2026 and four hours behind after the
// clocks change that night. Real conversion would send 05:00:00 on the 8th and 03:59:59 on the
// 10th, so the digits expected here rule it out.
TEST_F(WarehouseHistoryState_, ADayInAnotherZoneIsSentWithItsWallClockDigitsAndTheUtcMarker)
{
    ScopedLocalTimeZone zone(QTimeZone("America/New_York"));
    make();
    cubit->onFromDateChanged(QDate(2026, 3, 8));
    cubit->onToDateChanged(QDate(2026, 3, 9));
    const WarehouseStockLogSearch search = cubit->state().filter.toWarehouseSearch();
    // The first 19 characters are the date and the time to the second. This leaves out any
    // fraction, and the zone marker is checked on its own below.
    EXPECT_EQ(QString::fromStdString(search.fromDateTime.toIsoString()).left(19), "2026-03-08T00:00:00");
    EXPECT_EQ(QString::fromStdString(search.toDateTime.toIsoString()).left(19), "2026-03-09T23:59:59");
    EXPECT_TRUE(QString::fromStdString(search.toDateTime.toIsoString()).endsWith("Z"));
}

TEST_F(WarehouseHistoryState_, AProductDropsTheTypeAndReadsItsPageOneThenClearingReadsTheWarehouseAgain)
{
    make();
    reads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    test::runTask(cubit->onSetPageSize(10));
    waitIdle();
    // A change of type reads at once, unlike a change of date, so its answer has to be queued
    // before the call.
    reads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    test::runTask(cubit->onTransactionTypeChanged(TransactionTypeENUM::delivery));
    EXPECT_EQ(reads.logCalls.last().warehouseSearch->transactionTypes,
              QList<TransactionTypeENUM>{TransactionTypeENUM::delivery});
    EXPECT_EQ(cubit->state().filter.selectedTransactionType(), TransactionTypeENUM::delivery);

    Product helmet;
    helmet.productUid = "p-helmet";
    helmet.name = "Helmet";
    // The product name of this log is left unset, so the "Helmet" checked on the row below has to
    // come from the product in the filter.
    WarehouseProductStockLog log;
    log.quantityDelta = -100;
    log.quantityNew = 400;
    WarehouseProductStockLogListResponse productPage;
    productPage.items = {log};
    // The fields are total, size and page: one movement, 10 a page, page 1.
    productPage.paging = {1, 10, 1};
    reads.productLogs.append({productPage});
    test::runTask(cubit->onProductChanged(helmet));
    EXPECT_TRUE(cubit->state().filter.transactionTypes.isEmpty());
    const StockLogCall& productCall = reads.logCalls.last();
    EXPECT_EQ(productCall.kind, "product");
    EXPECT_EQ(productCall.productUid, "p-helmet");
    EXPECT_EQ(productCall.warehouseUid, "wh-1");
    EXPECT_EQ(productCall.pageNumber, 1);
    EXPECT_EQ(cubit->state().page()->items.first().productName, "Helmet") << "the chosen product names each row";

    // The delivery type chosen earlier does not come back when the product is cleared: the
    // warehouse read goes out with an empty type list.
    reads.warehouseLogs.append({test::stockLogPage({}, 1, 10, 0)});
    test::runTask(cubit->onProductChanged(std::nullopt));
    EXPECT_EQ(reads.logCalls.last().kind, "warehouse");
    EXPECT_TRUE(reads.logCalls.last().warehouseSearch->transactionTypes.isEmpty());
    EXPECT_EQ(reads.logCalls.last().pageNumber, 1);
}

TEST_F(WarehouseHistoryState_, DatesAloneReadNothingAndUpdateReadsTheCurrentPageOrTheLastThatExists)
{
    make();
    // 45 movements at 10 a page make five pages, so the page 4 opened next does exist.
    reads.warehouseLogs.append({test::stockLogPage({test::stockLog("a", 1, 1)}, 1, 10, 45)});
    test::runTask(cubit->onSetPageSize(10));
    waitIdle();
    reads.warehouseLogs.append({test::stockLogPage({test::stockLog("p4", 1, 1)}, 4, 10, 45)});
    test::runTask(cubit->onQuerySubmitted(QString(), 4));
    // The count so far is also the index of the first read that follows, which is how the two
    // reads of the update are found below.
    const int before = int(reads.logCalls.size());
    cubit->onFromDateChanged(QDate(2026, 1, 1));
    cubit->onToDateChanged(QDate(2026, 1, 31));
    test::pumpEvents(10);
    EXPECT_EQ(reads.logCalls.size(), before);

    // Update: page 4 again with the new period, which has only 12 movements now.
    reads.warehouseLogs.append({test::stockLogPage({}, 4, 10, 12)});
    // Twelve movements at 10 a page make two pages. Page 4 comes back empty with that total, so
    // the cubit reads once more, now page 2, and shows that one.
    reads.warehouseLogs.append({test::stockLogPage({test::stockLog("last", 1, 1)}, 2, 10, 12)});
    test::runTask(cubit->onRefreshCurrentPage());
    ASSERT_EQ(reads.logCalls.size(), before + 2);
    EXPECT_EQ(reads.logCalls[before].pageNumber, 4);
    EXPECT_EQ(reads.logCalls[before].warehouseSearch->fromDateTime.toQDateTime().date(), QDate(2026, 1, 1));
    EXPECT_EQ(reads.logCalls[before + 1].pageNumber, 2);
    ASSERT_TRUE(cubit->state().page());
    EXPECT_EQ(cubit->state().page()->paging.pageNumber, 2);
    EXPECT_EQ(cubit->state().page()->items.first().productName, "last");
}

TEST_F(WarehouseHistoryState_, AnInternalOrderIsReadWithBothStoresInOrderAndAFailureLeavesNoPartialResult)
{
    references = WarehouseHistoryReferenceCubit::create(reads.backend(), test::historyUser());
    InternalPurchaseOrder order;
    order.sendingStoreUid = "store-a";
    order.receivingStoreUid = "store-b";
    Store a;
    a.storeUid = "store-a";
    Store b;
    b.storeUid = "store-b";
    reads.internalOrders.append({order});
    // Both stores are answered from one queue, so order alone pairs them: the sending store is
    // asked for first and takes this answer.
    reads.stores.append({a});
    reads.stores.append({b});
    StockLogInternalPurchaseOrderReference ref;
    ref.internalPurchaseOrderUid = "ipo-1";
    test::runTask(references->onFetchInternalPurchaseOrderReference(ref));
    EXPECT_EQ(reads.calls, (QStringList{"internal ipo-1 org-1", "store store-a", "store store-b"}));
    const auto& done = references->state().fetchReferenceState;
    ASSERT_TRUE(done.isComplete());
    const auto* fetched = std::get_if<FetchedInternalPurchaseOrderReference>(&*done.data);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->sendingStore.storeUid, "store-a");
    EXPECT_EQ(fetched->receivingStore.storeUid, "store-b");

    // The receiving store fails: an error and nothing else.
    reads.calls.clear();
    reads.internalOrders.append({order});
    // The sending store still succeeds, so the cubit already holds the order and one store when
    // the second read is refused. The empty data below shows that they are not published.
    reads.stores.append({a});
    reads.stores.append({std::nullopt, QStringLiteral("no such store")});
    // Records each status in turn. An exact match of two rules out a short complete or a repeated
    // inProgress that the final state would hide.
    QList<AsyncStatus> seen;
    QObject::connect(references.get(), &CubitBase::changed,
                     [&] { seen << references->state().fetchReferenceState.status; });
    test::runTask(references->onFetchInternalPurchaseOrderReference(ref));
    EXPECT_EQ(seen, (QList<AsyncStatus>{AsyncStatus::inProgress, AsyncStatus::error}));
    EXPECT_EQ(references->state().fetchReferenceState.error, std::optional<QString>("no such store"));
    EXPECT_FALSE(references->state().fetchReferenceState.data);
    references->onResetFetchReferenceState();
    EXPECT_TRUE(references->state().fetchReferenceState.isIdle());
}

// The device and the user both belong to store-a, while the reference names store-b. The recorded
// call shows that the store of the reference is used.
TEST_F(WarehouseHistoryState_, ASalesOrderIsReadByItsOrderAndStore)
{
    references = WarehouseHistoryReferenceCubit::create(reads.backend(), test::historyUser());
    Order order;
    order.orderUid = "o-9";
    reads.orders.append({order});
    StockLogSalesOrderReference ref;
    ref.orderUid = "o-9";
    ref.storeUid = "store-b";
    test::runTask(references->onFetchOrderReference(ref));
    EXPECT_EQ(reads.calls, QStringList{"order o-9 store-b"});
    ASSERT_TRUE(references->state().fetchReferenceState.isComplete());
    // std::get throws when the variant holds another kind of reference, so this line checks the
    // kind as well as the uid.
    EXPECT_EQ(std::get<FetchedOrderReference>(*references->state().fetchReferenceState.data).order.orderUid, "o-9");
}

// Quantities and costs are whole hundredths: 150050 stands for 1 500,50 and 300 for 3. The texts
// are what the table should show for them.
struct CellCase {
    const char* name;
    qint64 quantityDelta, quantityNew, notAvailable, costDelta, costNew;
    const char* quantity;
    const char* change;
    bool positive;
    const char* cost;
};

// A quantity drops its decimals when they are zero (1200 gives "12", -250 gives "-2,50"), while a
// cost keeps two. The bracketed cost change appears only when costDelta is not zero. In the last
// row the quantity itself did not change, and the 200 not available are what is written as "-2".
TEST(WarehouseHistoryCells, QuantityAndCostAreWrittenAsTheTableShowsThem)
{
    const QList<CellCase> cases{
        {"nothing changed", 0, 1200, 0, 0, 12000, "12", "", false, "120,00"},
        {"received", 300, 150050, 0, 2500, 1234500, "1 500,50", "+3", true, "12 345,00 ( +25,00 )"},
        {"taken out", -250, 1000, 0, -150, 9950, "10", "-2,50", false, "99,50 ( -1,50 )"},
        {"only not available", 0, 700, 200, 0, 0, "7", "-2", false, "0,00"},
    };
    for (const CellCase& c : cases) {
        WarehouseHistoryItem item;
        item.quantityDelta = c.quantityDelta;
        item.quantityNew = c.quantityNew;
        item.quantityNotAvailable = c.notAvailable;
        item.costDelta = c.costDelta;
        item.costNew = c.costNew;
        const WarehouseHistoryQuantityText t = warehouseHistoryQuantityText(item);
        EXPECT_EQ(t.quantity, tallyra::test::shownAmounts(c.quantity)) << c.name;
        EXPECT_EQ(t.change, tallyra::test::shownAmounts(c.change)) << c.name;
        // With no change text there is no sign to show, so the flag is left unchecked; the false
        // in the first row is just a filler.
        if (!QString(c.change).isEmpty()) {
            EXPECT_EQ(t.changeIsPositive, c.positive) << c.name;
        }
        EXPECT_EQ(warehouseHistoryCostText(item), tallyra::test::shownAmounts(c.cost)) << c.name;
    }
}

} // namespace
