#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLineEdit>

#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace receiving_dialog_e2e {

using DialogOutcome = std::optional<std::optional<PurchaseOrderReceivementDialogResult>>;

// Kari at Storgata opens the receiving dialog of the purchase order 40101 (sent to the supplier:
// helmets, serial-numbered bikes, a kit of a lock and a bell, bottles already received) and works
// it by keys.
class ReceivingDialogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The router is installed before a window is shown, so the keys the tests send pass
        // through it from the start.
        KeyRouter::instance().install();
        // The root keeps addresses of fixture members; TearDown sets them back to null before the
        // members go away.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        // The receiving dialog's own serial number prompt answers, typed into by keys.
        AppRoot::self().replace<SerialnumberInputService>(&serials);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        DeviceInfo info = DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()));
        TenantExtension sms;
        sms.extensionCode = ExtensionCodeENUM::sms;
        sms.active = true;
        info.tenantInfo.extensions.append(sms);
        runTask(h.device().setDeviceInfo(info));
        // The store gets the same fixture that open() turns into the dialog's purchase order, so
        // the dialog and the server start from equal data. Its uid has to match the one poLine and
        // receivements look for.
        h.standin()
            .store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"), test::loadWireFixture("receiving", "standin_purchase_order.json"));
        window.resize(1280, 720);
        // Keyboard focus in Qt needs an active window, and these tests find their place by the
        // focus widget.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Open dialogs are closed and left to settle while the services they were opened with are
        // still in the root; the services are taken out after that.
        DialogHost::of(&window)->closeAll();
        test::settle();
        GlobalBanner::reset();
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Starts the dialog in the given mode and returns when its table shows rows. The dialog stays
    // open; its result turns up later in outcome.
    void open(ReceivementModeENUM mode)
    {
        const auto api = h.api().coreApi;
        const PurchaseOrder order = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(
            test::loadWireFixture("receiving", "standin_purchase_order.json")));
        // The callback holds its own share of the list, so it can still record after this method
        // has returned.
        auto asked = notified;
        PurchaseOrderReceivementDialogArgs args{
            .repositories = {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api),
                             OrderRepository(api)},
            .notifyRepositories = {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
            .receivementUid = std::nullopt,
            .mode = mode,
            .purchaseOrder = order,
            .notifyCustomers = [asked](QWidget*, PurchaseOrder, Receivement r) -> QCoro::Task<void> {
                // In place of a notify dialog the uid is noted, so a test can tell whether
                // notifying was offered, how often and for which receivement.
                asked->append(r.receivementUid);
                co_return;
            }};
        // The lambda captures nothing and takes what it needs as parameters. A coroutine keeps its
        // parameters in its own frame, while captures would belong to the lambda object, which is
        // gone after this statement although the dialog is still running.
        spawn([](QWidget* at, PurchaseOrderReceivementDialogArgs a,
                 std::shared_ptr<DialogOutcome> out) -> QCoro::Task<void> {
            auto opening = PurchaseOrderReceivementDialog::open(at, std::move(a));
            *out = co_await std::move(opening);
        }(&window, std::move(args), outcome));
        // A body without rows is still loading; typing before the rows exist would find no
        // quantity field.
        ASSERT_TRUE(test::pumpUntil([&] { return body() && !body()->rowUids().isEmpty(); }, 10000));
        test::pumpEvents(50);
    }
    // Returns the table that is visible in the window, or null when there is none. A hidden table,
    // left by a closing dialog for instance, is passed over.
    PurchaseOrderReceivementTableBody* body() const
    {
        for (auto* b : window.findChildren<PurchaseOrderReceivementTableBody*>())
            if (b->isVisibleTo(&window))
                return b;
        return nullptr;
    }
    // The dialog's own idea of a line, taken from its cubit. An unknown uid gives an empty item,
    // so a wait on it runs out instead of crashing. A table must be showing.
    PurchaseOrderReceivementActionItem line(const char* uid) const
    {
        return body()->cubit()->state().getItem(QLatin1String(uid)).value_or(PurchaseOrderReceivementActionItem{});
    }
    // Replaces the quantity of one line by typing. The old text is selected first, so the digits
    // overwrite it and are not added to it.
    void typeQuantity(const char* uid, const QString& text)
    {
        auto* edit =
            body()->rowWidget(QLatin1String(uid))->findChild<QLineEdit*>(QStringLiteral("receivementQuantityEdit"));
        ASSERT_NE(edit, nullptr) << uid;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        test::typeText(text);
        test::pumpEvents(30);
    }
    // Stock in the demo warehouse as the store holds it, in hundredths. A product without a row
    // counts as 0, so a difference can be taken even for one not stocked before.
    qint64 stock(const char* product)
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("stock")).find(QString::fromLatin1(product) + "/warehouse-demo-1");
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    // One line of the stored purchase order, returned as a copy because the order read here is a
    // local. If the line is missing, the test is marked failed and the result is null JSON, on
    // which at() throws.
    api::Json poLine(const char* uid)
    {
        const api::Json order = *h.standin().store().table(QStringLiteral("purchaseOrders")).find("po-receiving-1");
        for (const api::Json& l : order.at("items"))
            if (l.at("purchaseOrderItemUid") == uid)
                return l;
        ADD_FAILURE() << "no line " << uid;
        return {};
    }
    // Receivements are picked by purchase order, so rows that belong to other orders in the store
    // don't count.
    QList<api::Json> receivements()
    {
        QList<api::Json> out;
        for (const auto& [uid, r] : h.standin().store().table(QStringLiteral("receivements")).rows())
            if (r.value("purchaseOrderUid", "") == "po-receiving-1")
                out << r;
        return out;
    }
    // Goes into failure messages: a dialog that didn't close has often put the reason in the
    // banner.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Declared before the window, as are the other services, so the widgets are destroyed first.
    SerialnumberInputService serials;
    QWidget window;
    // Shared with the running dialog task. The outer optional is empty until the dialog has ended;
    // the inner one is the dialog's own answer, which may be empty as well.
    std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
    std::shared_ptr<QStringList> notified = std::make_shared<QStringList>();
};

TEST_F(ReceivingDialogEndToEnd, TwoLinesWithTwoSerialNumbersAreReceivedIntoTheWarehouseByKeys)
{
    // The stock is noted before the dialog opens, so the checks at the end don't depend on the
    // seeded amounts.
    const qint64 helmets = stock("product-demo-1");
    const qint64 bikes = stock("product-bike-1");
    open(ReceivementModeENUM::receive);
    typeQuantity("rcv-line-helmet", QStringLiteral("2"));
    // The state holds hundredths, so the typed 2 is 200. Waiting for it makes sure the helmets are
    // taken before the focus moves to the bikes.
    ASSERT_TRUE(test::pumpUntil([&] { return line("rcv-line-helmet").input.quantity == 200; }));
    typeQuantity("rcv-line-bike", QStringLiteral("2"));
    // The serial number prompt: two numbers, each with Enter, then Ctrl+Enter.
    ASSERT_TRUE(test::pumpUntil([&] {
        QWidget* f = QApplication::focusWidget();
        return f && !body()->isAncestorOf(f) && qobject_cast<QLineEdit*>(f);
    }));
    test::pumpEvents(50);
    test::typeText(QStringLiteral("TM5-7101"));
    test::tap(Qt::Key_Return);
    // Leaves the prompt time to take the first number before the second is typed.
    test::pumpEvents(300);
    test::typeText(QStringLiteral("TM5-7102"));
    test::tap(Qt::Key_Return);
    test::pumpEvents(300);
    test::screenshot(&window, "receivement_e2e_serials");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Enter is used twice, first for the prompt and then for the dialog. This wait keeps them
    // apart: the numbers are on the line once the prompt has handed them over.
    ASSERT_TRUE(test::pumpUntil([&] { return line("rcv-line-bike").input.serialnumbers.size() == 2; }, 8000));
    auto* warehouse = window.findChild<QWidget*>(QStringLiteral("receivementWarehouse"));
    ASSERT_NE(warehouse, nullptr);
    // No step here picks a warehouse, so this is the dialog's own preselection.
    EXPECT_EQ(body()->cubit()->state().selectedWarehouse.value->warehouseUid, "warehouse-demo-1");
    test::screenshot(&window, "receivement_e2e_receive");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // This asks whether the dialog has ended at all; the asserts that follow ask whether it gave a
    // result and what is in it.
    ASSERT_TRUE(test::pumpUntil([&] { return outcome->has_value(); }, 10000))
        << bannerText().toStdString() << " focus "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none")
        << " create " << int(body()->cubit()->state().createReceivementState.status);
    ASSERT_TRUE(outcome->value().has_value());
    ASSERT_TRUE(outcome->value()->receivement.has_value());
    ASSERT_TRUE(outcome->value()->purchaseOrder.has_value());
    // The order has more lines than the two worked here, so it is received in part.
    EXPECT_EQ(outcome->value()->purchaseOrder->status, PurchaseOrderStatusENUM::partiallyReceived);
    // Receiving calls no notify callback here, unlike the confirmation test further down, which
    // expects one.
    EXPECT_TRUE(notified->isEmpty());

    ASSERT_EQ(receivements().size(), 1);
    EXPECT_EQ(receivements()[0].at("status"), "RECEIVED");
    // Two lines give three items: one for the helmets and one for each serial-numbered bike.
    EXPECT_EQ(receivements()[0].at("items").size(), 3u);
    // Two pieces add 200 to the stock of each product.
    EXPECT_EQ(stock("product-demo-1"), helmets + 200);
    EXPECT_EQ(stock("product-bike-1"), bikes + 200);
    // A serial unit is keyed by warehouse, product and serial number, so this also shows where the
    // bike was put.
    EXPECT_TRUE(
        h.standin().store().table(QStringLiteral("serialUnits")).contains("warehouse-demo-1|product-bike-1|TM5-7102"));
    EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReceived"), 200);
    EXPECT_EQ(poLine("rcv-line-bike").at("quantityReceived"), 200);
}

// Where a scan made in the receiving dialog goes: a serial number prompt takes it whole, however
// the focus moves in the middle of it; a quantity cell, which asks for no scan, never receives it.
enum class ReceivingScanAt { serialField, serialFieldFocusMovedMidBurst, quantityCell };

// One scan situation. The two serial field cases scan fixed numbers and leave the code and Return
// settings unused; the quantity cell cases use both.
struct ReceivingScanCase {
    // Ends up in the test's name and in the screenshot's file name, so it must be unique among the
    // cases and hold just letters, digits or underscores.
    const char* name;
    ReceivingScanAt at;
    // Scanned into the quantity cell.
    const char* code = "7090020000664";
    // The scanner sends its Return after the code (a scanner may be set up without one).
    bool withReturn = true;
};

// Adds a scan detector of its own and a key clock to the dialog fixture. The detector is a member,
// so it is in place before SetUp runs and lasts until after TearDown.
class ReceivingScanCases : public ReceivingDialogEndToEnd, public ::testing::WithParamInterface<ReceivingScanCase> {
protected:
    // A scanner: every key 2 ms after the one before, then Enter; moveFocusAfter keys the focus
    // goes to the given control.
    void scan(const QString& code, int moveFocusAfter = -1, QWidget* moveTo = nullptr, bool withReturn = true)
    {
        // The times are made up and handed over with the keys, so a slow machine can't stretch a
        // burst. The first scan starts at 501000: a code of 13 digits has its first key at 501002,
        // its last at 501026 and its Return at 501028. The jump of 1000 separates one scan from
        // the one before.
        m_time += 1000;
        for (qsizetype i = 0; i < code.size(); ++i) {
            // The focus moves before the key with this index is sent. With 4 and TM5-7201, the
            // keys TM5- go to the old widget's focus and 7201 to the new one's. Without a target
            // the index has no effect.
            if (i == moveFocusAfter && moveTo)
                moveTo->setFocus(Qt::OtherFocusReason);
            const QChar c = code.at(i);
            // Covers a hyphen, digits and the letters a to z, which is what the codes here consist
            // of; other characters would give a wrong key. The letter's case is lost in the key
            // but kept in the text sent with it.
            const Qt::Key key = c == u'-' ? Qt::Key_Minus
                : c.isDigit()             ? Qt::Key(Qt::Key_0 + c.digitValue())
                                          : Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
            m_time += 2;
            test::keyDown(key, {}, m_time, false, QString(c));
            test::keyUp(key, {}, m_time);
        }
        if (withReturn) {
            m_time += 2;
            test::keyDown(Qt::Key_Return, {}, m_time);
            test::keyUp(Qt::Key_Return, {}, m_time);
        }
        // Without its Return the burst waits for the rest of its code a few seconds.
        ASSERT_TRUE(test::pumpUntil([] { return !ScanDetector::instance().isHoldingKeys(); }, 10000));
    }
    // The serial number rows the prompt shows.
    qsizetype serialRows() const
    {
        const QList<QWidget*> rows = window.findChildren<QWidget*>(QStringLiteral("serialRow"));
        // Hidden rows are left out, so a row that was removed or not yet shown isn't taken for a
        // scanned number.
        return std::count_if(rows.begin(), rows.end(), [](const QWidget* r) { return r->isVisible(); });
    }
    test::ScopedScanDetector detector;
    quint64 m_time = 500000;
};

TEST_P(ReceivingScanCases, AScanIsOneSerialNumberWholeAndNeverAQuantity)
{
    QStringList refused;
    // Collects the scans that found no taker. It is set before the dialog opens, so nothing
    // refused on the way is missed.
    ScanDetector::instance().setRefusedScanHandler([&refused](const QStringList& codes) { refused << codes; });
    open(ReceivementModeENUM::receive);
    if (GetParam().at == ReceivingScanAt::quantityCell) {
        auto* edit = body()
                         ->rowWidget(QStringLiteral("rcv-line-helmet"))
                         ->findChild<QLineEdit*>(QStringLiteral("receivementQuantityEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::OtherFocusReason);
        // A scan is judged by where the focus is, so the burst waits until the cell really has it.
        ASSERT_TRUE(test::pumpUntil([&] { return edit->hasFocus(); }));
        // The text before the scan is kept for comparison, because a stray digit might replace the
        // content as well as add to it.
        const QString before = edit->text();
        const QString code = QLatin1String(GetParam().code);
        ASSERT_NO_FATAL_FAILURE(scan(code, -1, nullptr, GetParam().withReturn));
        // The refusal is awaited first. Checking the cell before the detector has decided would
        // pass even if the digits were still to come.
        ASSERT_TRUE(test::pumpUntil([&] { return !refused.isEmpty(); })) << "quantity " << edit->text().toStdString();
        EXPECT_EQ(edit->text(), before) << "no digit of the scan in the quantity";
        EXPECT_EQ(line("rcv-line-helmet").input.quantity, 0);
        // One entry with the full code: the scan was refused as a whole, not in pieces.
        EXPECT_EQ(refused, QStringList{code});
        // Typed by hand, the quantity still goes in.
        typeQuantity("rcv-line-helmet", QStringLiteral("2"));
        ASSERT_TRUE(test::pumpUntil([&] { return line("rcv-line-helmet").input.quantity == 200; }));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // The dialog still completes after a refused scan, so the scan has left nothing behind
        // that blocks it.
        ASSERT_TRUE(test::pumpUntil([&] { return outcome->has_value(); }, 10000)) << bannerText().toStdString();
        ASSERT_EQ(receivements().size(), 1);
        // The helmet line alone gives one item.
        EXPECT_EQ(receivements()[0].at("items").size(), 1u);
        EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReceived"), 200);
        // The quantity cell cases end here; the rest is for the serial number prompt.
        return;
    }
    typeQuantity("rcv-line-bike", QStringLiteral("2"));
    QLineEdit* serial = nullptr;
    // The search also sets serial as it goes, so after the wait it points to the prompt's input. A
    // focus widget that isn't a line edit gives null and the wait goes on.
    ASSERT_TRUE(test::pumpUntil([&] {
        serial = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return serial && !body()->isAncestorOf(serial);
    }));
    ASSERT_TRUE(test::pumpUntil([&] { return serial->isVisible() && serial->hasFocus(); }));
    QWidget* elsewhere = nullptr;
    if (GetParam().at == ReceivingScanAt::serialFieldFocusMovedMidBurst) {
        // Another control of the serial number prompt (its last) takes the focus in the middle of each scan.
        DialogLayer* prompt = DialogHost::of(serial)->layerHolding(serial);
        ASSERT_NE(prompt, nullptr);
        // There is no break, so the last control that fits is kept. It has to be visible, enabled
        // and able to take focus, or setFocus would not move the focus at all.
        for (QWidget* w : prompt->findChildren<QWidget*>())
            if (w != serial && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
                elsewhere = w;
        ASSERT_NE(elsewhere, nullptr);
    }
    // In the plain case elsewhere is null and the focus stays put; otherwise it moves after TM5-,
    // and the remaining 7201 must still reach the same serial number.
    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("TM5-7201"), 4, elsewhere));
    // The focus is put back by hand, as the next scan has to start in the serial number field.
    if (elsewhere)
        serial->setFocus(Qt::OtherFocusReason);
    // Exactly one row: a split burst would give two or a shortened number, and a lost one none.
    ASSERT_TRUE(test::pumpUntil([&] { return serialRows() == 1 && serial->hasFocus(); })) << serialRows();
    // This time the break comes one key later, after TM5-7, so the outcome doesn't hang on a
    // single position.
    ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("TM5-7202"), 5, elsewhere));
    if (elsewhere)
        serial->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::pumpUntil([&] { return serialRows() == 2 && serial->hasFocus(); })) << serialRows();
    test::screenshot(&window, QStringLiteral("receivement_e2e_scanned_serials_%1").arg(GetParam().name));
    // Sent when both rows are there; it closes the prompt, and the same keys below complete the
    // receiving dialog.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return line("rcv-line-bike").input.serialnumbers.size() == 2; }, 8000))
        << line("rcv-line-bike").input.serialnumbers.join(u',').toStdString();
    // Compares the full numbers in the order of scanning, which a count of rows would not show.
    EXPECT_EQ(line("rcv-line-bike").input.serialnumbers,
              (QStringList{QStringLiteral("TM5-7201"), QStringLiteral("TM5-7202")}));
    // A serial number prompt takes scans, so not one of them may have been turned away.
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u' ').toStdString();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome->has_value(); }, 10000)) << bannerText().toStdString();
    EXPECT_TRUE(
        h.standin().store().table(QStringLiteral("serialUnits")).contains("warehouse-demo-1|product-bike-1|TM5-7201"));
    EXPECT_TRUE(
        h.standin().store().table(QStringLiteral("serialUnits")).contains("warehouse-demo-1|product-bike-1|TM5-7202"));
    EXPECT_EQ(poLine("rcv-line-bike").at("quantityReceived"), 200);
}

// Fields left out take the defaults of the struct: quantityCell scans 7090020000664 with a Return.
// The function at the end names each test after its case instead of a running number.
INSTANTIATE_TEST_SUITE_P(
    Scans, ReceivingScanCases,
    ::testing::Values(ReceivingScanCase{"serialField", ReceivingScanAt::serialField},
                      ReceivingScanCase{"focusMovedMidBurst", ReceivingScanAt::serialFieldFocusMovedMidBurst},
                      ReceivingScanCase{"quantityCell", ReceivingScanAt::quantityCell},
                      // A short serial number, the scanner's Return after it.
                      ReceivingScanCase{"quantityCellShortSerial", ReceivingScanAt::quantityCell, "TM5-7201"},
                      ReceivingScanCase{"quantityCellFourDigits", ReceivingScanAt::quantityCell, "7201"},
                      // A barcode from a scanner that sends no Return.
                      ReceivingScanCase{"quantityCellNoReturn", ReceivingScanAt::quantityCell, "7090020000664", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The one customer line waiting for a helmet is picked when the helmet line is selected; with an
// arrival date the confirmation is written, the customer line confirmed, and the notify dialog
// is offered.
TEST_F(ReceivingDialogEndToEnd, AConfirmationWithADatePicksTheSingleReservationAndOffersTheSms)
{
    // A customer order with one helmet line, quantity 100 and so one piece, written straight to
    // the store. Its reservation is of the purchase order kind, which the confirmation is expected
    // to change.
    api::OrderResponseSchema o;
    o.orderUid = QStringLiteral("order-dialog-1");
    o.orderNumber = QStringLiteral("1009601");
    o.storeUid = QStringLiteral("store-demo-1");
    o.type = api::OrderTypeENUM::order;
    o.createdAt = api::DateTime::utc(2026, 12, 1, 10, 0);
    o.lastModifiedAt = o.createdAt;
    api::OrderItemResponseSchema item;
    item.orderItemUid = QStringLiteral("order-dialog-1-1");
    item.productUid = QStringLiteral("product-demo-1");
    item.name = QStringLiteral("Sykkelhjelm Pro");
    item.productType = api::ProductTypeENUM::stock;
    item.quantityOrdered = 100;
    item.quantityReserved = 100;
    item.reservationType = api::SalesReservationTypeENUM::purchaseorder;
    o.items = {item};
    h.standin().store().table(standin::order_figures::kOrders).put(o.orderUid, o.toJson());
    // Ties the customer line to the helmet line of the purchase order through the API. The order
    // has to be in the store by then, and the dialog must open afterwards to find the reservation.
    runTask(OrderRepository(h.api().coreApi)
                .updateSalesOrderReservations({QStringLiteral("rcv-line-helmet"),
                                               OrderItemsReservationUpdateReservationTypeENUM::purchaseorder,
                                               {{o.orderUid, item.orderItemUid}}},
                                              QStringLiteral("tenant-demo")));

    open(ReceivementModeENUM::confirm);
    // The widget is looked up by a function, which gives null as long as the row isn't there.
    // Inside it, line is the row's widget and hides the fixture's method of that name.
    ASSERT_TRUE(test::focusOn([&]() -> QWidget* {
        QWidget* line = body()->rowWidget(QStringLiteral("rcv-line-helmet"));
        auto* row = line ? line->findChild<GlobalListItem*>() : nullptr;
        return row ? row->rowButton() : nullptr;
    }));
    test::tap(Qt::Key_Space);
    // The test selects the line and no more, so the one reservation was picked by the dialog.
    ASSERT_TRUE(test::pumpUntil([&] { return line("rcv-line-helmet").input.selectedReservations.size() == 1; }));
    auto* eta = window.findChild<GlobalDateFieldWidget*>(QStringLiteral("receivementEta"));
    ASSERT_NE(eta, nullptr);
    // Typing starts in the day part of the date field, and the full date is typed on from there
    // without moving the focus.
    eta->dayPart()->editor()->setFocus();
    test::pumpEvents(0);
    // Counted from the app's clock, so the arrival lies two weeks ahead whenever the test runs.
    const QDate arrival = appClock().now().toLocalTime().date().addDays(14);
    // Day, month and year without separators: 5 March 2027 is typed as 05032027.
    test::typeText(arrival.toString(QStringLiteral("ddMMyyyy")));
    // Ctrl+Enter must wait for this, or the confirmation could go out without its arrival date.
    ASSERT_TRUE(test::pumpUntil([&] { return body()->cubit()->state().expectedArrival.value.has_value(); }));
    test::screenshot(&window, "receivement_e2e_confirm");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome->has_value(); }, 10000)) << bannerText().toStdString();
    ASSERT_TRUE(outcome->value().has_value());
    ASSERT_TRUE(outcome->value()->receivement.has_value());
    // Equal lists mean one call, made for the receivement that the dialog returned.
    EXPECT_EQ(*notified, QStringList{outcome->value()->receivement->receivementUid});

    ASSERT_EQ(receivements().size(), 1);
    EXPECT_EQ(receivements()[0].at("status"), "CONFIRMED");
    ASSERT_EQ(receivements()[0].at("items").size(), 1u);
    // The picked reservation was written with the item and not just shown in the dialog.
    EXPECT_EQ(receivements()[0].at("items")[0].at("reservations").size(), 1u);
    // Read from the stored customer order: its line has moved from purchaseorder to
    // purchaseorderConfirmed.
    EXPECT_EQ(h.standin()
                  .store()
                  .table(standin::order_figures::kOrders)
                  .get<api::OrderResponseSchema>(o.orderUid)
                  ->items.front()
                  .reservationType,
              api::SalesReservationTypeENUM::purchaseorderConfirmed);
    // A confirmation announces goods but receives none, so the received quantity stays at 0.
    EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReceived"), 0);
}

} // namespace receiving_dialog_e2e
