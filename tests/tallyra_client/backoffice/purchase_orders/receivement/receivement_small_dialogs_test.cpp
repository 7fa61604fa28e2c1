/*
 * Opens the small receiving dialogs on a real window, drives them with key presses and checks what
 * they show, what they return and which requests they send. Answers are scripted on a recording
 * client before the step that asks for them. Where a result matters, a spawned coroutine awaits
 * the dialog and stores its answer in shared memory, while the test pumps events until that answer
 * is there. Rules that need no window, such as which reference or receiver is shown, are tested as
 * plain functions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_history_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_list_dialog.h"
#include "backoffice/purchase_orders/receivement/receivement_created_options_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using namespace tallyra::test;

namespace receivement_small_dialogs_test {

const QString kSmallStore = QStringLiteral("/tenants/tenant-1/stores/store-1");
// The same path serves the GET that loads the order and the PUT that changes it; the method tells
// them apart.
const QString kSmallOrder = kSmallStore + QStringLiteral("/purchase-orders/po-r1");

QByteArray smallBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
Receivement smallReceivement(const api::Json& j)
{
    return Receivement::fromTallyraCore(api::ReceivementResponseSchema::fromJson(j));
}
api::Json smallConfirmation() { return loadWireFixture("receiving", "confirmed_receivement.json"); }

// Members are destroyed in reverse order, so the window goes before the device context declared
// above it. Keep that order when adding members that widgets depend on.
class ReceivementSmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        // These uids match the paths in kSmallStore, under which the answers are scripted.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(context.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Runs while the window and the client still exist. Closing comes first, then events are
    // pumped so that work queued by the close can finish, and the banner lets go before the window
    // is destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Returns the first match that is not hidden inside the window, or null. A widget that exists
    // but is hidden therefore counts as absent, which the tests rely on when they expect null.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // The focus may sit on a child of the widget asked about, and that counts too. A null widget
    // or no focus at all gives false, so a missing control fails the expectation instead of
    // crashing it.
    static bool focused(QWidget* w)
    {
        QWidget* now = QApplication::focusWidget();
        return w && now && (w == now || w->isAncestorOf(now));
    }
    void shoot(const QString& name)
    {
        // Pending layout and painting get time to run before the picture is taken.
        pumpEvents(300);
        screenshot(&window, name);
    }
    // Counts only the changes sent to the server; loading requests in the same log do not matter.
    int puts() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == "PUT";
        return n;
    }

    // The purchase order dialog's controller over the order as given.
    std::shared_ptr<PurchaseOrderOpenCubit> openCubit(const api::Json& order)
    {
        // The answers must be in place before onInit below, which loads the order and what belongs
        // to it.
        client->script("GET", kSmallOrder, 200, smallBody(order));
        client->script("GET", kSmallStore, 200, fixtureAnswer("tenant", "store.json"));
        client->script("GET", QStringLiteral("/tenants/tenant-1/suppliers/sup-1"), 200,
                       fixtureAnswer("purchase_order_open", "supplier.json"));
        client->script("GET", kSmallStore + QStringLiteral("/receivements"), 200,
                       fixturePageAnswer("purchasing", "receivement.json"));
        auto api = coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        TenantUser t;
        t.tenantRole = TenantRoleENUM::admin;
        user.tenantUser = t;
        auto cubit = std::make_shared<PurchaseOrderOpenCubit>(
            PurchaseOrderOpenRepositories{SupplierRepository(api), StoreRepository(api), PurchaseRepository(api),
                                          ReceivementRepository(api)},
            user);
        runTask(cubit->onInit(QStringLiteral("po-r1"), QStringLiteral("store-1")));
        // openOptions dereferences the loaded order, so a load that did not complete is reported
        // here, close to its cause.
        EXPECT_TRUE(cubit->state().purchaseOrder.isComplete());
        // Forgets the loading requests, so that the log afterwards holds only what the dialog
        // under test has sent.
        client->sent.clear();
        return cubit;
    }

    void openOptions(std::shared_ptr<PurchaseOrderOpenCubit> cubit)
    {
        auto api = coreApiOver(client);
        // The callback holds its own reference to the counter and so does not depend on the
        // fixture object.
        auto prints = printed;
        PurchaseOrderReceivementCreatedOptionsArgs args{
            .purchaseOrderCubit = cubit,
            .purchaseOrder = *cubit->state().purchaseOrder.data,
            .receivement = smallReceivement(smallConfirmation()),
            .receivements = ReceivementRepository(api),
            .labels = {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)},
            .onPrintLabels = [prints](QWidget*) -> QCoro::Task<void> {
                ++*prints;
                co_return;
            },
            .onEmailSupplier = {}};
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine's frame, while captures would live in the lambda itself, a temporary that
        // is gone after this statement although the coroutine still waits for the dialog.
        spawn([](QWidget* at, PurchaseOrderReceivementCreatedOptionsArgs a,
                 std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            auto opening = PurchaseOrderReceivementCreatedOptionsDialog::open(at, std::move(a));
            *out = co_await std::move(opening);
        }(&window, std::move(args), optionsResult));
        // ASSERT_TRUE may only be used in a function returning void, so this helper hands nothing
        // back and the answer is read from optionsResult.
        ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementCreatedOptionsDialog")) != nullptr; }));
        // Gives the dialog time to settle, as the tests look at the focus or press keys right
        // after this.
        pumpEvents(50);
    }

    // Sets each line's received quantity to what was ordered and leaves the status to the caller.
    // That makes it possible to have an order that is complete by its lines but still
    // PARTIALLY_RECEIVED by its status.
    static api::Json fullyReceived(const char* status)
    {
        api::Json order = loadWireFixture("receiving", "order.json");
        order["status"] = status;
        for (auto& i : order["items"])
            i["quantityReceived"] = i["quantityOrdered"];
        return order;
    }

    TestDeviceContext context;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Empty while the dialog is open, then the bool it closed with. It is shared with the waiting
    // coroutine, so whichever of the two ends last still finds it alive; hence the double
    // dereference in the tests.
    std::shared_ptr<std::optional<bool>> optionsResult = std::make_shared<std::optional<bool>>();
    std::shared_ptr<int> printed = std::make_shared<int>(0);
};

// ---- Receivement list ---------------------------------------------------------------------------

TEST(ReceivementListTile, TheReferenceIsTheSupplierReferenceElseThePackingList)
{
    struct Case {
        const char* supplierReference;
        const char* packingList;
        std::optional<QString> shown;
    };
    // An empty string counts as missing. With both empty the result is no value rather than an
    // empty text, so the two can be told apart.
    const Case cases[] = {{"NB-5521", "PL-77", QStringLiteral("NB-5521")},
                          {"", "PL-77", QStringLiteral("PL-77")},
                          {"", "", std::nullopt}};
    for (const Case& c : cases) {
        Receivement r;
        r.supplierOrderReference = QLatin1String(c.supplierReference);
        r.packingList = QLatin1String(c.packingList);
        EXPECT_EQ(ReceivementListTileWidget::referenceOf(r), c.shown) << c.supplierReference << "/" << c.packingList;
    }
}

TEST_F(ReceivementSmallDialogsTest, TheListFocusesTheFirstConfirmationOrTheLastEntryAndClosesWithTheChoice)
{
    using Result = std::optional<std::optional<PurchaseOrderReceivementListDialogResult>>;
    // The result has two layers: the outer one is set once the dialog has closed, the inner one is
    // the dialog's own answer and may be empty. Waiting looks at the outer layer only.
    auto open = [&](QList<Receivement> receivements, ReceivementModeENUM mode) {
        auto result = std::make_shared<Result>();
        spawn([](QWidget* at, QList<Receivement> r, ReceivementModeENUM m,
                 std::shared_ptr<Result> out) -> QCoro::Task<void> {
            auto opening = PurchaseOrderReceivementListDialog::open(at, std::move(r), m);
            *out = co_await std::move(opening);
        }(&window, std::move(receivements), mode, result));
        // An EXPECT, because this lambda returns a value and a fatal assertion would not compile
        // in it.
        EXPECT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementListDialog")) != nullptr; }));
        pumpEvents(50);
        return result;
    };
    // None: only "Create new", focused; Enter asks for a new one.
    auto none = open({}, ReceivementModeENUM::confirm);
    EXPECT_EQ(find(QStringLiteral("receivementListTile")), nullptr);
    auto* newEntry = find<GlobalListItem>(QStringLiteral("receivementListNew"));
    ASSERT_NE(newEntry, nullptr);
    EXPECT_TRUE(focused(newEntry));
    // The wording of this entry follows the mode: "Create new" when confirming, "Receive manually"
    // when receiving, as the second half shows.
    EXPECT_EQ(find<QLabel>(QStringLiteral("receivementListNewLabel"))->text(), "Create new");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return none->has_value(); }));
    EXPECT_EQ(**none, (PurchaseOrderReceivementListDialogResult{std::nullopt, true}));

    // Two: the first is focused and shows its reference, dates and creator; Enter takes it.
    api::Json second = smallConfirmation();
    second["receivementUid"] = "rc-2";
    // Without a supplier reference the tile has to fall back to the packing list, PL-77.
    second["supplierOrderReference"] = "";
    // Year 1 stands for no date, so the second tile must leave out the arrival instead of printing
    // it.
    second["expectedArrival"] = "0001-01-01T00:00:00.000Z";
    auto two = open({smallReceivement(smallConfirmation()), smallReceivement(second)}, ReceivementModeENUM::receive);
    EXPECT_EQ(find<QLabel>(QStringLiteral("receivementListNewLabel"))->text(), "Receive manually");
    const auto tiles = window.findChildren<ReceivementListTileWidget*>(QStringLiteral("receivementListTile"));
    ASSERT_EQ(tiles.size(), 2);
    // With confirmations to choose from, the focus goes to the first of them and not to the entry
    // for a manual one.
    EXPECT_TRUE(focused(tiles[0]));
    const QString firstText = tiles[0]->findChild<RichTextView*>(QStringLiteral("receivementListTileDetails"))->text();
    EXPECT_TRUE(firstText.contains(QStringLiteral("Reference: NB-5521"))) << firstText.toStdString();
    EXPECT_TRUE(firstText.contains(QStringLiteral("by Kari Nordmann"))) << firstText.toStdString();
    EXPECT_TRUE(firstText.contains(QStringLiteral("Expected arrival: "))) << firstText.toStdString();
    const QString secondText = tiles[1]->findChild<RichTextView*>(QStringLiteral("receivementListTileDetails"))->text();
    EXPECT_TRUE(secondText.contains(QStringLiteral("Reference: PL-77"))) << secondText.toStdString();
    EXPECT_FALSE(secondText.contains(QStringLiteral("Expected arrival"))) << secondText.toStdString();
    shoot("receivement_list");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return two->has_value(); }));
    ASSERT_TRUE(two->value().has_value());
    // The uid from the fixture, not the rc-2 set above, proves that Enter took the first tile.
    EXPECT_EQ(two->value()->receivement->receivementUid, "rc-conf");
    EXPECT_FALSE(two->value()->newReceivement);
}

// ---- Created options ----------------------------------------------------------------------------

TEST_F(ReceivementSmallDialogsTest, TheOptionsOfAnOrderAlreadyReceivedOnlyClose)
{
    openOptions(openCubit(fullyReceived("RECEIVED")));
    // An order that already has the status has nothing to set, so the checkbox is missing, Enter
    // lands on Close, and the dialog answers true without sending a PUT.
    EXPECT_EQ(find(QStringLiteral("receivementCreatedOptionsSetReceived")), nullptr);
    EXPECT_TRUE(focused(find(QStringLiteral("receivementCreatedOptionsClose"))));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return optionsResult->has_value(); }));
    EXPECT_EQ(**optionsResult, true);
    EXPECT_EQ(puts(), 0);
}

// Without a label printer "Print labels" is disabled and Ctrl+L does nothing; Escape with the box
// ticked closes with false and leaves the order as it is.
TEST_F(ReceivementSmallDialogsTest, EscapeWithTheBoxTickedChangesNothingAndCtrlLNeedsALabelPrinter)
{
    openOptions(openCubit(fullyReceived("PARTIALLY_RECEIVED")));
    auto* box = find<GlobalCheckboxListTileWidget>(QStringLiteral("receivementCreatedOptionsSetReceived"));
    ASSERT_NE(box, nullptr);
    // The box starts ticked here, with all lines received and the status still partial. That makes
    // Escape below a real check: it must not act on the tick.
    EXPECT_TRUE(box->value());
    EXPECT_FALSE(find<GlobalButton>(QStringLiteral("receivementCreatedOptionsPrint"))->isEnabled());
    EXPECT_TRUE(find<GlobalButton>(QStringLiteral("receivementCreatedOptionsBack"))->shortcutHint().isEmpty());
    shoot("receivement_created_options");
    tap(Qt::Key_L, Qt::ControlModifier);
    // Nothing is expected to happen, so there is no condition to wait for; events are pumped for a
    // while to give a wrong print the chance to show.
    pumpEvents(30);
    EXPECT_EQ(*printed, 0);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return optionsResult->has_value(); }));
    EXPECT_EQ(**optionsResult, false);
    EXPECT_EQ(puts(), 0) << "the order is not set as received";
}

TEST_F(ReceivementSmallDialogsTest, ThePrimaryButtonSetsTheOrderReceivedThenCloses)
{
    // The test keeps the cubit, because the dialog works on the same one and the new status is
    // read from it at the end.
    auto cubit = openCubit(fullyReceived("PARTIALLY_RECEIVED"));
    openOptions(cubit);
    // Scripted before Enter is pressed, since the press sends the PUT. The answer carries the
    // order as RECEIVED.
    client->script("PUT", kSmallOrder, 200, smallBody(fullyReceived("RECEIVED")));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return optionsResult->has_value(); }));
    EXPECT_EQ(**optionsResult, true);
    EXPECT_EQ(puts(), 1);
    EXPECT_EQ(cubit->state().purchaseOrder.data->status, PurchaseOrderStatusENUM::received);
}

// ---- History ------------------------------------------------------------------------------------

api::Json historyReceipt()
{
    // Turns the confirmation into a finished receipt, with the cost, editor and serial numbers
    // that the history shows.
    api::Json r = smallConfirmation();
    r["status"] = "RECEIVED";
    r["receivedAt"] = "2025-06-10T08:00:00.000Z";
    for (auto& i : r["items"]) {
        i["unitCost"] = 12500;
        // One and a half seconds after receivedAt, which is inside the two seconds that let a
        // line's editor count as the receiver.
        i["lastModifiedAt"] = "2025-06-10T08:00:01.500Z";
        i["lastModifiedBy"] = "Ola Hansen";
    }
    // Items 0 and 2 both belong to the helmet line, so their numbers end up together in one
    // history entry.
    r["items"][0]["serialnumber"] = "SN-1";
    r["items"][2]["serialnumber"] = "SN-2";
    r["items"][0]["note"] = "Dented box";
    return r;
}

// Keeps the receipt's order, which receiverOf depends on because it looks at the first line given.
QList<ReceivementItem> linesOf(const Receivement& r, const char* poLine)
{
    QList<ReceivementItem> out;
    for (const auto& i : r.items)
        if (i.purchaseOrderItemUid == QLatin1String(poLine))
            out << i;
    return out;
}

TEST(ReceivementHistoryEntry, TheReceiverIsTheFirstLinesEditorWithinTwoSecondsOfTheReceipt)
{
    struct Case {
        const char* modified;
        std::optional<QString> receiver;
    };
    // The receipt is at 08:00:00 and the limit is inclusive both ways: exactly two seconds after
    // or before still names the editor. One microsecond more does not, so the times must not be
    // cut to milliseconds before they are compared.
    const Case cases[] = {{"2025-06-10T08:00:02.000Z", QStringLiteral("Ola Hansen")},
                          {"2025-06-10T07:59:58.000Z", QStringLiteral("Ola Hansen")},
                          {"2025-06-10T08:00:02.000001Z", std::nullopt},
                          {"2025-06-10T08:05:00.000Z", std::nullopt}};
    for (const Case& c : cases) {
        api::Json r = historyReceipt();
        // Only the first line is moved. The other helmet lines stay 1.5 seconds from the receipt,
        // so a rule that accepted any line would still find a name and fail the last two cases.
        r["items"][0]["lastModifiedAt"] = c.modified;
        const Receivement receipt = smallReceivement(r);
        EXPECT_EQ(ReceivementItemListTileBody::receiverOf(receipt, linesOf(receipt, "poi-helmet")), c.receiver)
            << c.modified;
    }
    // No line on the shown purchase order line: no receiver, and nothing fails.
    EXPECT_EQ(ReceivementItemListTileBody::receiverOf(smallReceivement(historyReceipt()), {}), std::nullopt);
}

TEST_F(ReceivementSmallDialogsTest, TheHistoryShowsOnlyTheLinesOfTheShownLineWithCostTotalSerialsAndNote)
{
    api::Json fraction = historyReceipt();
    fraction["receivementUid"] = "rc-fraction";
    // Cuts the second receipt down to one line and ties it to the helmet, so that it passes the
    // filter. Its quantity of 150 is one and a half pieces, and its empty note must give no note
    // box.
    fraction["items"] = api::Json::array({fraction["items"][1]});
    fraction["items"][0]["purchaseOrderItemUid"] = "poi-helmet";
    fraction["items"][0]["quantity"] = 150;
    fraction["items"][0]["note"] = "";
    api::Json page = {{"items", api::Json::array({historyReceipt(), fraction})},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 2}}}};
    client->script("GET", kSmallStore + QStringLiteral("/receivements"), 200, smallBody(page));
    // No path is scripted for the warehouse, so its name reaches the dialog through this general
    // answer.
    client->answer = RecordingClient::respond(
        200,
        R"({"createdAt":"2025-01-01T09:00:00Z","externalId":"","lastModifiedAt":"2025-01-01T09:00:00Z",)"
        R"("name":"Storgata lager","warehouseUid":"wh-oslo"})");
    api::Json order = loadWireFixture("receiving", "order.json");
    const PurchaseOrder po = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(order));
    const PurchaseOrderItem helmet = po.items.first();
    auto api = coreApiOver(client);
    spawn(PurchaseOrderReceivementHistoryDialog::open(&window, po, helmet,
                                                      {ReceivementRepository(api), WarehouseRepository(api)}));
    // The entries and the warehouse text are waited for separately, as the text names a warehouse
    // that is not part of the receipts.
    ASSERT_TRUE(pumpUntil([&] { return window.findChildren<ReceivementItemListTileBody*>().size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("receivementHistoryReceivedInto")) != nullptr; }));
    pumpEvents(50);
    // The query: this order, received only, the product, newest first, 30 a page.
    const auto& query = client->sent.first().url.query();
    // Each part is looked for on its own, so the order of the parameters does not matter.
    for (const char* part :
         {"receivementPurchaseOrderUid=po-r1", "status=RECEIVED", "receivementProductUid=prod-helmet", "pageSize=30",
          "sortBy=createdAt", "sortDirection=DESC"})
        EXPECT_TRUE(query.contains(QLatin1String(part))) << part << " in " << query.toStdString();

    const auto entries = window.findChildren<ReceivementItemListTileBody*>();
    // A missing view gives an empty text, which fails the comparison instead of dereferencing
    // null.
    auto textOf = [](QWidget* entry, const char* name) {
        auto* view = entry->findChild<RichTextView*>(QLatin1String(name));
        return view ? view->text() : QString();
    };
    // Three helmet lines of the first receipt; the phone's line is left out.
    EXPECT_EQ(textOf(entries[0], "receivementHistoryReceivedInto"), "3 pcs received into Storgata lager");
    // Three lines of 100 make 300, three pieces; at 12500 each that is 37500. Only the end is
    // compared, so text may stand before the amount.
    EXPECT_TRUE(textOf(entries[0], "receivementHistoryTotal").endsWith(Price::fromInt(37500).displayable()));
    EXPECT_TRUE(textOf(entries[0], "receivementHistoryReceived").contains(QStringLiteral("- Ola Hansen")));
    EXPECT_TRUE(textOf(entries[0], "receivementHistoryReceived").contains(QStringLiteral("Packing slip PL-77")));
    auto* serials = entries[0]->findChild<ReceivementContentBox*>(QStringLiteral("receivementHistorySerials"));
    ASSERT_NE(serials, nullptr);
    EXPECT_EQ(serials->text()->text(), "SN-1, SN-2");
    auto* note = entries[0]->findChild<ReceivementContentBox*>(QStringLiteral("receivementHistoryNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text()->text(), "Dented box");
    // A fraction of a piece keeps its decimals, and the total follows it.
    EXPECT_EQ(textOf(entries[1], "receivementHistoryReceivedInto"), "1,5 pcs received into Storgata lager");
    // 1.5 pieces at 12500 give 18750; rounding the quantity to whole pieces first would show 12500
    // or 25000.
    EXPECT_TRUE(textOf(entries[1], "receivementHistoryTotal").endsWith(Price::fromInt(18750).displayable()));
    EXPECT_EQ(entries[1]->findChild<QWidget*>(QStringLiteral("receivementHistoryNote")), nullptr);
    shoot("receivement_history");

    // Tab and Shift+Tab from where it puts the focus reach every control of it.
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    // The walks below start from the focused control, so the focus must already be inside the
    // dialog.
    ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()))
        << "the history holds the focus when it opens";
    // Both directions are walked, because a control can be reachable one way and be skipped the
    // other.
    const TabWalks walks = walkTabBothWays(layer);
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
}

TEST_F(ReceivementSmallDialogsTest, ALongNoteInAContentBoxIsCutAfterThreeLines)
{
    QString text;
    // Forty sentences are far more than three lines can hold at a width of 400.
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("The second box of the delivery comes next week. ");
    // The window is the parent and so owns the box; the test must not delete it.
    auto* box = new ReceivementContentBox(Qt::yellow, nullptr, text, &window);
    box->setMaximumWidth(400);
    // Falls back to a height of 200 when the box gives no positive height for this width.
    box->resize(400, box->heightForWidth(400) > 0 ? box->heightForWidth(400) : 200);
    box->show();
    pumpEvents(30);
    EXPECT_EQ(box->text()->lineCount(), 3);
    // Needed beside the line count, since a text that just fills three lines would pass that check
    // without being cut.
    EXPECT_TRUE(box->text()->isCutOff());
}

// ---- Lines that cannot be received -------------------------------------------------------------

TEST_F(ReceivementSmallDialogsTest, TheUnallowedDialogListsEachLineAsNotReceivable)
{
    const PurchaseOrder po = PurchaseOrder::fromTallyraCore(
        api::PurchaseOrderResponseSchema::fromJson(loadWireFixture("receiving", "order.json")));
    // The dialog lists the lines it is given and does not judge them itself: the first is the
    // helmet line, which the rules allow, and it still shows "No". Its result is not awaited;
    // TearDown closes it.
    spawn(UnallowedReceivementItemsDialog::open(&window, {po.items[0], po.items[3]}));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("unallowedReceivementItemsDialog")) != nullptr; }));
    pumpEvents(50);
    const auto noes = window.findChildren<QLabel*>(QStringLiteral("unallowedReceivementNo"));
    EXPECT_EQ(noes.size(), 2);
    for (QLabel* no : noes)
        EXPECT_EQ(no->text(), "No");
    shoot("receivement_unallowed");
}

} // namespace receivement_small_dialogs_test
