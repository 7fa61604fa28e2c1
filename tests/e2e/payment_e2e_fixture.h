#pragma once

// Kari signed in on the demo PC at Kasse 1 of Storgata, a shown 1280x720 window with the key
// router and banners: the ground of the payment dialog's end-to-end tests.

#include <gtest/gtest.h>

#include <QWidget>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/payment/payment_dialog.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {

class PaymentEndToEndFixture : public ::testing::Test {
protected:
    // Lets a derived fixture start the harness with other options; they are needed here because h
    // is built before SetUp runs.
    explicit PaymentEndToEndFixture(ClientHarness::Options options = {}) : h(options) {}

    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The inner task reads the device info from the backend, the outer one stores the
        // converted result on the client's device.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // A failed assertion can leave a dialog open. Closing it and pumping events lets code that
        // waits for the dialog finish while the window, result and the registrations still exist.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // An open order of two helmets at 799,00, as the backend reads it.
    Order seedTwoHelmetOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        const Order made = runTask(repositories.orderRepository().createOrder(create, store, tenant));
        standin::StandinStore& st = h.standin().store();
        // This is a copy of the stored row, so the changes below take effect only with the put at
        // the end.
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        for (int i = 1; i <= 2; ++i) {
            api::OrderItemResponseSchema line;
            line.orderItemUid = QStringLiteral("pay-line-%1").arg(i);
            line.productUid = QStringLiteral("product-demo-1");
            line.name = QStringLiteral("Sykkelhjelm Pro");
            line.productType = api::ProductTypeENUM::stock;
            line.quantityOrdered = 100;
            line.totalPrice = 79900;
            line.sortOrder = i;
            wire.items.append(line);
        }
        // The totals are written by hand and must match the lines. Amounts are in hundredths:
        // 799,00 is 79900, and two lines make 159800, with nothing paid yet.
        wire.orderTotals.grandTotal = 159800;
        wire.settlementTotals.remaining = 159800;
        wire.settlementTotals.remainingRounded = 159800;
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return runTask(repositories.orderRepository().getOrder(made.orderUid, store, tenant));
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Takes its api objects from h, so h has to be declared above it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    // The outer optional is empty until the dialog has ended; the inner one is empty when it ended
    // without a result. Tests therefore wait for the outer and then check the inner.
    std::optional<std::optional<OrderPaymentModalResult>> result;
    const QString tenant = QStringLiteral("tenant-demo");
    const QString store = QStringLiteral("store-demo-1");
};

} // namespace tallyra::test
