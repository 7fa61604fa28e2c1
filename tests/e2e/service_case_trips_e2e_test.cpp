#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/repository_holder.h"
#include "data/repository/tenant_repository.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/move/service_order_case_move_cubit.h"
#include "service/service_order_case/move/service_order_case_move_store_menu.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/stores/service_order_case_stores_widget.h"
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_trips_e2e {

// The demo's travelled cases read from the stand-in and shown as the case view shows them.
class ServiceCaseTripsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts below are English, so the language is set here and not left to
        // whatever was chosen before.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        new QVBoxLayout(&window);
        window.resize(1000, 760);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // The dialogs go first and events are pumped, so that the tasks started in openTrips can
        // end while the cubits they hold are still open.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        if (moveCubit)
            moveCubit->close();
        for (auto& c : cases)
            c->close();
        // The root was given pointers to members of this fixture. They are cleared here because
        // those members are destroyed right after TearDown.
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    std::shared_ptr<ServiceOrderCaseCubit> openCase(const QString& uid)
    {
        auto cubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, uid, user.storeUid, user);
        test::runTask(cubit->onInit());
        // The end of onInit is not taken as the end of loading: the shipments are waited for on
        // their own. EXPECT is used because a gtest ASSERT cannot stand in a function that returns
        // a value, so a timeout is recorded and the cubit is still returned.
        EXPECT_TRUE(test::pumpUntil([&] { return cubit->state().shipments.isComplete(); }, 10000));
        cases.append(cubit);
        return cubit;
    }
    void show(QWidget* w)
    {
        // Adding the widget to the layout makes the window its parent, so it is deleted with the
        // window unless a test deletes it sooner.
        window.layout()->addWidget(w);
        w->show();
        test::pumpEvents(30);
    }
    // The trips dialog as the case opens it, over the window.
    const ServiceOrderCaseTripsDialog& openTrips(std::shared_ptr<ServiceOrderCaseCubit> cubit)
    {
        // The lambda captures nothing and takes the cubit and the window as parameters. A
        // coroutine keeps its parameters in its own frame, while captures would be gone with the
        // temporary lambda once this statement ends.
        spawn(
            [](std::shared_ptr<ServiceOrderCaseCubit> c, QWidget* context) -> QCoro::Task<void> {
                auto opening = ServiceOrderCaseTripsDialog::open(context, c);
                co_await std::move(opening);
            }(std::move(cubit), &window),
            QStringLiteral("test"));
        // A dialog closed before may linger hidden until it is deleted.
        ServiceOrderCaseTripsDialog* dialog = nullptr;
        // A dialog counts as the new one when it is visible and does not yet carry the tripsSeen
        // property. It is marked as soon as it is found, so a second call cannot return the dialog
        // of the first.
        EXPECT_TRUE(test::pumpUntil([&] {
            for (ServiceOrderCaseTripsDialog* d : window.findChildren<ServiceOrderCaseTripsDialog*>())
                if (d->isVisible() && d->property("tripsSeen").isNull())
                    dialog = d;
            return dialog != nullptr;
        }));
        dialog->setProperty("tripsSeen", true);
        test::pumpEvents(60);
        return *dialog;
    }
    struct Row {
        QString state;
        QStringList lines;
    };
    // Copies the texts out, so the rows stay usable after the dialog is closed. An entry may be
    // the trip widget itself or hold one inside; an entry with neither is left out, so the result
    // can be shorter than dialog.rows().
    static QList<Row> rowsOf(const ServiceOrderCaseTripsDialog& dialog)
    {
        QList<Row> out;
        for (QWidget* r : dialog.rows()) {
            auto* trip = qobject_cast<ServiceOrderCaseTripWidget*>(r);
            if (!trip)
                trip = r->findChild<ServiceOrderCaseTripWidget*>();
            if (trip)
                out.append({trip->stateText(), trip->lineTexts()});
        }
        return out;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Stands after h because members are initialised in the order they are declared, and this one
    // is built from h's API objects.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    QWidget window;
    QList<std::shared_ptr<ServiceOrderCaseCubit>> cases;
    std::shared_ptr<ServiceOrderCaseMoveCubit> moveCubit;
};

} // namespace service_case_trips_e2e

using namespace service_case_trips_e2e;

// SO-2201 went to the workshop, on to an external workshop, was taken out of a box home and is on
// its way home again; SO-2202 came home and is packed for Gjøvik.
TEST_F(ServiceCaseTripsEndToEnd, EveryTripStateWithAndWithoutTrackingNumbersFromTheDemo)
{
    auto travelled = openCase(QStringLiteral("so-trips-1"));
    ASSERT_TRUE(travelled->state().shipments.data);
    auto* stores = new ServiceOrderCaseStoresWidget(*travelled->state().serviceOrder.data, travelled->state().stores,
                                                    travelled->state().shipments, [] {});
    show(stores);
    // As high as its lines, as in its tile.
    static_cast<QVBoxLayout*>(window.layout())->addStretch(1);
    test::pumpEvents(20);
    EXPECT_EQ(stores->lineTexts(),
              (QStringList{"Store Storgata", "Workshop Bryggen", "Case is at On its way · shipment SH-1104"}));
    // Checked for null before its text is read. The count on the button has to agree with the four
    // rows read from the dialog below.
    ASSERT_NE(stores->tripsButton(), nullptr);
    EXPECT_EQ(stores->tripsButton()->text(), "Shipments (4)");

    test::screenshot(&window, "service_case_trips_demo_stores_box");
    const ServiceOrderCaseTripsDialog& dialog = openTrips(travelled);
    const QList<Row> rows = rowsOf(dialog);
    ASSERT_EQ(rows.size(), 4);
    // One expected row, in the order of the dialog; tracked says whether a line starting with
    // "Tracking number " should be there.
    struct Expected {
        const char* state;
        const char* route;
        bool tracked;
    };
    const Expected expected[] = {
        {"Received", "From Storgata to Bryggen", true},
        {"Received", "From Bryggen to Fiks Sykkelverksted AS", false},
        {"Taken out", "From Bryggen to Storgata", false},
        {"On its way", "From Bryggen to Storgata", true},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].state, expected[i].state);
        // The list is searched for a whole line, so the route must stand alone on its line. On a
        // failure the row's lines are printed, joined by bars.
        EXPECT_TRUE(rows[i].lines.contains(expected[i].route)) << rows[i].lines.join(" | ").toStdString();
        bool tracking = false;
        for (const QString& line : rows[i].lines)
            tracking = tracking || line.startsWith("Tracking number ");
        EXPECT_EQ(tracking, expected[i].tracked) << "a tracking number of blanks shows no line";
    }
    EXPECT_TRUE(rows[0].lines.contains("Tracking number 70700001101"));
    EXPECT_TRUE(rows[1].lines.contains("To an external workshop"));
    test::screenshot(&window, "service_case_trips_demo_travelled");
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(30);
    // Deleting the widget also takes it out of the window's layout, so the first case's box is not
    // behind the dialog of the second.
    delete stores;

    auto packed = openCase(QStringLiteral("so-trips-2"));
    const QList<Row> packedRows = rowsOf(openTrips(packed));
    ASSERT_EQ(packedRows.size(), 3);
    EXPECT_EQ(packedRows[2].state, "Not sent");
    EXPECT_TRUE(packedRows[2].lines.contains("From Storgata to Gjøvik"))
        << packedRows[2].lines.join(" | ").toStdString();
    for (const QString& line : packedRows[2].lines)
        EXPECT_FALSE(line.startsWith("Sent ")) << "a box not sent has no dates line";
    test::screenshot(&window, "service_case_trips_demo_packed");
}

// Gjøvik's organisation has no name: its store comes last, under no heading.
TEST_F(ServiceCaseTripsEndToEnd, AStoreOfAnOrganisationWithoutANameTrailsTheNamedGroupsInTheMoveMenu)
{
    auto travelled = openCase(QStringLiteral("so-trips-2"));
    const ServiceOrderCaseState& s = travelled->state();
    // openCase waits only for the shipments, so the order and the stores are checked here before
    // they are used.
    ASSERT_TRUE(s.serviceOrder.data && s.stores.data);
    // Kept in the fixture and not in a local, so that TearDown closes it whichever assertion ends
    // the test.
    moveCubit = std::make_shared<ServiceOrderCaseMoveCubit>(
        ServiceOrderCaseMoveFacts{s.serviceOrder.data, s.stores.data}, user.storeUid, QStringLiteral("so-trips-2"),
        repositories.serviceRepository(), TenantRepository(h.api().coreApi), user);
    test::runTask(moveCubit->onInit());
    ASSERT_TRUE(moveCubit->state().hasFacts());
    const QList<ServiceOrderMoveStoreGroup> groups =
        serviceOrderMoveStoreGroups(moveCubit->state().destinations(), moveCubit->organizationNames());
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].name, QStringLiteral("Demo Sport AS"));
    EXPECT_EQ(groups[1].name, QStringLiteral("Outlet Gruppen AS"));
    // The group itself carries no name. The heading seen for it is supplied by the menu, as the
    // check of shownHeadings shows.
    EXPECT_FALSE(groups[2].name.has_value());
    ASSERT_EQ(groups[2].stores.size(), 1);
    EXPECT_EQ(groups[2].stores[0].name, QStringLiteral("Gjøvik"));

    auto* menu =
        new ServiceOrderCaseMoveStoreMenuWidget(groups, s.serviceOrder.data->storeUid, [](const ServiceStore&) {});
    menu->setFixedWidth(360);
    show(menu);
    // Gjøvik stands under a heading of its own, not under the last organisation's.
    EXPECT_EQ(menu->shownHeadings(),
              (QStringList{"Demo Sport AS", "Outlet Gruppen AS",
                           AppLocalizations::current().serviceOrderMoveStoresOtherStores()}));
    ASSERT_FALSE(menu->rows().isEmpty());
    // The object name ends in the store's uid, so this ties the last row to one store and not
    // merely to a shown name.
    EXPECT_EQ(menu->rows().last()->objectName(), QStringLiteral("ServiceOrderCaseMoveStore-store-demo-13"));
    test::screenshot(&window, "service_case_trips_demo_move_menu");
}
