/*
 * Checks the lines of a purchase order: how a moved line gets its sort order, and how the active
 * and finished tables behave in the open dialog. The fixture scripts the answers to the order's
 * requests, makes the cubit that loads it, opens the dialog over it and waits for a table. Tests
 * then act by keyboard, mouse or through the cubit, and read the outcome from the widgets, the
 * cubit's state and the requests other than GET. An answer has to be scripted before the key that
 * sends its request. In long orders rows come and go with the scrolling, so tests look them up by
 * uid or index when they need them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolTip>

#include "backoffice/purchase_orders/open/items/purchase_order_active_items_table.h"
#include "backoffice/purchase_orders/open/items/purchase_order_finished_items_table.h"
#include "backoffice/purchase_orders/open/items/purchase_order_item_cells.h"
#include "backoffice/purchase_orders/open/items/purchase_order_item_sort_button.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_item_sorting_setting.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/whole_amounts.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/shortcut_hint.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kLinesOrderPath = QStringLiteral("/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1");
// Built from the path above, so it must stay below it: constants at namespace scope in one source
// file are initialised in the order they are written.
const QString kLinesItemPath = kLinesOrderPath + QStringLiteral("/purchase-order-items/");

// Gives a new copy each time, which tests change at will and use both as the order to open and as
// the answer to a write. By index its lines are poi-1 (a helmet), poi-2 (a bike bundle), its
// components poi-3 and poi-4 (a lock and a bell) and poi-5 (a chain).
api::Json linesOrderJson() { return loadWireFixture("purchase_order_lines", "order.json"); }
QByteArray linesBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// Sets just the uid and the sort order, the two fields the sort order test needs; the rest keeps
// its defaults.
PurchaseOrderItem linesItem(const QString& uid, qint64 sortOrder)
{
    PurchaseOrderItem i;
    i.purchaseOrderItemUid = uid;
    i.sortOrder = sortOrder;
    return i;
}

// The new sort order of a moved line from its neighbours at the place it goes to.
struct LinesSortCase {
    const char* name;
    QList<qint64> sortOrders;
    // The gap the line goes to, counted with the moved line still in the list: 1 is between the
    // first two lines, 0 before the first, and the length of the list after the last.
    int position;
    qint64 expected;
};

// A suite of its own without the window, since newSortOrderFor is a static function that needs no
// widget.
class PurchaseOrderLinesSortOrder : public ::testing::TestWithParam<LinesSortCase> {};

TEST_P(PurchaseOrderLinesSortOrder, ComesFromTheNeighboursAtThePlace)
{
    const LinesSortCase& c = GetParam();
    QList<PurchaseOrderItem> lines;
    // The uid is made from the sort order, so a line can be recognised in a failure, and the lines
    // are distinct as long as the numbers are.
    for (qint64 s : c.sortOrders)
        lines << linesItem(QStringLiteral("l%1").arg(s), s);
    EXPECT_EQ(PurchaseOrderActiveItemsTableWidget::newSortOrderFor(lines, c.position), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PurchaseOrderLinesSortOrder,
                         ::testing::Values(LinesSortCase{"firstToTheEnd", {100, 200, 300}, 3, 399},
                                           LinesSortCase{"lastToTheFront", {100, 200, 300}, 0, 50},
                                           LinesSortCase{"thirdBetweenTheFirstTwo", {100, 200, 300}, 1, 150},
                                           LinesSortCase{"meanIsAHundredsSoOneMore", {100, 300, 500}, 1, 201},
                                           LinesSortCase{"meanEqualsANeighbour", {100, 101, 500}, 1, 101},
                                           LinesSortCase{"frontOfOne", {1, 200, 300}, 0, 0},
                                           LinesSortCase{"frontOfTwoHundred", {200, 300, 400}, 0, 99}),
                         [](const ::testing::TestParamInfo<LinesSortCase>& info) {
                             // The text becomes part of the test's name, so it has to be unique
                             // among the cases and made of letters and digits, without spaces.
                             return std::string(info.param.name);
                         });

// The purchase order dialog over a recording client, with the lines of the fixture.
class PurchaseOrderLinesView : public ::testing::Test {
public:
    // The tenant uid must be the one in kLinesOrderPath, or the requests would go to paths that no
    // test has scripted.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
    }
    // Closes the dialogs while the window still exists and lets the closing run to its end, also
    // after a test that stopped at a failed assertion.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
    // The inner braces fill the groups by position, so their order and that of the repositories in
    // them must follow the struct. They share one api over the recording client, so reads and
    // writes of every group end up in the same list of requests.
    PurchaseOrderDialogRepositories repositories() const
    {
        auto api = coreApiOver(client);
        return {{SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
                {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
                {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
                {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
                {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)},
                {}};
    }
    // Order matters: the four GET answers are scripted first, because onInit starts asking for
    // them at once. It replaces the cubit, so a test that opens several orders closes the dialog
    // in between. Assertions in here leave just this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void open(const api::Json& order)
    {
        client->script("GET", kLinesOrderPath, 200, linesBody(order));
        client->script("GET", "/tenants/tenant-1/stores/store-1", 200, fixtureAnswer("tenant", "store.json"));
        client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                       fixtureAnswer("purchase_order_open", "supplier.json"));
        // No receipts on the order, so the tables depend on the order's lines and status alone.
        client->script("GET", "/tenants/tenant-1/stores/store-1/receivements", 200,
                       R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        TenantUser t;
        // The role is set before the cubit is made, as the cubit gets the user in its constructor.
        t.tenantRole = TenantRoleENUM::admin;
        user.tenantUser = t;
        cubit = std::make_shared<PurchaseOrderOpenCubit>(repositories().open, user);
        // Started but not awaited. The dialog opens next to the loading, and the wait below covers
        // both.
        spawn(cubit->onInit(QStringLiteral("po-open-1"), QStringLiteral("store-1")));
        spawn(PurchaseOrderDialog::open(&window, repositories(), cubit));
        // Which of the two tables appears depends on the order's status, for example the finished
        // one for RECEIVED, so either ends the wait.
        ASSERT_TRUE(pumpUntil([&] { return table() != nullptr || finished() != nullptr; }));
        pumpEvents(50);
    }
    // Null while the order is loading and when the finished table is shown. A table that is still
    // in the window but hidden is passed over.
    PurchaseOrderActiveItemsTableWidget* table() const
    {
        for (auto* t : window.findChildren<PurchaseOrderActiveItemsTableWidget*>())
            if (t->isVisibleTo(&window))
                return t;
        return nullptr;
    }
    PurchaseOrderFinishedItemsTableWidget* finished() const
    {
        for (auto* t : window.findChildren<PurchaseOrderFinishedItemsTableWidget*>())
            if (t->isVisibleTo(&window))
                return t;
        return nullptr;
    }
    // Null when the table has no row for the line, which in a long order also happens for a line
    // that is merely far out of sight.
    PurchaseOrderActiveItemTableRowWidget* row(const QString& uid) const
    {
        return table() ? table()->rowFor(uid) : nullptr;
    }
    // Null both when the row has no such cell and when there is no row at all. A check that a cell
    // is missing therefore says something just when the row itself is known to be there.
    template <class T = QWidget>
    T* cellOf(const QString& uid, const QString& name) const
    {
        auto* r = row(uid);
        return r ? r->findChild<T*>(name) : nullptr;
    }
    // Goes through the row's focus node, so it needs a row that has been made or a table that
    // keeps a node for it. The last wait is for the table's own idea of the focused line, which
    // the shortcuts and the hint bar go by.
    void focusRow(const QString& uid)
    {
        ASSERT_TRUE(table()->rowFocusNode(uid));
        ASSERT_TRUE(table()->rowFocusNode(uid)->requestFocus());
        ASSERT_TRUE(
            pumpUntil([&] { return table()->focusedItem() && table()->focusedItem()->purchaseOrderItemUid == uid; }));
    }
    // The requests that change something, in the order they were sent. The GETs of loading and
    // refreshing are left out, so index 0 is the first change a test caused.
    QList<RecordingClient::Sent> writes() const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method != u"GET")
                out << s;
        return out;
    }
    // A request without a body gives an empty object, so a check on a field then fails on the
    // value instead of crashing.
    static QJsonObject bodyOf(const RecordingClient::Sent& s)
    {
        return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
    }
    // Looks at the bindings of the row itself and counts just those that need the activator key,
    // so a plain key does not pass for the shortcut. The row must exist, as it is used without a
    // check.
    bool boundTo(const QString& uid, Qt::Key key) const
    {
        for (const ShortcutBinding& b : row(uid)->boundShortcuts())
            if (b.activator.key == key && b.activator.shortcutRequiresActivator)
                return true;
        return false;
    }
    void shoot(const QString& name)
    {
        pumpEvents(300);
        screenshot(&window, name);
    }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Null until open() has run. Tests use it to change the sorting, the detailed amounts or the
    // order without going through the controls.
    std::shared_ptr<PurchaseOrderOpenCubit> cubit;
};

} // namespace

// Ctrl+M on a component starts nothing; the ends are held; Enter without a step ends the move and
// the row gets its focus back; a red mark before a component refuses Enter; a held arrow moves one
// step; Enter after the last line moves the line to the end.
TEST_F(PurchaseOrderLinesView, TheKeyboardMoveStepsHoldsTheEndsAndRefusesAComponent)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    // Kept for the whole test: the table must stay the same widget through the move and the
    // server's answer, since the checks at the end read it through this pointer.
    PurchaseOrderActiveItemsTableWidget* t = table();
    ASSERT_TRUE(t);
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-3"));
    tap(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(t->isKeyboardDragging);

    ASSERT_NO_FATAL_FAILURE(focusRow("poi-1"));
    tap(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(t->isKeyboardDragging);
    // The index is the gap in front of which the line would land, so it starts at the line's own
    // place.
    EXPECT_EQ(t->draggedIndex, 0);
    tap(Qt::Key_Up);
    EXPECT_EQ(t->draggedIndex, 0);
    EXPECT_TRUE(t->isKeyboardDragging);
    // Enter where it started: cancelled, the row has the focus again.
    tap(Qt::Key_Return);
    EXPECT_FALSE(t->isKeyboardDragging);
    EXPECT_TRUE(pumpUntil([&] { return t->rowFocusNode("poi-1")->hasFocus(); }));

    tap(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(t->isKeyboardDragging);
    tap(Qt::Key_Down);
    tap(Qt::Key_Down);
    // A repeat of the held arrow is no step.
    keyDown(Qt::Key_Down, {}, 0, true);
    keyUp(Qt::Key_Down);
    // Two steps from 0, with the repeat not counted. Gap 2 lies before poi-3, a component, which
    // may not be parted from its package, hence the red mark.
    EXPECT_EQ(t->draggedIndex, 2);
    ASSERT_TRUE(t->insertionMark());
    EXPECT_EQ(t->insertionMark()->objectName(), QStringLiteral("purchaseOrderDragLine"));
    EXPECT_EQ(static_cast<const QWidget*>(t->insertionMark())->palette().color(QPalette::Window).isValid(), true);
    shoot(QStringLiteral("purchase_order_lines_move_red"));
    tap(Qt::Key_Return);
    EXPECT_TRUE(t->isKeyboardDragging) << "Enter before a component does nothing";
    // More steps than there are gaps left: from 2 the index climbs to 5, the number of lines, and
    // stays there.
    for (int i = 0; i < 6; ++i)
        tap(Qt::Key_Down);
    EXPECT_EQ(t->draggedIndex, 5);
    EXPECT_EQ(t->insertionMark()->objectName(), QStringLiteral("last-item-drag-line"));
    shoot(QStringLiteral("purchase_order_lines_move_green"));
    // The steps and the refused Enter have sent nothing so far.
    EXPECT_TRUE(writes().isEmpty());

    api::Json moved = linesOrderJson();
    // The last line has sort order 500, and a place after it adds 99. The test expects the same
    // number in the request below.
    moved["items"][0]["sortOrder"] = 599;
    // The changed line is copied to the end before the first one is erased, so the answer lists
    // the lines in their new order.
    moved["items"].push_back(moved["items"][0]);
    moved["items"].erase(0);
    client->script("PUT", kLinesItemPath + "poi-1", 200, linesBody(moved));
    tap(Qt::Key_Return);
    EXPECT_FALSE(t->isKeyboardDragging);
    ASSERT_TRUE(pumpUntil([&] { return writes().size() == 1; }));
    EXPECT_EQ(writes()[0].url.path(), kLinesItemPath + "poi-1");
    EXPECT_EQ(bodyOf(writes()[0]).value("sortOrder").toInt(), 599);
    // The table takes its order from the answer, so the wait is for the line to be last, and then
    // for the focus to come back to its row in the new place.
    ASSERT_TRUE(pumpUntil([&] { return t->items().last().purchaseOrderItemUid == u"poi-1"; }));
    EXPECT_TRUE(pumpUntil([&] { return t->rowFocusNode("poi-1")->hasFocus(); }));
}

// Choosing another sorting while a line is being moved ends the move without a change.
TEST_F(PurchaseOrderLinesView, LeavingManualSortingCancelsTheMove)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    PurchaseOrderActiveItemsTableWidget* t = table();
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-5"));
    tap(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(t->isKeyboardDragging);
    tap(Qt::Key_Up);
    // Called straight on the cubit in the middle of the move. The two checks after it run without
    // pumping events, so the move has to end within this call.
    cubit->onItemSortingSettingChanged(PurchaseOrderItemSortingSetting::productName);
    EXPECT_FALSE(t->isKeyboardDragging);
    EXPECT_FALSE(t->insertionMark());
    // Sorted by name: Bike bundle (and its components), Chain, Helmet.
    EXPECT_EQ(t->items().first().purchaseOrderItemUid, QStringLiteral("poi-2"));
    // In a sorting other than manual a place has no meaning to keep, so Ctrl+M must not start a
    // move.
    tap(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(t->isKeyboardDragging);
    pumpEvents(50);
    EXPECT_TRUE(writes().isEmpty());
}

// A mouse drop directly before a component is ignored; a drop after the last line moves the line.
TEST_F(PurchaseOrderLinesView, AMouseDropBeforeAComponentIsIgnored)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    PurchaseOrderActiveItemsTableWidget* t = table();
    auto* handle = cellOf("poi-1", "purchaseOrderDragHandle");
    ASSERT_TRUE(handle);
    // Presses on the handle and moves to a point of the target, but does not release, so a test
    // can look at the drag in between and choose where to drop. The target's y decides the place:
    // near the top means before the row, near the bottom after it.
    const auto dragTo = [&](QWidget* target, int y) {
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        const QPoint global = target->mapToGlobal(QPoint(10, y));
        // Four moves at a quarter, a half, three quarters and the whole of the way, so that the
        // drag passes its start distance before it reaches the target.
        for (int step = 1; step <= 4; ++step) {
            const QPoint at =
                handle->mapFromGlobal(handle->mapToGlobal(start) + (global - handle->mapToGlobal(start)) * step / 4);
            // A move event names no button of its own; the held left button goes into the list of
            // buttons, and without it the move would not count as a drag.
            QMouseEvent move(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(handle, &move);
        }
    };
    // The upper half of the Bell, a component: before it.
    dragTo(row("poi-4"), 4);
    ASSERT_TRUE(t->dragPicture());
    ASSERT_TRUE(t->insertionMark());
    shoot(QStringLiteral("purchase_order_lines_mouse_drag"));
    // The release goes to the handle, which got the press, so the drop point has to be translated
    // into the handle's coordinates.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(row("poi-4")->mapToGlobal(QPoint(10, 4))));
    EXPECT_FALSE(t->dragPicture());
    pumpEvents(50);
    EXPECT_TRUE(writes().isEmpty());

    // The answer is the unchanged order, as this test looks just at what the drop sends.
    client->script("PUT", kLinesItemPath + "poi-1", 200, linesBody(linesOrderJson()));
    dragTo(row("poi-5"), row("poi-5")->height() - 4);
    QTest::mouseRelease(handle, Qt::LeftButton, {},
                        handle->mapFromGlobal(row("poi-5")->mapToGlobal(QPoint(10, row("poi-5")->height() - 4))));
    ASSERT_TRUE(pumpUntil([&] { return writes().size() == 1; }));
    // After the last line, whose sort order is 500: 500 + 99.
    EXPECT_EQ(bodyOf(writes()[0]).value("sortOrder").toInt(), 599);
}

// With 150 hundredths received the least quantity is 1; "2.5" is 250; an unchanged quantity sends
// nothing and still moves the focus to the next row.
TEST_F(PurchaseOrderLinesView, TheQuantityKeepsTheReceivedMinimumAndMovesTheFocusOn)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    const AppLocalizations& l = AppLocalizations::current();
    auto* chain = cellOf<GlobalEditableTableCellWidget>("poi-5", "purchaseOrderItemQuantity");
    ASSERT_TRUE(chain);
    chain->displayCell()->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(chain->isEditing());
    // Half a piece, typed with a comma, is below the minimum. The error stays at the cell and no
    // request goes out.
    typeText(QStringLiteral("0,5"));
    tap(Qt::Key_Return);
    EXPECT_EQ(chain->currentError(), l.quantityMustBeAtLeast(QStringLiteral("1")));
    EXPECT_TRUE(writes().isEmpty());

    auto* helmet = cellOf<GlobalEditableTableCellWidget>("poi-1", "purchaseOrderItemQuantity");
    ASSERT_TRUE(helmet);
    helmet->displayCell()->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(helmet->isEditing());
    // Enter straight after Enter leaves the quantity as it was. The focus must still go on to the
    // next row, so that a user can walk down the quantities.
    tap(Qt::Key_Return);
    EXPECT_TRUE(pumpUntil([&] { return row("poi-2")->hasRowFocus(); }));
    pumpEvents(50);
    EXPECT_TRUE(writes().isEmpty());

    api::Json changed = linesOrderJson();
    // The answer has to carry the new quantity, since the table shows what the server returns.
    changed["items"][0]["quantityOrdered"] = 250;
    client->script("PUT", kLinesItemPath + "poi-1", 200, linesBody(changed));
    // Looked up again for the second edit instead of relying on the cell found earlier.
    helmet = cellOf<GlobalEditableTableCellWidget>("poi-1", "purchaseOrderItemQuantity");
    helmet->displayCell()->setFocus();
    tap(Qt::Key_Return);
    // A point works as well as the comma above. The typed text replaces the old quantity: 2.5
    // pieces go out as 250 hundredths.
    typeText(QStringLiteral("2.5"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return writes().size() == 1; }));
    EXPECT_EQ(bodyOf(writes()[0]).value("quantityOrdered").toInt(), 250);
    // The request names what was changed, so an edit of the quantity must leave the price out.
    EXPECT_FALSE(bodyOf(writes()[0]).contains("unitPrice"));
}

// Ctrl+X deletes the focused line at once, and only one line while held down; the delete button
// asks first.
TEST_F(PurchaseOrderLinesView, CtrlXDeletesOneLineAlsoWhenHeldAndTheButtonAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    api::Json without = linesOrderJson();
    without["items"].erase(0);
    client->script("DELETE", kLinesItemPath + "poi-1", 200, linesBody(without));
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-1"));
    // Pressed and not released. The key counts as held until the keyUp after the loop, while the
    // deleted row disappears and the focus moves on.
    keyDown(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !row("poi-1"); }));
    // The key is still held while the focus is on the next line.
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-2"));
    for (int i = 0; i < 4; ++i) {
        // The last argument marks the press as an auto-repeat. These repeats reach poi-2, which
        // has the same shortcut, and must not delete it.
        keyDown(Qt::Key_X, Qt::ControlModifier, 0, true);
        pumpEvents(20);
    }
    keyUp(Qt::Key_X, Qt::ControlModifier);
    pumpEvents(50);
    // Checked after the release and another round of events, so a late second request would be
    // counted too.
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].method, QStringLiteral("DELETE"));

    auto* remove = cellOf<GlobalDeleteButtonCellWidget>("poi-2", "purchaseOrderItemDelete");
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The order dialog is one layer and the question the second.
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    pumpEvents(50);
    EXPECT_EQ(writes().size(), 1) << "nothing is deleted before the answer";
    shoot(QStringLiteral("purchase_order_lines_delete_confirm"));
    // Scripted although nothing has been confirmed yet, because the request follows at once on
    // Ctrl+Enter.
    client->script("DELETE", kLinesItemPath + "poi-2", 200, linesBody(without));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return writes().size() == 2; }));
    EXPECT_EQ(writes()[1].url.path(), kLinesItemPath + "poi-2");
}

// A package line has no price or date and no Ctrl+P or Ctrl+E, but can be deleted and its quantity
// changed; a component cannot be deleted, its quantity is read-only, it has no Ctrl+E, but its
// supplier code and price can be changed.
TEST_F(PurchaseOrderLinesView, PackageProductAndComponentRules)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    // The package line. Its delete button works and its quantity is a cell, but the price and date
    // cells are not made at all, so there is nothing for Ctrl+P to open.
    EXPECT_FALSE(cellOf("poi-2", "purchaseOrderItemUnitPrice"));
    EXPECT_FALSE(cellOf("poi-2", "purchaseOrderItemDate"));
    EXPECT_TRUE(cellOf("poi-2", "purchaseOrderPackageChip"));
    EXPECT_TRUE(cellOf("poi-2", "purchaseOrderItemQuantity"));
    EXPECT_FALSE(cellOf<GlobalDeleteButtonCellWidget>("poi-2", "purchaseOrderItemDelete")->isDisabledCell());
    EXPECT_FALSE(boundTo("poi-2", Qt::Key_P));
    EXPECT_FALSE(boundTo("poi-2", Qt::Key_E));
    EXPECT_TRUE(boundTo("poi-2", Qt::Key_X));
    EXPECT_TRUE(boundTo("poi-2", Qt::Key_M));

    // The component keeps its delete cell, but disabled, while the editable quantity cell is
    // missing altogether. The two are checked in different ways for that reason.
    EXPECT_TRUE(cellOf<GlobalDeleteButtonCellWidget>("poi-3", "purchaseOrderItemDelete")->isDisabledCell());
    EXPECT_FALSE(cellOf("poi-3", "purchaseOrderItemQuantity"));
    EXPECT_TRUE(cellOf("poi-3", "purchaseOrderItemSupplierSku"));
    EXPECT_TRUE(cellOf("poi-3", "purchaseOrderItemUnitPrice"));
    EXPECT_TRUE(cellOf("poi-3", "purchaseOrderItemDate"));
    EXPECT_FALSE(boundTo("poi-3", Qt::Key_X));
    EXPECT_FALSE(boundTo("poi-3", Qt::Key_E));
    EXPECT_FALSE(boundTo("poi-3", Qt::Key_M));
    EXPECT_TRUE(boundTo("poi-3", Qt::Key_L));
    EXPECT_TRUE(boundTo("poi-3", Qt::Key_P));

    // Ctrl+P on the component puts its price in edit mode; "10%" is a tenth of the price.
    api::Json o = linesOrderJson();
    // A round price makes the percentage easy to follow, and it must be in the order before the
    // price cell is opened.
    o["items"][2]["unitPrice"] = 2000;
    // The refresh asks for the order and its receipts again, so both are scripted once more with
    // the changed price in the order.
    client->script("GET", kLinesOrderPath, 200, linesBody(o));
    client->script("GET", "/tenants/tenant-1/stores/store-1/receivements", 200,
                   R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
    runTask(cubit->onRefreshPurchaseOrder());
    // Lets the table take the refreshed order before the row is focused, so that the focus is not
    // set on a state about to change.
    pumpEvents(50);
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-3"));
    tap(Qt::Key_P, Qt::ControlModifier);
    auto* price = row("poi-3")->unitPriceCell();
    ASSERT_TRUE(price && price->isEditing());
    client->script("PUT", kLinesItemPath + "poi-3", 200, linesBody(o));
    typeText(QStringLiteral("10%"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return writes().size() == 1; }));
    // 10% of 2000 is 200: the percentage is worked out from the old price, and the result is sent
    // as an amount.
    EXPECT_EQ(bodyOf(writes()[0]).value("unitPrice").toInt(), 200);
}

// A line reserved for another store's sale cannot be edited, but its note can still be written.
TEST_F(PurchaseOrderLinesView, ALineThatCannotBeEditedStillTakesANote)
{
    api::Json o = linesOrderJson();
    // The order uid here and the one in the line's reservation below are the same. Together they
    // make the line one that is held for the other store's sale.
    o["interStoreSalesOrder"] = {{"orderUid", "order-9"},
                                 {"orderNumber", "S-2044"},
                                 {"orderState", "CONFIRMED"},
                                 {"storeUid", "store-2"},
                                 {"storeName", "Oslo"}};
    o["items"][0]["reservations"] = api::Json::array({{{"orderUid", "order-9"},
                                                       {"orderItemUid", "oli-9"},
                                                       {"orderNumber", "S-2044"},
                                                       {"quantity", 100},
                                                       {"reservationType", "PURCHASEORDER"}}});
    ASSERT_NO_FATAL_FAILURE(open(o));
    EXPECT_FALSE(cellOf("poi-1", "purchaseOrderItemQuantity"));
    EXPECT_FALSE(cellOf("poi-1", "purchaseOrderItemSupplierSku"));
    // Not editable includes deleting: the shortcut is not bound on the line.
    EXPECT_FALSE(boundTo("poi-1", Qt::Key_X));
    auto* note = cellOf<GlobalFocusableTableCellWidget>("poi-1", "purchaseOrderItemNote");
    ASSERT_TRUE(note);
    note->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    // Gives the note's dialog time to take the focus, as the text is typed to whatever has it.
    pumpEvents(100);
    api::Json noted = o;
    noted["items"][0]["note"] = "Gift";
    client->script("PUT", kLinesItemPath + "poi-1", 200, linesBody(noted));
    typeText(QStringLiteral("Gift"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return writes().size() == 1; }));
    EXPECT_EQ(bodyOf(writes()[0]).value("note").toString(), QStringLiteral("Gift"));
    // The note is the one field in the body, so writing it cannot change the quantity or price of
    // a line that is closed to edits.
    EXPECT_EQ(bodyOf(writes()[0]).size(), 1);
}

// The hint bar shows the focused line's shortcuts while the table has the focus and goes when the
// focus leaves; arrow up on the first line goes to the main action.
TEST_F(PurchaseOrderLinesView, TheHintBarHidesWhenTheFocusLeaves)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    PurchaseOrderActiveItemsTableWidget* t = table();
    // Nothing is shown before a line has the focus.
    EXPECT_FALSE(t->hintBar());
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-1"));
    ASSERT_TRUE(t->hintBar());
    // The bar is a child of the test's window and no window of its own, so it does not take the
    // focus from the line it describes.
    EXPECT_EQ(t->hintBar()->parentWidget(), &window);
    EXPECT_FALSE(t->hintBar()->isWindow());
    // A product line shows five hints and a component two. The two agree with the component's
    // shortcuts in the rules test, L and P.
    EXPECT_EQ(t->hintBar()->findChildren<GlobalShortcutHintTextWidget*>().size(), 5);
    shoot(QStringLiteral("purchase_order_lines_hint_bar"));
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-3"));
    EXPECT_EQ(t->hintBar()->findChildren<GlobalShortcutHintTextWidget*>().size(), 2);
    ASSERT_NO_FATAL_FAILURE(focusRow("poi-1"));
    tap(Qt::Key_Up);
    auto* dialog = window.findChild<PurchaseOrderDialog*>();
    // The first line has no line above it, so arrow up leaves the table. The bar and the focused
    // line are cleared with the focus, and are waited for since the change runs through events.
    EXPECT_TRUE(pumpUntil([&] { return dialog->focusManager()->mainActionFocusNode()->hasFocus(); }));
    EXPECT_TRUE(pumpUntil([&] { return !t->hintBar(); }));
    EXPECT_FALSE(t->focusedItem());
}

// The sort popover has the current setting focused; choosing re-sorts the table behind it.
TEST_F(PurchaseOrderLinesView, TheSortPopoverReSortsBehindIt)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    auto* button = table()->findChild<PurchaseOrderItemSortButtonWidget*>();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Searched from the window and not from the button, because a popover need not be a child of
    // what opens it.
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<PurchaseOrderSortingSettingPopoverWidget*>() != nullptr; }));
    pumpEvents(100);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    // The option carries its setting as a property, which is how the test knows which one has the
    // focus without reading translated text.
    EXPECT_EQ(focused->property("sortingSetting").toInt(), int(PurchaseOrderItemSortingSetting::manual));
    shoot(QStringLiteral("purchase_order_lines_sort_popover"));
    // Down to "Quantity ordered" and choose it.
    for (int i = 0; i < 4; ++i)
        tap(Qt::Key_Down);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil(
        [&] { return cubit->state().itemSortingSetting == PurchaseOrderItemSortingSetting::quantityOrdered; }));
    // Choosing does not close the popover, so another sorting can be tried while the table changes
    // behind it.
    EXPECT_TRUE(window.findChild<PurchaseOrderSortingSettingPopoverWidget*>()) << "the popover stays open";
    // The largest lines first; the components stay under their package.
    QStringList order;
    for (const PurchaseOrderItem& i : table()->items())
        order << i.purchaseOrderItemUid;
    // Lines are compared by quantity, but a package goes as a block: poi-3 and poi-4 follow poi-2
    // whatever their own quantities are.
    EXPECT_EQ(order, (QStringList{"poi-5", "poi-1", "poi-2", "poi-3", "poi-4"}));
}

// Screens of the active table: plain, detailed amounts and a foreign currency.
TEST_F(PurchaseOrderLinesView, ScreensOfTheActiveTable)
{
    api::Json o = linesOrderJson();
    // Another currency than the NOK of the device info, so that the table shows its foreign
    // currency form.
    o["currency"] = {{"code", "EUR"}, {"exchangeRate", 1150}};
    ASSERT_NO_FATAL_FAILURE(open(o));
    shoot(QStringLiteral("purchase_order_lines_active_foreign_currency"));
    // Switched on while the dialog is open, so the table has to rebuild its columns in place.
    cubit->onSetShowDetailedAmounts(true);
    pumpEvents(50);
    EXPECT_TRUE(row("poi-1")->findChildren<QWidget*>().size() > 0);
    shoot(QStringLiteral("purchase_order_lines_active_detailed"));
}

// With the detailed amounts at 1280 wide, every amount of the lines reads whole on one line: none
// broken at its group space, none cut; the header's columns line up with the rows'.
TEST_F(PurchaseOrderLinesView, WithDetailedAmountsEveryAmountReadsWholeOnOneLine)
{
    // Both statuses show the active table, and the columns have to fit in each.
    for (const char* status : {"SENT_TO_SUPPLIER", "NEW"}) {
        SCOPED_TRACE(status);
        api::Json o = linesOrderJson();
        o["status"] = status;
        // A reference into o, so the figures set here are in the order when it is opened.
        api::Json& line = o["items"][0];
        line["quantityOrdered"] = 500;
        line["unitPrice"] = 1299800;
        line["freightAmount"] = 12345;
        line["totalLinePrice"] = 6561725;
        ASSERT_NO_FATAL_FAILURE(open(o));
        cubit->onSetShowDetailedAmounts(true);
        pumpEvents(100);
        // One to three digits, then groups of three after an ordinary, non-breaking or narrow
        // space, then two decimals. 12 998,00 matches, while a bare quantity such as 5 does not
        // and is skipped.
        const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}([ \\x{00A0}\\x{202F}]\\d{3})*,\\d\\d$"));
        QStringList seen;
        for (const QString& uid : {QStringLiteral("poi-1"), QStringLiteral("poi-2")}) {
            ASSERT_TRUE(row(uid));
            for (GlobalCellTextWidget* text : row(uid)->findChildren<GlobalCellTextWidget*>()) {
                if (!text->isVisibleTo(&window) || !amount.match(text->text()).hasMatch())
                    continue;
                seen << text->text();
                EXPECT_FALSE(text->isCut()) << text->text().toStdString() << " in " << text->width();
                // Asked for at the width the cell really has: more than one line would mean that
                // the amount is broken at a group space.
                EXPECT_EQ(text->lineCountFor(text->width()), 1)
                    << text->text().toStdString() << " in " << text->width();
            }
        }
        // Proves that the loop above has seen the amounts, as it would also pass with no match.
        // 500 hundredths are 5 pieces, and 5 times 12 998,00 is 64 990,00; 65 617,25 is the line
        // total given in the order.
        EXPECT_TRUE(seen.contains(tallyra::test::shownAmounts("12 998,00"))) << seen.join(u'|').toStdString();
        EXPECT_TRUE(seen.contains(tallyra::test::shownAmounts("64 990,00"))) << seen.join(u'|').toStdString();
        EXPECT_TRUE(seen.contains(tallyra::test::shownAmounts("65 617,25"))) << seen.join(u'|').toStdString();
        // Each title of the header starts where a cell of the row does.
        auto* header = table()->findChild<QWidget*>(QStringLiteral("purchaseOrderActiveItemsHeader"));
        ASSERT_TRUE(header);
        // Left edges in the window's coordinates. Header cells and row cells have different
        // parents, so their own x values could not be compared.
        QSet<int> rowEdges;
        for (QWidget* c : row("poi-1")->findChildren<QWidget*>())
            if (c->isVisible() && c->property("purchaseOrderColumn").isValid())
                rowEdges << c->mapTo(&window, QPoint(0, 0)).x();
        int titles = 0;
        for (GlobalTableHeaderCellWidget* title : header->findChildren<GlobalTableHeaderCellWidget*>())
            if (title->isVisible()) {
                ++titles;
                EXPECT_TRUE(rowEdges.contains(title->mapTo(&window, QPoint(0, 0)).x()))
                    << title->mapTo(&window, QPoint(0, 0)).x();
            }
        // Guards against a header whose titles are hidden, for which the loop would check nothing.
        EXPECT_GE(titles, 12);
        if (QLatin1String(status) == QLatin1String("SENT_TO_SUPPLIER"))
            shoot(QStringLiteral("purchase_order_lines_detailed_amounts_whole"));
        // The next status opens its own dialog in the same window, and table() would otherwise
        // find this one first.
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

// 999 999 999 999 pieces ordered and received, in the active table (new and sent) at 1280 and 1600
// wide, with the detailed amounts at 1600 (at 1280 their fourteen columns at such figures need the
// table's sideways scrolling): the quantity is grouped and drawn whole at its size, its column as
// wide as it needs, and so is the line's total.
TEST_F(PurchaseOrderLinesView, TheLargestQuantityIsShownWholeInItsColumn)
{
    for (const char* status : {"NEW", "SENT_TO_SUPPLIER"}) {
        api::Json o = linesOrderJson();
        o["status"] = status;
        api::Json& many = o["items"][0];
        // In hundredths, so 99 999 999 999 900 is 999 999 999 999 pieces. At a price of 10,00 the
        // total is 9 999 999 999 990,00, or 999 999 999 999 000 hundredths. These figures are far
        // beyond 32 bits.
        many["quantityOrdered"] = 99'999'999'999'900;
        many["quantityReceived"] = 99'999'999'999'900;
        many["unitPrice"] = 1000;
        many["totalLinePrice"] = 999'999'999'999'000;
        for (const int width : {1280, 1600}) {
            SCOPED_TRACE(std::string(status) + " " + std::to_string(width));
            // Resized before the dialog opens, so that the table is laid out for this width from
            // the start.
            window.resize(width, 720);
            ASSERT_NO_FATAL_FAILURE(open(o));
            cubit->onSetShowDetailedAmounts(width == 1600);
            pumpEvents(100);
            const QString name = QStringLiteral("purchase_order_lines_largest_quantity_%1_%2")
                                     .arg(QString::fromLatin1(status).toLower())
                                     .arg(width);
            // Looks for the two texts as drawn, at their normal size: a quantity made smaller to
            // fit its column would fail as much as a cut one.
            expectDrawnWholeAtFullSize(&window, name,
                                       {QStringLiteral("999 999 999 999"), QStringLiteral("9 999 999 999 990,00")});
            shoot(name);
            DialogHost::of(&window)->closeAll();
            pumpEvents(50);
        }
    }
}

// With the detailed amounts at 1280 wide, a SKU reads whole on one line, never broken inside; the
// name gives up the room, cut with its whole text in the tooltip, and the package chip keeps its.
TEST_F(PurchaseOrderLinesView, WithDetailedAmountsEverySkuReadsWholeAndTheNameGivesWay)
{
    const QString longName = QStringLiteral("Sykkelpakke Trek Marlin 5 med hjelm, lås og ringeklokke til barn");
    for (const char* status : {"SENT_TO_SUPPLIER", "RECEIVED"}) {
        SCOPED_TRACE(status);
        api::Json o = linesOrderJson();
        o["status"] = status;
        // One SKU for each of the five lines, by index. The lengths differ, with FLASKE-750 the
        // longest, so the column has to fit more than its first row.
        const char* skus[] = {"HELM-100", "KIT-1", "LOCK-1", "BELL-1", "FLASKE-750"};
        for (int i = 0; i < 5; ++i)
            o["items"][i]["productSku"] = skus[i];
        o["items"][4]["supplierSku"] = "K-500";
        o["items"][1]["productName"] = longName.toStdString();
        api::Json& line = o["items"][0];
        line["quantityOrdered"] = 500;
        line["unitPrice"] = 1299800;
        line["freightAmount"] = 12345;
        line["totalLinePrice"] = 6561725;
        ASSERT_NO_FATAL_FAILURE(open(o));
        cubit->onSetShowDetailedAmounts(true);
        pumpEvents(150);
        // RECEIVED shows the finished table and SENT_TO_SUPPLIER the active one. Both have to keep
        // SKUs whole, and the checks below work on either.
        QWidget* lines = QLatin1String(status) == QLatin1String("RECEIVED") ? static_cast<QWidget*>(finished())
                                                                            : static_cast<QWidget*>(table());
        ASSERT_TRUE(lines);
        QStringList seen;
        for (GlobalCellTextWidget* text : lines->findChildren<GlobalCellTextWidget*>()) {
            // A text with a hyphen and no small letters is taken for a SKU. The long product name
            // has small letters and is left out, as it is expected to be cut.
            if (!text->isVisibleTo(&window) || !(text->text().contains(u'-') && text->text() == text->text().toUpper()))
                continue;
            seen << text->text();
            EXPECT_FALSE(text->isCut()) << text->text().toStdString() << " in " << text->width();
            EXPECT_EQ(text->lineCountFor(text->width()), 1) << text->text().toStdString() << " in " << text->width();
        }
        // The longest SKU and the first line's must have been among the texts checked, so an empty
        // search cannot pass.
        EXPECT_TRUE(seen.contains(QStringLiteral("FLASKE-750"))) << seen.join(u'|').toStdString();
        EXPECT_TRUE(seen.contains(QStringLiteral("HELM-100"))) << seen.join(u'|').toStdString();
        // Every column within the width: nothing to scroll sideways.
        for (QWidget* up = lines; up; up = up->parentWidget()) {
            // Climbs from the table through its parents, since the scroll area that would show the
            // bar may lie at some level above it.
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                    << area->objectName().toStdString() << ": " << (area->widget() ? area->widget()->width() : 0)
                    << " in " << area->viewport()->width();
            }
        }
        if (QLatin1String(status) == QLatin1String("SENT_TO_SUPPLIER")) {
            // The package's chip is whole inside its name cell, and the cut name reads whole on hover.
            QWidget* name = nullptr;
            for (QWidget* cell : row("poi-2")->findChildren<QWidget*>(QStringLiteral("purchaseOrderItemName")))
                if (cell->isVisibleTo(&window))
                    name = cell;
            ASSERT_TRUE(name);
            auto* chip = name->findChild<QWidget*>(QStringLiteral("purchaseOrderPackageChip"));
            ASSERT_TRUE(chip);
            EXPECT_TRUE(chip->isVisibleTo(&window));
            // The chip may not be squeezed below the width it asks for, even though the name
            // beside it is short of room.
            EXPECT_GE(chip->width(), chip->sizeHint().width());
            // The chip's place in the name cell's own coordinates, so that being inside the cell
            // can be checked as one rectangle within another.
            const QRect chipAt(chip->mapTo(name, QPoint(0, 0)), chip->size());
            EXPECT_TRUE(name->rect().contains(chipAt))
                << chipAt.x() << "+" << chipAt.width() << " in " << name->width();
            GlobalCellTextWidget* shownName = nullptr;
            for (GlobalCellTextWidget* t : name->findChildren<GlobalCellTextWidget*>())
                if (t->text() == longName)
                    shownName = t;
            ASSERT_TRUE(shownName);
            // The test needs the name to be cut here; otherwise the tooltip check below would say
            // nothing about a cut name.
            EXPECT_TRUE(shownName->isCut()) << shownName->width();
            // The tooltip is asked for directly with a help event, so the test does not depend on
            // the mouse's place or on the hover delay.
            QHelpEvent hover(QEvent::ToolTip, name->rect().center(), name->mapToGlobal(name->rect().center()));
            QApplication::sendEvent(name, &hover);
            EXPECT_EQ(QToolTip::text(), longName);
            shoot(QStringLiteral("purchase_order_lines_detailed_skus_whole"));
        } else {
            shoot(QStringLiteral("purchase_order_lines_finished_detailed_skus_whole"));
        }
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

// With the detailed amounts at 1280 wide, in every language, each column title reads whole: broken
// between words or drawn a little smaller where it must, never cut, and nothing to scroll sideways.
TEST_F(PurchaseOrderLinesView, WithDetailedAmountsEveryColumnTitleReadsWholeInEachLanguage)
{
    // The language belongs to the whole process, so it is put back after the loops for the tests
    // that follow.
    const QString before = LocalizationScope::instance().appLanguageCode();
    // Collects the faults over the 7 languages and 3 statuses and reports them together at the
    // end, so one run names every title that needs work.
    QStringList cut;
    for (const char* language : {"nb", "nn", "sv", "da", "fi", "de", "en"}) {
        // Set before the dialog opens, so that its titles are made in this language.
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        for (const char* status : {"NEW", "SENT_TO_SUPPLIER", "RECEIVED"}) {
            api::Json o = linesOrderJson();
            o["status"] = status;
            o["items"][0]["unitPrice"] = 1299800;
            o["items"][0]["totalLinePrice"] = 6561725;
            ASSERT_NO_FATAL_FAILURE(open(o));
            cubit->onSetShowDetailedAmounts(true);
            pumpEvents(150);
            QWidget* lines = QLatin1String(status) == QLatin1String("RECEIVED") ? static_cast<QWidget*>(finished())
                                                                                : static_cast<QWidget*>(table());
            ASSERT_TRUE(lines);
            int titles = 0;
            for (GlobalTableHeaderCellWidget* title : lines->findChildren<GlobalTableHeaderCellWidget*>()) {
                if (!title->isVisibleTo(&window))
                    continue;
                // A generic lambda, because titles come as two unrelated widget types that both
                // offer isCut, text and width.
                const auto check = [&](auto* text) {
                    ++titles;
                    if (text->isCut())
                        cut << QStringLiteral("%1/%2: \"%3\" in %4")
                                   .arg(QLatin1String(language), QLatin1String(status), text->text())
                                   .arg(text->width());
                };
                for (GlobalCellTextWidget* text : title->findChildren<GlobalCellTextWidget*>())
                    check(text);
                for (PurchaseOrderColumnTitle* text : title->findChildren<PurchaseOrderColumnTitle*>()) {
                    check(text);
                    // Titles may be drawn smaller to fit, but no smaller than this limit, where
                    // they would stop being readable.
                    EXPECT_GE(text->shownScale(), PurchaseOrderColumnTitle::kMinScale) << text->text().toStdString();
                    // The titles of the narrow columns read at their full size.
                    const AppLocalizations& l = AppLocalizations::current();
                    // Made anew for the current language, as the titles are recognised by their
                    // translated text.
                    const QStringList narrow = {l.ordered(), l.note(), l.received(), l.history()};
                    if (narrow.contains(text->text()) && text->shownScale() < 1)
                        cut << QStringLiteral("%1/%2: \"%3\" drawn at %4 of its size")
                                   .arg(QLatin1String(language), QLatin1String(status), text->text())
                                   .arg(text->shownScale());
                }
            }
            // A table whose titles were not found would otherwise add nothing to the list and
            // pass.
            EXPECT_GE(titles, 10) << language << "/" << status;
            // Every column within the width: nothing to scroll sideways.
            for (QWidget* up = lines; up; up = up->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(up); area && area->horizontalScrollBar()->isVisible())
                    cut << QStringLiteral("%1/%2: the lines are %3 wide in %4")
                               .arg(QLatin1String(language), QLatin1String(status))
                               .arg(area->widget() ? area->widget()->width() : 0)
                               .arg(area->viewport()->width());
            if (QLatin1String(language) == QLatin1String("de")
                && QLatin1String(status) == QLatin1String("SENT_TO_SUPPLIER"))
                shoot(QStringLiteral("purchase_order_lines_detailed_titles_whole_de"));
            DialogHost::of(&window)->closeAll();
            pumpEvents(50);
        }
    }
    LocalizationScope::instance().setAppLanguageCode(before);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// In the finished table only the history cells of lines with received goods take the focus.
TEST_F(PurchaseOrderLinesView, TheFinishedTableFocusesOnlyHistoryCells)
{
    api::Json o = linesOrderJson();
    o["status"] = "RECEIVED";
    ASSERT_NO_FATAL_FAILURE(open(o));
    PurchaseOrderFinishedItemsTableWidget* t = finished();
    ASSERT_TRUE(t);
    // The table is short, so each of the five lines has its row and the loop below can use them
    // without a null check.
    ASSERT_EQ(t->rows().size(), 5);
    // Counts whatever can take the focus in the rows, of any widget type, so a cell made focusable
    // by mistake is found too. The one allowed is the history of poi-5, the line with received
    // goods.
    int focusable = 0;
    for (auto* r : t->rows())
        for (QWidget* w : r->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus) {
                ++focusable;
                EXPECT_EQ(r->line().purchaseOrderItemUid, QStringLiteral("poi-5"));
                EXPECT_EQ(w->objectName(), QStringLiteral("purchaseOrderItemHistory"));
            }
    EXPECT_EQ(focusable, 1);
    // The badge counts the history entries. The last row, poi-5, has one; the first has nothing
    // received and so an empty badge.
    auto* badge = t->rows().last()->findChild<PurchaseOrderIconBadgeView*>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->badge(), QStringLiteral("1"));
    EXPECT_TRUE(t->rows().first()->findChild<PurchaseOrderIconBadgeView*>()->badge().isEmpty());
    shoot(QStringLiteral("purchase_order_lines_finished"));
}

// Arrow down from the actions row lands on the first line's first control, and the hint bar shows.
TEST_F(PurchaseOrderLinesView, ArrowDownFromTheActionsLandsOnTheFirstLine)
{
    ASSERT_NO_FATAL_FAILURE(open(linesOrderJson()));
    auto* dialog = window.findChild<PurchaseOrderDialog*>();
    // When the dialog opens the focus is on the main action, which is where the arrow starts from.
    ASSERT_TRUE(pumpUntil([&] { return dialog->focusManager()->mainActionFocusNode()->hasFocus(); }));
    tap(Qt::Key_Down);
    ASSERT_TRUE(pumpUntil([&] { return table() && row("poi-1") && row("poi-1")->hasRowFocus(); }));
    EXPECT_TRUE(table()->hintBar());
    tap(Qt::Key_Down);
    EXPECT_TRUE(pumpUntil([&] { return row("poi-2")->hasRowFocus(); }));
}

// A long order makes rows (and their cells) only near the view and at the first and last two
// lines: the others are only their lines. The arrow keys walk down through rows made as they come
// into sight, rows left far behind go, and the column keeps every line's place.
TEST_F(PurchaseOrderLinesView, ALongOrderMakesRowsOnlyInSight)
{
    api::Json order = linesOrderJson();
    // A copy, taken before the order's lines are replaced below.
    const api::Json helmet = order["items"][0];
    api::Json items = api::Json::array();
    constexpr int kLines = 60;
    for (int i = 0; i < kLines; ++i) {
        api::Json line = helmet;
        line["purchaseOrderItemUid"] = "poi-long-" + std::to_string(i);
        // Steps of 100 from 100 to 6000, so that the order of the lines is the order of their
        // numbers.
        line["sortOrder"] = 100 * (i + 1);
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    ASSERT_NO_FATAL_FAILURE(open(order));
    ASSERT_TRUE(pumpUntil([&] { return table() && table()->items().size() == kLines; }));
    pumpEvents(100);
    const auto uid = [](int i) { return QStringLiteral("poi-long-%1").arg(i); };
    // A row let go is hidden at once and deleted on the event loop's next turn.
    const auto made = [&] {
        // Counts visible rows: one that was let go is still a child of the table until it is
        // deleted and must not be counted.
        int n = 0;
        for (auto* r : table()->findChildren<PurchaseOrderActiveItemTableRowWidget*>())
            n += r->isVisibleTo(table()) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(row(uid(0)));
    EXPECT_TRUE(row(uid(0))->isBuilt());
    EXPECT_TRUE(cellOf(uid(0), "purchaseOrderItemQuantity"));
    EXPECT_FALSE(row(uid(40)));
    EXPECT_FALSE(table()->rowFocusNode(uid(40)));
    ASSERT_TRUE(row(uid(kLines - 1)));
    EXPECT_TRUE(row(uid(kLines - 1))->isBuilt());
    // Far fewer than 60, with room for the rows in view, some around it and those kept at the
    // ends.
    EXPECT_LT(made(), 25);
    // The last row stands where sixty rows end.
    const int height = row(uid(0))->height();
    // Row 59 stands 59 heights down although most rows between are not made. This is what keeps
    // the scroll bar true to the length of the order.
    EXPECT_EQ(row(uid(kLines - 1))->y(), (kLines - 1) * height);

    ASSERT_NO_FATAL_FAILURE(focusRow(uid(0)));
    // One step at a time, waiting for the focus: the next row is made as the one before it gets
    // near the edge, so a burst of keys would test something else.
    for (int i = 1; i <= 40; ++i) {
        tap(Qt::Key_Down);
        ASSERT_TRUE(pumpUntil([&] { return row(uid(i)) && row(uid(i))->hasRowFocus(); })) << "row " << i;
        ASSERT_TRUE(row(uid(i))->isBuilt());
    }
    EXPECT_TRUE(cellOf(uid(40), "purchaseOrderItemQuantity"));
    // The row after the focused one is ready too, so the next arrow down has a target.
    EXPECT_TRUE(cellOf(uid(41), "purchaseOrderItemQuantity"));
    EXPECT_EQ(row(uid(40))->y(), 40 * height);
    // Row 10 was made on the way down and is let go once it is far behind. Row 0 stays, as one of
    // those kept at the ends.
    ASSERT_TRUE(pumpUntil([&] { return !row(uid(10)); }));
    EXPECT_TRUE(row(uid(0)));
    EXPECT_LT(made(), 25);
    shoot(QStringLiteral("purchase_order_lines_long_scrolled"));
    tap(Qt::Key_Up);
    EXPECT_TRUE(pumpUntil([&] { return row(uid(39)) && row(uid(39))->hasRowFocus(); }));
    // Back at the first row, however far the view was, Tab walks from it into the second row.
    ASSERT_NO_FATAL_FAILURE(focusRow(uid(0)));
    // Leaves a row through its several controls, so the number of taps is not fixed; the limit of
    // 20 ends the loop if Tab never gets out.
    for (int taps = 0; taps < 20 && row(uid(0))->hasRowFocus(); ++taps) {
        tap(Qt::Key_Tab);
        pumpEvents(5);
    }
    EXPECT_TRUE(row(uid(1)) && row(uid(1))->hasRowFocus());
}

// A keyboard move in a long order carries the first line far down past rows not made yet: the
// view follows the mark, and Enter sends the sort order between the two lines it now stands
// between.
TEST_F(PurchaseOrderLinesView, AKeyboardMoveInALongOrderReachesRowsNotMadeYet)
{
    // The same sixty lines as in the test before: line i has the sort order 100 * (i + 1).
    api::Json order = linesOrderJson();
    const api::Json helmet = order["items"][0];
    api::Json items = api::Json::array();
    constexpr int kLines = 60;
    for (int i = 0; i < kLines; ++i) {
        api::Json line = helmet;
        line["purchaseOrderItemUid"] = "poi-long-" + std::to_string(i);
        line["sortOrder"] = 100 * (i + 1);
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    ASSERT_NO_FATAL_FAILURE(open(order));
    ASSERT_TRUE(pumpUntil([&] { return table() && table()->items().size() == kLines; }));
    pumpEvents(100);
    PurchaseOrderActiveItemsTableWidget* t = table();
    const QString first = QStringLiteral("poi-long-0");
    // Confirms that the target row is not there at the start, so the move really goes past rows
    // that have to be made.
    EXPECT_FALSE(row(QStringLiteral("poi-long-40")));
    ASSERT_NO_FATAL_FAILURE(focusRow(first));
    tap(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(t->isKeyboardDragging);
    // Events run after each step, so that the view can follow and the rows on the way get made.
    for (int i = 0; i < 40; ++i) {
        tap(Qt::Key_Down);
        pumpEvents(5);
    }
    EXPECT_EQ(t->draggedIndex, 40);
    ASSERT_TRUE(t->insertionMark());
    // The mark lies on the line between the rows 39 and 40, and the view shows it.
    pumpEvents(300);
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("purchaseOrderItemsScroll"));
    ASSERT_TRUE(scroll);
    // The corner of the mark in the coordinates of the visible part of the scroll area; inside its
    // rectangle means in sight.
    const QPoint markInView = t->insertionMark()->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_TRUE(scroll->viewport()->rect().contains(markInView)) << markInView.y();
    ASSERT_TRUE(row(QStringLiteral("poi-long-40")));
    // The mark is placed one pixel above the top of the row it stands before, so that it covers
    // the line between the two rows.
    EXPECT_EQ(t->insertionMark()->y() + 1, row(QStringLiteral("poi-long-40"))->y());
    shoot(QStringLiteral("purchase_order_lines_long_move"));

    api::Json moved = order;
    moved["items"][0]["sortOrder"] = 4050;
    client->script("PUT", kLinesItemPath + first, 200, linesBody(moved));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return writes().size() == 1; }));
    EXPECT_EQ(writes()[0].url.path(), kLinesItemPath + first);
    const int sortOrder = bodyOf(writes()[0]).value("sortOrder").toInt();
    // Strictly between the two neighbours. An equal number would leave the order of the two lines
    // open.
    EXPECT_GT(sortOrder, 4000);
    EXPECT_LT(sortOrder, 4100);
}

// A long finished order makes rows only near the view (and the first and last two); an arrow
// from one history cell reaches the next line with received goods however far below it lies,
// and back.
TEST_F(PurchaseOrderLinesView, ALongFinishedOrderMakesRowsOnlyInSight)
{
    api::Json order = linesOrderJson();
    order["status"] = "RECEIVED";
    const api::Json helmet = order["items"][0];
    const api::Json chain = order["items"][4];
    api::Json items = api::Json::array();
    constexpr int kLines = 60;
    for (int i = 0; i < kLines; ++i) {
        api::Json line = i == 0 || i == 40 ? chain : helmet;
        line["purchaseOrderItemUid"] = "poi-long-" + std::to_string(i);
        line["sortOrder"] = 100 * (i + 1);
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    ASSERT_NO_FATAL_FAILURE(open(order));
    PurchaseOrderFinishedItemsTableWidget* t = finished();
    ASSERT_TRUE(t);
    // rows() keeps one place for each line and holds null where no row is made, unlike the active
    // table, which is asked by uid.
    ASSERT_EQ(t->rows().size(), kLines);
    pumpEvents(100);
    // A row let go is hidden at once and deleted on the event loop's next turn.
    const auto made = [&] {
        int n = 0;
        for (auto* r : t->findChildren<PurchaseOrderFinishedItemTableRowWidget*>())
            n += r->isVisibleTo(t) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(t->rows()[0]);
    EXPECT_TRUE(t->rows()[0]->isBuilt());
    EXPECT_FALSE(t->rows()[40]);
    ASSERT_TRUE(t->rows()[kLines - 1]);
    EXPECT_TRUE(t->rows()[kLines - 1]->isBuilt());
    EXPECT_LT(made(), 25);
    const int height = t->rows()[0]->height();
    EXPECT_EQ(t->rows()[kLines - 1]->y(), (kLines - 1) * height);

    auto* first = t->rows()[0]->findChild<QWidget*>(QStringLiteral("purchaseOrderItemHistory"));
    ASSERT_TRUE(first);
    // Focus is given as Tab would give it, to the history cell itself, because the rows of this
    // table offer no other control.
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return t->rows()[0]->hasRowFocus(); }));
    tap(Qt::Key_Down);
    // One arrow jumps over 39 lines, to a row that did not exist when the key was pressed: it has
    // to be made and scrolled to before it can take the focus.
    ASSERT_TRUE(pumpUntil([&] { return t->rows()[40] && t->rows()[40]->hasRowFocus(); }));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("purchaseOrderItemHistory"));
    EXPECT_EQ(t->rows()[40]->y(), 40 * height);
    pumpEvents(600);
    // Row 10 was passed over in the jump and is not left behind as a made row.
    EXPECT_FALSE(t->rows()[10]);
    EXPECT_LT(made(), 25);
    shoot(QStringLiteral("purchase_order_lines_finished_long"));
    tap(Qt::Key_Up);
    EXPECT_TRUE(pumpUntil([&] { return t->rows()[0] && t->rows()[0]->hasRowFocus(); }));
}

namespace {

// Sixty lines whose names, SKUs and quantities each give another order.
api::Json linesSortedThreeWaysJson()
{
    api::Json order = linesOrderJson();
    const api::Json helmet = order["items"][0];
    api::Json items = api::Json::array();
    for (int i = 0; i < 60; ++i) {
        api::Json line = helmet;
        line["purchaseOrderItemUid"] = "poi-sort-" + std::to_string(i);
        line["productName"] = "Hjelm " + std::to_string(100 + (i * 37) % 60);
        line["productSku"] = "HJ-" + std::to_string(100 + (i * 53) % 60);
        line["quantityOrdered"] = 100 * (1 + (i * 17) % 60);
        line["sortOrder"] = 100 * (i + 1);
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    return order;
}

// The uids of the rows in the order Tab takes their controls in the window's focus chain.
QStringList linesTabChainRows(QWidget* table)
{
    QStringList chain;
    QWidget* start = table->window();
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // window itself.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        // Passes over what Tab would not stop at, what lies outside the table, and what is hidden,
        // such as a row that was let go but not yet deleted.
        if (!(w->focusPolicy() & Qt::TabFocus) || !table->isAncestorOf(w) || !w->isVisibleTo(table))
            continue;
        QWidget* r = w;
        // From the control up to the row it sits in. A control of the table outside the rows, for
        // example in the header, finds none and is skipped.
        while (r && !qobject_cast<PurchaseOrderActiveItemTableRowWidget*>(r))
            r = r->parentWidget();
        if (!r)
            continue;
        const QString uid = static_cast<PurchaseOrderActiveItemTableRowWidget*>(r)->line().purchaseOrderItemUid;
        // Several controls in one row give one entry. A row whose controls are not next to each
        // other in the chain appears twice, and the comparison in the test then fails.
        if (chain.isEmpty() || chain.last() != uid)
            chain << uid;
    }
    return chain;
}

} // namespace

// A new sorting moves the rows made to their lines' new places: none is made again, each stands
// where its line now stands, and Tab takes the made rows in the new order.
TEST_F(PurchaseOrderLinesView, ANewSortingMovesTheRowsMadeAndTabFollowsTheNewOrder)
{
    ASSERT_NO_FATAL_FAILURE(open(linesSortedThreeWaysJson()));
    ASSERT_TRUE(pumpUntil([&] { return table() && table()->items().size() == 60; }));
    pumpEvents(100);
    // The widget behind each line and how often it has been built. The pointer shows that a row
    // was kept, the count that it was not filled anew either.
    QHash<QString, PurchaseOrderActiveItemTableRowWidget*> made;
    QHash<QString, int> builds;
    const auto note = [&] {
        for (const PurchaseOrderItem& line : table()->items())
            if (auto* r = row(line.purchaseOrderItemUid)) {
                made.insert(line.purchaseOrderItemUid, r);
                builds.insert(line.purchaseOrderItemUid, r->buildCount());
            }
    };
    note();
    // More than the four rows kept at the ends, so some of the rows followed here come from the
    // view itself.
    ASSERT_GT(made.size(), 4);
    const PurchaseOrderItemSortingSetting settings[] = {
        PurchaseOrderItemSortingSetting::productName, PurchaseOrderItemSortingSetting::quantityOrdered,
        PurchaseOrderItemSortingSetting::productSku, PurchaseOrderItemSortingSetting::manual};
    for (PurchaseOrderItemSortingSetting setting : settings) {
        SCOPED_TRACE(label(setting).toStdString());
        cubit->onItemSortingSettingChanged(setting);
        pumpEvents(50);
        const QList<PurchaseOrderItem> items = table()->items();
        // Rows made under the sorting before must still be there, even when their line is now far
        // from the view.
        for (auto it = made.constBegin(); it != made.constEnd(); ++it) {
            EXPECT_EQ(row(it.key()), it.value()) << "the row of " << it.key().toStdString() << " was made again";
            // The row is read just when it is the same as before, since an older pointer may
            // belong to a row that has been deleted.
            if (row(it.key()) == it.value())
                EXPECT_EQ(it.value()->buildCount(), builds.value(it.key())) << it.key().toStdString();
        }
        // Collected in the table's new order and limited to built rows, as a row without its cells
        // has nothing for Tab to stop at.
        QStringList expected;
        const int height = int(AppSizes::tableItemHeight());
        for (int i = 0; i < items.size(); ++i)
            if (auto* r = row(items[i].purchaseOrderItemUid)) {
                EXPECT_EQ(r->y(), i * height) << items[i].purchaseOrderItemUid.toStdString();
                if (r->isBuilt())
                    expected << items[i].purchaseOrderItemUid;
            }
        EXPECT_EQ(linesTabChainRows(table()), expected);
        // Takes in the rows made for this sorting, so that the next one has to keep them as well.
        note();
    }
    // Sorted by name, Tab from the first row walks into the second.
    cubit->onItemSortingSettingChanged(PurchaseOrderItemSortingSetting::productName);
    pumpEvents(50);
    const QList<PurchaseOrderItem> items = table()->items();
    ASSERT_EQ(items[0].productName, QStringLiteral("Hjelm 100"));
    ASSERT_NO_FATAL_FAILURE(focusRow(items[0].purchaseOrderItemUid));
    for (int taps = 0; taps < 20 && !row(items[1].purchaseOrderItemUid)->hasRowFocus(); ++taps) {
        tap(Qt::Key_Tab);
        pumpEvents(5);
        // Checked after each tap: until it reaches the second row the focus may not be anywhere
        // else, for instance in a row that stood second before the sorting.
        ASSERT_TRUE(row(items[0].purchaseOrderItemUid)->hasRowFocus()
                    || row(items[1].purchaseOrderItemUid)->hasRowFocus())
            << "Tab left the first row for another than the second";
    }
    EXPECT_TRUE(row(items[1].purchaseOrderItemUid)->hasRowFocus());
}

// A finished order keeps its header and its rows on a new sorting, each row moved to its line's
// place; a new answer makes again only the row of the line that changed.
TEST_F(PurchaseOrderLinesView, AFinishedOrderMovesItsRowsOnANewSorting)
{
    api::Json order = linesOrderJson();
    order["status"] = "RECEIVED";
    ASSERT_NO_FATAL_FAILURE(open(order));
    PurchaseOrderFinishedItemsTableWidget* t = finished();
    ASSERT_TRUE(t);
    // Kept to compare by address: a header made again would look the same but be another widget.
    QWidget* header = t->header();
    QHash<QString, PurchaseOrderFinishedItemTableRowWidget*> before;
    // By uid and not by index, since the index of a row is what the sorting changes.
    for (PurchaseOrderFinishedItemTableRowWidget* r : t->rows())
        if (r)
            before.insert(r->line().purchaseOrderItemUid, r);
    ASSERT_EQ(before.size(), 5);
    cubit->onItemSortingSettingChanged(PurchaseOrderItemSortingSetting::productName);
    pumpEvents(50);
    EXPECT_EQ(t->header(), header);
    ASSERT_EQ(t->rows().size(), 5);
    // By name, each package's components after it: Bike bundle, Lock, Bell, Chain, Helmet.
    EXPECT_EQ(t->rows()[0]->line().productName, QStringLiteral("Bike bundle"));
    const int height = int(AppSizes::tableItemHeight());
    for (int i = 0; i < t->rows().size(); ++i) {
        PurchaseOrderFinishedItemTableRowWidget* r = t->rows()[i];
        ASSERT_TRUE(r);
        // The row now at this place must be the one its line had before, moved and not made again.
        EXPECT_EQ(r, before.value(r->line().purchaseOrderItemUid)) << r->line().productName.toStdString();
        EXPECT_EQ(r->y(), i * height) << r->line().productName.toStdString();
    }

    // A copy of the order the cubit holds, changed in one field, so that the refresh differs from
    // the present state in a single line.
    PurchaseOrder next = *cubit->state().purchaseOrder.data;
    for (PurchaseOrderItem& line : next.items)
        if (line.purchaseOrderItemUid == u"poi-3")
            line.quantityReceived = 200;
    // The changed order is handed over as the new answer, so no GET has to be scripted here.
    runTask(cubit->onRefreshPurchaseOrder(next));
    pumpEvents(50);
    EXPECT_EQ(t->header(), header);
    for (PurchaseOrderFinishedItemTableRowWidget* r : t->rows()) {
        ASSERT_TRUE(r);
        const QString uid = r->line().purchaseOrderItemUid;
        if (uid == u"poi-3") {
            // The one row that may be replaced. The rest must keep their widgets, so a refresh
            // does not disturb the focus or the view on lines that stayed the same.
            EXPECT_NE(r, before.value(uid)) << "the changed line shows its new figure";
            EXPECT_EQ(r->line().quantityReceived, 200);
        } else {
            EXPECT_EQ(r, before.value(uid)) << r->line().productName.toStdString();
        }
    }
}
