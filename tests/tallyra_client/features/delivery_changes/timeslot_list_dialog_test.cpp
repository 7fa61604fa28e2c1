/*
 * Opens the timeslot list dialog on scripted weeks and checks the rows, headings, focus and
 * requests that follow. A week is read as seven requests, one per day, so a test scripts seven
 * answers before each step that loads a week, be it opening the list, pressing an arrow key or
 * clicking a box. The spawned coroutine stores the dialog's result in the fixture, where a test
 * can look at it after pumping events. The requests recorded by the client show which days were
 * read and whether a step read anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/timeslot_repository.h"
#include "features/delivery_changes/timeslot_list_dialog.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

QString weekSlot(const char* uid, const char* name, const char* start, const char* end, int count)
{
    // The four texts go in together in one pass, so a name with a percent sign and a digit in it
    // would not be taken for a placeholder. The count is a number and fills the remaining %5 in a
    // second call.
    return QString(R"({"deliveryProviderMethodTimeslotUid": "%1", "name": "%2", "startTime": "%3", "endTime": "%4",
        "applicableDays": [], "excludedDates": [], "deliveryCount": %5})")
        .arg(uid, name, start, end)
        .arg(count);
}

QByteArray weekDay(const QDate& day, const QStringList& slots)
{
    // A day without slots is answered with no item at all, not with an item whose timeslots are
    // empty.
    if (slots.isEmpty())
        return R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 0, "totalCount": 0}})";
    return QString(R"({"items": [{"date": "%1", "timeslots": [%2]}],
        "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})")
        .arg(day.toString(Qt::ISODate), slots.join(','))
        .toUtf8();
}

class TimeslotListDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The coroutine started in open() writes into chosen, so the dialog is closed and events
        // are pumped while the fixture still exists.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    const QString availablePath =
        OrderReceiptContext::tenantPath("/delivery-providers/prov-1/methods/meth-1/timeslots/available");
    // Seven answers, one per day from the Monday, in the order the reads go out.
    void scriptWeek(const QDate& monday, const std::function<QStringList(const QDate&)>& slotsOf)
    {
        // The seven requests share one method and path, so an answer is matched by its turn and
        // not by its date: the third read gets the Wednesday.
        for (int i = 0; i < 7; ++i)
            ctx.client->script("GET", availablePath, 200, weekDay(monday.addDays(i), slotsOf(monday.addDays(i))));
    }
    QStringList fromTimes() const
    {
        // Collects from everything sent since the test began, so the count grows by seven a week:
        // 7, then 14. Full decoding turns an encoded colon back into a plain one for the
        // comparisons.
        QStringList out;
        for (const auto& s : ctx.client->sent)
            if (s.url.path() == availablePath)
                out << QUrlQuery(s.url).queryItemValue("fromDateTime", QUrl::FullyDecoded);
        return out;
    }
    struct Chosen {
        // Kept apart from value, because an empty value can also mean that the list closed without
        // a choice. Waiting on value alone could not tell that from a list that is still open.
        bool done = false;
        std::optional<SelectedTimeslot> value;
        QCoro::Task<void> run(QCoro::Task<std::optional<SelectedTimeslot>> task)
        {
            value = co_await std::move(task);
            done = true;
        }
    };
    TimeslotListWidget* open(std::optional<SelectedTimeslot> selected)
    {
        repository = std::make_unique<TimeslotRepository>(ctx.api());
        spawn(chosen.run(TimeslotListDialog::open(&window, "meth-1", "prov-1", selected, *repository)),
              QStringLiteral("test"));
        pumpUntil([&] { return window.findChild<TimeslotListWidget*>() != nullptr; });
        auto* list = window.findChild<TimeslotListWidget*>();
        // The list widget exists before its first week has been read. Either rows or the empty
        // text shows that the answers have arrived, so the tests can look at the content straight
        // away.
        pumpUntil([&] { return list->items().size() > 0 || list->emptyText() != nullptr; });
        pumpEvents(30);
        return list;
    }

    OrderReceiptContext ctx;
    QWidget window;
    std::unique_ptr<TimeslotRepository> repository;
    Chosen chosen;
};

} // namespace

// The test clock: Monday 5 January 2026, 10:00.

TEST_F(TimeslotListDialogTest, TheCurrentWeekHidesWhatHasStartedAndCannotGoBack)
{
    const QDate monday(2026, 1, 5);
    // Four slots are scripted and three are expected. At 10:00 on the Monday the 08:00 slot is
    // dropped, the 10:00 and 17:00 ones stay, and Wednesday adds one. Tuesday has none and so gets
    // no heading.
    scriptWeek(monday, [&](const QDate& day) -> QStringList {
        if (day == monday)
            return {weekSlot("ts-m", "Morgen", "08:00", "12:00", 3), weekSlot("ts-n", "Nå", "10:00", "14:00", 1),
                    weekSlot("ts-k", "Kveld", "17:00", "21:00", 0)};
        if (day == monday.addDays(2))
            return {weekSlot("ts-k", "Kveld", "17:00", "21:00", 2)};
        return {};
    });
    auto* list = open(std::nullopt);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dayHeaders(), (QStringList{"Today", "Wednesday 7. January"}));
    ASSERT_EQ(list->items().size(), 3) << "the 08:00 slot has started; the one of this minute is still shown";
    EXPECT_EQ(list->items()[0]->timeslot().name, "Nå");
    EXPECT_EQ(QApplication::focusWidget(), list->items()[0]) << "no slot chosen: the first row";
    EXPECT_EQ(list->items()[0]->findChild<QLabel*>("timeslotListItemCount")->text(), "1");
    // 1 January 2026 is a Thursday, so ISO week 1 runs from 29 December to 4 January and this
    // Monday starts week 2.
    EXPECT_EQ(list->selector()->centreLabel()->text().contains("Week 2:"), true)
        << list->selector()->centreLabel()->text().toStdString();
    EXPECT_EQ(fromTimes().size(), 7);
    // The loading overlay counts its holds, so zero shows that each one taken for the reads has
    // been given back.
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
    screenshot(&window, "timeslot_list_current_week");

    // Back is closed by key and by the box.
    tap(Qt::Key_Left);
    QTest::mouseClick(list->selector()->previousBox(), Qt::LeftButton);
    pumpEvents(30);
    EXPECT_EQ(list->selectedWeekStart(), monday);
    EXPECT_EQ(fromTimes().size(), 7) << "nothing read again";

    // Next week: a week without slots says so.
    scriptWeek(monday.addDays(7), [](const QDate&) { return QStringList{}; });
    tap(Qt::Key_Right);
    // Waits for the count as well as the text, so that the checks below run after all seven reads
    // of the new week have gone out.
    ASSERT_TRUE(pumpUntil([&] { return list->emptyText() != nullptr && fromTimes().size() == 14; }));
    pumpEvents(20);
    EXPECT_EQ(list->selectedWeekStart(), QDate(2026, 1, 12));
    ASSERT_NE(list->emptyText(), nullptr);
    EXPECT_EQ(list->emptyText()->text(), "No available timeslots");
    EXPECT_TRUE(list->canGoBack());
    screenshot(&window, "timeslot_list_empty_week");

    // Enter on a row closes the list with that day and slot.
    scriptWeek(monday, [&](const QDate& day) -> QStringList {
        // Going back reads the week again, so it needs seven new answers. This time one slot is
        // given, on the Thursday: 5 January plus 3 days is the 8th, the date expected below.
        return day == monday.addDays(3) ? QStringList{weekSlot("ts-k", "Kveld", "17:00", "21:00", 2)} : QStringList{};
    });
    QTest::mouseClick(list->selector()->previousBox(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return list->items().size() == 1; }));
    pumpEvents(20);
    // Enter is pressed without clicking a row first, so this also relies on the single row having
    // the focus after the week changed.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return chosen.done; }));
    ASSERT_TRUE(chosen.value.has_value());
    EXPECT_EQ(chosen.value->date, QDate(2026, 1, 8));
    EXPECT_EQ(chosen.value->timeslot.deliveryProviderMethodTimeslotUid, "ts-k");
}

TEST_F(TimeslotListDialogTest, TheFirstIsoWeekOfAYearFollowsWeek53AndFocusesTheChosenSlot)
{
    // 2026 has 53 ISO weeks; week 1 of 2027 starts on Monday 4 January.
    const QDate monday(2027, 1, 4);
    // The 08:00 slot stays in this list, as the whole week lies far ahead of the test clock.
    scriptWeek(monday, [&](const QDate& day) -> QStringList {
        if (day == monday.addDays(1))
            return {weekSlot("ts-m", "Morgen", "08:00", "12:00", 1), weekSlot("ts-k", "Kveld", "17:00", "21:00", 4)};
        return {};
    });
    // Just the date and the uid are filled in. The date decides which week opens and the uid which
    // row is marked, here the second one of Tuesday 5 January.
    SelectedTimeslot selected;
    selected.date = QDate(2027, 1, 5);
    selected.timeslot.deliveryProviderMethodTimeslotUid = "ts-k";
    auto* list = open(selected);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedWeekStart(), monday);
    // The Monday before is 28 December 2026, which starts week 53, so the label cannot be had by
    // taking one from the week number: that would give 0.
    EXPECT_EQ(list->selector()->previousLabel()->text(), "Week 53");
    EXPECT_EQ(list->selector()->nextLabel()->text(), "Week 2");
    EXPECT_TRUE(list->selector()->centreLabel()->text().contains("Week 1:"));
    ASSERT_EQ(list->items().size(), 2);
    EXPECT_FALSE(list->items()[0]->isSelected());
    EXPECT_TRUE(list->items()[1]->isSelected());
    EXPECT_NE(list->items()[1]->findChild<QLabel*>("timeslotListItemCheck"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), list->items()[1]) << "the chosen slot takes the focus";
    screenshot(&window, "timeslot_list_first_iso_week");
}

TEST_F(TimeslotListDialogTest, AWeekAcrossTheClockChangeReadsSevenDaysFromLocalMidnight)
{
    // Stands before anything else in the test so that the dialog computes its dates in this zone,
    // and lasts until the test ends.
    ScopedProcessTimeZone zone("Europe/Oslo");
    // Summer time begins on Sunday 29 March 2026.
    const QDate monday(2026, 3, 23);
    scriptWeek(monday, [&](const QDate& day) -> QStringList {
        return day == QDate(2026, 3, 29) ? QStringList{weekSlot("ts-k", "Kveld", "17:00", "21:00", 1)} : QStringList{};
    });
    SelectedTimeslot selected;
    selected.date = QDate(2026, 3, 29);
    selected.timeslot.deliveryProviderMethodTimeslotUid = "ts-k";
    auto* list = open(selected);
    ASSERT_NE(list, nullptr);
    QStringList expected;
    // The expected text is the local date at midnight with a Z behind it, not the moment converted
    // to UTC. Oslo is an hour ahead on the 23rd, so a conversion would give 23:00 on the 22nd.
    for (int i = 0; i < 7; ++i)
        expected << monday.addDays(i).toString(Qt::ISODate) + "T00:00:00.000Z";
    EXPECT_EQ(fromTimes(), expected);
    ASSERT_EQ(list->items().size(), 1);
    EXPECT_EQ(list->dayHeaders(), QStringList{"Sunday 29. March"});

    scriptWeek(QDate(2026, 3, 30), [](const QDate&) { return QStringList{}; });
    tap(Qt::Key_Right);
    ASSERT_TRUE(pumpUntil([&] { return fromTimes().size() == 14 && list->emptyText() != nullptr; }));
    EXPECT_EQ(list->selectedWeekStart(), QDate(2026, 3, 30));
    // Index 7 is the first read of the second week. Sunday 29 March has 23 hours in Oslo, so
    // adding 24 hours to its midnight would give 01:00 on Monday and not 00:00.
    EXPECT_EQ(fromTimes()[7], "2026-03-30T00:00:00.000Z") << "the next Monday, not 24-hour steps";
}
