#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/widgets/service_orders_week_view.h"
#include "service/service_orders_page/service_orders_page.h"
#include "service/service_orders_page/service_orders_toolbar.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_week_view_e2e {

// Serves both as the signed-in user's store and as the filter for the expected cases, which keeps
// the two sides comparable.
const QString kWeekStore = QStringLiteral("store-demo-1");
// Monday 28 December 2026, 10:00 in Oslo: the seeded cases as written.
const QDateTime kWeekMorning(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);

class ServiceWeekViewEndToEnd : public ::testing::Test {
protected:
    // The device is linked before its information is requested, and the information is stored
    // before the zone is checked. A failed assertion here makes GoogleTest skip the test body but
    // still run TearDown.
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        h.standin().setClock(kWeekMorning);
        // The tenant's zone (Oslo) comes with the device information.
        DeviceInfo info = test::runTask(repositories.deviceRepository().getDeviceInformation());
        test::runTask(h.device().setDeviceInfo(std::move(info)));
        ASSERT_TRUE(DeviceManager::instance().tenantTimeZone());
        // The opener set outlives this fixture while the lambda captures it, so TearDown has to
        // clear the entry.
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = [this](QWidget* context, bool readOnly, QString uid) {
            opened.append(uid);
            return ServiceOrderCaseDialog::open(context, caseRepositories(), readOnly, std::move(uid));
        };
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // Runs from the outside in: dialogs first, then the page, and only then the opener and the app
    // root entries they may still use.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        // Deleted by hand so that it goes before the app root entries are cleared, not later with
        // the window. Deleting is harmless if the page was never made, and the window drops a
        // deleted child by itself.
        delete page;
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = nullptr;
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceOrderCaseRepositories caseRepositories()
    {
        return {repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
                repositories.productRepository()};
    }
    // Sets the user before building the page. A failed assertion returns from this method only, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void showPage()
    {
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = kWeekStore;
        users.setUser(user);
        page = new ServiceOrdersPage(caseRepositories(), user);
        window.layout()->addWidget(page);
        ASSERT_TRUE(waitFor([&] { return page->listCubit()->state().itemList.isComplete(); }));
        test::pumpEvents(50);
    }
    // Waits with the virtual clock running.
    bool waitFor(const std::function<bool()>& done)
    {
        // At most 600 rounds of 25 ms, which is 15 seconds of virtual time. The condition is tried
        // once more after the last round.
        for (int i = 0; i < 600; ++i) {
            if (done())
                return true;
            vc->advance(25);
            test::pumpEvents(10);
        }
        return done();
    }
    bool weekRead() const { return page->weekCubit()->state().serviceOrders.isComplete(); }
    // The stand-in's open cases of the store by their Oslo day in the week of monday.
    std::map<int, QList<QString>> expectedDays(const QDate& monday)
    {
        const QTimeZone oslo("Europe/Oslo");
        std::map<int, QList<QString>> days;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows()) {
            const std::string state = row.value("serviceState", std::string());
            const std::string store = kWeekStore.toStdString();
            // Finished and cancelled cases are left out, as are those without an estimate. A case
            // counts if the store is either its own or its workshop.
            if (state == "COMPLETE" || state == "CANCELLED"
                || (row.value("storeUid", std::string()) != store
                    && row.value("workshopStoreUid", std::string()) != store)
                || !row.contains("readyAtEstimate") || !row["readyAtEstimate"].is_string())
                continue;
            const QDateTime at = QDateTime::fromString(
                QString::fromStdString(row["readyAtEstimate"].get<std::string>()), Qt::ISODateWithMs);
            // The day is taken in Oslo, not in UTC: for Monday 28 December, an estimate of 23:30
            // UTC on the 29th is 00:30 on the 30th, so its index is 2. Sunday 3 January gives 6;
            // the Monday after gives 7 and is dropped.
            const qint64 index = monday.daysTo(at.toTimeZone(oslo).date());
            if (index >= 0 && index <= 6)
                days[int(index)].append(QString::fromStdString(row.value("serviceNumber", std::string())));
        }
        // Sorted here and in shownDays, so the comparison covers which cases fall on a day and not
        // their order within it.
        for (auto& [day, numbers] : days)
            std::sort(numbers.begin(), numbers.end());
        return days;
    }
    // A day without cards gets no key, just as in expectedDays; an empty list under a key would
    // make the maps differ.
    std::map<int, QList<QString>> shownDays(ServiceOrdersWeekView* week) const
    {
        std::map<int, QList<QString>> days;
        for (int day = 0; day < 7; ++day)
            for (ServiceOrderWeekCardWidget* card : week->cardsOf(day))
                days[day].append(card->serviceOrder().serviceNumber);
        for (auto& [day, numbers] : days)
            std::sort(numbers.begin(), numbers.end());
        return days;
    }

    // The client reads its week on the same morning.
    ScopedVirtualClock vc{kWeekMorning};
    // These are declared before the harness and the window, so they are destroyed after both.
    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    // Made by showPage and null until then.
    ServiceOrdersPage* page = nullptr;
    QList<QString> opened;
};

TEST_F(ServiceWeekViewEndToEnd, WeekShowsTheSeededDaysCtrlRightReadsTheNextAndEnterOpensACard)
{
    ASSERT_NO_FATAL_FAILURE(showPage());
    auto* toolbar = page->findChild<ServiceOrdersToolbarWidget*>();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(toolbar->viewSwitch(), nullptr);
    QTest::mouseClick(toolbar->viewSwitch()->segments().at(1), Qt::LeftButton);
    // Choosing the segment starts a read, and the cards can be compared only once it is complete.
    ASSERT_TRUE(waitFor([&] { return weekRead(); }));
    test::pumpEvents(100);
    ServiceOrdersWeekView* week = page->weekView();
    ASSERT_NE(week, nullptr);
    EXPECT_TRUE(week->isVisible());
    EXPECT_FALSE(page->view()->table()->isVisible());
    EXPECT_EQ(page->weekCubit()->state().weekStart, QDate(2026, 12, 28));

    // Every weekday holds cases, as the stand-in's store has them.
    const std::map<int, QList<QString>> expected = expectedDays(QDate(2026, 12, 28));
    // Checked apart from the comparison below, because two empty maps would be equal.
    for (int day = 0; day < 7; ++day)
        EXPECT_FALSE(week->cardsOf(day).isEmpty()) << "day " << day;
    EXPECT_EQ(shownDays(week), expected);
    test::screenshot(&window, QStringLiteral("e2e_service_week_view"));

    // Ctrl+Right reads the week after.
    week->dayHeader(0)->setFocus();
    test::tap(Qt::Key_Right, Qt::ControlModifier);
    // Both conditions are needed: the new start date alone does not show that the new week's cases
    // have been read. Seven days from 28 December crosses into 2027.
    ASSERT_TRUE(waitFor([&] { return page->weekCubit()->state().weekStart == QDate(2027, 1, 4) && weekRead(); }));
    test::pumpEvents(100);
    EXPECT_EQ(shownDays(week), expectedDays(QDate(2027, 1, 4)));
    EXPECT_FALSE(week->cardsOf(2).isEmpty()) << "next week's Wednesday";

    // Enter on a card opens its case.
    ServiceOrderWeekCardWidget* card = week->cardsOf(2).first();
    // Copied before the dialog opens, so the final check does not depend on the card still
    // existing.
    const QString uid = card->serviceOrder().serviceOrderUid;
    card->setFocus();
    test::tap(Qt::Key_Return);
    ServiceOrderCaseDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        dialog = window.findChild<ServiceOrderCaseDialog*>();
        return dialog && dialog->isVisible();
    }));
    // Comparing the whole list also proves that Enter opened the case exactly once.
    EXPECT_EQ(opened, QList<QString>{uid});
}

} // namespace service_week_view_e2e
