#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/filter/filter_list_items.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_orders/filter/service_orders_active_filters.h"
#include "service/service_orders/filter/service_orders_filter_dialog.h"
#include "service/service_orders/filter/service_orders_filter_panels.h"
#include "service/service_orders_page/service_orders_page.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/expansion_panel.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_orders_filter_e2e {

const QString kFilterStore = QStringLiteral("store-demo-1");
const QDateTime kFilterMorning(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);

// Gives empty text for a field that is missing, null or not a string. The library's value() throws
// when a null is read as a string, and a case without an assignee may hold one.
std::string rowText(const api::Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// What the workspace lists by default: the store's open cases.
bool openAtStore(const api::Json& row)
{
    const std::string state = rowText(row, "serviceState");
    const std::string store = kFilterStore.toStdString();
    return state != "COMPLETE" && state != "CANCELLED"
        && (rowText(row, "storeUid") == store || rowText(row, "workshopStoreUid") == store);
}

class ServiceOrdersFilterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        h.standin().setClock(kFilterMorning);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // The page is deleted by hand while the registered objects are still in AppRoot. A deleted
    // child leaves its parent, so the window does not delete it again. If showPage never ran, page
    // is null and the delete does nothing.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        delete page;
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // The user is set before the page is built, and the same user is handed to the page, so both
    // refer to the same store.
    void showPage()
    {
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = kFilterStore;
        users.setUser(user);
        page = new ServiceOrdersPage({repositories.serviceRepository(), repositories.customerRepository(),
                                      repositories.orderRepository(), repositories.productRepository()},
                                     user);
        window.layout()->addWidget(page);
        // Counts the moments when reading begins, not the signals. If the changes show reading as
        // true, true, false, true, reads goes up by 2. Without wasReading, a change in the middle
        // of a read would be counted as another one.
        QObject::connect(page->listCubit().get(), &CubitBase::changed, [this] {
            const bool reading = page->listCubit()->state().itemList.isInProgress();
            if (reading && !wasReading)
                ++reads;
            wasReading = reading;
        });
    }
    // The caller passes the count from before its action. Otherwise a list that was already
    // complete would end the wait at once. An error ends it too, so that the checks that follow
    // fail without waiting for the time limit. Callers wrap this in ASSERT_NO_FATAL_FAILURE,
    // because an ASSERT here leaves just this method.
    void waitForRead(int readsBefore)
    {
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                const auto& s = page->listCubit()->state();
                return reads > readsBefore && (s.itemList.isComplete() || s.itemList.isError());
            },
            15000));
        test::pumpEvents(60);
        test::settleLayouts();
    }
    // Looked up anew on each call and null when the dialog is not open, which lets the test use it
    // to wait for both opening and closing.
    GlobalFilterDialog* frame() const { return window.findChild<GlobalFilterDialog*>("serviceOrdersFilterFrame"); }
    ServiceOrdersFilterDialog* dialog() const
    {
        return frame() ? frame()->findChild<ServiceOrdersFilterDialog*>() : nullptr;
    }
    // Works a row by keyboard: focus, a short pump so the focus change is handled, then Return.
    // The longer pump afterwards lets the row react before the next step.
    void enterOn(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        w->setFocus(Qt::OtherFocusReason);
        test::pumpEvents(10);
        test::tap(Qt::Key_Return);
        test::pumpEvents(30);
    }
    QList<api::Json> cases()
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
            out.append(row);
        return out;
    }

    // h must be declared before the repositories, which are built from its api(). The window comes
    // after them and is destroyed earlier.
    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    ServiceOrdersPage* page = nullptr;
    int reads = 0;
    bool wasReading = false;
};

TEST_F(ServiceOrdersFilterEndToEnd, AStatusAndAnAssigneeNarrowTheTableAndViewCountsWhatTheStandInHolds)
{
    showPage();
    ASSERT_NO_FATAL_FAILURE(waitForRead(0));
    ASSERT_NE(page->view()->table(), nullptr);
    page->view()->searchField()->editor()->setFocus();
    test::pumpEvents(20);
    test::tap(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog() != nullptr; }));
    test::pumpEvents(300);

    // The colleagues the assignee panel lists for the empty text.
    ServiceOrdersAssigneeFilterWidget* assignees = dialog()->assigneePanel();
    ASSERT_NE(assignees, nullptr);
    enterOn(assignees->header()->row());
    // The first key is not a colleague and is cut off by mid(1). More than one key therefore means
    // that the colleagues have arrived.
    ASSERT_TRUE(test::pumpUntil([&] { return assignees->boxes()->keys().size() > 1; }, 15000));
    const QList<QString> colleagues = assignees->boxes()->keys().mid(1);

    // The status and colleague with the most open cases at the store, as the stand-in holds them.
    std::map<std::pair<std::string, std::string>, int> counts;
    for (const api::Json& row : cases())
        if (openAtStore(row) && colleagues.contains(QString::fromStdString(rowText(row, "assignedUserUid"))))
            ++counts[{rowText(row, "serviceStatusUid"), rowText(row, "assignedUserUid")}];
    ASSERT_FALSE(counts.empty());
    // On a tie, max_element returns the first one in the map's order, so the same data leads to
    // the same choice.
    const auto best = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const QString statusUid = QString::fromStdString(best->first.first);
    const QString assigneeUid = QString::fromStdString(best->first.second);
    const int expected = best->second;

    auto* statuses = frame()->findChild<ExpansionListFilterItemBase*>(QStringLiteral("serviceOrdersFilterStatuses"));
    ASSERT_NE(statuses, nullptr);
    enterOn(statuses->header()->row());
    // Finds the position of the status among the items, because the boxes are reached by index.
    // The static_cast is unchecked and relies on this item being built for ServiceStatus.
    int statusIndex = -1;
    for (int i = 0; i < statuses->choiceCount(); ++i)
        if (static_cast<ExpansionListFilterItem<ServiceStatus>*>(statuses)->items().at(i).serviceStatusUid == statusUid)
            statusIndex = i;
    ASSERT_GE(statusIndex, 0);
    // Taken before the first tick, so that a read started by either tick would be counted.
    const int before = reads;
    enterOn(statuses->choiceBoxes()[statusIndex]->row());
    enterOn(assignees->boxes()->box(assigneeUid)->row());
    EXPECT_EQ(page->listCubit()->filter().serviceStatusUids, QList<QString>{statusUid});
    EXPECT_EQ(page->listCubit()->filter().assignedUserUids, QList<QString>{assigneeUid});
    ASSERT_NO_FATAL_FAILURE(waitForRead(before));
    // One read for both ticks, after the settle.
    EXPECT_EQ(reads, before + 1);
    EXPECT_EQ(frame()->submitText(), QStringLiteral("View (%1)").arg(expected));
    test::screenshot(&window, QStringLiteral("e2e_service_orders_filter_dialog"));

    // Escape closes the dialog and the ticked filter stays in force, as the list checked below
    // shows.
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return frame() == nullptr; }));
    test::pumpEvents(60);
    const ServiceOrderListResponse* listed = page->listCubit()->state().page();
    ASSERT_NE(listed, nullptr);
    // The total spans all pages of the result, while the loop below sees the items of the loaded
    // page.
    EXPECT_EQ(listed->paging.totalCount, expected);
    ASSERT_FALSE(listed->items.isEmpty());
    for (const ServiceOrder& c : listed->items) {
        EXPECT_EQ(c.serviceStatusUid, statusUid) << qPrintable(c.serviceNumber);
        EXPECT_EQ(c.assignedUserUid, assigneeUid) << qPrintable(c.serviceNumber);
    }
    auto* line = static_cast<ServiceOrdersActiveFiltersWidget*>(page->view()->activeFilters());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->shownText().startsWith(QStringLiteral("Status: "))) << qPrintable(line->shownText());
    EXPECT_TRUE(line->shownText().contains(QStringLiteral(" \u00b7 Assignee: "))) << qPrintable(line->shownText());
    test::screenshot(&window, QStringLiteral("e2e_service_orders_filter_summary"));
}

} // namespace service_orders_filter_e2e
