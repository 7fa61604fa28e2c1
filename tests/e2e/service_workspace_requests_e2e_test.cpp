#include <gtest/gtest.h>

#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "signed_in_app.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"

using namespace tallyra;

namespace service_workspace_requests_e2e {

const QDateTime kRequestsMorning(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);

// The whole program: another screen opens the workspace on this week, then back on one case.
class ServiceWorkspaceRequestsEndToEnd : public test::SignedInAppTest {};

TEST_F(ServiceWorkspaceRequestsEndToEnd, TheWorkspaceOpensOnThisWeekAndThenOverACase)
{
    standin.setClock(kRequestsMorning);
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    test::pumpEvents(200);

    auto request = std::make_shared<ServiceOrdersOpenRequest>();
    request->builtInList = ServiceBuiltInListENUM::readyThisWeek;
    onOpenServiceOrdersPage(&run.window(), request);
    ServiceOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = run.window().findChild<ServiceOrdersPage*>();
            return page && page->isVisible() && page->weekCubit()->state().serviceOrders.isComplete();
        },
        15000));
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::week);
    EXPECT_EQ(page->weekCubit()->state().weekStart, QDate(2026, 12, 28));
    ASSERT_TRUE(page->requestInForce());
    for (const ServiceOrder& c : *page->weekCubit()->state().serviceOrders.data) {
        ASSERT_TRUE(c.readyAtEstimate) << qPrintable(c.serviceNumber);
        const QDate day = c.readyAtEstimate->toQDateTime().date();
        EXPECT_GE(day, QDate(2026, 12, 27)) << qPrintable(c.serviceNumber);
        EXPECT_LE(day, QDate(2027, 1, 4)) << qPrintable(c.serviceNumber);
    }
    // The week shows in place of the table, so the list reads nothing until the table shows:
    // the case comes from the week.
    EXPECT_FALSE(page->view()->table()->isVisible());
    const QList<ServiceOrder>& week = *page->weekCubit()->state().serviceOrders.data;
    ASSERT_FALSE(week.isEmpty());
    const QString caseUid = week.front().serviceOrderUid;

    onReturnToServiceOrder(&run.window(), caseUid);
    ServiceOrderCaseDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            dialog = run.window().findChild<ServiceOrderCaseDialog*>();
            return dialog && dialog->isVisible();
        },
        15000));
    // The page was built anew for the request; the one before may still wait for its deletion.
    ServiceOrdersPage* now = nullptr;
    for (ServiceOrdersPage* p : run.window().findChildren<ServiceOrdersPage*>())
        if (p != page)
            now = p;
    ASSERT_NE(now, nullptr);
    // A case-only request leaves the page on its own list.
    EXPECT_FALSE(now->requestInForce());
    EXPECT_EQ(now->shownView(), ServiceOrdersPage::ShownView::list);
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_service_workspace_case_request"));
}

} // namespace service_workspace_requests_e2e
