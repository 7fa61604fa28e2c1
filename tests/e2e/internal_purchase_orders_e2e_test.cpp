#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/tallyra_sales_app.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_dialog.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_views.h"
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_cubit.h"
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_page.h"
#include "backoffice/report/warehouse_history/warehouse_history_cubit.h"
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"
#include "core/state/spawn.h"
#include "data/models/product/product.h"
#include "data/models/store.h"
#include "data/models/warehouse/warehouse.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "l10n/app_localizations.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Transfers between Storgata and Bryggen on the whole program: the Bryggen PC asks, the Storgata
// back-office PC sends, the Bryggen PC takes the goods in.
class InternalPurchaseOrdersEndToEnd : public test::StandinClientTest {
protected:
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Links the PC with the code when it is not linked yet, then signs Kari in.
    void signIn(test::ProgramRun& run, const QString& code)
    {
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                return qobject_cast<OnboardingPage*>(run.navigator()->currentPage()) != nullptr || form(run) != nullptr;
            },
            10000));
        if (QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage())) {
            test::typeText(code);
            test::tap(Qt::Key_Return);
            test::typeText(QStringLiteral("1001"));
            test::tap(Qt::Key_Return);
            test::typeText(QStringLiteral("1234"));
            test::tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(
                test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
            if (onboarding)
                test::tap(Qt::Key_Return);
        }
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        test::typeText(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    template <class T = QWidget>
    static T* onTop(QWidget* window, const QString& name)
    {
        DialogLayer* top = DialogHost::of(window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    static bool focusIn(QWidget* window, const QString& name)
    {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = onTop(window, name);
        return focus && target && (focus == target || target->isAncestorOf(focus));
    }
    const nlohmann::ordered_json* order()
    {
        const auto& rows = standin.store().table(QStringLiteral("internalPurchaseOrders")).rows();
        return rows.empty() ? nullptr : &rows.front().second;
    }
    std::string status()
    {
        const auto* o = order();
        return o ? o->value("status", std::string()) : std::string();
    }
    qint64 stockOf(const char* product, const char* warehouse)
    {
        const auto* row = standin.store()
                              .table(QStringLiteral("stock"))
                              .find(QLatin1String(product) + u'/' + QLatin1String(warehouse));
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    InternalPurchaseOrdersPage* openPage(test::ProgramRun& run)
    {
        run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::purchaseAndReceivementInternalPurchase);
        EXPECT_TRUE(
            test::pumpUntil([&] { return run.window().findChild<InternalPurchaseOrdersPage*>() != nullptr; }, 10000));
        auto* page = run.window().findChild<InternalPurchaseOrdersPage*>();
        EXPECT_TRUE(test::pumpUntil(
            [&] { return page && page->cubit() && page->cubit()->state().status == PaginatedSearchStatus::success; },
            10000));
        // The page takes the focus as it opens, so its keys work at once: the first row, or Create
        // new while there is none.
        EXPECT_TRUE(test::pumpUntil(
            [&] { return page->findChild<QWidget*>("internalPurchaseOrdersCreateNew") != nullptr; }, 5000));
        EXPECT_TRUE(test::pumpUntil([&] { return page->isAncestorOf(QApplication::focusWidget()); }, 5000));
        if (page->cubit()->state().result.allItems.isEmpty()) {
            QWidget* create = page->findChild<QWidget*>("internalPurchaseOrdersCreateNew");
            EXPECT_TRUE(create && create->hasFocus());
        } else {
            auto* list = page->findChild<InfinitePaginationListFrame*>();
            EXPECT_TRUE(list && !list->rowWidgets().isEmpty()
                        && list->rowWidgets().first()->isAncestorOf(QApplication::focusWidget()));
        }
        test::pumpEvents(100);
        return page;
    }
    // The add-product row holds a product.
    static bool chosenProduct(QWidget* window)
    {
        for (auto* row : window->findChildren<InternalPurchaseOrderOpenAddProductFormTableWidget*>())
            if (row->isVisible() && row->cubit()->state().formData.storeProduct)
                return true;
        return false;
    }
    // Enter opens the focused dropdown's menu; the name in its search field and Enter choose.
    void pick(const QString& name)
    {
        // The choices are built again once the stores have come.
        QPointer<GlobalDropDownButtonBase> dropdown;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                dropdown = nullptr;
                for (QWidget* w = QApplication::focusWidget(); w && !dropdown; w = w->parentWidget())
                    dropdown = dynamic_cast<GlobalDropDownButtonBase*>(w);
                return dropdown && dropdown->isVisible() && dropdown->listCount() > 1;
            },
            5000));
        test::pumpEvents(300);
        if (!dropdown->focusTarget()->hasFocus())
            dropdown->focusTarget()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(dropdown) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                              : "none");
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return dropdown->menu() && dropdown->menu()->searchField(); }, 5000));
        test::pumpEvents(100);
        QPointer<QLineEdit> search = dropdown->menu()->searchField();
        QTest::keyClicks(search.data(), name);
        test::pumpEvents(300);
        ASSERT_TRUE(search);
        QTest::keyClick(search.data(), Qt::Key_Return);
        test::pumpEvents(300);
    }
    // Opens the action chooser with Escape and takes the row of that action.
    void choose(QWidget* window, const char* action)
    {
        test::tapUncovered(Qt::Key_Escape);
        ASSERT_TRUE(
            test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderOpenExitDialog") != nullptr; }, 5000));
        test::pumpEvents(100);
        const QString row = QStringLiteral("internalPurchaseOrderAction-") + QLatin1String(action);
        QStringList offered;
        for (QWidget* w : DialogHost::of(window)->top()->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("internalPurchaseOrderAction-")))
                offered << w->objectName();
        ASSERT_TRUE(onTop(window, row)) << action << " among " << offered.join(u' ').toStdString();
        for (int i = 0; i < 12 && !focusIn(window, row); ++i) {
            test::tap(Qt::Key_Down);
            test::pumpEvents(20);
        }
        ASSERT_TRUE(focusIn(window, row)) << action;
        test::tap(Qt::Key_Return);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(InternalPurchaseOrdersEndToEnd, BryggenAsksStorgataSendsAndBryggenBooksTheGoodsInOnce)
{
    const QString bergenData = dir.filePath(QStringLiteral("bergen"));
    const qint64 helmetOsloBefore = stockOf("product-sale-helmet", "warehouse-demo-1");
    const qint64 helmetBergenBefore = stockOf("product-sale-helmet", "warehouse-demo-2");
    {
        // Bryggen asks: the create dialog, the stores by their names, confirmed.
        test::ProgramRun run(bergenData);
        ASSERT_NO_FATAL_FAILURE(signIn(run, QStringLiteral("BERGEN01")));
        QWidget* window = &run.window();
        InternalPurchaseOrdersPage* page = openPage(run);
        ASSERT_TRUE(page);
        test::pumpEvents(200);
        test::screenshot(window, QStringLiteral("internal_purchase_orders_list"));
        test::tap(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return onTop(window, "createInternalPurchaseOrderDialog") != nullptr; }, 5000));
        ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "createInternalPurchaseOrderFromStore"); }, 5000));
        ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("Storgata")));
        ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "createInternalPurchaseOrderToStore"); }, 5000));
        ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("Bryggen")));
        test::screenshot(window, QStringLiteral("internal_purchase_order_create"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return status() == "NEW"; }, 10000));
        EXPECT_EQ(order()->value("sendingStoreUid", std::string()), "store-demo-1");
        EXPECT_EQ(order()->value("receivingStoreUid", std::string()), "store-demo-2");
        EXPECT_EQ(order()->value("creatingStoreUid", std::string()), "store-demo-2");

        // The new order opens with the focus in the product search: "3*" and the helmet, then the visor.
        ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "internalPurchaseOrderProductSearch"); }, 10000));
        test::typeText(QStringLiteral("3*7090020000664"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return chosenProduct(window); }, 10000));
        test::pumpEvents(100);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return order()->value("items", nlohmann::ordered_json::array()).size() == 1; }, 10000));
        EXPECT_EQ(order()->at("items").at(0).value("quantityOrdered", qint64(0)), 300);
        // The dialog has the line read back before the next product.
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                auto* d = window->findChild<InternalPurchaseOrderOpenDialog*>();
                return d && d->cubit()->state().items().size() == 1;
            },
            10000));
        test::pumpEvents(300);
        ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "internalPurchaseOrderProductSearch"); }, 10000));
        test::typeText(QStringLiteral("7090020000664"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return chosenProduct(window); }, 10000));
        test::pumpEvents(100);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return order()->at("items").size() == 2; }, 10000));
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                auto* d = window->findChild<InternalPurchaseOrderOpenDialog*>();
                return d && d->cubit()->state().items().size() == 2;
            },
            10000));
        test::pumpEvents(300);
        ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "internalPurchaseOrderProductSearch"); }, 10000));
        test::pumpEvents(300);
        test::screenshot(window, QStringLiteral("internal_purchase_order_new"));

        // Enter in the empty search opens the chooser; ready for confirmation, confirmed.
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(
            test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderOpenExitDialog") != nullptr; }, 5000));
        test::pumpEvents(200);
        test::screenshot(window, QStringLiteral("internal_purchase_order_chooser"));
        test::tapUncovered(Qt::Key_Escape);
        ASSERT_TRUE(
            test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderOpenExitDialog") == nullptr; }, 5000));
        ASSERT_NO_FATAL_FAILURE(choose(window, "readyForConfirmation"));
        ASSERT_TRUE(test::pumpUntil(
            [&] { return onTop(window, "internalPurchaseOrderReadyForConfirmationDialog") != nullptr; }, 5000));
        test::pumpEvents(200);
        test::screenshot(window, QStringLiteral("internal_purchase_order_ready_for_confirmation"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return status() == "READY_FOR_CONFIRMATION"; }, 10000));
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    }
    {
        // Storgata sends: the menu row, the order, confirmed, picked within stock, sent with a tracking number.
        test::ProgramRun run(dir.filePath(QStringLiteral("oslo")));
        ASSERT_NO_FATAL_FAILURE(signIn(run, QStringLiteral("OFFICE01")));
        QWidget* window = &run.window();
        const AppLocalizations& l = AppLocalizations::current();
        const auto rowTitled = [&](const QString& title) -> MainMenuRowWidget* {
            for (auto* navigator : window->findChildren<AppMainMenuNavigator*>())
                if (MainMenuLevelView* level = navigator->isVisible() ? navigator->currentLevel() : nullptr)
                    for (auto* r : level->rows())
                        if (r->title() == title && r->isVisible())
                            return r;
            return nullptr;
        };
        ASSERT_TRUE(test::pumpUntil([&] { return rowTitled(l.purchaseAndReceivement()) != nullptr; }, 5000));
        rowTitled(l.purchaseAndReceivement())->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Right);
        ASSERT_TRUE(test::pumpUntil([&] { return rowTitled(l.internalOrder()) != nullptr; }, 5000));
        test::pumpEvents(50);
        rowTitled(l.internalOrder())->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(
            test::pumpUntil([&] { return window->findChild<InternalPurchaseOrdersPage*>() != nullptr; }, 10000));
        auto* page = window->findChild<InternalPurchaseOrdersPage*>();
        ASSERT_TRUE(test::pumpUntil([&] { return page->cubit() && page->cubit()->state().result.allItems.size() == 1; },
                                    10000));
        page->openOpenInternalPurchaseOrder(page->cubit()->state().result.allItems.first());
        ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderInfoRow") != nullptr; }, 10000));
        test::pumpEvents(200);
        ASSERT_NO_FATAL_FAILURE(choose(window, "confirmFromStore"));
        ASSERT_TRUE(test::pumpUntil([&] { return status() == "PREPARING_FOR_SHIPMENT"; }, 10000));
        // The dialog stays and the lines take the focus: the newest line first.
        ASSERT_TRUE(
            test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderItemSendQuantity") != nullptr; }, 10000));
        test::pumpEvents(300);
        auto* dialog = onTop<InternalPurchaseOrderOpenDialog>(window, "internalPurchaseOrderOpenDialog");
        ASSERT_TRUE(dialog);
        const auto rowsOf = [&] { return dialog->findChildren<InternalPurchaseOrderOpenItemTableRowWidget*>(); };
        ASSERT_EQ(rowsOf().size(), 2);
        // More than the stock is refused; within it is sent.
        const auto sendCell = [&](int index) { return rowsOf().at(index)->sendQuantityCell(); };
        sendCell(0)->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("99"));
        test::tap(Qt::Key_Return);
        test::pumpEvents(200);
        test::screenshot(window, QStringLiteral("internal_purchase_order_preparing_max"));
        EXPECT_EQ(order()->at("items").at(1).value("quantitySent", qint64(0)), 0);
        // The editor keeps the refused text: typed over.
        test::tap(Qt::Key_Backspace);
        test::tap(Qt::Key_Backspace);
        test::typeText(QStringLiteral("1"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(
            test::pumpUntil([&] { return order()->at("items").at(1).value("quantitySent", qint64(0)) == 100; }, 10000));
        ASSERT_TRUE(
            test::pumpUntil([&] { return dialog->cubit()->state().itemsWithSendQuantity().size() == 1; }, 10000));
        ASSERT_TRUE(test::pumpUntil([&] { return rowsOf().size() == 2 && sendCell(1); }, 10000));
        test::pumpEvents(200);
        sendCell(1)->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("3"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(
            test::pumpUntil([&] { return order()->at("items").at(0).value("quantitySent", qint64(0)) == 300; }, 10000));
        ASSERT_TRUE(
            test::pumpUntil([&] { return dialog->cubit()->state().itemsWithSendQuantity().size() == 2; }, 10000));
        test::pumpEvents(300);
        test::screenshot(window, QStringLiteral("internal_purchase_order_preparing"));
        // Nothing has left Storgata yet.
        EXPECT_EQ(stockOf("product-sale-helmet", "warehouse-demo-1"), helmetOsloBefore);
        ASSERT_NO_FATAL_FAILURE(choose(window, "readyToSend"));
        ASSERT_TRUE(
            test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderSetInTransitDialog") != nullptr; }, 5000));
        test::pumpEvents(300);
        if (!focusIn(window, "internalPurchaseOrderTrackingNumber"))
            if (auto* field = onTop<GlobalTextFieldWidget>(window, "internalPurchaseOrderTrackingNumber"))
                field->lineEdit()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "internalPurchaseOrderTrackingNumber"); }, 5000));
        test::typeText(QStringLiteral("TRK42"));
        test::pumpEvents(200);
        test::screenshot(window, QStringLiteral("internal_purchase_order_set_in_transit"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return status() == "IN_TRANSIT"; }, 10000));
        EXPECT_EQ(order()->value("trackingNumber", std::string()), "TRK42");
        EXPECT_EQ(stockOf("product-sale-helmet", "warehouse-demo-1"), helmetOsloBefore - 400);
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    }
    {
        // Bryggen takes the goods in; the first try fails at its second line and the retry books once.
        test::ProgramRun run(bergenData);
        ASSERT_NO_FATAL_FAILURE(signIn(run, QStringLiteral("BERGEN01")));
        QWidget* window = &run.window();
        InternalPurchaseOrdersPage* page = openPage(run);
        ASSERT_TRUE(page);
        ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().result.allItems.size() == 1; }, 10000));
        page->openOpenInternalPurchaseOrder(page->cubit()->state().result.allItems.first());
        ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderInfoRow") != nullptr; }, 10000));
        test::pumpEvents(200);
        ASSERT_NO_FATAL_FAILURE(choose(window, "confirmArrivalAtStore"));
        ASSERT_TRUE(test::pumpUntil([&] { return status() == "ARRIVED"; }, 10000));
        test::pumpEvents(300);
        standin.failWrite(2);
        ASSERT_NO_FATAL_FAILURE(choose(window, "receiveItemsToWarehouse"));
        ASSERT_TRUE(test::pumpUntil(
            [&] { return onTop(window, "internalPurchaseOrderReceiveWarehouseDialog") != nullptr; }, 5000));
        test::pumpEvents(500);
        test::screenshot(window, QStringLiteral("internal_purchase_order_receive_warehouse"));
        {
            // The warehouse is asked for once: the dropdown's own label, no heading repeating it.
            int asked = 0;
            for (QLabel* label : onTop(window, "internalPurchaseOrderReceiveWarehouseDialog")->findChildren<QLabel*>())
                if (label->isVisible() && label->text().startsWith(AppLocalizations::current().selectWarehouse()))
                    ++asked;
            EXPECT_EQ(asked, 1);
        }
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return onTop(window, "internalPurchaseOrderReceiveWarehouseDialog") == nullptr; }, 5000));
        ASSERT_TRUE(test::pumpUntil(
            [&] { return order()->at("items").at(1).value("quantityReceived", qint64(0)) == 100; }, 10000));
        test::pumpEvents(500);
        EXPECT_EQ(status(), "ARRIVED");
        EXPECT_EQ(order()->at("items").at(0).value("quantityReceived", qint64(0)), 0);
        ASSERT_NO_FATAL_FAILURE(choose(window, "receiveItemsToWarehouse"));
        ASSERT_TRUE(test::pumpUntil(
            [&] { return onTop(window, "internalPurchaseOrderReceiveWarehouseDialog") != nullptr; }, 5000));
        test::pumpEvents(500);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return status() == "COMPLETE"; }, 10000));
        EXPECT_EQ(stockOf("product-sale-helmet", "warehouse-demo-2"), helmetBergenBefore + 400);
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
        // The complete order, shown again.
        page->cubit()->onStatusFilterToggled(InternalPurchaseOrderStatusENUM::complete);
        ASSERT_TRUE(test::pumpUntil([&] { return page->cubit()->state().result.allItems.size() == 1; }, 10000));
        page->openOpenInternalPurchaseOrder(page->cubit()->state().result.allItems.first());
        ASSERT_TRUE(test::pumpUntil(
            [&] { return onTop(window, "internalPurchaseOrderItemReceivedToWarehouse") != nullptr; }, 10000));
        test::pumpEvents(300);
        test::screenshot(window, QStringLiteral("internal_purchase_order_complete"));
        DialogHost::of(window)->closeAll();
        test::pumpEvents(100);

        // The stand-in's log: the helmets out of Storgata Lager and into Bryggen's warehouse, once,
        // every line naming the order.
        const std::string orderUid = order()->value("internalPurchaseOrderUid", std::string());
        const std::string orderNumber = order()->value("internalPurchaseOrderNumber", std::string());
        qint64 out = 0;
        qint64 in = 0;
        for (const auto& [uid, row] : standin.store().table(QStringLiteral("stockLogs")).rows()) {
            if (row.value("transactionType", std::string()) != "INTERNAL")
                continue;
            const nlohmann::ordered_json& reference = row.at("referenceDetails");
            EXPECT_EQ(reference.value("responseType", std::string()), "internalPurchaseOrder");
            EXPECT_EQ(reference.at("internalPurchaseOrder").value("internalPurchaseOrderUid", std::string()), orderUid);
            EXPECT_EQ(row.value("productUId", std::string()), "product-sale-helmet");
            const std::string warehouse = row.value("warehouseUid", std::string());
            (warehouse == "warehouse-demo-1" ? out : in) += row.value("quantityDelta", qint64(0));
            // The goods come in at the line's cost, and leave the sender's cost as it was.
            const qint64 lineCost = order()->at("items").at(0).value("costPrice", qint64(0));
            EXPECT_GT(lineCost, 0);
            EXPECT_EQ(row.value("costNew", qint64(-1)), lineCost) << warehouse;
            EXPECT_EQ(row.value("costDelta", qint64(-1)), 0) << warehouse;
            EXPECT_TRUE(warehouse == "warehouse-demo-1" || warehouse == "warehouse-demo-2") << warehouse;
        }
        EXPECT_EQ(out, -400);
        EXPECT_EQ(in, 400);

        // The helmet's movements in Bryggen's warehouse, in the stock history the app opens with its
        // own reads: the lines name the order, and pressing one opens the order's dialog.
        auto historyOpen = test::start(WarehouseHistoryDialog::open(window));
        WarehouseHistoryView* history = nullptr;
        ASSERT_TRUE(
            test::pumpUntil([&] { return (history = window->findChild<WarehouseHistoryView*>()) != nullptr; }, 10000));
        Store bryggen;
        bryggen.storeUid = QStringLiteral("store-demo-2");
        bryggen.name = QStringLiteral("Bryggen");
        Warehouse lager;
        lager.warehouseUid = QStringLiteral("warehouse-demo-2");
        const auto* stored = standin.store().table(QStringLiteral("warehouses")).find(lager.warehouseUid);
        ASSERT_TRUE(stored);
        lager.name = QString::fromStdString(stored->at("warehouse").value("name", std::string()));
        history->onNavigateToSelectWarehouse(bryggen);
        history->onNavigateToWarehouseStockLogList(bryggen, lager);
        WarehouseStockLogListWidget* report = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                report = history->currentPage() ? history->currentPage()->findChild<WarehouseStockLogListWidget*>()
                                                : nullptr;
                return report != nullptr;
            },
            10000));
        auto movements = report->cubit();
        Product helmet;
        helmet.productUid = QStringLiteral("product-sale-helmet");
        helmet.name =
            QString::fromStdString(order()->at("items").at(0).at("product").value("productName", std::string()));
        auto filtering = test::start([](std::shared_ptr<WarehouseHistoryCubit> c, Product p) -> QCoro::Task<void> {
            auto changing = c->onProductChanged(std::move(p));
            co_await std::move(changing);
        }(movements, helmet));
        const auto referenceButtons = [&] {
            QList<QWidget*> out;
            for (QWidget* w : report->findChildren<QWidget*>(QStringLiteral("warehouseHistoryReferenceButton")))
                if (w->isVisible())
                    out << w;
            return out;
        };
        ASSERT_TRUE(test::pumpUntil([&] { return filtering.done() && referenceButtons().size() == 2; }, 10000));
        test::pumpEvents(300);
        QStringList named;
        for (QWidget* button : referenceButtons()) {
            QString text;
            for (QLabel* label : button->findChildren<QLabel*>())
                text += label->text();
            if (auto* b = qobject_cast<QAbstractButton*>(button))
                text += b->text();
            named << text;
        }
        for (const QString& text : named)
            EXPECT_TRUE(text.contains(QString::fromStdString(orderNumber))) << text.toStdString();
        test::screenshot(window, QStringLiteral("internal_purchase_order_stock_history"));
        QWidget* first = referenceButtons().first();
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                auto* d = onTop<InternalPurchaseOrderOpenDialog>(window, "internalPurchaseOrderOpenDialog");
                return d && d->cubit()->state().order.data
                    && d->cubit()->state().order.data->internalPurchaseOrderUid == QString::fromStdString(orderUid);
            },
            10000));
        test::pumpEvents(300);
        test::screenshot(window, QStringLiteral("internal_purchase_order_from_stock_history"));
        DialogHost::of(window)->closeAll();
        ASSERT_TRUE(test::pumpUntil([&] { return historyOpen.done(); }, 5000));
    }
}

TEST_F(InternalPurchaseOrdersEndToEnd, ACreateWhoseAnswerIsLostAndIsSentAgainLeavesOneOrder)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("bergen")));
    ASSERT_NO_FATAL_FAILURE(signIn(run, QStringLiteral("BERGEN01")));
    QWidget* window = &run.window();
    ASSERT_TRUE(openPage(run));
    standin.faultRoute(QStringLiteral("createInternalPurchaseOrder"), standin::RouteFault{});
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 0) {
            test::tap(Qt::Key_N, Qt::ControlModifier);
            ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "createInternalPurchaseOrderFromStore"); }, 5000));
            ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("Storgata")));
            ASSERT_TRUE(test::pumpUntil([&] { return focusIn(window, "createInternalPurchaseOrderToStore"); }, 5000));
            ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("Bryggen")));
        }
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return status() == "NEW"; }, 10000));
        test::pumpEvents(500);
    }
    // The retry was refused as a duplicate and read the order back: it opens, one order in the store.
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "internalPurchaseOrderInfoRow") != nullptr; }, 10000));
    EXPECT_EQ(standin.store().table(QStringLiteral("internalPurchaseOrders")).size(), 1);
}
