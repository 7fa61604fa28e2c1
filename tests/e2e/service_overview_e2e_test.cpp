#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "service/service_inbox/service_inbox_buttons.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_orders/widgets/service_orders_overview_list_bar.h"
#include "service/service_orders_page/service_orders_page.h"
#include "service/service_orders_page/service_orders_toolbar.h"
#include "service/service_overview/service_overview_counts.h"
#include "service/service_overview/service_overview_page.h"
#include "service/service_overview/service_overview_rows.h"
#include "signed_in_app.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"

using namespace tallyra;

namespace service_overview_e2e {

const QDateTime kOverviewMorning(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);
const QString kStorgata = QStringLiteral("store-demo-1");

// The cases of the stand-in's store that a count of Storgata's own open cases takes in.
struct StoreCases {
    int pastReady = 0;
    // Keyed by the state text as the row holds it, so states unknown to the client's enum are kept
    // apart and counted too.
    QMap<QString, int> openByState;
};

class ServiceOverviewEndToEnd : public test::SignedInAppTest {
protected:
    // Counts from the rows at the time of the call. The test calls it again after changing a case
    // to get the new expected figure.
    StoreCases storeCases()
    {
        StoreCases out;
        for (const auto& [uid, row] : standin.store().table(QStringLiteral("serviceOrders")).rows()) {
            const QString state = QString::fromStdString(row.value("serviceState", std::string()));
            if (state == "COMPLETE" || state == "CANCELLED")
                continue;
            const bool ours = QString::fromStdString(row.value("storeUid", std::string())) == kStorgata
                || QString::fromStdString(row.value("workshopStoreUid", std::string())) == kStorgata;
            if (!ours)
                continue;
            out.openByState[state] += 1;
            // Such a case is already in openByState, but it is not past ready when it waits for
            // pickup or has no estimate.
            if (state == "READY_FOR_PICKUP" || !row.contains("readyAtEstimate") || row.at("readyAtEstimate").is_null())
                continue;
            // The comparison is strict: an estimate of 08:59 UTC that morning is past, one of
            // exactly 09:00 is not.
            const QDateTime estimate = QDateTime::fromString(
                QString::fromStdString(row.at("readyAtEstimate").get<std::string>()), Qt::ISODateWithMs);
            if (estimate < kOverviewMorning)
                ++out.pastReady;
        }
        return out;
    }
    // Waits for a visible overview whose counts are complete with no read running, and returns
    // null if none shows up in time. not_ leaves out an earlier page that may still be among the
    // window's children. It is compared by address and not dereferenced.
    ServiceOverviewPage* shownOverview(test::ProgramRun& run, ServiceOverviewPage* not_ = nullptr)
    {
        ServiceOverviewPage* found = nullptr;
        test::pumpUntil(
            [&] {
                for (ServiceOverviewPage* p : run.window().findChildren<ServiceOverviewPage*>())
                    if (p != not_ && p->isVisible() && p->countsCubit()->state().counts.isComplete()
                        && !p->countsCubit()->state().isReading)
                        found = p;
                return found != nullptr;
            },
            20000);
        return found;
    }
};

TEST_F(ServiceOverviewEndToEnd, TheOverviewCountsTheStoresCasesAndOpensPastReadyAndComesBack)
{
    standin.setClock(kOverviewMorning);
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    test::pumpEvents(200);

    AppNavigation* navigation = AppNavigation::of(&run.window());
    ASSERT_NE(navigation, nullptr);
    // The menu's service folder lists the overview now that its page is registered.
    ASSERT_TRUE(navigation->menu().hasPage(AppPageENUM::serviceOverview));
    navigation->pages().onSetActivePage(AppPageENUM::serviceOverview);
    ServiceOverviewPage* overview = shownOverview(run);
    ASSERT_NE(overview, nullptr);
    const ServiceOverviewCountsState& s = overview->countsCubit()->state();

    const StoreCases expected = storeCases();
    // Needed for the rest of the test: the past-ready list must hold at least one case to open,
    // and one is later taken out of it.
    ASSERT_GT(expected.pastReady, 0);
    EXPECT_EQ(s.countFor(QStringLiteral("workspace.open.past-ready")), expected.pastReady);
    for (const ServiceStateENUM state : serviceOverviewOpenStates()) {
        // The key is "now.state." followed by the state text, so cutting off the prefix gives the
        // key of the expected map. A state without cases expects 0, while a figure missing from
        // the overview becomes -1 and cannot match.
        const QString key = serviceOverviewOpenStateCountKey(state);
        EXPECT_EQ(s.countFor(key).value_or(-1),
                  expected.openByState.value(key.mid(QStringLiteral("now.state.").size())))
            << qPrintable(key);
    }
    // The total takes in every open case, those in a state this client has no row for too (the
    // stand-in's parked cases), and they are counted in the row of the other states.
    int open = 0;
    int inKnownStates = 0;
    for (auto it = expected.openByState.cbegin(); it != expected.openByState.cend(); ++it) {
        open += it.value();
        for (const ServiceStateENUM state : serviceOverviewOpenStates())
            if (serviceOverviewOpenStateCountKey(state) == QStringLiteral("now.state.") + it.key())
                inKnownStates += it.value();
    }
    ASSERT_GT(open, inKnownStates) << "the demo holds open cases in a state the client does not know";
    EXPECT_EQ(serviceOverviewOpenStatesTotal(s.counts.data), open);
    ASSERT_FALSE(s.openStateRows().isEmpty());
    EXPECT_EQ(s.openStateRows().last(), (ServiceOverviewOpenStateRow{ServiceStateENUM::unknown, open - inKnownStates}));
    // Every to-do list has its own figure; the broken card shows its warning.
    for (const ServiceBuiltInListENUM list : s.toDoLists())
        EXPECT_GT(s.countFor(serviceOverviewCountKey(list)).value_or(0), 0)
            << qPrintable(serviceOverviewCountKey(list));
    EXPECT_TRUE(s.brokenSavedLists.contains(QStringLiteral("saved-list-demo-gone")));
    // Checks that a figure exists, whatever its value, unlike the loop above.
    EXPECT_TRUE(s.countFor(QStringLiteral("saved-list-demo-bench")));
    test::pumpEvents(400);
    test::screenshot(&run.window(), QStringLiteral("e2e_service_overview"));

    // The inbox beside "New case" shows the user's unread count, and Ctrl+I opens it over the overview.
    auto* inbox = overview->findChild<ServiceInboxButtonWidget*>();
    ASSERT_NE(inbox, nullptr);
    // The bubble appears once the unread count is there, so it is awaited before its text is read.
    ASSERT_TRUE(test::pumpUntil([&] { return inbox->bubble(); }, 10000));
    EXPECT_EQ(inbox->bubble()->text(), QStringLiteral("14"));
    // The focus must have settled inside the overview before it is remembered. Otherwise the later
    // check would compare against a widget outside it.
    ASSERT_TRUE(test::pumpUntil([&] { return overview->isAncestorOf(QApplication::focusWidget()); }, 5000));
    // A QPointer turns null if the widget is destroyed. The check after closing the inbox then
    // fails cleanly instead of comparing with a stale address.
    const QPointer<QWidget> focusedBefore = QApplication::focusWidget();
    test::tap(Qt::Key_I, Qt::ControlModifier);
    ServiceInboxView* inboxView = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            inboxView = run.window().findChild<ServiceInboxView*>();
            return inboxView && inboxView->isVisible() && inboxView->cubit().state().lines.isComplete();
        },
        10000));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 5000));
    // Closed, it gives the focus back to the row that had it.
    ASSERT_TRUE(test::pumpUntil([&] { return focusedBefore && QApplication::focusWidget() == focusedBefore; }, 5000));
    test::pumpEvents(50);

    // Enter on "Past estimated ready" opens the workspace on that list with the bar.
    auto* past =
        overview->findChild<ServiceOverviewRowWidget*>(QStringLiteral("ServiceOverviewRow-workspace.open.past-ready"));
    ASSERT_NE(past, nullptr);
    past->setFocus();
    test::pumpEvents(20);
    test::tap(Qt::Key_Return);
    // The page is looked up in each poll, as it may not exist yet. It must also have its request
    // in force and a complete list, so the total below belongs to the list that was asked for.
    ServiceOrdersPage* workspace = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            workspace = run.window().findChild<ServiceOrdersPage*>();
            return workspace && workspace->isVisible() && workspace->requestInForce()
                && workspace->listCubit()->state().itemList.isComplete();
        },
        20000));
    EXPECT_EQ(workspace->requestInForce()->builtInList, ServiceBuiltInListENUM::pastReady);
    ASSERT_TRUE(workspace->listCubit()->state().page());
    EXPECT_EQ(workspace->listCubit()->state().page()->paging.totalCount, expected.pastReady);
    auto* toolbar = qobject_cast<ServiceOrdersToolbarWidget*>(workspace->view()->toolbarWidget());
    ASSERT_NE(toolbar, nullptr);
    auto* bar = qobject_cast<ServiceOrdersOverviewListBarWidget*>(toolbar->overviewListBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), label(ServiceBuiltInListENUM::pastReady));
    // The list bar stands in place of the search field and the filters.
    EXPECT_TRUE(!workspace->view()->searchField() || !workspace->view()->searchField()->isVisible());
    EXPECT_FALSE(workspace->view()->activeFilters() && workspace->view()->activeFilters()->isVisible());
    test::pumpEvents(200);
    test::screenshot(&run.window(), QStringLiteral("e2e_service_overview_past_ready"));

    // "Back to overview" returns, and the overview reads its figures again: a case moved to another
    // state meanwhile is counted there.
    standin::Table& cases = standin.store().table(QStringLiteral("serviceOrders"));
    // Taken from the past-ready list itself, so changing this case must lower that figure by one.
    const QString movedUid = workspace->listCubit()->state().page()->items.front().serviceOrderUid;
    ASSERT_NE(cases.find(movedUid), nullptr);
    // A copy is edited and put back under the same uid. The new estimate, in January 2027, is
    // after the clock's December 2026, so the case is no longer past ready. Its state is left
    // alone, so the counts by state do not move.
    api::Json moved = *cases.find(movedUid);
    moved["readyAtEstimate"] = "2027-01-20T12:00:00.000Z";
    cases.put(movedUid, moved);
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    // The earlier page is passed along to be skipped, since its old figures would otherwise end
    // the wait at once.
    ServiceOverviewPage* again = shownOverview(run, overview);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(navigation->pages().activePageValue(), AppPageENUM::serviceOverview);
    EXPECT_NE(again, overview);
    EXPECT_EQ(storeCases().pastReady, expected.pastReady - 1);
    EXPECT_EQ(again->countsCubit()->state().countFor(QStringLiteral("workspace.open.past-ready")),
              expected.pastReady - 1);
}

} // namespace service_overview_e2e
