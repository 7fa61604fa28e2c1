/*
 * Opens the sale dialog on a window of its own against a fake backend and writes down the actions
 * it triggers instead of running them. The fixture puts its clock and dialog openers into AppRoot,
 * builds a sale on the fake backend and fills the context's actions with recorders that append to
 * one list. A test then calls openOrder and openSale, sends input, pumps events and reads that
 * list. TearDown closes the dialogs before it takes the shared services away.
 */
#pragma once
// The open sale dialog against the fake sale backend, its actions written down.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "core/keyboard/key_router.h"
#include "core/keyboard/keyboard_state.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/localization_scope.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/screenshot.h"
#include "tallyra_api/core_api.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra::test {

// A coroutine that finishes at once. The text is taken by value, so it is kept in the coroutine's
// own frame and does not depend on the caller's temporary.
inline QCoro::Task<void> recordKeyboardSaleCall(QStringList* calls, QString call)
{
    *calls << call;
    co_return;
}

class KeyboardSaleFixture : public ::testing::Test {
protected:
    // The router, the keyboard state and the language are process-wide, so they are brought to a
    // known start before the sale and its context are built.
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The keys earlier tests pressed without releasing them.
        KeyboardState::instance().clear();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<Clock>(&clock);
        GlobalBanner::init(&window);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        sale = SaleCubit::create(fake->backend());
        context.sale = sale;
        context.products = ProductRepository(coreApi);
        context.customers = CustomerRepository(coreApi);
        auto& a = context.actions;
        // The recorders copy this pointer rather than referring to a local variable, because they
        // are stored in the context and run long after SetUp has returned.
        QStringList* c = &calls;
        a.openExitModal = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("exit")); };
        a.parkOrConfirmOrder = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("park")); };
        a.openPaymentDialog = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("pay")); };
        a.vatFreeConfirm = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("vatFree")); };
        a.addGuestCustomer = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("guest")); };
        a.removeCustomer = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("removeCustomer")); };
        a.openOrderCustomerDialog = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("editCustomer")); };
        a.productInfo = [c](QWidget*, OrderItem i) { return recordKeyboardSaleCall(c, "info " + i.orderItemUid); };
        a.openOrderItemNoteDialog = [c](QWidget*, OrderItem i) {
            return recordKeyboardSaleCall(c, "note " + i.orderItemUid);
        };
        a.discount = [c](QWidget*, OrderItem i) { return recordKeyboardSaleCall(c, "discount " + i.orderItemUid); };
        a.addAddons = [c](QWidget*, OrderItem i) { return recordKeyboardSaleCall(c, "addons " + i.orderItemUid); };
        // The new price is recorded after the line's uid, in hundredths: 150,00 on line a gives
        // "reduction a 15000".
        a.priceReduction = [c](QWidget*, qint64 price, OrderItem i) {
            return recordKeyboardSaleCall(c, QStringLiteral("reduction %1 %2").arg(i.orderItemUid).arg(price));
        };
        a.openLinkedOrder = [c](QWidget*, QString uid) { return recordKeyboardSaleCall(c, "linked " + uid); };
        window.resize(1280, 720);
        // Keyboard focus needs a shown, active window; otherwise focusWidget would stay null and
        // key presses would not reach the dialog.
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Dialogs go first and get 20 ms of events to finish closing while the clock and the openers
    // are still in place. AppRoot holds pointers to members of this fixture, so they are cleared
    // before the members are destroyed.
    void TearDown() override
    {
        if (DialogHost* host = DialogHost::of(&window))
            host->closeAll();
        pumpEvents(20);
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        GlobalBanner::reset();
        AppRoot::self().replace<Clock>(nullptr);
    }

    // The order is the sale's open order, as the backend answers it.
    void openOrder(const Order& order)
    {
        // The backend has to know the order before the sale asks for it. Called while the dialog
        // is open, this switches the dialog to the other order.
        fake->orders.insert(order.orderUid, order);
        runTask(sale->onOpenOrder(order.orderUid, order.storeUid));
        pumpEvents(20);
    }
    OpenSaleView* openSale()
    {
        // The dialog's task is started without waiting for its end, and the poll waits for the
        // view to appear. If it never does, the test is marked as failed and null is returned.
        spawn(OpenSaleDialog::open(&window, context), QStringLiteral("test"));
        EXPECT_TRUE(pumpUntil([] { return OpenSaleDialog::currentView() != nullptr; }));
        pumpEvents(30);
        return OpenSaleDialog::currentView();
    }
    // Needs an open dialog, since there is no view to ask before openSale.
    OrderViewFocus* focus() { return OpenSaleDialog::currentView()->focus(); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // The outer widget itself counts as inside, and a null on either side gives false, so it can
    // be given focused() when nothing has the focus.
    static bool inside(QWidget* outer, QWidget* w) { return outer && w && (outer == w || outer->isAncestorOf(w)); }

    TestDeviceContext device;
    VirtualClock clock;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Built from client, which therefore has to be declared above it.
    std::shared_ptr<api::CoreApi> coreApi =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client);
    FeatureDialogOpeners openers;
    KeyboardSaleContext context;
    QStringList calls;
    // Declared last, so it is destroyed first, and its child widgets go while the sale and the
    // context still exist.
    QWidget window;
};

// A product line with a price, a total and the actions it allows.
inline OrderItem keyboardSaleLine(const QString& uid, qint64 sortOrder, qint64 price = 10000)
{
    // Prices are in hundredths, so the default of 10000 is 100,00. Item price, original price and
    // total are equal, which makes the line one piece without a discount.
    OrderItem item = saleLine(uid);
    item.sku = "SKU-" + uid;
    item.name = "Product " + uid;
    item.sortOrder = sortOrder;
    item.itemPrice = price;
    item.originalItemPrice = price;
    item.totalPrice = price;
    item.allowedActions = {AllowedActionENUM::discount, AllowedActionENUM::addon, AllowedActionENUM::quantitySold,
                           AllowedActionENUM::delete_, AllowedActionENUM::priceSale};
    return item;
}

} // namespace tallyra::test
