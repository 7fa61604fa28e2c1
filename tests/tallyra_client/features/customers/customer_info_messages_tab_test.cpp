/*
 * Shows the messages tab in a real window, below a line edit that plays the tab bar, and checks
 * what it lists and how the focus moves between the two. build() makes the cubit and the tab,
 * answers the search with two fixed notifications, waits for their rows and leaves the focus on
 * the line edit, which is where both tests begin. The search lambda notes the customer asked for,
 * and the back callback counts in backs, so the tests compare those records with the focus seen on
 * screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_scope.h"
#include "customer_info_fakes.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_search_schema.h"
#include "features/customers/info/customer_info_cubit.h"
#include "features/customers/info/customer_info_messages_tab.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/notifications/search/notification_search_view.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// State, text and time are the same for each notification, so the rows differ by uid and recipient
// alone, and the fixed time keeps the screenshot steady.
Notification messagesTabNotification(const QString& uid, const QString& recipient)
{
    Notification n;
    n.notificationUid = uid;
    n.messageType = MessageTypeENUM::sms;
    n.recipient = recipient;
    n.message = QStringLiteral("Sykkelen din er klar");
    n.state = NotificationStateENUM::complete;
    n.createdAt = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    return n;
}

class CustomerInfoMessagesTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-m");
        info.storeInfo.storeUid = QStringLiteral("store-m");
        info.storeInfo.organizationUid = QStringLiteral("org-m");
        runTask(device.device().setDeviceInfo(info));
        Customer c;
        c.customerUid = QStringLiteral("cust-m");
        c.displayName = QStringLiteral("Ingrid Solberg");
        ops.customers.insert(c.customerUid, c);
        window.resize(1000, 600);
        auto* column = new QVBoxLayout(&window);
        // Any widget that takes the focus would do; the tab is told how to go back only through
        // its callback.
        tabBarStandIn = new QLineEdit;
        tabBarStandIn->setObjectName(QStringLiteral("tabBarStandIn"));
        tabBarStandIn->setAccessibleName(QStringLiteral("Faner"));
        column->addWidget(tabBarStandIn);
        scope = new GlobalFocusScope;
        column->addWidget(scope, 1);
        showActive(&window);
    }
    void TearDown() override
    {
        // Deletes the tab while the fixture still stands: its lambdas use this, and members such
        // as askedCustomers are destroyed before window. Qt takes a deleted child out of its
        // parent, so window does not delete the scope a second time. The cubit is closed after the
        // widgets that use it are gone.
        delete scope;
        if (cubit)
            cubit->close();
    }
    CustomerInfoMessagesTabWidget* build()
    {
        cubit = CustomerInfoCubit::create(ops.backend(), QStringLiteral("cust-m"), false, false);
        NotificationSearchContext context;
        context.search = [this](NotificationSearchSchema search, qint64, std::optional<QString>,
                                QString) -> QCoro::Task<NotificationListResponse> {
            // Notes an empty string when the search carries no customer, so a lost filter shows as
            // a wrong entry and not as a missing one.
            askedCustomers << search.customerUid.value_or(QString());
            NotificationListResponse page;
            page.items = {messagesTabNotification(QStringLiteral("n-1"), QStringLiteral("+4791234567")),
                          messagesTabNotification(QStringLiteral("n-2"), QStringLiteral("ingrid@epost.example"))};
            // Equal to the number of items, so the list has no further page to ask for.
            page.paging.totalCount = 2;
            co_return page;
        };
        tab = new CustomerInfoMessagesTabWidget(cubit, context, {.contentScope = scope, .onBackToTabBar = [this] {
                                                                     ++backs;
                                                                     tabBarStandIn->setFocus();
                                                                 }});
        // The tab goes under the scope, which deletes it in TearDown; the tab pointer kept here
        // owns nothing.
        scope->setChild(tab);
        tabBarStandIn->setFocus();
        // The virtual clock is moved by hand, so that work waiting for time to pass can run before
        // the rows are waited for.
        clock->advance(200);
        // searchView() may still be null at this point and is tested before its list is used.
        pumpUntil([this] { return tab->searchView() && tab->searchView()->list()->rowWidgets().size() == 2; });
        // The tab shows in a later turn of the event loop.
        pumpEvents(40);
        // The focus is set once more after the tab has appeared, since the steps above may have
        // moved it. The second test asserts this starting point.
        tabBarStandIn->setFocus();
        pumpEvents(20);
        return tab;
    }

    // First member, so it is built before the others and destroyed after them: the window and the
    // cubit do not outlive the virtual clock.
    ScopedVirtualClock clock;
    TestDeviceContext device;
    FakeCustomerInfoOps ops;
    QWidget window;
    QLineEdit* tabBarStandIn = nullptr;
    GlobalFocusScope* scope = nullptr;
    std::shared_ptr<CustomerInfoCubit> cubit;
    CustomerInfoMessagesTabWidget* tab = nullptr;
    QStringList askedCustomers;
    int backs = 0;
};

TEST_F(CustomerInfoMessagesTab, ListsTheCustomersMessagesWithoutAFilterButton)
{
    build();
    ASSERT_NE(tab->searchView(), nullptr);
    EXPECT_EQ(tab->searchView()->list()->rowWidgets().size(), 2);
    EXPECT_EQ(tab->searchView()->list()->searchRow()->filterButton(), nullptr);
    EXPECT_FALSE(tab->searchView()->showsTypeColumn());
    ASSERT_FALSE(askedCustomers.isEmpty());
    // The last search is the one compared, so further searches made while the tab is built do no
    // harm.
    EXPECT_EQ(askedCustomers.last(), QStringLiteral("cust-m"));
    pumpEvents(40);
    screenshot(&window, QStringLiteral("customer_info_messages_tab"));
}

TEST_F(CustomerInfoMessagesTab, EnteringTheAreaFocusesTheSearchAndArrowLeftGoesBack)
{
    build();
    ASSERT_TRUE(tabBarStandIn->hasFocus());
    // The focus entering the area anywhere goes on to the search field.
    auto* row = tab->searchView()->list()->rowWidgets().first()->findChild<GlobalListItem*>();
    ASSERT_NE(row, nullptr);
    // The focus comes from the line edit outside the area, so it is passed on to the search field
    // although a row was asked for.
    row->rowButton()->setFocus();
    pumpEvents(20);
    ASSERT_TRUE(tab->searchFocusNode()->hasFocus());

    // At the start of the search text the left arrow leaves the tab.
    tap(Qt::Key_Left);
    pumpEvents(20);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(tabBarStandIn->hasFocus());

    // In the middle of the text it moves the cursor.
    tab->searchFocusNode()->requestFocus();
    pumpEvents(20);
    // After "ab" the cursor stands at 2. Arrow Left takes it to 1 and backs stays 1, whereas the
    // empty field before had the cursor at 0 and let the key through.
    typeText(QStringLiteral("ab"));
    tap(Qt::Key_Left);
    pumpEvents(20);
    EXPECT_EQ(backs, 1);

    // From a row it leaves the tab as well.
    row->rowButton()->setFocus();
    tap(Qt::Key_Left);
    pumpEvents(20);
    // This also shows that the row kept the focus when it moved within the area. Had it gone on to
    // the search field, the cursor at 1 would have used up the key and backs would still be 1.
    EXPECT_EQ(backs, 2);
}

} // namespace
