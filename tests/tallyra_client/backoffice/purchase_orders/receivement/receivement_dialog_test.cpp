#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_reservation_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/tab_chain.h"
#include "support/whole_amounts.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/notes.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"
#include <QLabel>

using namespace tallyra;
using namespace tallyra::test;

namespace receivement_dialog_test {

const QString kStore = QStringLiteral("/tenants/tenant-1/stores/store-1");
const QString kOrder = kStore + QStringLiteral("/purchase-orders/po-r1");
const QString kReceivements = kStore + QStringLiteral("/receivements");
const QString kAccess = kStore + QStringLiteral("/warehouses/access");

QByteArray dialogBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
api::Json dialogOrder() { return loadWireFixture("receiving", "order.json"); }
api::Json dialogConfirmation() { return loadWireFixture("receiving", "confirmed_receivement.json"); }

// Answers serial number questions from a queue (none left: cancelled) and keeps what was asked.
class DialogSerialAnswers {
public:
    DialogSerialAnswers()
    {
        AppRoot::self().replace<SerialnumberInputService>(&service);
        service.registerHandler(&handler);
        QObject::connect(&service, &SerialnumberInputService::inputRequested, &handler,
                         [this](const SerialnumberRequest& r) {
                             asked << r.item;
                             const QStringList answer = answers.isEmpty() ? QStringList{} : answers.takeFirst();
                             service.provideResult(r.id, {r.item.copyWith(answer)});
                         });
    }
    ~DialogSerialAnswers()
    {
        service.unregisterHandler(&handler);
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
    }
    QList<QStringList> answers;
    QList<SerialnumberItem> asked;
    SerialnumberInputService service;
    QObject handler;
};

using DialogOutcome = std::optional<std::optional<PurchaseOrderReceivementDialogResult>>;

class ReceivementDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-oslo");
        runTask(context.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        client->answer = RecordingClient::respond(200, dialogBody(dialogConfirmation()));
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    // Opens the dialog over the scripted loading; waits for the rows.
    void open(ReceivementModeENUM mode, std::optional<QString> receivementUid = std::nullopt,
              api::Json order = dialogOrder(), api::Json receivement = dialogConfirmation())
    {
        client->script("GET", kOrder, 200, dialogBody(order));
        if (receivementUid)
            client->script("GET", kReceivements + u'/' + *receivementUid, 200, dialogBody(receivement));
        client->script("GET", kAccess, 200, fixtureAnswer("receiving", "warehouse_access.json"));
        auto api = coreApiOver(client);
        auto asked = notified;
        PurchaseOrderReceivementDialogArgs args{
            .repositories = {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api),
                             OrderRepository(api)},
            .notifyRepositories = {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
            .receivementUid = receivementUid,
            .mode = mode,
            .purchaseOrder = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(order)),
            .notifyCustomers = [asked](QWidget*, PurchaseOrder, Receivement r) -> QCoro::Task<void> {
                asked->append(r.receivementUid);
                co_return;
            }};
        spawn([](QWidget* at, PurchaseOrderReceivementDialogArgs a,
                 std::shared_ptr<DialogOutcome> out) -> QCoro::Task<void> {
            auto opening = PurchaseOrderReceivementDialog::open(at, std::move(a));
            *out = co_await std::move(opening);
        }(&window, std::move(args), outcome));
        ASSERT_TRUE(pumpUntil([&] { return body() && !rows().isEmpty(); })) << "the rows show";
        pumpEvents(30);
    }

    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    PurchaseOrderReceivementTableBody* body() const
    {
        return find<PurchaseOrderReceivementTableBody>(QStringLiteral("receivementBody"));
    }
    QStringList rows() const { return body() ? body()->rowUids() : QStringList{}; }
    QWidget* row(const char* uid) const { return body() ? body()->rowWidget(QLatin1String(uid)) : nullptr; }
    // The rows as they stand on screen, top to bottom.
    QStringList rowsOnScreen() const
    {
        QList<std::pair<int, QString>> ys;
        for (const QString& uid : rows())
            ys.append({body()->rowWidget(uid)->mapTo(body(), QPoint(0, 0)).y(), uid});
        std::sort(ys.begin(), ys.end());
        QStringList out;
        for (const auto& [y, uid] : ys)
            out << uid;
        return out;
    }
    QLineEdit* quantityEdit(const char* uid) const
    {
        QWidget* r = row(uid);
        return r ? r->findChild<QLineEdit*>(QStringLiteral("receivementQuantityEdit")) : nullptr;
    }
    QWidget* rowButton(const char* uid) const
    {
        QWidget* r = row(uid);
        auto* item = r ? r->findChild<GlobalListItem*>() : nullptr;
        return item ? item->rowButton() : nullptr;
    }
    // The row that holds the keyboard focus, empty for none.
    QString focusedRow() const
    {
        QWidget* now = QApplication::focusWidget();
        for (const QString& uid : rows())
            if (QWidget* r = body()->rowWidget(uid); r && now && r->isAncestorOf(now))
                return uid;
        return {};
    }
    PurchaseOrderReceivementActionItem line(const char* uid) const
    {
        return body()->cubit()->state().getItem(QLatin1String(uid)).value_or(PurchaseOrderReceivementActionItem{});
    }
    void focusQuantity(const char* uid)
    {
        QLineEdit* edit = quantityEdit(uid);
        ASSERT_NE(edit, nullptr) << uid;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        pumpEvents(20);
    }
    QString submitLabel() const
    {
        auto* b = find<GlobalButton>(QStringLiteral("receivementSubmit"));
        return b ? b->text() : QString();
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    int writes() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method != "GET";
        return n;
    }
    // The date field emptied part by part, then the date typed from its day part.
    void typeDate(const char* name, const QDate& date)
    {
        auto* field = find<GlobalDateFieldWidget>(QLatin1String(name));
        ASSERT_NE(field, nullptr);
        for (auto* part : {field->dayPart(), field->monthPart(), field->yearPart()}) {
            part->editor()->setFocus();
            tap(Qt::Key_A, Qt::ControlModifier);
            tap(Qt::Key_Backspace);
        }
        pumpEvents(10);
        field->dayPart()->editor()->setFocus();
        pumpEvents(0);
        typeText(date.toString(QStringLiteral("ddMMyyyy")));
        pumpEvents(30);
    }
    void shoot(const QString& name)
    {
        pumpEvents(300);
        screenshot(&window, name);
    }

    TestDeviceContext context;
    // Before the window: the dialogs' serial number handlers leave the service as the window goes.
    DialogSerialAnswers serials;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
    std::shared_ptr<QStringList> notified = std::make_shared<QStringList>();
};

api::Json orderWithoutSerials()
{
    api::Json order = dialogOrder();
    for (auto& i : order["items"])
        i["productSerialNoRequired"] = "NO";
    return order;
}

TEST_F(ReceivementDialogTest, ShowsSixColumnsSevenWithASerialLineInReceiveAndNoneInConfirm)
{
    struct Case {
        const char* name;
        ReceivementModeENUM mode;
        bool serialLine;
        int columns;
    };
    const Case cases[] = {{"receive without serial lines", ReceivementModeENUM::receive, false, 6},
                          {"receive with a serial line", ReceivementModeENUM::receive, true, 7},
                          {"confirm with a serial line", ReceivementModeENUM::confirm, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.mode, std::nullopt, c.serialLine ? dialogOrder() : orderWithoutSerials());
        EXPECT_EQ(body()->columnCount(), c.columns);
        EXPECT_EQ(body()->showsSerialColumn(), c.columns == 7);
        if (c.mode == ReceivementModeENUM::receive && c.serialLine) {
            shoot("receivement_receive");
        }
        DialogHost::of(&window)->closeAll();
        pumpEvents(30);
    }
}

// Package lines are listed with their components, sorted by name; Arrow Up, Arrow Down and Enter
// in a quantity never stop on the package line, which has no quantity field.
TEST_F(ReceivementDialogTest, ArrowsAndEnterSkipThePackageLine)
{
    open(ReceivementModeENUM::receive);
    // In the order's own order, the components right after their package line.
    EXPECT_EQ(rows(), (QStringList{"poi-helmet", "poi-phone", "poi-bundle", "poi-lock", "poi-bell", "poi-tube"}));
    EXPECT_EQ(quantityEdit("poi-bundle"), nullptr);
    EXPECT_EQ(rowButton("poi-bundle")->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(row("poi-bundle")->findChild<QWidget*>(QStringLiteral("receivementPackageChip")), nullptr);
    EXPECT_NE(row("poi-bell")->findChild<QWidget*>(QStringLiteral("receivementSubItem")), nullptr);
    // The package line's info control says why it cannot be received.
    auto* info = row("poi-bundle")->findChild<QWidget*>(QStringLiteral("receivementUnallowedInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(row("poi-helmet")->findChild<QWidget*>(QStringLiteral("receivementUnallowedInfo")), nullptr);
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    ASSERT_TRUE(
        pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("unallowedReceivementItemsDialog")); }));
    pumpEvents(100);
    screenshot(window.findChild<QWidget*>(QStringLiteral("unallowedReceivementItemsDialog")),
               QStringLiteral("receivement_unallowed_items"));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(
        pumpUntil([&] { return !window.findChild<QWidget*>(QStringLiteral("unallowedReceivementItemsDialog")); }));

    focusQuantity("poi-bell");
    tap(Qt::Key_Up);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-lock");
    tap(Qt::Key_Up);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-phone");
    tap(Qt::Key_Down);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-lock");
    tap(Qt::Key_Return);
    pumpEvents(30);
    EXPECT_EQ(focusedRow(), "poi-bell");
}

api::Json orderWithLine(const char* uid, const std::function<void(api::Json&)>& change, api::Json order = dialogOrder())
{
    for (auto& i : order["items"])
        if (i["purchaseOrderItemUid"] == uid)
            change(i);
    return order;
}

api::Json reservationJson(const char* order, const char* line, const char* number, qint64 quantity)
{
    return api::Json{{"orderUid", order},
                     {"orderItemUid", line},
                     {"orderNumber", number},
                     {"quantity", quantity},
                     {"reservationType", "PURCHASEORDER"}};
}

// The helmet line under as many uids, names and SKUs, without reservations, in their order.
api::Json longReceivementOrder(int lines)
{
    api::Json order = dialogOrder();
    api::Json helmet;
    for (const auto& i : order["items"])
        if (i["purchaseOrderItemUid"] == "poi-helmet")
            helmet = i;
    api::Json items = api::Json::array();
    for (int i = 0; i < lines; ++i) {
        api::Json line = helmet;
        line["purchaseOrderItemUid"] = "poi-" + std::to_string(i);
        line["productName"] = "Helmet " + std::to_string(i);
        line["productSku"] = "HLM-" + std::to_string(100 + i);
        line["sortOrder"] = i + 1;
        line["reservations"] = api::Json::array();
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    return order;
}

// A long order makes only the rows near the view. Tab and the arrows walk every line in order
// through the rows made as the view comes to them, each made once and in sight when focused, and
// Space ticks the last line in place.
TEST_F(ReceivementDialogTest, ALongOrderMakesOnlyTheRowsNearTheViewAndTheKeysReachEveryLine)
{
    constexpr int kLines = 60;
    open(ReceivementModeENUM::receive, std::nullopt, longReceivementOrder(kLines));
    ASSERT_EQ(rows().size(), kLines);
    EXPECT_LT(body()->rowsMade(), kLines / 2) << "only the rows near the view are made";
    EXPECT_EQ(row("poi-59"), nullptr);
    auto* area = body()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // The focused control of the row shows in the view.
    const auto inSight = [&](const QString& uid) {
        QWidget* r = body()->rowWidget(uid);
        QWidget* now = QApplication::focusWidget();
        if (!r || !now || !r->isAncestorOf(now))
            return false;
        return QRect(now->mapTo(area->viewport(), QPoint(0, 0)), now->size()).intersects(area->viewport()->rect());
    };
    const auto indexOf = [](const QString& uid) { return uid.isEmpty() ? -1 : uid.mid(4).toInt(); };

    // Tab from the first quantity on: the focus never leaves the rows nor goes back up.
    focusQuantity("poi-0");
    int at = 0;
    for (int press = 0; press < 8 * kLines && at < kLines - 1; ++press) {
        tap(Qt::Key_Tab);
        pumpEvents(5);
        const int now = indexOf(focusedRow());
        ASSERT_GE(now, at) << "Tab " << press << " went to "
                           << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                           : std::string("nothing"));
        ASSERT_LE(now, at + 1);
        ASSERT_TRUE(inSight(focusedRow())) << focusedRow().toStdString();
        at = now;
    }
    EXPECT_EQ(at, kLines - 1);
    EXPECT_EQ(body()->rowsMadeAgain(), 0) << "a row is made once";
    screenshot(&window, QStringLiteral("receivement_long_order_end"));

    // Back up by the arrows, one line a step.
    area->verticalScrollBar()->setValue(0);
    pumpEvents(30);
    focusQuantity("poi-0");
    for (int i = 1; i < kLines; ++i) {
        tap(Qt::Key_Down);
        pumpEvents(5);
        ASSERT_EQ(focusedRow(), QStringLiteral("poi-%1").arg(i));
        ASSERT_TRUE(inSight(focusedRow()));
    }
    // Another order: Tab follows the rows as they now stand.
    for (int toggles = 0; toggles < 3 && body()->rowUids().first() == QStringLiteral("poi-0"); ++toggles) {
        body()->cubit()->onSortToggled(PurchaseOrderReceivementSortColumnENUM::productSku);
        pumpEvents(20);
    }
    const QStringList standing = body()->rowUids();
    ASSERT_NE(standing.first(), QStringLiteral("poi-0"));
    area->verticalScrollBar()->setValue(0);
    pumpEvents(30);
    focusQuantity(qPrintable(standing.at(0)));
    for (int press = 0; press < 8 && focusedRow() == standing.at(0); ++press) {
        tap(Qt::Key_Tab);
        pumpEvents(5);
    }
    EXPECT_EQ(focusedRow(), standing.at(1)) << "Tab goes to the row under it";

    const int made = body()->rowsMade();
    rowButton("poi-59")->setFocus(Qt::OtherFocusReason);
    pumpEvents(10);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return line("poi-59").isSelected(); }));
    pumpEvents(30);
    EXPECT_EQ(body()->rowsMade(), made) << "the tick marks the row in place";
    screenshot(&window, QStringLiteral("receivement_long_order_ticked"));
}

// Tab down a long order: each row the focus lands in shows whole in the view, the last one too.
TEST_F(ReceivementDialogTest, TabShowsTheFocusedRowWholeInTheView)
{
    constexpr int kLines = 40;
    open(ReceivementModeENUM::receive, std::nullopt, longReceivementOrder(kLines));
    auto* area = body()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const auto whole = [&](const QString& uid) {
        QWidget* r = body()->rowWidget(uid);
        if (!r)
            return false;
        return area->viewport()->rect().contains(QRect(r->mapTo(area->viewport(), QPoint(0, 0)), r->size()));
    };
    focusQuantity("poi-0");
    QString at = focusedRow();
    QStringList cut;
    for (int press = 0; press < 8 * kLines && at != QStringLiteral("poi-%1").arg(kLines - 1); ++press) {
        tap(Qt::Key_Tab);
        pumpEvents(5);
        const QString now = focusedRow();
        if (now != at && !now.isEmpty() && !whole(now))
            cut << now;
        at = now;
    }
    EXPECT_EQ(at, QStringLiteral("poi-%1").arg(kLines - 1));
    EXPECT_EQ(cut, QStringList()) << "rows left partly under the view's edge";
    screenshot(&window, QStringLiteral("receivement_long_order_tab_last"));
}

// A tick changes its row in place, a sort moves the rows into the new order and hiding the
// received lines takes out only theirs: no row is made again but the one shown anew.
TEST_F(ReceivementDialogTest, TicksAndSortsKeepTheRowsAndMoveThemIntoTheNewOrder)
{
    open(ReceivementModeENUM::confirm, std::nullopt, orderWithoutSerials());
    const QStringList all = {"poi-helmet", "poi-phone", "poi-bundle", "poi-lock", "poi-bell", "poi-tube"};
    ASSERT_EQ(rows(), all);
    QHash<QString, QPointer<QWidget>> before;
    for (const QString& uid : all)
        before.insert(uid, body()->rowWidget(uid));
    const int made = body()->rowsMade();
    auto sameRows = [&](const QStringList& uids) {
        for (const QString& uid : uids)
            EXPECT_TRUE(before.value(uid) && body()->rowWidget(uid) == before.value(uid).data()) << uid.toStdString();
    };
    auto choice = [&] {
        return row("poi-helmet")->findChild<GlobalButton*>(QStringLiteral("receivementSelectOrderLines"));
    };
    ASSERT_NE(choice(), nullptr);
    EXPECT_FALSE(choice()->isEnabled());

    rowButton("poi-helmet")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return line("poi-helmet").isSelected(); }));
    ASSERT_TRUE(pumpUntil([&] { return quantityEdit("poi-helmet")->text() == "5"; }));
    pumpEvents(30);
    sameRows(all);
    EXPECT_EQ(body()->rowsMade(), made);
    EXPECT_TRUE(row("poi-helmet")->findChild<GlobalListItem*>()->options().selected.value_or(false));
    ASSERT_NE(choice(), nullptr);
    EXPECT_TRUE(choice()->isEnabled()) << "the choice opens once there is a quantity";
    EXPECT_EQ(focusedRow(), "poi-phone");

    struct Sort {
        const char* name;
        QStringList order;
    };
    // The package line stays directly above its components, in their place in the package.
    const Sort sorts[] = {
        {"by SKU", {"poi-bundle", "poi-lock", "poi-bell", "poi-helmet", "poi-phone", "poi-tube"}},
        {"by SKU, descending", {"poi-tube", "poi-phone", "poi-helmet", "poi-bundle", "poi-lock", "poi-bell"}}};
    for (const Sort& sort : sorts) {
        SCOPED_TRACE(sort.name);
        auto* header = find(QStringLiteral("receivementSortSku"));
        ASSERT_NE(header, nullptr);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(8, header->height() / 2));
        ASSERT_TRUE(pumpUntil([&] { return rows() == sort.order; })) << rows().join(u',').toStdString();
        pumpEvents(30);
        EXPECT_EQ(rowsOnScreen(), sort.order);
        sameRows(all);
        EXPECT_EQ(body()->rowsMade(), made);
        EXPECT_EQ(quantityEdit("poi-helmet")->text(), "5");
        EXPECT_EQ(focusedRow(), "poi-phone");
        if (sort.order.front() == "poi-bundle")
            shoot("receivement_sorted_by_sku");
    }

    auto* top = find<GlobalItemsActionDialogTopWidget>(QStringLiteral("receivementTop"));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->hideFinishedBox(), nullptr);
    QTest::mouseClick(top->hideFinishedBox()->row(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !rows().contains("poi-tube"); }));
    pumpEvents(30);
    EXPECT_EQ(body()->rowsMade(), made);
    EXPECT_EQ(rowsOnScreen(), (QStringList{"poi-phone", "poi-helmet", "poi-bundle", "poi-lock", "poi-bell"}));
    top = find<GlobalItemsActionDialogTopWidget>(QStringLiteral("receivementTop"));
    QTest::mouseClick(top->hideFinishedBox()->row(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return rows().contains("poi-tube"); }));
    pumpEvents(30);
    EXPECT_EQ(body()->rowsMade(), made + 1) << "only the received line is made again";
    EXPECT_EQ(rowsOnScreen(), sorts[1].order);
    sameRows({"poi-phone", "poi-helmet", "poi-bundle", "poi-lock", "poi-bell"});
}

// A note written in its dialog goes into the line; the row stays and the focus comes back to
// the row's note field.
TEST_F(ReceivementDialogTest, ANoteWrittenInItsDialogKeepsTheRowAndItsFocus)
{
    open(ReceivementModeENUM::receive, std::nullopt, orderWithoutSerials());
    QPointer<QWidget> helmet = row("poi-helmet");
    const int made = body()->rowsMade();
    auto noteField = [&] { return row("poi-helmet")->findChild<GlobalListItemTextDialogFieldWidget*>(); };
    ASSERT_NE(noteField(), nullptr);
    noteField()->field()->editor()->setFocus(Qt::OtherFocusReason);
    pumpEvents(10);
    tap(Qt::Key_Return);
    pumpEvents(50);
    typeText(QStringLiteral("Dented box"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return line("poi-helmet").input.note == "Dented box"; }));
    pumpEvents(50);
    EXPECT_EQ(row("poi-helmet"), helmet.data());
    EXPECT_EQ(body()->rowsMade(), made);
    ASSERT_NE(noteField(), nullptr);
    EXPECT_EQ(noteField()->shownText(), "Dented box");
    QWidget* now = QApplication::focusWidget();
    EXPECT_TRUE(now && noteField()->isAncestorOf(now)) << "the focus is back in the note field";
}

// The rows fill the width of their column and stand 4 apart, at the first width and after the
// window is made narrower.
TEST_F(ReceivementDialogTest, TheRowsFillTheColumnAndStandApartAtEveryWidth)
{
    open(ReceivementModeENUM::receive);
    for (const int width : {1280, 980}) {
        SCOPED_TRACE(width);
        window.resize(width, 720);
        pumpEvents(100);
        QWidget* column = body()->rowWidget("poi-helmet")->parentWidget();
        ASSERT_NE(column, nullptr);
        int bottom = -1;
        for (const QString& uid : rowsOnScreen()) {
            QWidget* r = body()->rowWidget(uid);
            EXPECT_EQ(r->width(), column->width()) << uid.toStdString();
            EXPECT_GE(r->height(), 72) << uid.toStdString();
            if (bottom >= 0) {
                EXPECT_EQ(r->y(), bottom + 4) << uid.toStdString();
            }
            bottom = r->geometry().bottom() + 1;
        }
        EXPECT_GE(column->height(), bottom) << "the column is as high as its rows";
        if (width < 1280)
            shoot("receivement_receive_narrow");
    }
}

// The received of ordered at the bounds (13 and 12 digits) stand whole, each quantity on a line of
// its own, at 1280 and 1600 wide in both themes; an ordinary order keeps the column's 70 pixels.
TEST_F(ReceivementDialogTest, TheLargestReceivedAndOrderedQuantitiesAreShownWhole)
{
    const auto receivedColumnWidth = [&] {
        QWidget* label = find(QStringLiteral("receivementReceivedOf"));
        return label && label->parentWidget() ? label->parentWidget()->width() : -1;
    };
    open(ReceivementModeENUM::receive, std::nullopt, orderWithoutSerials());
    EXPECT_EQ(receivedColumnWidth(), 70) << "an ordinary order's column is as before";
    DialogHost::of(&window)->closeAll();
    pumpEvents(30);

    const QString of = QLatin1Char(' ') + AppLocalizations::current().outOf().toLower() + QLatin1Char(' ');
    const struct {
        const char* uid;
        qint64 received;
        qint64 ordered;
        QString shown;
    } lines[] = {
        {"poi-helmet", 999'999'999'999'800, 999'999'999'999'900, "9 999 999 999 998" + of + "9 999 999 999 999"},
        {"poi-phone", 0, 99'999'999'999'900, "0" + of + "999 999 999 999"},
        {"poi-bell", 12'345'600, 99'999'999'999'900, "123 456" + of + "999 999 999 999"},
    };
    api::Json order = orderWithoutSerials();
    for (auto& item : order["items"])
        for (const auto& l : lines)
            if (item["purchaseOrderItemUid"] == l.uid) {
                item["quantityReceived"] = l.received;
                item["quantityOrdered"] = l.ordered;
            }
    for (const RetailThemeSetting look : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        const ScopedTheme theme(look);
        for (const int width : {1280, 1600}) {
            const QString name = QStringLiteral("receivement_largest_quantities_%1_%2").arg(int(look)).arg(width);
            SCOPED_TRACE(name.toStdString());
            window.resize(width, 720);
            ASSERT_NO_FATAL_FAILURE(open(ReceivementModeENUM::receive, std::nullopt, order));
            pumpEvents(100);
            for (const auto& l : lines)
                expectWrappedWholeAtFullSize(&window, name, l.shown);
            shoot(name);
            DialogHost::of(&window)->closeAll();
            pumpEvents(30);
        }
    }
}

// The submit button's label, the delete button and the hide box, by mode and receivement.
TEST_F(ReceivementDialogTest, TheSubmitLabelTheDeleteButtonAndTheHideBoxFollowModeAndReceivement)
{
    struct Case {
        const char* name;
        ReceivementModeENUM mode;
        bool existing;
        const char* label;
        bool deleteShown;
    };
    const Case cases[] = {{"receive", ReceivementModeENUM::receive, false, "Receive", false},
                          {"a new confirmation", ReceivementModeENUM::confirm, false, "Create", false},
                          {"an existing confirmation", ReceivementModeENUM::confirm, true, "Update", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.mode, c.existing ? std::optional<QString>(QStringLiteral("rc-conf")) : std::nullopt,
             orderWithoutSerials());
        if (!c.existing) {
            rowButton("poi-helmet")->setFocus(Qt::OtherFocusReason);
            tap(Qt::Key_Space);
            ASSERT_TRUE(pumpUntil([&] { return !submitLabel().isEmpty(); }));
        }
        EXPECT_EQ(submitLabel(), c.label);
        EXPECT_EQ(find(QStringLiteral("receivementDelete")) != nullptr, c.deleteShown);
        auto* top = find<GlobalItemsActionDialogTopWidget>(QStringLiteral("receivementTop"));
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->hideFinishedBox(), nullptr);
        EXPECT_TRUE(top->hideFinishedBox()->isVisibleTo(&window));
        if (c.mode == ReceivementModeENUM::confirm && c.existing)
            shoot("receivement_confirm_existing");
        DialogHost::of(&window)->closeAll();
        pumpEvents(30);
    }
    // Nothing received yet: no hide box.
    open(ReceivementModeENUM::receive, std::nullopt,
         orderWithLine("poi-tube", [](api::Json& i) { i["quantityReceived"] = 0; }));
    auto* top = find<GlobalItemsActionDialogTopWidget>(QStringLiteral("receivementTop"));
    EXPECT_TRUE(!top->hideFinishedBox() || !top->hideFinishedBox()->isVisibleTo(&window));
}

TEST_F(ReceivementDialogTest, TheHideBoxCountsTheReceivedLinesInTheSingularForOne)
{
    const QString one = AppLocalizations::current().hideReceivedItemsCount(1);
    const QString two = AppLocalizations::current().hideReceivedItemsCount(2);
    EXPECT_EQ(one, "Hide 1 received item");
    EXPECT_EQ(two, "Hide 2 received items");
}

TEST_F(ReceivementDialogTest, SelectingAllInFullMovesTheFocusToTheWarehouse)
{
    open(ReceivementModeENUM::receive, std::nullopt, orderWithoutSerials());
    focusQuantity("poi-helmet");
    tap(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* w = find(QStringLiteral("receivementWarehouse"));
        QWidget* now = QApplication::focusWidget();
        return w && now && (w == now || w->isAncestorOf(now));
    })) << "the warehouse takes the focus";
    EXPECT_EQ(line("poi-helmet").input.quantity, 500);
    EXPECT_EQ(line("poi-lock").input.quantity, 100);
    pumpEvents(30);
    // Every row ticked at once keeps its place: the package line above its components.
    EXPECT_EQ(rowsOnScreen(),
              (QStringList{"poi-helmet", "poi-phone", "poi-bundle", "poi-lock", "poi-bell", "poi-tube"}));
    shoot("receivement_receive_all_selected");
}

// A serial line of 12 waits for a pause after "1" but not after "12"; a line of 5 never waits;
// "0" is applied at once and asks nothing.
TEST_F(ReceivementDialogTest, TheQuantityWaitsForAPauseOnlyWhileItMayStillGrow)
{
    struct Case {
        const char* name;
        const char* line;
        const char* typed;
        QList<qint64> askedAtOnce;
        QList<qint64> askedAfterPause;
    };
    const Case cases[] = {{"1 of 12", "poi-phone", "1", {}, {100}},
                          {"12 of 12", "poi-phone", "12", {1200}, {1200}},
                          {"3 of 5", "poi-helmet", "3", {300}, {300}},
                          {"0 of 12", "poi-phone", "0", {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        api::Json order = orderWithLine("poi-phone", [](api::Json& i) { i["quantityOrdered"] = 1200; });
        order = orderWithLine(
            "poi-helmet", [](api::Json& i) { i["productSerialNoRequired"] = "ON_RECEIVE"; }, order);
        open(ReceivementModeENUM::receive, std::nullopt, order);
        serials.asked.clear();
        focusQuantity(c.line);
        typeText(QLatin1String(c.typed));
        pumpEvents(20);
        auto quantities = [&] {
            QList<qint64> out;
            for (const auto& a : serials.asked)
                out << a.expectedQuantity.value_or(-1);
            return out;
        };
        EXPECT_EQ(quantities(), c.askedAtOnce);
        clock->advance(QuantityInputCell::kDebounceMs - 1);
        pumpEvents(10);
        EXPECT_EQ(quantities(), c.askedAtOnce);
        clock->advance(1);
        pumpEvents(20);
        EXPECT_EQ(quantities(), c.askedAfterPause);
        EXPECT_FALSE(line(c.line).isSelected()) << "a cancelled question leaves the line";
        DialogHost::of(&window)->closeAll();
        pumpEvents(30);
    }
}

TEST_F(ReceivementDialogTest, TheReservationLabelNamesTwoOrdersAndCountsTheRest)
{
    struct Case {
        QStringList numbers;
        const char* label;
    };
    const Case cases[] = {{{}, ""},
                          {{"S-3002"}, "S-3002"},
                          {{"S-3002", "S-3001", "S-3002"}, "S-3001, S-3002"},
                          {{"S-3003", "S-3001", "S-3002"}, "S-3001, S-3002 +1"},
                          {{"20", "100", "3", "4"}, "100, 20 +2"}};
    for (const Case& c : cases) {
        QList<OrderItemReservation> selected;
        int n = 0;
        for (const QString& number : c.numbers)
            selected << OrderItemReservation{QStringLiteral("o-") + number, QStringLiteral("l-%1").arg(n++), number,
                                             100, SalesReservationTypeENUM::purchaseorder};
        EXPECT_EQ(PurchaseOrderReceivementTableBody::reservationLabel(selected), c.label)
            << c.numbers.join(u',').toStdString();
    }
}

// In mode confirm, selecting a line that exactly one customer line waits for, with enough
// quantity, confirms it at once; two usable lines or one larger than the quantity do not.
TEST_F(ReceivementDialogTest, SelectingALineWithOneFittingReservationChoosesItAutomatically)
{
    struct Case {
        const char* name;
        api::Json reservations;
        QStringList chosen;
    };
    const Case cases[] = {
        {"one that fits", api::Json::array({reservationJson("order-g", "oli-g", "S-3021", 100)}), {"oli-g"}},
        {"two",
         api::Json::array(
             {reservationJson("order-g", "oli-g", "S-3021", 100), reservationJson("order-h", "oli-h", "S-3022", 100)}),
         {}},
        {"one too large", api::Json::array({reservationJson("order-g", "oli-g", "S-3021", 200)}), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(ReceivementModeENUM::confirm, std::nullopt,
             orderWithLine("poi-bell", [&](api::Json& i) { i["reservations"] = c.reservations; }));
        EXPECT_NE(row("poi-bell")->findChild<QWidget*>(QStringLiteral("receivementSelectOrderLines")), nullptr);
        rowButton("poi-bell")->setFocus(Qt::OtherFocusReason);
        tap(Qt::Key_Space);
        ASSERT_TRUE(pumpUntil([&] { return line("poi-bell").isSelected(); }));
        pumpEvents(50);
        QStringList chosen;
        for (const auto& r : line("poi-bell").input.selectedReservations)
            chosen << r.orderItemUid;
        EXPECT_EQ(chosen, c.chosen);
        if (!c.chosen.isEmpty()) {
            EXPECT_NE(row("poi-bell")->findChild<QWidget*>(QStringLiteral("receivementReservations")), nullptr);
        }
        DialogHost::of(&window)->closeAll();
        pumpEvents(30);
    }
}

// Lowering the helmet of the edited confirmation (3 pieces, 2 reserved) to 1 opens the choice:
// dismissed, the quantity goes back; with a line taken off, the lower quantity is kept.
TEST_F(ReceivementDialogTest, LoweringBelowTheReservedOpensTheChoiceAndADismissRestores)
{
    api::Json confirmation = dialogConfirmation();
    confirmation["items"][2]["reservations"][0]["reservationType"] = "PURCHASEORDER_CONFIRMED";
    open(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"), dialogOrder(), confirmation);
    ASSERT_EQ(line("poi-helmet").input.quantity, 300);
    ASSERT_EQ(line("poi-helmet").input.selectedReservations.size(), 2);
    focusQuantity("poi-helmet");
    typeText(QStringLiteral("1"));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementReservationDialog")) != nullptr; }));
    pumpEvents(100);
    shoot("receivement_reservation_choice");
    auto* submit = find<GlobalButton>(QStringLiteral("receivementReservationSubmit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_FALSE(submit->isEnabled()) << "two pieces chosen for one";
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementReservationDialog")) == nullptr; }));
    pumpEvents(50);
    EXPECT_EQ(line("poi-helmet").input.quantity, 300);
    ASSERT_TRUE(pumpUntil([&] { return quantityEdit("poi-helmet")->text() == "3"; }));

    focusQuantity("poi-helmet");
    typeText(QStringLiteral("1"));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementReservationDialog")) != nullptr; }));
    pumpEvents(100);
    // The first tile has the focus: S-3001's line, chosen; Enter takes it off.
    tap(Qt::Key_Return);
    pumpEvents(30);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementReservationDialog")) == nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return line("poi-helmet").input.quantity == 100; }));
    QStringList chosen;
    for (const auto& r : line("poi-helmet").input.selectedReservations)
        chosen << r.orderItemUid;
    EXPECT_EQ(chosen, QStringList{"oli-c"});
    EXPECT_EQ(writes(), 0) << "nothing is written before submitting";
}

TEST_F(ReceivementDialogTest, ClosingAsksWhileLinesAreSelected)
{
    open(ReceivementModeENUM::receive, std::nullopt, orderWithoutSerials());
    rowButton("poi-helmet")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return line("poi-helmet").isSelected(); }));
    rowButton("poi-helmet")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogBody")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("confirmDialogBody"))->text(), "Close receivement?");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogContent")) == nullptr; }));
    pumpEvents(50);
    EXPECT_FALSE(outcome->has_value()) << "kept open";
    EXPECT_NE(body(), nullptr);

    rowButton("poi-helmet")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return !line("poi-helmet").isSelected(); }));
    rowButton("poi-helmet")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return outcome->has_value(); }));
    EXPECT_FALSE(outcome->value().has_value()) << "closed without a result";
}

// A new confirmation's dates start today; the edited one's earlier arrival date is kept. Without
// any date, submitting says so and sends nothing.
TEST_F(ReceivementDialogTest, DatesStartTodayAnEarlierOneIsKeptAndOneIsRequired)
{
    open(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"));
    auto* eta = find<GlobalDateFieldWidget>(QStringLiteral("receivementEta"));
    ASSERT_NE(eta, nullptr);
    EXPECT_EQ(eta->valueText(), "09.06.2025");
    EXPECT_EQ(eta->validationError(), std::nullopt) << "the date in the past stays valid";
    DialogHost::of(&window)->closeAll();
    pumpEvents(30);

    open(ReceivementModeENUM::confirm, std::nullopt, orderWithoutSerials());
    rowButton("poi-lock")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementEta")) != nullptr; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "At least one date is required"; }));
    EXPECT_EQ(writes(), 0);
    const QDate yesterday = appClock().now().toLocalTime().date().addDays(-1);
    typeDate("receivementEta", yesterday);
    eta = find<GlobalDateFieldWidget>(QStringLiteral("receivementEta"));
    EXPECT_EQ(eta->valueText(), yesterday.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_NE(eta->validationError(), std::nullopt) << "yesterday is refused";
}

// The date fields show and take the store's day: the computer runs on UTC, the saved arrival
// (23:59:59 on 9 June in Oslo) is already 10 June in Tokyo, and a day typed in Bogota ends at
// 23:59:59 there.
TEST_F(ReceivementDialogTest, TheDateFieldsShowAndTakeTheStoresDay)
{
    const test::ScopedProcessTimeZone machine("UTC0");
    {
        const ScopedLocalTimeZone tokyo(QTimeZone("Asia/Tokyo"));
        open(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"));
        auto* eta = find<GlobalDateFieldWidget>(QStringLiteral("receivementEta"));
        ASSERT_NE(eta, nullptr);
        EXPECT_EQ(eta->valueText(), "10.06.2025");
        DialogHost::of(&window)->closeAll();
        pumpEvents(30);
    }
    const QTimeZone bogotaZone("America/Bogota");
    const ScopedLocalTimeZone bogota(bogotaZone);
    open(ReceivementModeENUM::confirm, std::nullopt, orderWithoutSerials());
    rowButton("poi-lock")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementEta")) != nullptr; }));
    const QDate later = localNow().date().addDays(3);
    typeDate("receivementEta", later);
    ASSERT_TRUE(pumpUntil([&] { return body()->cubit()->state().expectedArrival.value.has_value(); }));
    EXPECT_EQ(*body()->cubit()->state().expectedArrival.value,
              api::DateTime::fromQDateTime(QDateTime(later, QTime(23, 59, 59), bogotaZone)))
        << body()->cubit()->state().expectedArrival.value->toIsoString();
}

// The notification rule after a write, with the receivement just written.
TEST(ReceivementNotificationRule, OffersTheSmsOnlyForAConfirmationWithANewDateOrANewOrder)
{
    const api::DateTime june9 = api::DateTime::utc(2025, 6, 9, 21, 59, 59);
    const api::DateTime june12 = api::DateTime::utc(2025, 6, 12, 21, 59, 59);
    const OrderItemReservation a{QStringLiteral("order-a"), QStringLiteral("oli-a"), QStringLiteral("S-3001"), 100,
                                 SalesReservationTypeENUM::purchaseOrderConfirmed};
    const OrderItemReservation b{QStringLiteral("order-b"), QStringLiteral("oli-b"), QStringLiteral("S-3002"), 100,
                                 SalesReservationTypeENUM::purchaseOrderConfirmed};
    struct Case {
        const char* name;
        bool sms;
        ReceivementModeENUM mode;
        bool interStore;
        std::optional<api::DateTime> arrival;
        // The edited receivement's arrival; none: a new confirmation.
        std::optional<std::optional<api::DateTime>> edited;
        QList<OrderItemReservation> covered;
        bool shown;
    };
    using M = ReceivementModeENUM;
    const Case cases[] = {
        {"a new confirmation with a date and a customer line", true, M::confirm, false, june9, {}, {a}, true},
        {"no SMS extension", false, M::confirm, false, june9, {}, {a}, false},
        {"a receive", true, M::receive, false, june9, {}, {a}, false},
        {"bought from another store", true, M::confirm, true, june9, {}, {a}, false},
        {"no expected arrival", true, M::confirm, false, std::nullopt, {}, {a}, false},
        {"no customer line", true, M::confirm, false, june9, {}, {}, false},
        {"same date and orders", true, M::confirm, false, june9, std::optional<api::DateTime>(june9), {a}, false},
        {"a changed date", true, M::confirm, false, june12, std::optional<api::DateTime>(june9), {a}, true},
        {"a date where there was none", true, M::confirm, false, june9, std::optional<api::DateTime>(), {a}, true},
        {"a new order on the same date",
         true,
         M::confirm,
         false,
         june9,
         std::optional<api::DateTime>(june9),
         {a, b},
         true},
    };
    for (const Case& c : cases) {
        PurchaseOrderReceivementState s = PurchaseOrderReceivementState::initial();
        s.mode = c.mode;
        PurchaseOrder order;
        if (c.interStore)
            order.interStoreSalesOrder = InterStoreSalesOrder{};
        s.purchaseOrder = AsyncData<PurchaseOrder>::complete(order);
        s.expectedArrival = Wrapped<api::DateTime>{c.arrival};
        Receivement written;
        if (c.edited) {
            Receivement before;
            before.expectedArrival = *c.edited;
            s.existingReceivement = AsyncData<Receivement>::complete(before);
            s.originalReservationOrderUids = {QStringLiteral("order-a")};
            ReceivementItem line;
            line.reservations = c.covered;
            written.items = {line};
        } else {
            PurchaseOrderReceivementActionItem row;
            row.item.purchaseOrderItemUid = QStringLiteral("poi-1");
            row.item.quantityOrdered = 500;
            row.input.quantity = 200;
            row.input.selectedReservations = c.covered;
            s.allItems = {row};
        }
        EXPECT_EQ(s.shouldShowNotificationDialog(written, c.sms), c.shown) << c.name;
    }
}

// A failed receive keeps the dialog open and shows its banner once; later edits do not show it
// again. The retry goes through and closes the dialog with the receivement and the order.
TEST_F(ReceivementDialogTest, AFailedWriteShowsItsBannerOnceAndTheRetryClosesWithTheResult)
{
    open(ReceivementModeENUM::receive, std::nullopt, orderWithoutSerials());
    rowButton("poi-helmet")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return line("poi-helmet").isSelected(); }));
    client->script("POST", kReceivements, 502, R"({"code":"ErrUpstream","message":"The warehouse is busy"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "The warehouse is busy"; }));
    GlobalBanner::clearBanner();
    rowButton("poi-lock")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return line("poi-lock").isSelected(); }));
    pumpEvents(50);
    EXPECT_EQ(bannerText(), "") << "the failure is not shown again";
    EXPECT_FALSE(outcome->has_value());

    api::Json created = dialogConfirmation();
    created["status"] = "RECEIVED";
    created["receivementUid"] = "rc-new";
    client->script("POST", kReceivements, 200, dialogBody(created));
    client->script("GET", kReceivements + QStringLiteral("/rc-new"), 200, dialogBody(created));
    client->script("GET", kOrder, 200, dialogBody(orderWithoutSerials()));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return outcome->has_value(); }));
    ASSERT_TRUE(outcome->value().has_value());
    ASSERT_TRUE(outcome->value()->receivement.has_value());
    EXPECT_EQ(outcome->value()->receivement->receivementUid, "rc-new");
    EXPECT_TRUE(outcome->value()->purchaseOrder.has_value());
    EXPECT_TRUE(notified->isEmpty()) << "a receive never offers the SMS";
}

TEST_F(ReceivementDialogTest, DeletingTheConfirmationClosesWithTheEmptyResult)
{
    open(ReceivementModeENUM::confirm, QStringLiteral("rc-conf"));
    auto* remove = find<GlobalButton>(QStringLiteral("receivementDelete"));
    ASSERT_NE(remove, nullptr);
    remove->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogContent")) != nullptr; }));
    pumpEvents(50);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return outcome->has_value(); }));
    ASSERT_TRUE(outcome->value().has_value());
    EXPECT_EQ(*outcome->value(), PurchaseOrderReceivementDialogResult{});
    bool deleted = false;
    for (const auto& sent : client->sent)
        deleted |= sent.method == "DELETE" && sent.url.path() == kReceivements + QStringLiteral("/rc-conf");
    EXPECT_TRUE(deleted);
}

// A new confirmation with an arrival date for a customer line, for a tenant with SMS: the notify
// dialog is opened with the written receivement before the dialog closes with it.
TEST_F(ReceivementDialogTest, AConfirmationWithAnArrivalOffersTheSmsBeforeClosing)
{
    DeviceInfo info = context.device().deviceInfo();
    TenantExtension extension;
    extension.extensionCode = ExtensionCodeENUM::sms;
    extension.active = true;
    info.tenantInfo.extensions = {extension};
    runTask(context.device().setDeviceInfo(info));
    open(ReceivementModeENUM::confirm, std::nullopt, orderWithLine("poi-bell", [](api::Json& i) {
             i["reservations"] = api::Json::array({reservationJson("order-g", "oli-g", "S-3021", 100)});
         }));
    rowButton("poi-bell")->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return !line("poi-bell").input.selectedReservations.isEmpty(); }));
    const QDate later = appClock().now().toLocalTime().date().addDays(10);
    typeDate("receivementEta", later);
    ASSERT_TRUE(pumpUntil([&] { return body()->cubit()->state().expectedArrival.value.has_value(); }));
    api::Json written = dialogConfirmation();
    written["receivementUid"] = "rc-new";
    client->answer = RecordingClient::respond(200, dialogBody(written));
    client->script("GET", kOrder, 200, dialogBody(dialogOrder()));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return outcome->has_value(); }, 8000)) << bannerText().toStdString();
    EXPECT_EQ(*notified, QStringList{"rc-new"});
    ASSERT_TRUE(outcome->value().has_value());
    ASSERT_TRUE(outcome->value()->receivement.has_value());
    EXPECT_EQ(outcome->value()->receivement->receivementUid, "rc-new");
}

OrderItemReservation choiceReservation(const char* order, const char* line, qint64 quantity)
{
    return {QStringLiteral("uid-") + QLatin1String(order), QLatin1String(line), QLatin1String(order), quantity,
            SalesReservationTypeENUM::purchaseorder};
}

// The reservation choice: what fits is enabled, what is chosen can be taken off, and only a
// choice within a quantity above 0 can be submitted.
TEST(ReceivementReservationChoiceRules, EnablesWhatFitsAndSubmitsOnlyWithinTheQuantity)
{
    const auto a = choiceReservation("S-1", "l-a", 200);
    const auto b = choiceReservation("S-2", "l-b", 200);
    // 3 pieces, 2 and 2: choosing the first disables the second, removing it enables it again.
    ReceivementReservationChoice c{{a, b}, {}, 300};
    EXPECT_TRUE(c.isEnabled(a) && c.isEnabled(b));
    c.toggle(a);
    EXPECT_TRUE(c.isChosen(a));
    EXPECT_FALSE(c.isEnabled(b));
    c.toggle(b);
    EXPECT_FALSE(c.isChosen(b)) << "a line that does not fit is not added";
    EXPECT_TRUE(c.canSubmit());
    c.toggle(a);
    EXPECT_TRUE(c.isEnabled(b));
    // Larger than the whole quantity: disabled from the start unless chosen.
    const auto big = choiceReservation("S-3", "l-big", 500);
    ReceivementReservationChoice large{{big}, {}, 300};
    EXPECT_FALSE(large.isEnabled(big));
    ReceivementReservationChoice chosenLarge{{big}, {big}, 300};
    EXPECT_TRUE(chosenLarge.isEnabled(big));
    EXPECT_FALSE(chosenLarge.canSubmit()) << "the quantity was lowered below the choice";
    chosenLarge.toggle(big);
    EXPECT_TRUE(chosenLarge.canSubmit());
    // A quantity of 0 never submits.
    EXPECT_FALSE((ReceivementReservationChoice{{a}, {}, 0}.canSubmit()));
    // Two lines of one order are numbered; a single one is not.
    const auto a2 = choiceReservation("S-1", "l-a2", 100);
    ReceivementReservationChoice lines{{a, b, a2}, {}, 300};
    EXPECT_EQ(lines.linePosition(a), 1);
    EXPECT_EQ(lines.linePosition(a2), 2);
    EXPECT_EQ(lines.linePosition(b), std::nullopt);
}

TEST_F(ReceivementDialogTest, TheReservationTilesShowWholeUnitsAndLineNumbersAndToggleByKeys)
{
    QList<OrderItemReservation> usable = {choiceReservation("S-1", "l-a", 250), choiceReservation("S-2", "l-b", 200),
                                          choiceReservation("S-1", "l-c", 100)};
    auto result = std::make_shared<std::optional<std::optional<PurchaseOrderReceivementReservationDialogResult>>>();
    spawn([](QWidget* at, QList<OrderItemReservation> u,
             std::shared_ptr<std::optional<std::optional<PurchaseOrderReceivementReservationDialogResult>>> out)
              -> QCoro::Task<void> {
        auto opening = PurchaseOrderReceivementReservationDialog::open(at, u, {}, 300, {}, QStringLiteral("helmet"));
        *out = co_await std::move(opening);
    }(&window, usable, result));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementReservationDialog")) != nullptr; }));
    pumpEvents(50);
    QList<RichTextView*> texts;
    for (auto* v : window.findChildren<RichTextView*>(QStringLiteral("reservationTileText")))
        if (v->isVisibleTo(&window))
            texts << v;
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0]->text(), "Order S-1 - Line 1\nQuantity reserved: 2");
    EXPECT_EQ(texts[1]->text(), "Order S-2\nQuantity reserved: 2");
    EXPECT_EQ(texts[2]->text(), "Order S-1 - Line 2\nQuantity reserved: 1");
    // The first tile has the focus: Enter chooses it (2,5 of 3), the second no longer fits.
    tap(Qt::Key_Return);
    pumpEvents(30);
    const auto tiles = window.findChildren<GlobalListItem*>(QStringLiteral("reservationTile"));
    ASSERT_EQ(tiles.size(), 3) << "the dialog stays open after a toggle";
    EXPECT_TRUE(tiles[1]->isDisabledRow());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value().has_value());
    ASSERT_EQ(result->value()->selectedReservations.size(), 1);
    EXPECT_EQ(result->value()->selectedReservations.first().orderItemUid, "l-a");
}

// A large reservation's quantity is grouped as amounts are, in its tile and in the quantity asked.
TEST_F(ReceivementDialogTest, TheReservationTilesGroupLargeQuantities)
{
    QList<OrderItemReservation> usable = {choiceReservation("S-1", "l-a", 123'456'700),
                                          choiceReservation("S-2", "l-b", 99'999'999'999'900)};
    spawn([](QWidget* at, QList<OrderItemReservation> u) -> QCoro::Task<void> {
        auto opening = PurchaseOrderReceivementReservationDialog::open(at, u, {}, 99'999'999'999'900, {},
                                                                       QStringLiteral("helmet"));
        co_await std::move(opening);
    }(&window, usable));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementReservationDialog")) != nullptr; }));
    pumpEvents(50);
    QStringList texts;
    for (auto* v : window.findChildren<RichTextView*>(QStringLiteral("reservationTileText")))
        if (v->isVisibleTo(&window))
            texts << v->text();
    EXPECT_EQ(texts,
              QStringList({shownAmounts("Order S-1\nQuantity reserved: 1 234 567"),
                           shownAmounts("Order S-2\nQuantity reserved: 999 999 999 999")}));
    screenshot(&window, QStringLiteral("receivement_reservation_large_quantities"));
    DialogHost::of(&window)->closeAll();
    pumpEvents(30);
}

// Order S-1 was read: its tile lists the order's other waiting line and offers the order; the
// order of S-2 was not: its tile has neither.
TEST_F(ReceivementDialogTest, AReadOrdersTileShowsItsOtherWaitingLinesAndOpensTheOrderForViewing)
{
    api::Json json = loadWireFixture("orders", "order.json");
    api::Json own = json["items"][0];
    own["orderItemUid"] = "l-a";
    own["name"] = "Helmet";
    api::Json other = json["items"][0];
    other["orderItemUid"] = "l-lock";
    other["name"] = "Lock";
    other["quantityReserved"] = 300;
    json["orderUid"] = "uid-S-1";
    json["orderNumber"] = "S-1";
    json["items"] = api::Json::array({own, other});
    const Order read = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(json));

    FeatureDialogOpeners openers;
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    const auto restore = qScopeGuard([] { AppRoot::self().replace<FeatureDialogOpeners>(nullptr); });
    QList<std::pair<QString, OrderDetailsDialogOptions>> opened;
    openers.onOpenOrderDetailsDialog =
        [&opened](QWidget*, Order o, OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        opened.append({o.orderUid, options});
        co_return true;
    };
    const QList<OrderItemReservation> usable = {choiceReservation("S-1", "l-a", 100),
                                                choiceReservation("S-2", "l-b", 100)};
    auto result = std::make_shared<std::optional<std::optional<PurchaseOrderReceivementReservationDialogResult>>>();
    spawn([](QWidget* at, QList<OrderItemReservation> u, QHash<QString, Order> orders,
             std::shared_ptr<std::optional<std::optional<PurchaseOrderReceivementReservationDialogResult>>> out)
              -> QCoro::Task<void> {
        auto opening =
            PurchaseOrderReceivementReservationDialog::open(at, u, {}, 200, orders, QStringLiteral("Helmet"));
        *out = co_await std::move(opening);
    }(&window, usable, {{QStringLiteral("uid-S-1"), read}}, result));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementReservationDialog")) != nullptr; }));
    pumpEvents(50);
    const auto tiles = window.findChildren<GlobalListItem*>(QStringLiteral("reservationTile"));
    ASSERT_EQ(tiles.size(), 2);
    const auto names = [](QWidget* tile) {
        QStringList out;
        for (auto* l : tile->findChildren<QLabel*>(QStringLiteral("additionalOrderInfoName")))
            out << l->text();
        return out;
    };
    EXPECT_EQ(names(tiles[0]), QStringList{QStringLiteral("Lock")});
    EXPECT_TRUE(names(tiles[1]).isEmpty());
    EXPECT_EQ(tiles[1]->findChild<QWidget*>(QStringLiteral("reservationShowOrder")), nullptr);
    shoot(QStringLiteral("receivement_reservation_choice_other_lines"));

    auto* show = tiles[0]->findChild<GlobalButton*>(QStringLiteral("reservationShowOrder"));
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first().first, "uid-S-1");
    EXPECT_TRUE(opened.first().second.viewMode);
    EXPECT_TRUE(opened.first().second.hideActions);
    // The dialog stays, the choice untouched.
    EXPECT_FALSE(result->has_value());
}

TEST_F(ReceivementDialogTest, TabAndShiftTabReachEveryControlAndTheInfoOfALineThatCannotBeReceived)
{
    open(ReceivementModeENUM::receive);
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    const TabWalks walks = walkTabBothWays(layer);
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
    // Enter on the package line's info says why it cannot be received.
    auto* info = row("poi-bundle")->findChild<QWidget*>(QStringLiteral("receivementUnallowedInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(walks.forward.contains(info));
    info->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    EXPECT_TRUE(
        pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("unallowedReceivementItemsDialog")); }));
    tap(Qt::Key_Escape);
    EXPECT_TRUE(
        pumpUntil([&] { return !window.findChild<QWidget*>(QStringLiteral("unallowedReceivementItemsDialog")); }));
}

} // namespace receivement_dialog_test
