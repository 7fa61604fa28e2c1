/*
 * Drives the dialog that changes the price of a sale line with simulated keys and clicks, and
 * reads what reaches a fake backend. One plain test covers the factor arithmetic. The fixture
 * tests store order o1 with one line in the fake, open it through the cubit, start the dialog as a
 * task, type and submit, then run that task to its end before looking at the recorded updates.
 * Amounts are typed in whole units and compared in hundredths, so 499 becomes 49900. Keys go to
 * the focused widget, so focus has to be set before typing.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/sale/widgets/order_item_change_price_dialog.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

TEST(SalePriceFactor, AStarAndAFactorMultiplyTheStoredCostPrice)
{
    // An empty amount means the text is no usable factor. That differs from a result of 0, which
    // "*2" on a cost of 0 gives.
    struct FactorCase {
        const char* text;
        qint64 cost;
        std::optional<qint64> amount;
    };
    // Point and comma both work as the decimal sign: 4000 times 1.25 is 5000. The product is
    // rounded to a whole hundredth, with 3333 times 1.5 = 4999.5 expected as 5000. Without the
    // star, "125" is an ordinary price and yields no amount.
    const FactorCase cases[] = {
        {"*1.25", 4000, 5000},       {"*1,25", 4000, 5000},        {"*2", 0, 0},
        {"*1,5", 3333, 5000},        {"*abc", 4000, std::nullopt}, {"*", 4000, std::nullopt},
        {"125", 4000, std::nullopt},
    };
    for (const FactorCase& c : cases)
        EXPECT_EQ(OrderItemChangePriceDialog::factorAmount(QString::fromLatin1(c.text), c.cost), c.amount) << c.text;
}

// A code other than P1 gets the second description, so the two reasons built below differ in code,
// text and whether they demand a reference.
DeviceReason priceReason(const QString& code, bool reference)
{
    DeviceReason r;
    r.code = code;
    r.description = code == "P1" ? QStringLiteral("Prisjustering") : QStringLiteral("Personalrabatt");
    r.reasonUid = code;
    r.requiresReference = reference;
    return r;
}

class SalePriceDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info = saleDeviceInfo();
        // The same reasons go to the device context and to the fake backend's device, so both
        // sides of the sale know the same list.
        info.availableReasons.discount = reasons;
        fake->device.availableReasons.discount = reasons;
        runTask(device.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        // tap() and typeText() are given no target widget, so the window has to be active before a
        // test can rely on focus.
        showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs go first, while the cubit they were opened with is still open. A test that
        // stopped at a failed ASSERT may have left one up.
        DialogHost::of(&window)->closeAll();
        cubit->close();
    }
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    template <class T>
    T* find(const char* name)
    {
        // Searches the top dialog layer by type and object name. Null means either that no dialog
        // is open or that it has no such widget, which is how a test checks that a field is
        // absent.
        return top() ? top()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void openOrder(OrderItem line)
    {
        // The order has to be in the fake before the cubit asks for it. Clearing the calls
        // afterwards leaves a record of what the dialog itself causes. The item updates are not
        // cleared here, so loops over cases do that themselves.
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), {line}));
        runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
        fake->calls.clear();
    }
    // Reasons sorted by code: 0 is D2 (needs a reference), 1 is P1.
    void pickReason(DeviceReasonDropdownWidget* reason, int row)
    {
        // The row is clicked at its centre like a user would, and settle() lets the choice take
        // effect before the caller reads it. The helper returns void because a failing ASSERT
        // leaves through a bare return.
        reason->openMenu();
        ASSERT_NE(reason->menu(), nullptr);
        QWidget* item = reason->menu()->row(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        tallyra::test::settle();
    }
    void typeInto(GlobalAmountTextFieldWidget* field, const QString& text)
    {
        field->field()->editor()->setFocus();
        // With the old text selected, the first typed character replaces it. Otherwise the new
        // digits would be added to the price already shown.
        qobject_cast<QLineEdit*>(field->field()->editor())->selectAll();
        typeText(text);
    }

    // P1 is listed before D2, so finding D2 in row 0 shows that the menu sorts by code and does
    // not keep this order.
    QList<DeviceReason> reasons{priceReason(QStringLiteral("P1"), false), priceReason(QStringLiteral("D2"), true)};
    TestDeviceContext device;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    // Members are built in the order they are declared, so the fake must stand above the cubit
    // made from its backend. The window comes last and is therefore destroyed first.
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());
    QWidget window;
};

TEST_F(SalePriceDialog, APriceAloneIsSubmittedWithItsKey)
{
    OrderItem line = saleLine(QStringLiteral("a"));
    line.name = QStringLiteral("Sykkelhjelm Pro");
    line.itemPrice = 0;
    openOrder(line);
    // The task stays pending while the dialog is up. Keeping it in a variable lets the test work
    // on the dialog and later run the task to completion.
    auto opening = OrderItemChangePriceDialog::open(&window, cubit, line);
    auto* price = find<GlobalAmountTextFieldWidget>("changePriceAmount");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(find<QWidget>("changePriceCost"), nullptr);
    screenshot(&window, QStringLiteral("sale_change_price_plain"));
    typeInto(price, QStringLiteral("499"));
    // There is no further field to fill in here, so plain Enter submits.
    tap(Qt::Key_Return);
    runTask(std::move(opening));
    ASSERT_EQ(fake->itemUpdates.size(), 1);
    EXPECT_EQ(fake->itemUpdates.first().itemPrice, 49900);
    EXPECT_EQ(top(), nullptr) << "closed once the sale took the price";
}

TEST_F(SalePriceDialog, AFactorTurnsIntoAnAmountAndBlocksTheSubmitUntilApplied)
{
    OrderItem line = saleLine(QStringLiteral("a"));
    line.itemPrice = 10000;
    line.itemCost = 4000;
    // This allowed action gives the dialog its cost field, so Enter in the price no longer
    // submits.
    line.allowedActions = {AllowedActionENUM::costPrice};
    openOrder(line);
    auto opening = OrderItemChangePriceDialog::open(&window, cubit, line);
    auto* price = find<GlobalAmountTextFieldWidget>("changePriceAmount");
    // The factor works on the cost and not on the current price: 4000 times 1.25 is 5000, shown as
    // 50. Applied to the price of 10000 it would have given 125.
    typeInto(price, QStringLiteral("*1,25"));
    EXPECT_FALSE(find<GlobalButton>("changePriceSubmit")->isEnabled());
    EXPECT_TRUE(find<QLabel>("changePriceFactorHint")->isVisible());
    screenshot(&window, QStringLiteral("sale_change_price_factor"));
    // This Enter replaces the factor by its amount and frees the submit button. Sending the price
    // takes a second key press.
    tap(Qt::Key_Return);
    EXPECT_EQ(price->text(), QStringLiteral("50"));
    EXPECT_TRUE(find<GlobalButton>("changePriceSubmit")->isEnabled());
    // The cost is unchanged and not sent.
    tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(opening));
    ASSERT_EQ(fake->itemUpdates.size(), 1);
    EXPECT_EQ(fake->itemUpdates.first().itemPrice, 5000);
    EXPECT_FALSE(fake->itemUpdates.first().itemCostPrice.has_value());
}

// Enter in the price or cost field of a dialog with more to fill in sends nothing and goes on to
// the next field.
TEST_F(SalePriceDialog, EnterInAFieldThatDoesNotSubmitGoesOnToTheNextField)
{
    // The original price decides whether a reason is asked. In the last case 80 means 8000, below
    // the original 10000, so Enter leads to the reason. The other cases have an original price of
    // 0 and thus no reduction to explain.
    const struct {
        const char* what;
        QList<AllowedActionENUM> allowed;
        qint64 originalPrice;
        const char* from;
        const char* typed;
        const char* next;
    } cases[] = {
        {"price, then the cost", {AllowedActionENUM::costPrice}, 0, "changePriceAmount", "120", "changePriceCost"},
        {"cost, then the name",
         {AllowedActionENUM::costPrice, AllowedActionENUM::productName},
         0,
         "changePriceCost",
         "45",
         "changePriceName"},
        {"price, then the name", {AllowedActionENUM::productName}, 0, "changePriceAmount", "120", "changePriceName"},
        {"a lower price, then its reason", {}, 10000, "changePriceAmount", "80", "changePriceReason"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderItem line = saleLine(QStringLiteral("a"));
        line.itemPrice = 10000;
        line.originalItemPrice = c.originalPrice;
        line.itemCost = 4000;
        line.allowedActions = c.allowed;
        openOrder(line);
        auto opening = OrderItemChangePriceDialog::open(&window, cubit, line);
        auto* field = find<GlobalAmountTextFieldWidget>(c.from);
        ASSERT_NE(field, nullptr);
        typeInto(field, QString::fromLatin1(c.typed));
        tap(Qt::Key_Return);
        tallyra::test::settle();
        QWidget* next = find<QWidget>(c.next);
        ASSERT_NE(next, nullptr);
        QWidget* focus = QApplication::focusWidget();
        // The named widget may be a composite whose inner editor holds the focus, so a focused
        // descendant counts as well.
        EXPECT_TRUE(focus && (focus == next || next->isAncestorOf(focus)))
            << "focus on " << (focus ? focus->objectName().toStdString() : "nothing");
        EXPECT_TRUE(fake->itemUpdates.isEmpty() && fake->discountCreates.isEmpty()) << "nothing is sent";
        EXPECT_NE(top(), nullptr) << "the dialog stays";
        // Nothing was submitted, so the dialog is still up and its task pending. Closing it by
        // hand lets runTask() finish before the next case opens its own dialog.
        DialogHost::of(&window)->closeAll();
        tallyra::test::settle();
        runTask(std::move(opening));
        // A failed EXPECT does not stop the loop, so an update sent by mistake in one case must
        // not be counted in the next.
        fake->itemUpdates.clear();
    }
}

// The cost price is sent only when it was changed: an emptied field never clears it.
TEST_F(SalePriceDialog, TheCostIsSentOnlyWhenChangedAndAnEmptiedFieldSendsNone)
{
    // 45 becomes 4500, which differs from the stored 4000 and is sent. 40 becomes 4000 again and
    // is left out, although the field was retyped.
    const struct {
        const char* what;
        const char* cost;
        std::optional<qint64> sent;
    } cases[] = {
        {"changed", "45", 4500},
        {"typed as it was", "40", std::nullopt},
        {"emptied", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderItem line = saleLine(QStringLiteral("a"));
        line.itemPrice = 10000;
        line.itemCost = 4000;
        line.allowedActions = {AllowedActionENUM::costPrice};
        openOrder(line);
        auto opening = OrderItemChangePriceDialog::open(&window, cubit, line);
        auto* cost = find<GlobalAmountTextFieldWidget>("changePriceCost");
        ASSERT_NE(cost, nullptr);
        cost->field()->editor()->setFocus();
        auto* edit = qobject_cast<QLineEdit*>(cost->field()->editor());
        edit->selectAll();
        // Backspace removes the selected text itself. In the emptied case typeText() gets an empty
        // string, which alone would leave the old 40 standing.
        tap(Qt::Key_Backspace);
        typeText(QString::fromLatin1(c.cost));
        tap(Qt::Key_Return, Qt::ControlModifier);
        runTask(std::move(opening));
        ASSERT_EQ(fake->itemUpdates.size(), 1);
        EXPECT_EQ(fake->itemUpdates.first().itemCostPrice, c.sent);
        // The price goes along untouched in these cases, so an update is recorded even when the
        // cost is left out.
        EXPECT_EQ(fake->itemUpdates.first().itemPrice, 10000);
        fake->itemUpdates.clear();
    }
}

TEST_F(SalePriceDialog, ALowerPriceAsksTheReasonAndEachReasonKeepsItsReference)
{
    OrderItem line = saleLine(QStringLiteral("a"));
    line.itemPrice = 10000;
    // With the original equal to the current price there is no reduction yet, so the block starts
    // hidden. Typing 80 makes 8000 < 10000 and shows it right away, before a submit.
    line.originalItemPrice = 10000;
    openOrder(line);
    auto opening = OrderItemChangePriceDialog::open(&window, cubit, line);
    auto* price = find<GlobalAmountTextFieldWidget>("changePriceAmount");
    auto* reduction = find<QWidget>("changePriceReduction");
    EXPECT_FALSE(reduction->isVisible());
    typeInto(price, QStringLiteral("80"));
    EXPECT_TRUE(reduction->isVisible());
    // Submitting without a reason is refused.
    tap(Qt::Key_Return, Qt::ControlModifier);
    tallyra::test::settle();
    EXPECT_TRUE(fake->itemUpdates.isEmpty());

    auto* reason = find<DeviceReasonDropdownWidget>("changePriceReason");
    auto* reference = find<GlobalTextFieldWidget>("changePriceReference");
    pickReason(reason, 0);
    ASSERT_TRUE(reason->value().has_value());
    EXPECT_EQ(reason->value()->code, QStringLiteral("D2"));
    EXPECT_TRUE(reference->isVisible());
    // The focus stays here through the refused submit, so the text typed afterwards lands in the
    // reference.
    reference->editor()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    tallyra::test::settle();
    EXPECT_TRUE(fake->itemUpdates.isEmpty() && fake->discountCreates.isEmpty()) << "an empty reference is refused";
    EXPECT_EQ(reference->shownError(), AppLocalizations::current().fieldIsRequired());
    typeText(QStringLiteral("EMP-7"));
    // Picking P1 hides the reference without discarding it, and going back to D2 brings the typed
    // text back.
    pickReason(reason, 1);
    EXPECT_FALSE(reference->isVisible());
    pickReason(reason, 0);
    EXPECT_EQ(reference->text(), QStringLiteral("EMP-7"));
    screenshot(&window, QStringLiteral("sale_change_price_reason"));
    typeInto(price, QStringLiteral("100"));
    EXPECT_FALSE(reduction->isVisible()) << "back at the original price no reason is asked";
    // Going up to 100 hid the reason but did not clear it, so the second 80 can be submitted
    // without picking D2 again.
    typeInto(price, QStringLiteral("80"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(opening));
    // The sale records the reduction as a discount or on the line, with the reason and its reference.
    if (!fake->discountCreates.isEmpty()) {
        EXPECT_EQ(fake->discountCreates.first().discountReasonCode, QStringLiteral("D2"));
        EXPECT_EQ(fake->discountCreates.first().discountReference, QStringLiteral("EMP-7"));
    } else {
        ASSERT_FALSE(fake->itemUpdates.isEmpty()) << fake->calls.join(", ").toStdString();
        EXPECT_EQ(fake->itemUpdates.last().priceReductionReasonCode, QStringLiteral("D2"));
        EXPECT_EQ(fake->itemUpdates.last().discountReference, QStringLiteral("EMP-7"));
    }
}

} // namespace
} // namespace tallyra::test
