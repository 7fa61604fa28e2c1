// Keys and taps where a cashier expects them, against the stand-in: the quantity prefix before every
// scan, and the PIN confirmation of a touch till typed on its own pad.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include "app/confirm_password/confirm_password_dialog.h"
#include "app/login/view/login_form_user_widget.h"
#include "core/state/spawn.h"
#include "signed_in_app.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/buttons.h"

using namespace tallyra;

namespace {

class SaleKeysEndToEnd : public test::SignedInAppTest {
protected:
    // Pieces of the product on the order as the stand-in holds it, in hundredths.
    qint64 storedQuantityOf(const QString& orderUid, const QString& sku)
    {
        const auto order = standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(orderUid);
        qint64 sum = 0;
        if (order)
            for (const auto& item : order->items)
                if (item.sku == sku)
                    sum += item.quantityOrdered;
        return sum;
    }
};

} // namespace

TEST_F(SaleKeysEndToEnd, TheQuantityPrefixCountsBeforeEveryScanNotOnlyTheFirst)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    OpenSaleView* view = openSale(run);
    ASSERT_TRUE(view);
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    // "3*" then the visor's code, twice: the prefix that set 3 before does it again.
    for (int round = 1; round <= 2; ++round) {
        test::typeDemoKeys(QStringLiteral("3"));
        test::typeText(QStringLiteral("*"));
        test::typeDemoKeys(QStringLiteral("7090020000770"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::untilDoneAnsweringThePin(
            run.window(),
            [&] {
                qint64 pieces = 0;
                for (const OrderLine& line : sale.state().getOrderLines())
                    pieces += line.orderItem.quantityOrdered;
                return pieces == round * 300;
            },
            15000))
            << "round " << round;
        ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
        // No product search was opened for the text.
        EXPECT_EQ(DialogHost::of(&run.window())->top()->findChild<OpenSaleView*>(), view);
    }
    const QString uid = sale.state().order.data->orderUid;
    EXPECT_EQ(storedQuantityOf(uid, QStringLiteral("SALE-Z20-VISIR")), 600);
}

TEST_F(SaleKeysEndToEnd, TheTouchTillsPinConfirmationTakesItsPinFromThePad)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInOnThePad(run));
    auto* top = DialogHost::of(&run.window());
    // What the sale's gate shows when the tenant asks for the PIN.
    auto confirmed = std::make_shared<std::optional<bool>>();
    spawn(
        [](QWidget* at, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            auto asking = ConfirmPasswordDialog::open(at);
            *out = co_await std::move(asking);
        }(run.window().centralWidget(), confirmed),
        QStringLiteral("test.confirm"));
    ConfirmPasswordView* pin = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        pin = top->top() ? top->top()->findChild<ConfirmPasswordView*>() : nullptr;
        return pin != nullptr;
    }));
    ASSERT_TRUE(pin->numpad());
    test::pumpEvents(50);
    // Every key shows whole: none is cut by the dialog's height.
    for (QAbstractButton* key : pin->numpad()->keys())
        EXPECT_EQ(key->visibleRegion().boundingRect().size(), key->size()) << key->objectName().toStdString();
    // 2, 3, 4, a wrong 9 taken back, then 5: the PIN field holds 2345.
    for (int d : {2, 3, 4, 9})
        QTest::mouseClick(pin->numpad()->digitKey(d), Qt::LeftButton);
    QTest::mouseClick(pin->numpad()->backKey(), Qt::LeftButton);
    QTest::mouseClick(pin->numpad()->digitKey(5), Qt::LeftButton);
    EXPECT_EQ(pin->pinField()->field()->text(), QStringLiteral("2345"));
    test::pumpEvents(20);
    test::screenshot(&run.window(), QStringLiteral("e2e_touch_pin_confirmation_pad"));
    QTest::mouseClick(pin->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return confirmed->has_value(); }, 10000));
    EXPECT_EQ(*confirmed, std::optional<bool>(true));
}

TEST_F(SaleKeysEndToEnd, TheKeyboardTillsPinConfirmationHasNoPad)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(salePage(run));
    auto done = std::make_shared<bool>(false);
    spawn(
        [](QWidget* at, std::shared_ptr<bool> out) -> QCoro::Task<void> {
            auto asking = ConfirmPasswordDialog::open(at);
            co_await std::move(asking);
            *out = true;
        }(run.window().centralWidget(), done),
        QStringLiteral("test.confirm"));
    ConfirmPasswordView* pin = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* layer = DialogHost::of(&run.window())->top();
        pin = layer ? layer->findChild<ConfirmPasswordView*>() : nullptr;
        return pin != nullptr;
    }));
    EXPECT_EQ(pin->numpad(), nullptr);
    test::tapUncovered(Qt::Key_Escape);
    EXPECT_TRUE(test::pumpUntil([&] { return *done; }, 5000));
}
