#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/tenant_user.h"
#include "data/repository/service_repository.h"
#include "data/user/user_manager.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/dialogs/service_shipment_create_dialog.h"
#include "service/shipments/widgets/service_shipment_receiver_picker.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_shipment_create_e2e {

// Bridges a coroutine to the polling test body. The done flag is separate from the optional so
// that a dialog ending without a shipment can be told from one that is still open.
struct ShipmentCreateE2eOutcome {
    bool done = false;
    std::optional<ServiceShipment> shipment;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceShipment>> task)
    {
        // The result is stored before done is set, so a poll that sees done can read shipment at
        // once. If the awaited task throws, done stays false and the waiting poll runs into its
        // timeout.
        shipment = co_await std::move(task);
        done = true;
    }
};

class ServiceShipmentCreateEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // AppRoot is given the addresses of fixture members, so TearDown has to take them out
        // again before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        // The page field sits inside an ExcludeFocusWidget and takes the focus at the end of
        // SetUp; the test's last check expects the focus to return to it.
        column->addWidget(new ExcludeFocusWidget(pageField));
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
    }
    void TearDown() override
    {
        // Dialogs go first and the events are pumped, so that closing work still finds the banner,
        // the options cubit and the AppRoot entries. Those are withdrawn afterwards.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        // Null when a test ended before it created the cubit.
        if (options)
            options->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ServiceRepository repository() { return ServiceRepository(h.api().coreApi); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    TallyraUser kari;
    QWidget window;
    QLineEdit* pageField = nullptr;
    std::shared_ptr<ServiceShipmentsOptionsCubit> options;
    std::shared_ptr<ServiceIntakeIdempotencyKeys> keys = std::make_shared<ServiceIntakeIdempotencyKeys>();
    // A member rather than a local, so the spawned coroutine still has a valid place to write to
    // when a failed assertion leaves the test body early.
    ShipmentCreateE2eOutcome out;
};

} // namespace service_shipment_create_e2e

using namespace service_shipment_create_e2e;

TEST_F(ServiceShipmentCreateEndToEnd, TheOnlyOtherStoreIsOfferedAndCtrlEnterMakesTheBoxInTheStandInsStore)
{
    // Taken as a number before the dialog opens, since the table itself grows. The check at the
    // end is relative to it, so the count of seeded boxes doesn't matter.
    const qsizetype before = h.standin().store().table(QStringLiteral("serviceShipments")).size();
    options = ServiceShipmentsOptionsCubit::create(repository(), kari);
    ServiceShipmentCreatePage page{repository(), kari, options, keys, nullptr};
    spawn(out.run(onCreateServiceShipment(pageField, std::move(page))), QStringLiteral("e2e create"));
    ServiceShipmentCreateDialog* view = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            view = window.findChild<ServiceShipmentCreateDialog*>();
            return view && view->picker();
        },
        15000));
    // The receivers are read asynchronously; the list's count and its label are compared only
    // after that read has ended.
    ASSERT_TRUE(test::pumpUntil([&] { return !options->state().isReadingReceivers(); }, 15000));
    test::settleLayouts();
    test::pumpEvents(150);
    // The event loop has run since the last lookup, so the dialog is fetched from the window again
    // instead of relying on the earlier pointer.
    view = window.findChild<ServiceShipmentCreateDialog*>();
    ASSERT_NE(view->picker(), nullptr);
    // Three other active stores and an active workshop: the switch starts on stores, none chosen.
    ASSERT_NE(view->picker()->kindSwitch(), nullptr);
    EXPECT_EQ(view->picker()->kindSwitch()->selectedIndex(), std::optional<int>(0));
    // With nothing chosen the face shows the field's label. After the choice below the same label
    // reads "Bryggen", which is how the test knows that the choice was taken.
    EXPECT_EQ(view->picker()->list()->face()->textLabel()->text(), "Send to *");
    EXPECT_EQ(view->picker()->list()->listCount(), 3)
        << "Bryggen, Drammen Outlet and Gjøvik; not Storgata, not the closed Hamar";
    // The key taps name no target widget, so the Return that follows opens the menu only if the
    // focus is inside the list.
    ASSERT_TRUE(view->picker()->list()->isAncestorOf(QApplication::focusWidget())) << "the list takes the focus";
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return view->picker() && view->picker()->list()->isMenuOpen(); }));
    // The menu's search field takes the focus a moment after the menu opens; typed before, the
    // text would go elsewhere.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            DropdownMenuWidget* menu = view->picker() ? view->picker()->list()->menu() : nullptr;
            return menu && menu->searchField() && menu->searchField()->hasFocus();
        },
        5000));
    test::typeText("Bryg");
    test::pumpEvents(50);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return view->picker() && view->picker()->list()->face()->textLabel()->text() == "Bryggen"; }));
    test::pumpEvents(50);
    view->trackingField()->editor()->setFocus();
    // The spaces at both ends are deliberate input: the stored number is compared without them
    // further down.
    test::typeText("  70712345678  ");
    test::screenshot(&window, "service_shipment_create_e2e");

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return out.done; }, 15000));
    ASSERT_TRUE(out.shipment.has_value());
    const auto& boxes = h.standin().store().table(QStringLiteral("serviceShipments"));
    EXPECT_EQ(boxes.size(), before + 1);
    const standin::Json* stored = boxes.find(out.shipment->serviceShipmentUid);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->at("senderStoreUid"), "store-demo-1");
    EXPECT_EQ(stored->at("receiverStoreUid"), "store-demo-2");
    // The default makes a missing key and an empty string pass alike; either means that no
    // workshop was set as receiver.
    EXPECT_EQ(stored->value("receiverExternalWorkshopUid", std::string()), "");
    EXPECT_EQ(stored->at("trackingNumber"), "70712345678");
    EXPECT_EQ(stored->at("status"), "NOT_SENT");
    EXPECT_TRUE(stored->at("items").empty());
    EXPECT_TRUE(keys->mintedKeys().isEmpty()) << "a created box retires its key";
    EXPECT_TRUE(test::pumpUntil([&] { return pageField->hasFocus(); })) << "the focus is back on the page";
}
