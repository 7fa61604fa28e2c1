// Keys where a cashier expects them, against the stand-in: the quantity prefix before every scan.

#include <gtest/gtest.h>

#include <QPointer>

#include "signed_in_app.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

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
        ASSERT_TRUE(test::pumpUntil(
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
