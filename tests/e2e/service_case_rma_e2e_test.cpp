// A case's return to the supplier from its options against the stand-in: "Create RMA" makes the
// order from the case's sold line and links the case to the new line; "Open RMA order" on a linked
// case opens its order; the unit tile shows the order's line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "backoffice/rma_orders/create_rma_order/create_rma_order_dialog.h"
#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/rma/service_order_case_rma_line_widget.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/function_slots.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_rma_e2e {

// S-3002 of Storgata: Lars Eriksen's helmet, sold on order 70002.
const QString kSoldCase = QStringLiteral("service-case-detail-2");

// Awaits the case dialog's task in the background, so a test can go on clicking while the dialog
// is still open.
struct RmaCaseOpened {
    bool done = false;
    // The task is taken by value, so the coroutine frame owns it until the dialog ends. The flag
    // is written through this object, which therefore has to outlive the wait; the fixture keeps
    // it as a member.
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
};

class ServiceCaseRmaEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The tests find menu entries and compare texts by their English wording, so the language
        // is fixed before any widget is built.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // AppRoot gets the addresses of fixture members here, which is why TearDown replaces all
        // three with nullptr before those members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        // The inner task reads the device info through the API and the outer one stores it on the
        // client's device. Both run to their end here, so it is in place before a dialog opens.
        test::runTask(
            h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(test::runTask(h.api().deviceApi->getDeviceInfo()))));
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        // The first test expects this same store uid on the order it creates.
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        // The return dialogs as the program registers them.
        saved = test::copyOfSet(openerSet<RMAOrderOpeners>());
        // This is a reference to the shared set, not a copy: the assignments below stay in force
        // until TearDown puts the saved copy back.
        RMAOrderOpeners& openers = openerSet<RMAOrderOpeners>();
        // The openers capture this plain pointer. A lambda's captures live in the closure and not
        // in the coroutine frame, so each opener reads it before its first co_await; the set can
        // then be replaced while a dialog's task is still waiting.
        RepositoryHolder* r = &repositories;
        openers.openRMAOrderDialog = [r](QWidget* context, QString uid) -> QCoro::Task<void> {
            auto opening = RmaOrderOpenDialog::open(
                context,
                {{r->rmaOrderRepository(), r->storeRepository(), r->supplierRepository(), r->reasonsRepository()},
                 r->serviceRepository(),
                 r->warehouseRepository()},
                std::move(uid));
            co_await std::move(opening);
        };
        openers.openCreateRMAOrderDialog = [r](QWidget* context,
                                               CreateRMAOrderArgs args) -> QCoro::Task<std::optional<RMAOrder>> {
            auto opening =
                CreateRMAOrderDialog::open(context,
                                           {{r->purchaseRepository(), r->receivementRepository(),
                                             r->rmaOrderRepository(), r->serviceRepository(), r->supplierRepository()},
                                            r->reasonsRepository(),
                                            r->storeRepository(),
                                            r->warehouseRepository()},
                                           std::move(args));
            // The optional is passed on as it came, so the caller can tell a created order from a
            // dialog that ended without one.
            std::optional<RMAOrder> created = co_await std::move(opening);
            co_return created;
        };
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs close first and events are pumped, so that their tasks can finish while the
        // openers, the banner and the AppRoot entries are still there. Clearing those first would
        // leave the closing code without them.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        openerSet<RMAOrderOpeners>() = test::copyOfSet(saved);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Opens the case and waits until its options can be used. The dialog is returned as a plain
    // pointer that the caller does not own, and it is null if no dialog appeared.
    ServiceOrderCaseDialog* openCase(const QString& uid)
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        spawn(opened.run(ServiceOrderCaseDialog::open(&window, r, false, uid)), QStringLiteral("e2e case"));
        ServiceOrderCaseDialog* dialog = nullptr;
        // EXPECT is used because gtest's ASSERT macros can't be used in a function that returns a
        // value. After a timeout the test goes on with whatever dialog was found last.
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                // The lookup is repeated on each poll, and the null checks come before the cubit
                // is touched. The linked sale only has to be out of progress, not present, so a
                // case without a sale passes as well.
                dialog = window.findChild<ServiceOrderCaseDialog*>();
                return dialog && dialog->caseView() && dialog->cubit()->state().stores.isComplete()
                    && !dialog->cubit()->state().linkedSale.isInProgress()
                    && window.findChild<ServiceOrderCaseOptionsButton*>();
            },
            15000));
        // Clicks are aimed at widget centres, so the layout has to be final before the first one.
        test::settleLayouts();
        test::pumpEvents(30);
        return dialog;
    }
    // The options menu by a click, then the entry with the label by a click.
    void chooseOption(const QString& label, const QString& screenshot = QString())
    {
        auto* options = window.findChild<ServiceOrderCaseOptionsButton*>();
        ASSERT_NE(options, nullptr);
        QTest::mouseClick(options->button(), Qt::LeftButton, {}, options->button()->rect().center());
        GlobalButton* entry = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The name prefix keeps out other buttons with the same label, and the visibility
                // check keeps out rows of a menu that is hidden. The label must match exactly.
                for (auto* row : window.findChildren<GlobalButton*>())
                    if (row->objectName().startsWith(u"optionsEntry") && row->isVisible() && row->text() == label)
                        entry = row;
                return entry != nullptr;
            },
            5000))
            << label.toStdString();
        test::pumpEvents(50);
        if (!screenshot.isEmpty())
            test::screenshot(&window, screenshot);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    }
    template <class T = QWidget>
    T* onTop(const QString& name)
    {
        // Only the topmost dialog is searched, so a widget of the same name in a dialog beneath it
        // is not found. Null stands for no dialog or no visible match, which suits both polling
        // and checks that something is absent.
        DialogLayer* top = DialogHost::of(&window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // The first entry of a dropdown of the top dialog, by keys.
    void chooseFirstOf(const QString& name)
    {
        QWidget* box = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The named box can be there before its dropdown button is, so the wait asks for
                // both.
                box = onTop(name);
                return box && box->findChild<DropdownCustomButtonWidget*>();
            },
            8000))
            << name.toStdString();
        // With the focus on the button, Return opens the list, Down moves to the entry and the
        // second Return takes it. The longer pumps let the list open before Down arrives and the
        // choice settle before the next field.
        box->findChild<DropdownCustomButtonWidget*>()->setFocus(Qt::OtherFocusReason);
        test::pumpEvents(20);
        test::tap(Qt::Key_Return);
        test::pumpEvents(200);
        test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        test::pumpEvents(200);
    }
    RmaOrderOpenDialog* openRmaDialog()
    {
        // A closed dialog can remain a child of the window for a while, so only a visible one
        // counts as open.
        for (auto* d : window.findChildren<RmaOrderOpenDialog*>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    api::Json& caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    // Looked up anew on each call, so no pointer is held across a reread of the case. It is null
    // while the case shows no return.
    ServiceOrderCaseRmaLineWidget* rmaLine() { return window.findChild<ServiceOrderCaseRmaLineWidget*>(); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    // Members are destroyed in reverse order: the window and its dialogs go before the
    // repositories, and those go before this harness, whose API objects they are built from.
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    RMAOrderOpeners saved;
    QWidget window;
    RmaCaseOpened opened;
};

} // namespace service_case_rma_e2e

using namespace service_case_rma_e2e;

TEST_F(ServiceCaseRmaEndToEnd, CreateRmaMakesTheOrderFromTheSoldLineAndLinksTheCaseToItsLine)
{
    // Orders are counted against this start value, so the demo data may hold any number of them.
    const auto ordersBefore = h.standin().store().table(QStringLiteral("rmaOrders")).size();
    ServiceOrderCaseDialog* dialog = openCase(kSoldCase);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rmaLine(), nullptr) << "no return yet";
    chooseOption(QStringLiteral("Create RMA"), QStringLiteral("e2e_service_case_rma_menu_create"));

    // The create dialog names the case and asks reason, supplier and warehouse.
    ASSERT_TRUE(
        test::pumpUntil([&] { return onTop(QStringLiteral("createRmaOrderServiceCaseLine")) != nullptr; }, 8000));
    // An ASSERT inside a helper leaves only that helper; this wrapper stops the test too, instead
    // of submitting a half-filled dialog.
    ASSERT_NO_FATAL_FAILURE(chooseFirstOf(QStringLiteral("createRmaOrderReason")));
    ASSERT_NO_FATAL_FAILURE(chooseFirstOf(QStringLiteral("createRmaOrderSupplier")));
    ASSERT_NO_FATAL_FAILURE(chooseFirstOf(QStringLiteral("createRmaOrderWarehouse")));
    test::pumpEvents(100);
    test::screenshot(&window, QStringLiteral("e2e_service_case_rma_create_dialog"));
    // Ctrl+Return submits the dialog from the keyboard, whichever field has the focus.
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // The new order opens once it is made and the case is linked.
    ASSERT_TRUE(test::pumpUntil([&] { return openRmaDialog() != nullptr; }, 15000));
    ASSERT_EQ(h.standin().store().table(QStringLiteral("rmaOrders")).size(), ordersBefore + 1);
    const api::Json& stored = caseRow(kSoldCase);
    const std::string itemUid = stored.value("rmaOrderItemUid", std::string());
    const std::string orderUid = stored.value("rmaOrderUid", std::string());
    // An empty uid would make the comparison with the order's line below meaningless, so the test
    // stops here.
    ASSERT_FALSE(itemUid.empty());
    EXPECT_EQ(openRmaDialog()->cubit()->rmaOrderUid().toStdString(), orderUid);
    const api::Json* order =
        h.standin().store().table(QStringLiteral("rmaOrders")).find(QString::fromStdString(orderUid));
    ASSERT_NE(order, nullptr);
    ASSERT_EQ((*order)["items"].size(), 1u);
    const api::Json& line = (*order)["items"][0];
    // The link is checked from both ends: the case row names the line, and the line names the
    // case.
    EXPECT_EQ(line["rmaOrderItemUid"], itemUid);
    EXPECT_EQ(line["serviceOrderUid"], kSoldCase.toStdString());
    // The dialog was only given a reason, a supplier and a warehouse, so customer and product must
    // have come from the case and its sale.
    EXPECT_EQ(line["customerUid"], "cust-demo-2");
    EXPECT_EQ(line["productUid"], "product-demo-1");
    EXPECT_EQ((*order)["storeUid"], "store-demo-1");
    EXPECT_EQ((*order)["ourReference"], "S-3002");

    // Closing the order's dialog rereads the case: its unit tile shows the order's line.
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return openRmaDialog() == nullptr; }, 5000));
    // The line widget can exist before its order has been read, so the wait also asks for the
    // order.
    ASSERT_TRUE(test::pumpUntil([&] { return rmaLine() && rmaLine()->lineState().order.has_value(); }, 10000));
    const QString number = QString::fromStdString((*order).value("rmaNumber", std::string()));
    EXPECT_EQ(rmaLine()->lineText(), QStringLiteral("RMA order %1 · New").arg(number));
    EXPECT_TRUE(test::pumpUntil([&] { return rmaLine() && rmaLine()->isVisible(); }, 3000)) << "in the unit tile";
    test::settleLayouts();
    test::pumpEvents(30);
    test::screenshot(&window, QStringLiteral("e2e_service_case_rma_unit_tile"));

    // Now the entry opens the linked order.
    chooseOption(QStringLiteral("Open RMA order"), QStringLiteral("e2e_service_case_rma_menu_open"));
    ASSERT_TRUE(test::pumpUntil([&] { return openRmaDialog() != nullptr; }, 10000));
    EXPECT_EQ(openRmaDialog()->cubit()->rmaOrderUid().toStdString(), orderUid);
    ASSERT_TRUE(test::pumpUntil([&] { return openRmaDialog()->cubit()->state().data.isComplete(); }, 10000))
        << "the order is read within the test";
    EXPECT_EQ(h.standin().store().table(QStringLiteral("rmaOrders")).size(), ordersBefore + 1) << "nothing new made";
}

TEST_F(ServiceCaseRmaEndToEnd, ALinkedCaseShowsItsLineAndOpensItsOrder)
{
    // S-3002 linked to the sent order's first line by the backend beforehand.
    {
        // The row is changed before the case is opened, so the first read already finds the link.
        // Both the line and its order are set, as creating a return does.
        api::Json& c = caseRow(kSoldCase);
        c["rmaOrderItemUid"] = "rma-demo-sent-line-1";
        c["rmaOrderUid"] = "rma-demo-sent";
    }
    ServiceOrderCaseDialog* dialog = openCase(kSoldCase);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return rmaLine() && rmaLine()->lineState().order.has_value(); }, 10000));
    // Only the ending is compared, which leaves the order's number out of the check.
    EXPECT_TRUE(rmaLine()->lineText().endsWith(QStringLiteral(" · Sent to supplier")))
        << rmaLine()->lineText().toStdString();
    chooseOption(QStringLiteral("Open RMA order"));
    ASSERT_TRUE(test::pumpUntil([&] { return openRmaDialog() != nullptr; }, 10000));
    EXPECT_EQ(openRmaDialog()->cubit()->rmaOrderUid(), QStringLiteral("rma-demo-sent"));
    // The order's reads (store, supplier, reasons) end within the test: left running, they
    // reached the next test's device.
    ASSERT_TRUE(test::pumpUntil([&] { return openRmaDialog()->cubit()->state().data.isComplete(); }, 10000));
    EXPECT_EQ(openRmaDialog()->cubit()->state().data.data->rmaOrder.rmaOrderUid, QStringLiteral("rma-demo-sent"));
}

TEST_F(ServiceCaseRmaEndToEnd, ACaseWithoutItsSaleLineIsWarnedAndNothingIsMade)
{
    // S-3001 has no sale line.
    const auto ordersBefore = h.standin().store().table(QStringLiteral("rmaOrders")).size();
    ServiceOrderCaseDialog* dialog = openCase(QStringLiteral("service-case-detail-1"));
    ASSERT_NE(dialog, nullptr);
    chooseOption(QStringLiteral("Create RMA"));
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }, 5000));
    EXPECT_EQ(GlobalBanner::current()->text(),
              QStringLiteral("An RMA needs the sale line the unit was sold on. Connect the case to that sale first."));
    EXPECT_EQ(GlobalBanner::current()->type(), BannerType::warning);
    // The banner alone does not prove that no dialog follows, so events run a little longer before
    // its absence is checked.
    test::pumpEvents(100);
    EXPECT_EQ(onTop(QStringLiteral("createRmaOrderServiceCaseLine")), nullptr);
    EXPECT_EQ(h.standin().store().table(QStringLiteral("rmaOrders")).size(), ordersBefore);
    // A row without the key gives the default, so a missing link and an empty one both pass.
    EXPECT_EQ(caseRow(QStringLiteral("service-case-detail-1")).value("rmaOrderItemUid", std::string()), "");
}
