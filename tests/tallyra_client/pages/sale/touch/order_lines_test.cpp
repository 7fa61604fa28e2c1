// The touch order lines: where a dragged line may land, what the line dialog offers, and the rows
// with real taps and drags over a sale with a product, its insurance, a package and a return.

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "pages/sale/touch/order_lines.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"

namespace tallyra::test {
namespace {

// Makes a line with just the parts the drop rule is tested on. A linked line carries an earlier
// order, and a component carries a link to a package.
OrderLine dropLine(const char* uid, OrderLineType type, bool linked = false, bool component = false)
{
    OrderLine l;
    l.type = type;
    l.orderItem = saleLine(QLatin1String(uid));
    if (component)
        l.orderItem.orderLinks.append(saleLink(OrderLinkTypeResponseENUM::package, QStringLiteral("pk")));
    if (linked)
        l.linkedOrder = saleOrder(QStringLiteral("earlier"));
    return l;
}

// An index is the place a line would be inserted before, so 8 means after the last of the eight
// lines.
TEST(CanDropOrderLineAt, NeverOntoOrIntoTheGroupOfALinkedLine)
{
    const QList<OrderLine> lines = {
        dropLine("p0", OrderLineType::product),
        dropLine("l1", OrderLineType::product, true),
        dropLine("l1-insurance", OrderLineType::insurance),
        dropLine("l1-service", OrderLineType::service),
        dropLine("p4", OrderLineType::product),
        dropLine("p4-freight", OrderLineType::freightService),
        dropLine("p4-component", OrderLineType::product, false, true),
        dropLine("l7", OrderLineType::product, true),
    };
    // Places 1 and 7 are linked lines, and 2 and 3 are the insurance and service that belong to
    // l1, so all four refuse. Place 4 is allowed although l1's group lies right above it, because
    // it starts a new product. Places 5 and 6 belong to p4, which is not linked. An index past the
    // end, such as 42, counts as the end, while a negative one is refused.
    const QList<std::pair<int, bool>> cases = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true},  {5, true},
                                               {6, true}, {7, false}, {8, true},  {42, true}, {-1, false}};
    for (const auto& [index, allowed] : cases)
        EXPECT_EQ(canDropOrderLineAt(lines, index), allowed) << "index " << index;
    // Attached lines at the very top have nothing above them to refuse.
    EXPECT_TRUE(canDropOrderLineAt({dropLine("i", OrderLineType::insurance)}, 0));
}

// Opens one order with five lines through the real cubit and leaves it to each test to build the
// widget it needs over it.
class TouchOrderLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runTask(device.device().setDeviceInfo(saleDeviceInfo()));
        KeyRouter::instance().install();
        window.resize(700, 720);
        (new QVBoxLayout(&window))->setContentsMargins(0, 0, 0, 0);
        showActive(&window);

        OrderItem product = saleLine(QStringLiteral("p1"));
        product.name = QStringLiteral("Bell Z20 MIPS hjelm");
        product.sortOrder = 100;
        // These two allowed actions are what later enables Remove and the add-ons in the dialog of
        // p1. The return line gets none, so its dialog offers less.
        product.allowedActions = {AllowedActionENUM::delete_, AllowedActionENUM::addon};
        // The product and its insurance name each other, and so do the package and its component
        // below. The list works from these links, not only from the sort order.
        product.orderLinks.append(saleLink(OrderLinkTypeResponseENUM::insured, QStringLiteral("i1")));
        OrderItem insurance = saleLine(QStringLiteral("i1"));
        insurance.name = QStringLiteral("Sykkelforsikring 2 år");
        insurance.sortOrder = 200;
        insurance.orderLinks.append(saleLink(OrderLinkTypeResponseENUM::insurance, QStringLiteral("p1")));
        OrderItem package = saleLine(QStringLiteral("pk1"));
        package.name = QStringLiteral("Pakke: hjelm og lykt");
        package.sortOrder = 300;
        package.productType = ProductTypeENUM::packageFixed;
        package.orderLinks.append(saleLink(OrderLinkTypeResponseENUM::packageComponent, QStringLiteral("c1")));
        OrderItem component = saleLine(QStringLiteral("c1"));
        component.name = QStringLiteral("Hjelmlykt USB");
        // Lies between the package at 300 and the return at 400, so the component follows its
        // package in the order as well.
        component.sortOrder = 310;
        component.orderLinks.append(saleLink(OrderLinkTypeResponseENUM::package, QStringLiteral("pk1")));
        OrderItem back = saleLine(QStringLiteral("r1"));
        back.name = QStringLiteral("Bell Z20 visir");
        back.sortOrder = 400;
        // The negative quantity is what makes this line a return.
        back.quantityOrdered = -100;
        fake->orders.insert(QStringLiteral("o1"),
                            saleOrder(QStringLiteral("o1"), {product, insurance, package, component, back}));
        // Awaited, so the lines are in the sale's state before a test builds a list from it.
        runTask(sale->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));

        context.sale = sale;
        // The item is taken by value, so the coroutine has its own copy for as long as it runs.
        context.actions.productInfo = [this](QWidget*, OrderItem item) -> QCoro::Task<void> {
            shown.append(item.orderItemUid);
            co_return;
        };
        context.actions.addAddons = [this](QWidget*, OrderItem item) -> QCoro::Task<void> {
            extras.append(item.orderItemUid);
            co_return;
        };
        // Records nothing. It is here because an action that is not given leaves its button
        // disabled, and the tests expect the note button to be enabled.
        context.actions.openOrderItemNoteDialog = [](QWidget*, OrderItem) -> QCoro::Task<void> { co_return; };
    }
    void TearDown() override
    {
        // Dialogs go first and get time to finish closing, so none is still open over the sale
        // when it is closed.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        sale->close();
    }
    // Looks at the rows of the list itself. A component sits inside its package's row, so asking
    // for c1 gives null.
    SaleOrderLineWidget* rowOf(SaleOrderLinesWidget* list, const QString& uid)
    {
        for (SaleOrderLineWidget* r : list->rows())
            if (r->line().orderItem.orderItemUid == uid)
                return r;
        return nullptr;
    }
    // Null when nothing is open, and also when the top layer is some other dialog, so a test can
    // use it to see that the line dialog has closed.
    QWidget* dialog() const
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        return top ? top->findChild<QWidget*>(QStringLiteral("saleOrderLineDialog")) : nullptr;
    }
    // The buttons are found by object name, which ends in the number of the enum value. Null when
    // no line dialog is on top.
    GlobalButton* dialogButton(SaleOrderLineDialogButtonENUM b) const
    {
        return dialog() ? dialog()->findChild<GlobalButton*>(QStringLiteral("lineDialog:%1").arg(int(b))) : nullptr;
    }

    // The first member, so the virtual clock is in place before the sale is created and stays
    // until everything else here is gone.
    ScopedVirtualClock vc;
    TestDeviceContext device;
    QWidget window;
    // Must stay above sale, which is created from this backend when the fixture is constructed.
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale = SaleCubit::create(fake->backend());
    TouchOrderLineContext context;
    QStringList shown;
    QStringList extras;
};

// Checks how the rows look for each kind of line, and then that a component inside a package can
// be tapped by itself.
TEST_F(TouchOrderLinesTest, RowsShowHandlesMarksComponentsAndTheReturnBackground)
{
    auto* list = new SaleOrderLinesWidget(context, &window);
    window.layout()->addWidget(list);
    pumpEvents(20);
    QStringList uids;
    for (SaleOrderLineWidget* r : list->rows())
        uids.append(r->line().orderItem.orderItemUid);
    EXPECT_EQ(uids, (QStringList{"p1", "i1", "pk1", "r1"})) << "components inside their package";

    SaleOrderLineWidget* product = rowOf(list, QStringLiteral("p1"));
    SaleOrderLineWidget* insurance = rowOf(list, QStringLiteral("i1"));
    SaleOrderLineWidget* package = rowOf(list, QStringLiteral("pk1"));
    SaleOrderLineWidget* back = rowOf(list, QStringLiteral("r1"));
    EXPECT_NE(product->dragHandle(), nullptr);
    EXPECT_EQ(insurance->dragHandle(), nullptr) << "an insurance cannot be dragged";
    ASSERT_NE(insurance->insuranceMark(), nullptr);
    EXPECT_EQ(product->insuranceMark(), nullptr);
    EXPECT_GT(insurance->insuranceMark()->x(), insurance->width() / 2) << "at the top right";
    // The mark's y is compared directly with the row's own y, so it is placed beside the row and
    // not inside it. That lets it start 12 pixels above the row, where a child would be cut off.
    EXPECT_EQ(insurance->insuranceMark()->y(), insurance->y() - 12) << "lifted over the gap to the insured line";
    EXPECT_TRUE(insurance->insuranceMark()->isVisible());
    ASSERT_EQ(package->componentRows().size(), 1);
    // Measured in the package's coordinates, since the component row may lie inside further
    // widgets.
    EXPECT_GE(package->componentRows().at(0)->mapTo(package, QPoint()).x(), 16) << "indented";
    EXPECT_EQ(back->row()->options().backgroundColor, QColor::fromRgba(0xFFF8DDD7));
    // An ordinary line has no colour set at all, which is different from having the default colour
    // set.
    EXPECT_FALSE(product->row()->options().backgroundColor.has_value());
    EXPECT_TRUE(product->row()->options().selectable);
    screenshot(&window, QStringLiteral("touch_order_lines"));

    // A component's tap opens the dialog of the component, not of the package.
    QTest::mouseClick(package->componentRows().at(0)->rowButton(), Qt::LeftButton);
    pumpEvents(20);
    ASSERT_NE(dialog(), nullptr);
    QTest::mouseClick(dialogButton(SaleOrderLineDialogButtonENUM::showProduct), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(shown, QStringList{"c1"});
    EXPECT_EQ(dialog(), nullptr) << "the pop-up closes before the action";
}

// First checks the entries as plain data, without opening a dialog, then opens the dialog by a tap
// and uses two of its buttons.
TEST_F(TouchOrderLinesTest, TheLineDialogOffersWhatTheLineAllowsAndRemovesWithoutAQuestion)
{
    auto* list = new SaleOrderLinesWidget(context, &window);
    window.layout()->addWidget(list);
    pumpEvents(20);
    struct Case {
        const char* uid;
        QList<SaleOrderLineDialogButtonENUM> enabled;
    };
    using B = SaleOrderLineDialogButtonENUM;
    // No quantity, price, discount or delivery action is given here: those stay disabled.
    const QList<Case> cases = {{"p1", {B::showProduct, B::addons, B::note, B::remove}},
                               {"r1", {B::showProduct, B::note}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto entries =
            SaleOrderLineDialog::entriesFor(sale->state(), rowOf(list, QLatin1String(c.uid))->line(), context);
        QList<B> enabled;
        for (const auto& e : entries) {
            EXPECT_NE(e.button, B::activationCode) << "only with an activation code property";
            if (e.enabled)
                enabled.append(e.button);
        }
        // The lists must match in order too, so this also fixes the sequence of the enabled
        // buttons.
        EXPECT_EQ(enabled, c.enabled);
    }
    // A copy of the row's line, so the added property stays out of the sale and the rest of the
    // test sees p1 unchanged.
    OrderLine coded = rowOf(list, QStringLiteral("p1"))->line();
    OrderProductLinePropertyResponse code;
    code.key = QStringLiteral("DIGITAL_ACTIVATION_CODE");
    code.value = QStringLiteral("ABC-123");
    coded.orderItem.properties.append(code);
    bool hasCode = false;
    for (const auto& e : SaleOrderLineDialog::entriesFor(sale->state(), coded, context))
        hasCode = hasCode || e.button == B::activationCode;
    EXPECT_TRUE(hasCode);

    // A tap on the row opens the dialog beside it; Remove deletes at once.
    SaleOrderLineWidget* product = rowOf(list, QStringLiteral("p1"));
    QTest::mouseClick(product->row()->rowButton(), Qt::LeftButton, {},
                      QPoint(product->row()->rowButton()->width() / 2, 20));
    pumpEvents(20);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialogButton(B::quantity)->isEnabled());
    EXPECT_TRUE(dialogButton(B::addons)->isEnabled());
    screenshot(&window, QStringLiteral("touch_order_line_dialog"));
    QTest::mouseClick(dialogButton(B::addons), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(extras, QStringList{"p1"});

    // The dialog closed when add-ons was chosen, so the row is tapped again to get a new one for
    // Remove.
    QTest::mouseClick(product->row()->rowButton(), Qt::LeftButton, {},
                      QPoint(product->row()->rowButton()->width() / 2, 20));
    pumpEvents(20);
    QTest::mouseClick(dialogButton(B::remove), Qt::LeftButton);
    pumpEvents(20);
    // On failure the backend's whole call list is printed, which shows what was done instead.
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("deleteOrderItem p1"))) << fake->calls.join(u',').toStdString();
    // Looks at the top layer itself and not at dialog(), because a question would be another
    // dialog, which dialog() reports as null.
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr) << "no question asked";
}

// Tries the same rule in two ways: by mouse from the handle, and by calling drop with a row and
// the place to insert it before.
TEST_F(TouchOrderLinesTest, ADragFromTheHandleStoresTheNewSortOrderAndARefusedDropDoesNothing)
{
    auto* list = new SaleOrderLinesWidget(context, &window);
    window.layout()->addWidget(list);
    pumpEvents(20);
    // The return line dragged to the top goes before the helmet.
    QWidget* handle = rowOf(list, QStringLiteral("r1"))->dragHandle();
    ASSERT_NE(handle, nullptr);
    // A point just inside the top left corner of p1, in window coordinates, so the drop lands
    // before the first line.
    const QPoint top = list->mapTo(&window, rowOf(list, QStringLiteral("p1"))->geometry().topLeft()) + QPoint(4, 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    // The release is sent to the handle, where the press began, so the target is converted into
    // the handle's coordinates and lies far outside it. No move is sent in between; the place of
    // the release alone decides the drop.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(&window, top));
    pumpEvents(20);
    ASSERT_FALSE(fake->itemUpdates.isEmpty());
    ASSERT_TRUE(fake->itemUpdates.last().sortOrder.has_value());
    // p1, the first line, has sort order 100, so a line that goes before it needs a smaller
    // number.
    EXPECT_LT(*fake->itemUpdates.last().sortOrder, 100);
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("updateOrderItem r1")));

    // Below the last line is allowed; its own place is no move.
    const qsizetype before = fake->itemUpdates.size();
    // Places 0 and 1 are the gaps just before and just after the first row. Both leave it where it
    // is, so nothing may be sent to the backend.
    EXPECT_FALSE(list->drop(0, 0));
    EXPECT_FALSE(list->drop(0, 1));
    EXPECT_EQ(fake->itemUpdates.size(), before);
    // Read from the list at this point and not assumed, because the drag above may have changed
    // which line is first.
    const QString first = list->rows().first()->line().orderItem.orderItemUid;
    const qsizetype callsBefore = fake->calls.size();
    EXPECT_TRUE(list->drop(0, int(list->rows().size())));
    pumpEvents(20);
    EXPECT_GT(fake->itemUpdates.size(), before);
    // Looks only at the calls made since the drop, as an update of the same line from the earlier
    // drag would match too.
    EXPECT_TRUE(fake->calls.mid(callsBefore).contains(QStringLiteral("updateOrderItem ") + first));
}

// The row is built directly from a made-up line, because the fixture's order has no line from a
// linked order.
TEST_F(TouchOrderLinesTest, ALineFromALinkedOrderHasNoBoxNoHandleAndNoTap)
{
    OrderLine linked = dropLine("old1", OrderLineType::product, true);
    auto* row = new SaleOrderLineWidget(context, linked, true, 0, &window);
    window.layout()->addWidget(row);
    pumpEvents(20);
    EXPECT_EQ(row->dragHandle(), nullptr);
    EXPECT_FALSE(row->row()->options().selectable);
    EXPECT_FALSE(bool(row->row()->options().onTap));
    // The tap is sent even though onTap is empty, to show that the row opens no dialog by another
    // way either.
    QTest::mouseClick(row->row()->rowButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(dialog(), nullptr);
}

} // namespace
} // namespace tallyra::test
