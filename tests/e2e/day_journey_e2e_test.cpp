#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <iterator>

#include <nlohmann/json.hpp>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "core/keyboard/scan_detector.h"
#include "core/ui/focus_node.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/items_action/items_action_views.h"
#include "features/navigation/main_menu.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/order_items/order_item_row.h"
#include "features/payment/payment_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "payment_completed_focus.h"
#include "sale_pin_gate.h"
#include "shown_in.h"
#include "standin/areas/orders.h"
#include "standin/areas/tills.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/text_field.h"

using namespace tallyra;

// A day at Kasse 1 of Storgata through the real app against the stand-in: after each step the
// test reads the stand-in's store (orders, receipts, stock, the till's cash report), not the
// screen. The first test walks the "First tour" of README.md, steps 1 to 6, with the keys and
// clicks the README names: link the PC, sign in, sell by scan, pay cash with change, find the
// order in the Settled list, close the till. A change that breaks the tour breaks this test.
namespace {

using test::shownIn;

class DayJourneyEndToEnd : public test::StandinClientTest {
protected:
    // ---- What the stand-in holds

    api::OrderResponseSchema storedOrder(const QString& uid)
    {
        const auto order = standin.store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(uid);
        EXPECT_TRUE(order) << uid.toStdString();
        return order.value_or(api::OrderResponseSchema{});
    }
    QList<api::ReceiptResponseSchema> receiptsOf(const QString& orderUid)
    {
        QList<api::ReceiptResponseSchema> out;
        for (const auto& [uid, row] : standin.store().table(standin::order_figures::kOrderReceipts).rows())
            if (row.value("orderUid", std::string()) == orderUid.toStdString())
                out.append(api::ReceiptResponseSchema::fromJson(row));
        return out;
    }
    qint64 stockOf(const char* productUid)
    {
        const api::Json* row =
            standin.store().table("stock").find(QStringLiteral("%1/warehouse-demo-1").arg(QLatin1String(productUid)));
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    bool unitInStock(const char* key) { return standin.store().table("serialUnits").contains(QLatin1String(key)); }
    qint64 giftCardBalance(const char* number)
    {
        const api::Json* row = standin.store().table("giftcards").find(QLatin1String(number));
        return row ? row->at("card").value("balance", qint64(-1)) : -1;
    }
    // The till's current cash report as the stand-in keeps it, with the cash it holds by now.
    api::TillCashReportResponseSchema tillReport()
    {
        const api::Json* current = standin.store().table("tillCurrentCashReports").find("till-demo-1");
        if (!current)
            return {};
        const QString uid = QString::fromStdString(current->value("cashreportUid", std::string()));
        auto report = api::TillCashReportResponseSchema::fromJson(
            standin.store().table("tillCashReports").find(uid)->at("report"));
        report.cashRevenueAmount =
            standin::till_figures::cashOfReport(standin.store(), QStringLiteral("till-demo-1"), report, standin.now());
        return report;
    }
    // Settled, delivered, with one receipt holding its payments: the books of a paid sale.
    void expectSettled(const QString& uid)
    {
        const api::OrderResponseSchema o = storedOrder(uid);
        EXPECT_EQ(o.orderState, api::OrderOrderStateENUM::complete) << o.orderNumber.toStdString();
        EXPECT_EQ(o.settleState, api::OrderSettleStateENUM::complete) << o.orderNumber.toStdString();
        EXPECT_TRUE(o.settledAt.has_value()) << o.orderNumber.toStdString();
        EXPECT_EQ(o.settlementTotals.remaining, 0) << o.orderNumber.toStdString();
        const auto receipts = receiptsOf(uid);
        ASSERT_EQ(receipts.size(), 1) << o.orderNumber.toStdString();
        EXPECT_EQ(receipts.first().settleState, api::ReceiptStateENUM::complete);
        EXPECT_FALSE(receipts.first().settlements.isEmpty());
        for (const auto& line : o.items)
            EXPECT_EQ(line.quantityDelivered, line.quantityOrdered) << line.name.toStdString();
    }

    // ---- The app

    // The onboarding of a new PC: device code, user and PIN; true on its success view, or once the
    // page has gone on to the sign-in.
    bool linkThePc(test::ProgramRun& run)
    {
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        if (!onboarding)
            return false;
        test::typeText(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        return test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000);
    }
    // From the success view of the linking (or the sign-in it went on to): 1001 and PIN 1234 until
    // the sale page is read.
    bool signIn(test::ProgramRun& run)
    {
        if (qobject_cast<OnboardingPage*>(run.navigator()->currentPage()))
            test::tap(Qt::Key_Return);
        if (!test::pumpUntil([&] { return loginForm(run) != nullptr; }, 10000))
            return false;
        test::typeText(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        if (!test::pumpUntil([&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; },
                             10000))
            return false;
        SaleCubit& sale = run.root().lookup<SaleCubit>();
        return test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000)
            && test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000);
    }
    LoginFormUserWidget* loginForm(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    QWidget* top(test::ProgramRun& run) { return DialogHost::of(&run.window())->top(); }
    void shot(test::ProgramRun& run, const char* name)
    {
        test::pumpEvents(250);
        test::screenshot(&run.window(), QStringLiteral("e2e_day_") + QLatin1String(name));
    }
    // A tab of the sale page's bottom bar, clicked.
    void clickTab(test::ProgramRun& run, SaleNavBarTabENUM tab)
    {
        auto* widget = shownIn(run.window(), QStringLiteral("saleNavBarTab_%1").arg(int(tab)));
        ASSERT_TRUE(widget) << int(tab);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // The list row that shows the order number, in the dialog on top.
    QWidget* listRowOf(test::ProgramRun& run, const QString& number)
    {
        QWidget* layer = top(run);
        if (!layer)
            return nullptr;
        for (ListPaintedCell* cell : layer->findChildren<ListPaintedCell*>()) {
            const ListCellPart* part = cell->part(QStringLiteral("orderNumber"));
            if (cell->isVisible() && part && part->text.contains(number))
                return cell;
        }
        return nullptr;
    }
    // After Enter on Sale: the sale opens, or first the PIN gate when the sign-in PIN is more than
    // ten seconds old. True once the sale is open with its product search focused.
    bool openTheSale(test::ProgramRun& run, bool byEnter = false)
    {
        if (byEnter) {
            QWidget* tab = shownIn(run.window(), QStringLiteral("saleNavBarTab_%1").arg(int(SaleNavBarTabENUM::sale)));
            if (!tab
                || !test::pumpUntil([&] { return tab->isAncestorOf(QApplication::focusWidget()) || tab->hasFocus(); },
                                    5000))
                return failedAt(run, "sale_tab_not_focused");
            test::tap(Qt::Key_Return);
        } else {
            clickTab(run, SaleNavBarTabENUM::sale);
        }
        if (!test::passSalePinGate(run.window()))
            return false;
        OpenSaleView* view = OpenSaleDialog::currentView();
        return test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000);
    }
    // A scanner burst and Enter; true once the line is in the sale and the search has the focus again
    // (or, for a product whose add-ons are offered next, once the line is in the sale).
    bool scan(SaleCubit& sale, const QString& ean, bool thenTheSearch = true)
    {
        const qsizetype before = sale.state().getOrderLines().size();
        test::typeText(ean);
        test::tap(Qt::Key_Return);
        OpenSaleView* view = OpenSaleDialog::currentView();
        if (!test::untilDoneAnsweringThePin(
                *view->window(), [&] { return sale.state().getOrderLines().size() == before + 1; }, 15000)) {
            // What became of the scan, for the reader of the failure.
            const auto& evaluation = ScanDetector::instance().lastEvaluation();
            QWidget* focus = QApplication::focusWidget();
            ADD_FAILURE() << "no line from the scan of " << ean.toStdString() << "; its Enter: "
                          << (evaluation ? evaluation->toString().toStdString() : std::string("none seen"))
                          << "; views holding back the scanner's Enter: " << ScanDetector::instance().suppressorCount()
                          << "; the focus: "
                          << (focus ? focus->metaObject()->className() + std::string(" ")
                                      + focus->objectName().toStdString()
                                    : std::string("none"));
            return false;
        }
        return !thenTheSearch || test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000);
    }
    // Ctrl+Enter on the open sale: a closed till first asks for its float; then the method list.
    PaymentDialogView* openPayment(test::ProgramRun& run, const char* floatKroner)
    {
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        if (floatKroner) {
            if (!test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("openTillView")) != nullptr; },
                                 10000))
                return nullptr;
            test::pumpEvents(250);
            test::typeText(QLatin1String(floatKroner));
            test::tap(Qt::Key_Return, Qt::ControlModifier);
        }
        PaymentDialogView* payment = nullptr;
        const bool opened = test::pumpUntil(
            [&] {
                payment = run.window().findChild<PaymentDialogView*>();
                return payment && payment->flow() && shownIn(run.window(), QStringLiteral("paymentMethodsView"));
            },
            15000);
        if (!opened)
            failedAt(run, "payment_not_opened");
        return opened ? payment : nullptr;
    }
    // The focused amount tile of the method, its amount replaced by the typed one (none: as it
    // starts), then Enter; true once the settlement completed.
    bool payOnTile(test::ProgramRun& run, const QString& method, const QString& typed, bool selectFirst = true)
    {
        QWidget* tile = shownIn(run.window(), QStringLiteral("paymentMethodAmountTile_") + method);
        if (!tile)
            return false;
        for (int i = 0; i < 6 && !tile->isAncestorOf(QApplication::focusWidget()); ++i) {
            test::tap(Qt::Key_Down);
            test::pumpEvents(20);
        }
        if (!tile->isAncestorOf(QApplication::focusWidget()))
            return false;
        if (!typed.isEmpty()) {
            // The amount is selected when its tile takes the focus; Ctrl+A makes sure of it.
            if (selectFirst)
                test::tap(Qt::Key_A, Qt::ControlModifier);
            test::typeText(typed);
        }
        test::tap(Qt::Key_Return);
        return test::pumpUntil(
            [&] { return shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; }, 20000);
    }
    // Done on the completed view: the payment closes and the sale is free.
    bool finishPayment(test::ProgramRun& run, SaleCubit& sale)
    {
        if (!test::paymentCompletedViewHasFocus())
            return false;
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        return test::pumpUntil([&] { return run.window().findChild<PaymentDialogView*>() == nullptr; }, 10000)
            && test::pumpUntil([&] { return !sale.state().order.data; }, 10000);
    }

    // The menu of the dropdown opened and the row of the label (none: the first) clicked.
    static bool choose(GlobalDropDownButtonBase* dropdown, const QString& label = QString())
    {
        dropdown->openMenu();
        int row = -1;
        for (int i = 0; dropdown->menu() && i < dropdown->listCount() && row < 0; ++i)
            if (label.isEmpty() || dropdown->listLabel(i) == label)
                row = i;
        if (row < 0)
            return false;
        QWidget* item = dropdown->menu()->row(row);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        return true;
    }
    // The price of the sale's first line typed over and the reason chosen with the mouse.
    bool lowerThePrice(test::ProgramRun& run, const QString& price, const QString& reasonLabel)
    {
        test::tap(Qt::Key_Down);
        const auto inPrice = [] {
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (w->objectName() == QStringLiteral("orderLinePrice"))
                    return true;
            return false;
        };
        for (int i = 0; i < 6 && !inPrice(); ++i) {
            test::tap(Qt::Key_Right);
            test::pumpEvents(10);
        }
        if (!inPrice())
            return failedAt(run, "line_price");
        test::tap(Qt::Key_Return);
        test::typeText(price);
        test::tap(Qt::Key_Return);
        DeviceReasonDropdownWidget* reason = nullptr;
        if (!test::pumpUntil(
                [&] {
                    QWidget* layer = top(run);
                    reason = layer
                        ? layer->findChild<DeviceReasonDropdownWidget*>(QStringLiteral("priceReductionReason"))
                        : nullptr;
                    return reason != nullptr;
                },
                5000))
            return failedAt(run, "price_reason");
        if (!choose(reason, reasonLabel))
            return failedAt(run, "price_reason_row");
        test::pumpEvents(20);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        return test::pumpUntil(
            [&] { return top(run) == nullptr || !top(run)->findChild<DeviceReasonDropdownWidget*>(); }, 5000);
    }
    // The shown button of the dialog on top with the label.
    QPushButton* buttonOnTop(test::ProgramRun& run, const QString& label)
    {
        QWidget* layer = top(run);
        if (!layer)
            return nullptr;
        for (QPushButton* b : layer->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == label)
                return b;
        return nullptr;
    }
    // A method further down the list: Down until it has the focus (the list scrolls to it), Enter.
    bool chooseMethod(test::ProgramRun& run, const QString& method)
    {
        QWidget* tile = shownIn(run.window(), QStringLiteral("paymentMethodTile_") + method);
        const auto focused = [&] {
            QWidget* f = QApplication::focusWidget();
            return tile && (f == tile || tile->isAncestorOf(f));
        };
        for (int i = 0; i < 12 && !focused(); ++i) {
            test::tap(Qt::Key_Down);
            test::pumpEvents(20);
        }
        if (!focused())
            return failedAt(run, "method");
        test::pumpEvents(100);
        test::tap(Qt::Key_Return);
        return true;
    }

    // Return / Exchange for the order number, its one line marked, the first return reason, the
    // return created; the uid of the return the sale then holds, empty when a step failed.
    QString returnTheLine(test::ProgramRun& run, SaleCubit& sale, const QString& number, const char* shotPrefix)
    {
        const QString before = sale.state().order.data ? sale.state().order.data->orderUid : QString();
        clickTab(run, SaleNavBarTabENUM::returnExchange);
        test::pumpEvents(300);
        shot(run, (std::string(shotPrefix) + "_shortcut").c_str());
        test::typeText(number);
        test::tap(Qt::Key_Return);
        GlobalItemsActionDialogActionItemWidget* row = nullptr;
        const bool listed = test::pumpUntil(
            [&] {
                QWidget* layer = top(run);
                for (auto* r : layer ? layer->findChildren<GlobalItemsActionDialogActionItemWidget*>()
                                     : QList<GlobalItemsActionDialogActionItemWidget*>())
                    if (r->isVisible())
                        row = r;
                return row != nullptr;
            },
            10000);
        if (!listed)
            return failedAt(run, "return_lines"), QString();
        test::pumpEvents(200);
        shot(run, (std::string(shotPrefix) + "_lines").c_str());
        QTest::mouseClick(row->listItem()->rowButton(), Qt::LeftButton, {},
                          QPoint(26, row->listItem()->rowButton()->height() / 2));
        GlobalDropDownButtonBase* reason = nullptr;
        if (!test::pumpUntil(
                [&] {
                    reason = shownIn<GlobalDropDownButtonBase>(run.window(), QStringLiteral("creditReason"));
                    return reason != nullptr;
                },
                10000))
            return failedAt(run, "return_reason"), QString();
        if (!choose(reason))
            return failedAt(run, "return_reason_row"), QString();
        test::pumpEvents(100);
        shot(run, (std::string(shotPrefix) + "_line_chosen").c_str());
        QPushButton* create = shownIn<QPushButton>(run.window(), QStringLiteral("creditSubmit"));
        if (!create)
            return failedAt(run, "return_create"), QString();
        QTest::mouseClick(create, Qt::LeftButton);
        const bool created = test::pumpUntil(
            [&] {
                return OpenSaleDialog::currentView() && sale.state().order.data
                    && sale.state().order.data->orderUid != before && sale.state().getOrderLines().size() == 1;
            },
            10000);
        if (!created)
            return failedAt(run, "return_created"), QString();
        return sale.state().order.data->orderUid;
    }

    bool failedAt(test::ProgramRun& run, const char* where)
    {
        shot(run, (std::string("failed_") + where).c_str());
        // The last requests the stand-in answered, for the reader of the failure.
        const auto& got = standin.received();
        for (qsizetype i = std::max<qsizetype>(0, got.size() - 8); i < got.size(); ++i)
            ADD_FAILURE() << got[i].method.toStdString() << ' ' << got[i].path.toStdString() << ' ' << got[i].status;
        ADD_FAILURE() << "stopped at " << where;
        return false;
    }
    // The till tab, then its close: the count by denominations of what the till should hold, none to
    // the bank, and the closing confirmed. True once the till reads closed. By keys, as the README's
    // tour says: Enter on the focused close button, and the counts typed from the first coin on,
    // Tab from one denomination to the next; else the close clicked and each count's field focused.
    bool closeTheTill(test::ProgramRun& run, qint64 expected, const char* shotName, bool byKeys = false)
    {
        clickTab(run, SaleNavBarTabENUM::till);
        if (!test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("tillClose")) != nullptr; }, 10000))
            return failedAt(run, "till_status");
        auto* close = shownIn(run.window(), QStringLiteral("tillClose"));
        if (byKeys) {
            if (!test::pumpUntil([&] { return close->hasFocus(); }, 5000))
                return failedAt(run, "till_close_not_focused");
            test::tap(Qt::Key_Return);
        } else {
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        }
        if (!test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("closeTillCountHelp")) != nullptr; },
                             10000))
            return failedAt(run, "close_form");
        test::pumpEvents(100);
        test::tap(Qt::Key_H, Qt::ControlModifier);
        if (!test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("expectedAmount")) != nullptr; }, 10000))
            return failedAt(run, "counting_help");
        qint64 left = expected;
        QMap<qint64, qint64> count;
        for (const qint64 face : {100000, 50000, 20000, 10000, 5000, 2000, 1000, 500, 100}) {
            count[face] = left / face;
            left -= count[face] * face;
        }
        // Smallest first: the order of the fields, coins before notes.
        for (auto it = count.cbegin(); it != count.cend(); ++it) {
            const qint64 face = it.key();
            QWidget* row = shownIn(run.window(), QStringLiteral("%1-%2").arg(face >= 5000 ? "note" : "coin").arg(face));
            if (!row || !row->findChild<GlobalTextFieldWidget*>())
                return failedAt(run, "denomination");
            QWidget* field = row->findChild<GlobalTextFieldWidget*>()->editor();
            if (byKeys) {
                if (!field->hasFocus())
                    return failedAt(run, "denomination_not_focused");
            } else if (it.value() > 0) {
                field->setFocus();
            }
            if (it.value() > 0)
                test::typeText(QString::number(it.value()));
            if (byKeys && std::next(it) != count.cend())
                test::tap(Qt::Key_Tab);
        }
        test::pumpEvents(50);
        shot(run, shotName);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        test::pumpEvents(50);
        test::typeText(QStringLiteral("0"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        test::pumpEvents(50);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        if (!test::pumpUntil([&] { return tillReport().status == api::TillStatusENUM::closed; }, 10000))
            return failedAt(run, "not_closed");
        for (int i = 0; i < 3 && top(run); ++i) {
            test::tap(Qt::Key_Escape);
            test::pumpEvents(100);
        }
        return test::pumpUntil([&] { return top(run) == nullptr; }, 5000);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DayJourneyEndToEnd, ADayAtTheTillAddsUpInTheBackendsBooks)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    const qint64 visorsAtOpening = stockOf("product-sale-visor");
    const qint64 lightsAtOpening = stockOf("product-sale-light");

    // ---- README tour, step 1: link the PC with DEMO1234, user 1001 and PIN 1234; Enter goes on to
    // the sign-in.
    const qsizetype devicesBefore = standin.store().devices.size();
    ASSERT_TRUE(linkThePc(run));
    ASSERT_EQ(standin.store().devices.size(), devicesBefore + 1);
    EXPECT_EQ(standin.store().devices.last().tillUid, "till-demo-1");
    EXPECT_EQ(standin.store().devices.last().storeUid, "store-demo-1");
    shot(run, "1_linked");

    // ---- Step 2: sign in as 1001 with PIN 1234; the PC lands on the sale page, Sale focused.
    ASSERT_TRUE(signIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    EXPECT_EQ(standin.count("POST", QStringLiteral("/account")), 1) << "one sign-in";
    EXPECT_EQ(tillReport().status, api::TillStatusENUM::swaggerGeneratedUnknown) << "the till was never opened";
    shot(run, "2_signed_in");

    // ---- Step 3: Enter on Sale (the PIN when it asks), then scan the visor and the helmet light.
    ASSERT_TRUE(openTheSale(run, true));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000770")));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000886")));
    const QString first = sale.state().order.data->orderUid;
    const QString firstNumber = sale.state().order.data->orderNumber;
    {
        const api::OrderResponseSchema open = storedOrder(first);
        EXPECT_EQ(open.orderState, api::OrderOrderStateENUM::open);
        ASSERT_EQ(open.items.size(), 2);
        EXPECT_EQ(open.orderTotals.grandTotal, 24900 + 39900);
        EXPECT_EQ(open.tillUid, "till-demo-1");
        EXPECT_EQ(stockOf("product-sale-visor"), visorsAtOpening) << "nothing leaves before the payment";
    }
    shot(run, "3_scanned");

    // ---- Step 4: pay cash with change: Ctrl+Enter, the till opens with a float of 2 000, 700 is
    // typed over the cash amount for 648,00 and 52,00 goes back; Ctrl+Enter on Done.
    ASSERT_TRUE(openPayment(run, "2000"));
    EXPECT_EQ(tillReport().status, api::TillStatusENUM::open);
    EXPECT_EQ(tillReport().changeAmount, 200000);
    shot(run, "4_payment");
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-cash"), QStringLiteral("700"), false));
    ASSERT_TRUE(shownIn(run.window(), QStringLiteral("settlementChangeTile")));
    shot(run, "4_paid_cash");
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(first);
    EXPECT_EQ(storedOrder(first).settlementTotals.change, 5200);
    EXPECT_EQ(stockOf("product-sale-visor"), visorsAtOpening - 100);
    EXPECT_EQ(stockOf("product-sale-light"), lightsAtOpening - 100);

    // ---- Step 5: find the order in the Settled list, a click on its tab; Escape.
    clickTab(run, SaleNavBarTabENUM::settled);
    ASSERT_TRUE(test::pumpUntil([&] { return listRowOf(run, firstNumber) != nullptr; }, 10000))
        << "the paid order is listed as settled";
    shot(run, "5_settled_list");
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return top(run) == nullptr; }, 5000));

    // ---- Step 6: close the till by keys, counting what it holds (the float and the cash kept:
    // 3 x 1, 1 x 5, 2 x 20, 1 x 100, 1 x 500, 2 x 1 000); Escape closes its report.
    EXPECT_EQ(tillReport().cashRevenueAmount, 64800) << "the cash kept, not the 700 given";
    ASSERT_TRUE(closeTheTill(run, 200000 + 64800, "6_close_count", true));
    {
        const api::TillCashReportResponseSchema closed = tillReport();
        EXPECT_EQ(closed.countedAmount, 264800);
        EXPECT_EQ(closed.cashRevenueAmount, 64800);
        EXPECT_EQ(closed.cashDifferenceAmount, 0);
    }
    shot(run, "6_closed");
}

// The rest of the day at Kasse 1: a card sale, a gift card topped up with cash, an invoice to a
// company, a price-lowered line paid by card and returned with a cash refund, a serial-numbered
// unit sold and returned, a parked order reopened and paid, and the till closed with its count even.
TEST_F(DayJourneyEndToEnd, EveryWayOfPayingAndAReturnAddUpAtTheClose)
{
    standin.parties().script("paymentTerminal", {{"outcome", "approve"}, {"reads", "1"}});
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    const qint64 lightsAtOpening = stockOf("product-sale-light");
    const qint64 visorsAtOpening = stockOf("product-sale-visor");
    const qint64 cartridgesAtOpening = stockOf("product-sale-co2");
    const qint64 bikeComputersAtOpening = stockOf("product-gps-1");
    ASSERT_TRUE(linkThePc(run));
    ASSERT_TRUE(signIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    QStringList paid;

    // ---- A card sale, the till opened at its payment with a float of 2 000.
    ASSERT_TRUE(openTheSale(run));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000886")));
    const QString card = sale.state().order.data->orderUid;
    ASSERT_TRUE(openPayment(run, "2000"));
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-NETS_CARD"), QString()));
    shot(run, "card_paid");
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(card);
    paid << card;
    EXPECT_EQ(stockOf("product-sale-light"), lightsAtOpening - 100);
    EXPECT_EQ(tillReport().cashRevenueAmount, 0) << "no cash in the till for a card";

    // ---- The visor and the light, 648,00: the gift card of 300,00 first, cash for the rest.
    ASSERT_TRUE(openTheSale(run));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000770")));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000886")));
    const QString gift = sale.state().order.data->orderUid;
    ASSERT_TRUE(openPayment(run, nullptr));
    ASSERT_TRUE(chooseMethod(run, QStringLiteral("payment-method-demo-TALLYRAGIFTCARD")));
    ASSERT_TRUE(
        test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("paymentParameter_REFERENCE")) != nullptr; },
                        10000)
        || failedAt(run, "gift_input"));
    test::pumpEvents(100);
    test::typeText(QStringLiteral("7000123400000001"));
    ASSERT_TRUE(test::pumpUntil(
                    [&] {
                        auto* amount = shownIn(run.window(), QStringLiteral("paymentInputAmount"));
                        return amount && amount->findChild<GlobalTextFieldWidget*>()
                            && amount->findChild<GlobalTextFieldWidget*>()->text() == QStringLiteral("300");
                    },
                    10000)
                || failedAt(run, "gift_card_balance"));
    shot(run, "gift_card_looked_up");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        test::pumpUntil(
            [&] { return shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; }, 20000)
        || failedAt(run, "gift_card_paid"));
    shot(run, "gift_card_paid");
    {
        const api::OrderResponseSchema part = storedOrder(gift);
        EXPECT_EQ(part.settlementTotals.remaining, 34800);
        EXPECT_EQ(part.settleState, api::OrderSettleStateENUM::inProgress);
        EXPECT_TRUE(receiptsOf(gift).isEmpty()) << "no receipt before the order is paid in full";
        EXPECT_EQ(giftCardBalance("7000123400000001"), 0);
    }
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("paymentMethodsView")) != nullptr; }, 10000)
        || failedAt(run, "methods_again"));
    shot(run, "gift_card_rest");
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-cash"), QString()));
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(gift);
    paid << gift;
    EXPECT_EQ(stockOf("product-sale-visor"), visorsAtOpening - 100);
    EXPECT_EQ(stockOf("product-sale-light"), lightsAtOpening - 200);
    EXPECT_EQ(tillReport().cashRevenueAmount, 34800);

    // ---- The visor on invoice to Nordmarka Sykkelklubb: the invoice asks for the customer.
    ASSERT_TRUE(openTheSale(run));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000770")));
    const QString invoice = sale.state().order.data->orderUid;
    ASSERT_TRUE(openPayment(run, nullptr));
    ASSERT_TRUE(chooseMethod(run, QStringLiteral("payment-method-demo-INVOICE")));
    test::pumpEvents(300);
    shot(run, "invoice_asks");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(500);
    test::typeText(QStringLiteral("Nordmarka"));
    test::pumpEvents(1500);
    shot(run, "invoice_customer_search");
    test::tap(Qt::Key_Down);
    test::pumpEvents(50);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return storedOrder(invoice).customerUid == "cust-demo-3"; }, 10000)
                || failedAt(run, "invoice_customer"));
    test::pumpEvents(300);
    shot(run, "invoice_contact");
    test::tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(
        test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("paymentParameter_DUE_DATE")) != nullptr; },
                        10000)
        || failedAt(run, "invoice_input"));
    test::pumpEvents(300);
    shot(run, "invoice_due_date");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        test::pumpUntil(
            [&] { return shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; }, 20000)
        || failedAt(run, "invoice_paid"));
    shot(run, "invoice_paid");
    // The invoice is owed, not paid: the totals say so, as the store holds it.
    EXPECT_EQ(shownIn(run.window(), QStringLiteral("orderTotalsLine_paid")), nullptr);
    EXPECT_NE(shownIn(run.window(), QStringLiteral("orderTotalsLine_outstanding")), nullptr);
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(invoice);
    paid << invoice;
    {
        const api::OrderResponseSchema o = storedOrder(invoice);
        ASSERT_EQ(o.settlements.size(), 1);
        EXPECT_EQ(o.settlements.first().settlementCode, "INVOICE");
        EXPECT_EQ(o.settlements.first().amount, 24900);
        EXPECT_EQ(o.settlements.first().paymentAmount, 0) << "nothing paid in on the invoice";
        EXPECT_EQ(o.settleState, api::OrderSettleStateENUM::complete);
    }
    EXPECT_EQ(stockOf("product-sale-visor"), visorsAtOpening - 200);
    EXPECT_EQ(tillReport().cashRevenueAmount, 34800) << "an invoice brings no cash";

    // ---- The CO2 cartridges, 149,00, lowered to 129,50 with a reason and paid by card.
    ASSERT_TRUE(openTheSale(run));
    // The cartridges carry an age limit: the seller goes on with the mouse.
    test::typeText(QStringLiteral("7090020000114"));
    test::tap(Qt::Key_Return);
    // The first line of the sale: on a slow run the PIN is asked again first.
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
                    run.window(), [&] { return buttonOnTop(run, QStringLiteral("Fortsett")) != nullptr; }, 10000)
                || failedAt(run, "age_limit"));
    shot(run, "age_limit");
    QTest::mouseClick(buttonOnTop(run, QStringLiteral("Fortsett")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().getOrderLines().size() == 1; }, 15000)
                || failedAt(run, "co2_line"));
    const QString lowered = sale.state().order.data->orderUid;
    const QString loweredNumber = sale.state().order.data->orderNumber;
    ASSERT_TRUE(lowerThePrice(run, QStringLiteral("129,50"), QStringLiteral("Prisjustering")));
    ASSERT_TRUE(test::pumpUntil([&] { return storedOrder(lowered).items.value(0).itemPrice == 12950; }, 10000)
                || failedAt(run, "price_lowered"));
    shot(run, "price_lowered");
    ASSERT_TRUE(openPayment(run, nullptr));
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-NETS_CARD"), QString()));
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(lowered);
    paid << lowered;
    EXPECT_EQ(stockOf("product-sale-co2"), cartridgesAtOpening - 100);

    // ---- The cartridges come back: Return / Exchange, the order's number, the line.
    const QString credit = returnTheLine(run, sale, loweredNumber, "return");
    ASSERT_FALSE(credit.isEmpty());
    {
        const api::OrderResponseSchema o = storedOrder(credit);
        ASSERT_EQ(o.items.size(), 1);
        EXPECT_EQ(o.items.first().quantityOrdered, -100);
        EXPECT_EQ(o.items.first().itemPrice, 12950) << "the price paid, not the list price";
        EXPECT_EQ(o.orderTotals.grandTotal, -12950);
    }
    test::pumpEvents(200);
    shot(run, "return_created");
    ASSERT_TRUE(
        test::pumpUntil([&] { return OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus(); }, 5000)
        || failedAt(run, "return_focus"));
    ASSERT_TRUE(openPayment(run, nullptr));
    shot(run, "refund_methods");
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-cash"), QString()) || failedAt(run, "refund_cash"));
    shot(run, "refund_paid");
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(credit);
    paid << credit;
    EXPECT_EQ(stockOf("product-sale-co2"), cartridgesAtOpening) << "the cartridges are back on the shelf";
    EXPECT_EQ(tillReport().cashRevenueAmount, 34800 - 13000) << "129,50 paid back in whole kroner";

    // ---- The bike computer by its code, the unit GE540-0001 given when it is added, 4 500 in cash
    // for 4 499,00; then it comes back and its unit is in the warehouse again.
    ASSERT_TRUE(openTheSale(run));
    test::typeText(QStringLiteral("GE540"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
                    run.window(),
                    [&] {
                        QWidget* layer = top(run);
                        auto* field = layer
                            ? layer->findChild<GlobalTextFieldWidget*>(QStringLiteral("serialnumberField"))
                            : nullptr;
                        return field && field->isVisible() && field->isAncestorOf(QApplication::focusWidget());
                    },
                    10000)
                || failedAt(run, "serial_asked"));
    test::typeText(QStringLiteral("GE540-0001"));
    shot(run, "serial_number");
    test::tap(Qt::Key_Return, {}, 1000);
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().getOrderLines().size() == 1; }, 15000)
                || failedAt(run, "serial_line"));
    const QString bikeComputer = sale.state().order.data->orderUid;
    const QString bikeComputerNumber = sale.state().order.data->orderNumber;
    ASSERT_TRUE(
        test::pumpUntil([&] { return storedOrder(bikeComputer).items.value(0).serialnumber == "GE540-0001"; }, 10000)
        || failedAt(run, "serial_stored"));
    EXPECT_TRUE(unitInStock("warehouse-demo-1|product-gps-1|GE540-0001")) << "the unit leaves at the payment";
    ASSERT_TRUE(
        test::pumpUntil([&] { return OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus(); }, 5000)
        || failedAt(run, "serial_focus"));
    ASSERT_TRUE(openPayment(run, nullptr));
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-cash"), QStringLiteral("4500")));
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(bikeComputer);
    paid << bikeComputer;
    EXPECT_EQ(stockOf("product-gps-1"), bikeComputersAtOpening - 100);
    EXPECT_FALSE(unitInStock("warehouse-demo-1|product-gps-1|GE540-0001")) << "the unit sold left the warehouse";
    EXPECT_TRUE(unitInStock("warehouse-demo-1|product-gps-1|GE540-0002"));
    EXPECT_EQ(tillReport().cashRevenueAmount, 34800 - 13000 + 449900);

    const QString bikeComputerBack = returnTheLine(run, sale, bikeComputerNumber, "serial_return");
    ASSERT_FALSE(bikeComputerBack.isEmpty());
    EXPECT_EQ(storedOrder(bikeComputerBack).items.value(0).serialnumber, "GE540-0001") << "the unit that was sold";
    ASSERT_TRUE(
        test::pumpUntil([&] { return OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus(); }, 5000)
        || failedAt(run, "serial_return_focus"));
    ASSERT_TRUE(openPayment(run, nullptr));
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-cash"), QString())
                || failedAt(run, "serial_refund"));
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(bikeComputerBack);
    paid << bikeComputerBack;
    EXPECT_EQ(stockOf("product-gps-1"), bikeComputersAtOpening);
    EXPECT_TRUE(unitInStock("warehouse-demo-1|product-gps-1|GE540-0001")) << "the unit is back in the warehouse";
    EXPECT_EQ(tillReport().cashRevenueAmount, 34800 - 13000);

    // ---- The visor parked with Ctrl+P, reopened from the Parked list and paid with 300 in cash.
    ASSERT_TRUE(openTheSale(run));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000770")));
    const QString parked = sale.state().order.data->orderUid;
    const QString parkedNumber = sale.state().order.data->orderNumber;
    test::tap(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
                    [&] {
                        return storedOrder(parked).orderState == api::OrderOrderStateENUM::parked
                            && !sale.state().order.data;
                    },
                    10000)
                || failedAt(run, "parked"));
    EXPECT_EQ(stockOf("product-sale-visor"), visorsAtOpening - 200) << "a parked order keeps its goods on the shelf";
    ASSERT_TRUE(test::pumpUntil([&] { return top(run) == nullptr; }, 5000));
    clickTab(run, SaleNavBarTabENUM::parked);
    ASSERT_TRUE(test::pumpUntil([&] { return listRowOf(run, parkedNumber) != nullptr; }, 10000)
                || failedAt(run, "parked_list"));
    shot(run, "parked_list");
    test::tap(Qt::Key_Down);
    test::pumpEvents(20);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
                    run.window(),
                    [&] {
                        return sale.state().order.data && sale.state().order.data->orderUid == parked
                            && OpenSaleDialog::currentView();
                    },
                    10000)
                || failedAt(run, "reopened"));
    ASSERT_TRUE(
        test::pumpUntil([&] { return OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus(); }, 5000)
        || failedAt(run, "reopened_focus"));
    ASSERT_TRUE(openPayment(run, nullptr));
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-cash"), QStringLiteral("300")));
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(parked);
    paid << parked;
    EXPECT_EQ(storedOrder(parked).settlementTotals.change, 5100);
    EXPECT_EQ(stockOf("product-sale-visor"), visorsAtOpening - 300);

    // ---- The close: the float, the cash kept of the gift card rest, the bike computer and the
    // parked visor, less the two refunds, is what the till holds.
    const qint64 expected = 200000 + 34800 + 449900 + 24900 - 13000 - 449900;
    EXPECT_EQ(tillReport().cashRevenueAmount, expected - 200000);
    ASSERT_TRUE(closeTheTill(run, expected, "close_count"));
    {
        const api::TillCashReportResponseSchema closed = tillReport();
        EXPECT_EQ(closed.countedAmount, expected);
        EXPECT_EQ(closed.cashDifferenceAmount, 0);
    }

    // ---- At the end: the Settled list finds every paid order, each with its one receipt.
    clickTab(run, SaleNavBarTabENUM::settled);
    for (const QString& uid : paid) {
        const QString number = storedOrder(uid).orderNumber;
        EXPECT_TRUE(test::pumpUntil([&] { return listRowOf(run, number) != nullptr; }, 10000)) << number.toStdString();
        expectSettled(uid);
    }
    shot(run, "settled_at_close");
    EXPECT_EQ(stockOf("product-sale-light"), lightsAtOpening - 200);
    EXPECT_EQ(stockOf("product-sale-visor"), visorsAtOpening - 300);
    EXPECT_EQ(stockOf("product-sale-co2"), cartridgesAtOpening);
    EXPECT_EQ(stockOf("product-gps-1"), bikeComputersAtOpening);
    EXPECT_TRUE(unitInStock("warehouse-demo-1|product-gps-1|GE540-0001"));
}

// Extras on a line of a paid order: from the Settled list into the order's details, the line's
// actions, "Extras", the visor ticked; the add-on goes on a new order in the sale and the paid
// order stays as it was.
TEST_F(DayJourneyEndToEnd, ExtrasOnALineOfAPaidOrderGoOnANewOrderInTheSale)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(linkThePc(run));
    ASSERT_TRUE(signIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(openTheSale(run));
    ASSERT_TRUE(scan(sale, QStringLiteral("7090020000664"), false));
    // The helmet's add-ons are offered at once; declined for now.
    ASSERT_TRUE(test::pumpUntil([&] { return shownIn(run.window(), QStringLiteral("addonTile")) != nullptr; }, 10000)
                || failedAt(run, "extras_offered_at_sale"));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return !shownIn(run.window(), QStringLiteral("addonTile"))
                && OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus();
        },
        5000));
    const QString paid = sale.state().order.data->orderUid;
    const QString number = sale.state().order.data->orderNumber;
    ASSERT_TRUE(openPayment(run, "2000"));
    ASSERT_TRUE(payOnTile(run, QStringLiteral("payment-method-demo-cash"), QString()));
    ASSERT_TRUE(finishPayment(run, sale));
    expectSettled(paid);
    const api::OrderResponseSchema paidBefore = storedOrder(paid);
    ASSERT_EQ(paidBefore.items.size(), 1);
    ASSERT_FALSE(paidBefore.items.first().orderReceiptUid.isEmpty()) << "the sold line is on the receipt";

    clickTab(run, SaleNavBarTabENUM::settled);
    QWidget* row = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (row = listRowOf(run, number)) != nullptr; }, 10000));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());

    // The line's actions: its row tapped in the details.
    GlobalOrderItemRowWidget* line = nullptr;
    ASSERT_TRUE(test::pumpUntil(
                    [&] {
                        QWidget* layer = top(run);
                        if (!layer || !layer->findChild<OrderDetailsLeftColumnWidget*>())
                            return false;
                        for (auto* r : layer->findChildren<GlobalOrderItemRowWidget*>())
                            if (r->isVisible())
                                line = r;
                        return line != nullptr;
                    },
                    10000)
                || failedAt(run, "extras_details"));
    shot(run, "extras_details");
    const QList<QLayout*> actionsCells = line->findChildren<QLayout*>(QStringLiteral("orderItemActionsCell"));
    ASSERT_EQ(actionsCells.size(), 1) << "the line offers its actions";
    QLayout* actions = actionsCells.first();
    QTest::mouseClick(actions->parentWidget(), Qt::LeftButton, {}, actions->geometry().center());
    QWidget* extras = nullptr;
    ASSERT_TRUE(
        test::pumpUntil(
            [&] { return (extras = shownIn(run.window(), QStringLiteral("orderItemActionAddons"))) != nullptr; }, 5000)
        || failedAt(run, "extras_popover"));
    EXPECT_TRUE(extras->isEnabled());
    shot(run, "extras_popover");
    QTest::mouseClick(extras, Qt::LeftButton, {}, extras->rect().center());

    // The helmet's add-ons: the visor (focused first) ticked with Space, Ctrl+Enter.
    ASSERT_TRUE(test::pumpUntil(
                    [&] {
                        QWidget* tile = shownIn(run.window(), QStringLiteral("addonTile"));
                        return tile && tile->hasFocus();
                    },
                    10000)
                || failedAt(run, "extras_dialog"));
    shot(run, "extras_dialog");
    test::tap(Qt::Key_Space);
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // A new order in the sale, behind the PIN when it asks, with the visor on it.
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
                    run.window(),
                    [&] {
                        return sale.state().order.data && sale.state().order.data->orderUid != paid
                            && sale.state().getOrderLines().size() == 1;
                    },
                    15000)
                || failedAt(run, "extras_new_order"));
    const QString added = sale.state().order.data->orderUid;
    const api::OrderResponseSchema made = storedOrder(added);
    EXPECT_EQ(made.orderState, api::OrderOrderStateENUM::open);
    ASSERT_EQ(made.items.size(), 1);
    EXPECT_EQ(made.items.first().productUid, QStringLiteral("product-sale-visor"));
    EXPECT_EQ(made.items.first().quantityOrdered, 100);
    EXPECT_EQ(made.orderTotals.grandTotal, 24900);
    const api::OrderResponseSchema paidAfter = storedOrder(paid);
    EXPECT_EQ(paidAfter.items.size(), 1) << "the paid order keeps its one line";
    EXPECT_EQ(paidAfter.orderTotals.grandTotal, paidBefore.orderTotals.grandTotal);
    shot(run, "extras_in_sale");
}

// Every tab of the bottom bar opens its dialog at the first click through the window, each right
// after the dialog before it was closed by Escape. Escape on the page itself opens the main menu,
// which a click outside it closes (a click on the bar beneath its dim); the next click opens the sale.
TEST_F(DayJourneyEndToEnd, EveryBottomBarTabOpensAtTheFirstClickAfterADialogClosedByEscape)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(linkThePc(run));
    ASSERT_TRUE(signIn(run));
    QWindow* handle = run.window().windowHandle();
    ASSERT_TRUE(handle);
    const auto clickThrough = [&](SaleNavBarTabENUM kind) {
        QWidget* tab = shownIn(run.window(), QStringLiteral("saleNavBarTab_%1").arg(int(kind)));
        if (!tab)
            return false;
        const QPoint at = tab->mapTo(&run.window(), tab->rect().center());
        QTest::mouseMove(handle, at);
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        return true;
    };
    const auto closeByEscape = [&] {
        for (int i = 0; i < 4 && top(run); ++i) {
            const QPointer<QWidget> was = top(run);
            test::tap(Qt::Key_Escape);
            (void)test::pumpUntil([&] { return !was || top(run) != was.data(); }, 5000);
        }
        return top(run) == nullptr;
    };
    const QList<std::pair<SaleNavBarTabENUM, const char*>> tabs{
        {SaleNavBarTabENUM::parked, "parked"},   {SaleNavBarTabENUM::confirmed, "confirmed"},
        {SaleNavBarTabENUM::settled, "settled"}, {SaleNavBarTabENUM::returnExchange, "return or exchange"},
        {SaleNavBarTabENUM::more, "more"},       {SaleNavBarTabENUM::till, "till"},
    };
    for (const auto& [kind, name] : tabs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(clickThrough(kind)) << "no tab";
        EXPECT_TRUE(test::pumpUntil([&] { return top(run) != nullptr; }, 5000)) << "the first click opened nothing";
        ASSERT_TRUE(closeByEscape()) << "Escape left a dialog open";
        test::pumpEvents(20);
    }

    // Escape on the page: the main menu, over the bar.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return AppMainMenuDialog::current() != nullptr; }, 5000));
    ASSERT_TRUE(clickThrough(SaleNavBarTabENUM::sale));
    ASSERT_TRUE(test::pumpUntil([&] { return AppMainMenuDialog::current() == nullptr; }, 5000))
        << "a click outside the menu closes it";
    EXPECT_EQ(top(run), nullptr) << "the click that closed the menu opened nothing beneath it";
    ASSERT_TRUE(clickThrough(SaleNavBarTabENUM::sale));
    EXPECT_TRUE(test::pumpUntil(
        [&] { return OpenSaleDialog::currentView() != nullptr || DialogHost::of(&run.window())->top() != nullptr; },
        5000))
        << "the click after the menu closed opened nothing";
    shot(run, "sale_after_every_tab");
    if (DialogHost::of(&run.window())->top() || OpenSaleDialog::currentView())
        EXPECT_TRUE(test::passSalePinGate(run.window()));
}

// The menu closed by Escape on the sale page: the first click on "Salg" in the bottom bar opens the
// sale, as the mouse gives it (pressed and let go through the window, on whatever lies on top).
TEST_F(DayJourneyEndToEnd, TheFirstClickOnSaleAfterTheMenuClosedByEscapeOpensTheSale)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(linkThePc(run));
    ASSERT_TRUE(signIn(run));
    QWidget* tab = shownIn(run.window(), QStringLiteral("saleNavBarTab_%1").arg(int(SaleNavBarTabENUM::sale)));
    ASSERT_TRUE(tab);
    ASSERT_TRUE(test::pumpUntil([&] { return tab->hasFocus(); }, 5000));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return AppMainMenuDialog::current() != nullptr; }, 5000));
    test::pumpEvents(300);
    shot(run, "menu_open");
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return AppMainMenuDialog::current() == nullptr; }, 5000));
    test::pumpEvents(50);
    // As a hand moves from the keys to the mouse: a moment later, one click.
    QWindow* handle = run.window().windowHandle();
    ASSERT_TRUE(handle);
    const QPoint at = tab->mapTo(&run.window(), tab->rect().center());
    QTest::mouseMove(handle, at);
    QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    shot(run, "sale_clicked_after_menu");
    EXPECT_TRUE(test::pumpUntil(
        [&] { return OpenSaleDialog::currentView() != nullptr || DialogHost::of(&run.window())->top() != nullptr; },
        5000))
        << "the first click opened nothing";
    if (DialogHost::of(&run.window())->top() || OpenSaleDialog::currentView())
        EXPECT_TRUE(test::passSalePinGate(run.window()));
}
