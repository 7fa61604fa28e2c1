/*
 * Exercises the bar of actions for the selected lines of an order, in its keyboard form with a
 * count label and its touch form with a checkbox. Tests open an order of three lines, select some
 * through the cubit and then build the bar over that cubit. From there the cubit's state is the
 * link: selecting a line updates the bar, and clicking in the bar changes the selection or sends
 * calls to the fake backend.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "features/sale/sale_cubit/order_line.h"
#include "features/sale/widgets/selected_order_items_actions.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra::test {
namespace {

class SelectedActionsBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        runTask(device.device().setDeviceInfo(saleDeviceInfo()));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // makeBar() adds to this layout, so it can be used only after SetUp() has run.
        column = new QVBoxLayout(&window);
        column->addStretch();
        showActive(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        cubit->close();
    }
    // Three lines that may be deleted and paid but not delivered differently.
    void openOrder()
    {
        QList<OrderItem> lines;
        for (const char* uid : {"a", "b", "c"}) {
            OrderItem line = saleLine(QString::fromLatin1(uid));
            line.name = QStringLiteral("Sykkelhjelm %1").arg(QString::fromLatin1(uid).toUpper());
            // The delivery action is left out, so the bar has one refused action beside two
            // allowed ones.
            line.allowedActions = {AllowedActionENUM::delete_, AllowedActionENUM::payable};
            lines << line;
        }
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), lines));
        runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
        // Drops the calls made by opening the order, so a test can require that a press sent
        // nothing.
        fake->calls.clear();
    }
    // The index counts the order's lines in the current state, so the order must be open. Repeated
    // calls add to the selection.
    void select(int index) { cubit->onOrderItemSelected(cubit->state().getOrderLines().at(index)); }
    SelectedOrderItemsActions* makeBar(bool touchForm)
    {
        SelectedOrderItemsActionsOptions o;
        o.whiteBackground = touchForm;
        o.showCheckbox = touchForm;
        // The focus node goes to the keyboard form alone. The window is the bar's parent and so
        // deletes it.
        o.focusNode = touchForm ? nullptr : &node;
        auto* bar = new SelectedOrderItemsActions(cubit, o, &window);
        column->addWidget(bar);
        bar->show();
        tallyra::test::settle();
        return bar;
    }

    TestDeviceContext device;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());
    QWidget window;
    QVBoxLayout* column = nullptr;
    // Built from the window's address, so it must be declared after the window.
    FocusNode node{&window};
};

TEST_F(SelectedActionsBar, TheKeyboardFormCountsAndFocusesTheFirstEnabledAction)
{
    openOrder();
    select(0);
    select(1);
    SelectedOrderItemsActions* bar = makeBar(false);
    ASSERT_NE(bar->countLabel(), nullptr);
    EXPECT_EQ(bar->checkbox(), nullptr);
    // The bold markup ties the check to the count itself, not to a digit elsewhere in the text.
    EXPECT_TRUE(bar->countLabel()->text().contains(QStringLiteral("<b>2</b>")));
    EXPECT_TRUE(bar->countLabel()->text().contains(AppLocalizations::current().selected().toLower()));

    // Shown in the order delivery, pay, remove; delivery is refused for these lines.
    const QList<SelectedOrderItemActionENUM> order = {SelectedOrderItemActionENUM::delivery,
                                                      SelectedOrderItemActionENUM::partialPay,
                                                      SelectedOrderItemActionENUM::remove};
    // Starting at -1 lets a first button at x = 0 pass. From then on each button must lie further
    // right than the one before.
    int lastX = -1;
    for (const SelectedOrderItemActionENUM action : order) {
        GlobalButton* b = bar->button(action);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), selectedOrderItemActionLabel(action));
        EXPECT_GT(b->x(), lastX);
        lastX = b->x();
    }
    // The disabled state is read from the button's options because a refused action still reacts
    // to a press, as the next test shows.
    EXPECT_TRUE(bar->button(SelectedOrderItemActionENUM::delivery)->buttonOptions().disabled);
    EXPECT_FALSE(bar->button(SelectedOrderItemActionENUM::partialPay)->buttonOptions().disabled);
    EXPECT_FALSE(bar->button(SelectedOrderItemActionENUM::remove)->buttonOptions().disabled);
    EXPECT_TRUE(bar->button(SelectedOrderItemActionENUM::remove)->isDestructive());
    screenshot(&window, QStringLiteral("sale_selected_actions_keyboard"));

    // Delivery comes first in the bar but is disabled, so the focus has to skip it and land on
    // pay.
    node.requestFocus(Qt::ShortcutFocusReason);
    tallyra::test::settle();
    EXPECT_TRUE(bar->button(SelectedOrderItemActionENUM::partialPay)->hasFocus())
        << "the focus node sits on the first enabled action";

    // A third line: the count follows the selection.
    select(2);
    tallyra::test::settle();
    EXPECT_TRUE(bar->countLabel()->text().contains(QStringLiteral("<b>3</b>")));
}

TEST_F(SelectedActionsBar, ARefusedDeliveryExplainsItselfWhenPressed)
{
    openOrder();
    select(0);
    SelectedOrderItemsActions* bar = makeBar(false);
    GlobalButton* delivery = bar->button(SelectedOrderItemActionENUM::delivery);
    // The click reaches the button although its action is refused, and it opens an explanation
    // instead of calling the backend.
    QTest::mouseClick(delivery, Qt::LeftButton, {}, delivery->rect().center());
    tallyra::test::settle();
    DialogLayer* top = DialogHost::of(&window)->top();
    ASSERT_NE(top, nullptr) << "the refusal is shown";
    EXPECT_NE(top->findChild<GlobalDialog*>(), nullptr);
    EXPECT_TRUE(fake->calls.isEmpty());
}

TEST_F(SelectedActionsBar, TheTouchFormSelectsAllAndRemoveDeletesEverySelectedLine)
{
    openOrder();
    select(0);
    select(1);
    SelectedOrderItemsActions* bar = makeBar(true);
    ASSERT_NE(bar->checkbox(), nullptr);
    EXPECT_EQ(bar->countLabel(), nullptr);
    // Two of three lines are selected, so the box is unchecked while its label already counts 2.
    EXPECT_FALSE(bar->checkbox()->value());
    EXPECT_EQ(bar->checkbox()->label()->text(), AppLocalizations::current().allOrderLinesSelectedCount(2));
    QTest::mouseClick(bar->checkbox(), Qt::LeftButton, {}, bar->checkbox()->rect().center());
    tallyra::test::settle();
    EXPECT_EQ(cubit->state().selectedOrderItemUids.size(), 3);
    // The checkbox is fetched from the bar again after the selection changed, not kept in a
    // pointer from before the click.
    ASSERT_NE(bar->checkbox(), nullptr);
    EXPECT_TRUE(bar->checkbox()->value());
    EXPECT_EQ(bar->checkbox()->label()->text(), AppLocalizations::current().allOrderLinesSelectedCount(3));
    screenshot(&window, QStringLiteral("sale_selected_actions_touch"));

    GlobalButton* remove = bar->button(SelectedOrderItemActionENUM::remove);
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    // Lines are deleted by one call each, so the test waits until the order is empty before it
    // reads the calls.
    tallyra::test::pumpUntil([&] { return fake->orders.value(QStringLiteral("o1")).items.isEmpty(); });
    QStringList deletes;
    // Other calls may be recorded in between, so the deletions are picked out by prefix. Their
    // order must follow the lines a, b, c.
    for (const QString& call : fake->calls)
        if (call.startsWith(QStringLiteral("deleteOrderItem")))
            deletes << call;
    EXPECT_EQ(deletes, (QStringList{"deleteOrderItem a", "deleteOrderItem b", "deleteOrderItem c"}));
    EXPECT_TRUE(fake->orders.value(QStringLiteral("o1")).items.isEmpty());
}

} // namespace
} // namespace tallyra::test
