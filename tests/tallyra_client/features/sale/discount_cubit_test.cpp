/*
 * Drives the discount cubit through its public calls and checks both the state it shows and the
 * requests it sends. Each test builds a cubit with make(), which gives the same order to the cubit
 * and to an in-memory backend. The tests then change selection, type, value and reason, and run a
 * submit or a deletion to its end with runTask. Such a task works through the selected lines and
 * then reads the order again, so the expected call lists end in "get". Prices are in minor units,
 * quantities in hundredths.
 */
#include <gtest/gtest.h>

#include "discount_test_support.h"
#include "features/sale/discount/discount_cubit.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

namespace tallyra::test {
namespace {

class DiscountCubitTest : public ::testing::Test {
protected:
    // The backend gets its copy first, because the order is moved into the cubit on the next line.
    // Both therefore start from equal data, and the re-read at the end of a submit shows just what
    // the requests changed.
    std::shared_ptr<DiscountCubit> make(Order order, std::optional<QString> preselected = {},
                                        QList<DeviceReason> reasons = {})
    {
        fake->order = order;
        return DiscountCubit::create(std::move(order), fake->backend(), std::move(preselected), std::move(reasons),
                                     QStringLiteral("tenant-d"));
    }
    // Looks the line up in the order the cubit holds now. The result refers into that order, so
    // hand it straight to a call and do not keep it across a submit, which reads the order again.
    // An unknown uid throws and so fails the test.
    static const OrderItem& lineOf(const DiscountCubit& c, const QString& uid)
    {
        for (const OrderItem& item : c.state().order->items)
            if (item.orderItemUid == uid)
                return item;
        throw std::runtime_error("no line");
    }
    // Must be owned by a shared_ptr, since backend() calls shared_from_this().
    std::shared_ptr<FakeDiscountBackend> fake = std::make_shared<FakeDiscountBackend>();
};

TEST_F(DiscountCubitTest, StartingTypeFollowsThePreselectedLinesDiscount)
{
    // The two discounted lines differ in what is set besides the total: A has an amount per item,
    // P a percentage of 1000, which is 10 %. That difference is what the starting type is read
    // from.
    OrderItem amountLine = discountLine("A", 10000);
    amountLine.totalDiscountAmount = 1000;
    amountLine.itemDiscountAmount = 1000;
    OrderItem percentLine = discountLine("P", 10000);
    percentLine.totalDiscountAmount = 1000;
    percentLine.itemDiscountPercentage = 1000;
    const Order order = discountOrder({amountLine, percentLine, discountLine("N", 5000)});
    struct StartCase {
        std::optional<QString> preselected;
        DiscountType type;
    };
    // Only A starts with an amount. No preselection and a line without a discount both fall back
    // to percentage.
    const StartCase cases[] = {{std::nullopt, DiscountType::percentage},
                               {QStringLiteral("A"), DiscountType::amount},
                               {QStringLiteral("P"), DiscountType::percentage},
                               {QStringLiteral("N"), DiscountType::percentage}};
    for (const StartCase& c : cases) {
        auto cubit = make(order, c.preselected);
        EXPECT_EQ(cubit->state().type, c.type) << c.preselected.value_or("none").toStdString();
        EXPECT_EQ(cubit->state().selectedItems, c.preselected ? QList<QString>{*c.preselected} : QList<QString>{});
        EXPECT_TRUE(cubit->state().discountInput.isEmpty()) << "an existing discount is not copied";
    }
}

TEST_F(DiscountCubitTest, MaximumAmountAndConfirmRule)
{
    // X has by far the highest price but allows no discount, so it would show up as 99999 below if
    // the limit counted lines that cannot be selected.
    auto cubit = make(
        discountOrder({discountLine("A", 10000), discountLine("B", 2500, 200), discountLine("X", 99999, 100, false)}));
    cubit->onDiscountTypeChanged(DiscountType::amount);
    EXPECT_EQ(cubit->state().maxDiscountAmount(), 10000) << "nothing selected: the highest selectable unit price";
    cubit->onItemSelectionToggled(lineOf(*cubit, "A"));
    cubit->onItemSelectionToggled(lineOf(*cubit, "B"));
    EXPECT_EQ(cubit->state().maxDiscountAmount(), 2500) << "the cheapest selected unit price";
    EXPECT_FALSE(cubit->state().isConfirmAllowed()) << "no value yet";
    // "25" is read as 25,00, so 2500 minor units. That equals the limit of line B, which shows
    // that the limit itself is still allowed.
    cubit->onDiscountInputChanged(QStringLiteral("25"));
    EXPECT_TRUE(cubit->state().isConfirmAllowed());

    cubit->onDiscountTypeChanged(DiscountType::packagePrice);
    EXPECT_TRUE(cubit->state().discountInput.isEmpty()) << "a new type empties the value";
    EXPECT_TRUE(cubit->state().packagePriceItemDiscounts.isEmpty());
    // For a package price the limit is a sum and no longer a unit price: A gives 10000 and B gives
    // 2500 * 200 / 100 = 5000, together 15000.
    EXPECT_EQ(cubit->state().maxDiscountAmount(), 15000) << "the selected lines' present value";
    cubit->onDiscountInputChanged(QStringLiteral("150.00"));
    EXPECT_TRUE(cubit->state().isConfirmAllowed()) << "the present value itself";
    cubit->onDiscountInputChanged(QStringLiteral("150.01"));
    EXPECT_FALSE(cubit->state().isConfirmAllowed()) << "one minor unit more";
}

TEST_F(DiscountCubitTest, ReasonsAndReferencesGateTheConfirm)
{
    // R1 and R2 differ only in whether they ask for a reference. PR is there to be filtered out by
    // its behaviour.
    const QList<DeviceReason> reasons{discountReason("R1", false), discountReason("R2", true),
                                      discountReason("PR", false, DiscountReasonBehaviorENUM::priceReduction)};
    auto cubit = make(discountOrder({discountLine("A", 10000)}), QStringLiteral("A"), reasons);
    EXPECT_EQ(cubit->state().reasons().size(), 2) << "a price reduction is no discount reason";
    cubit->onDiscountInputChanged(QStringLiteral("10"));
    EXPECT_FALSE(cubit->state().isConfirmAllowed()) << "a reason is missing";
    // R2 asks for a reference, so choosing it is not yet enough to confirm.
    cubit->onDiscountReasonChanged(QStringLiteral("R2"));
    cubit->onDiscountReferenceChanged(QStringLiteral("   "));
    EXPECT_FALSE(cubit->state().isConfirmAllowed()) << "a blank reference counts as none";
    cubit->onDiscountReferenceChanged(QStringLiteral(" K-17 "));
    // The reference is stored without the spaces around it.
    EXPECT_EQ(cubit->state().reasonReference, QStringLiteral("K-17"));
    EXPECT_TRUE(cubit->state().isConfirmAllowed());

    auto noReasons = make(discountOrder({discountLine("A", 10000)}), QStringLiteral("A"));
    noReasons->onDiscountInputChanged(QStringLiteral("10"));
    EXPECT_TRUE(noReasons->state().isConfirmAllowed()) << "a device without reasons never asks for one";
}

TEST_F(DiscountCubitTest, AnUpdateSendsTheReferenceOnlyWhenTheReasonAsksForIt)
{
    const QList<DeviceReason> reasons{discountReason("R1", false), discountReason("R2", true)};
    // A already has a manual discount and B has none, so one submit has to take both ways: an
    // update for A and an add for B.
    auto cubit = make(discountOrder({discountLine("A", 10000), discountLine("B", 5000)},
                                    {discountOn("d-a", "A", DiscountOriginENUM::manual)}),
                      QStringLiteral("A"), reasons);
    cubit->onItemSelectionToggled(lineOf(*cubit, "B"));
    cubit->onDiscountTypeChanged(DiscountType::percentage);
    cubit->onDiscountInputChanged(QStringLiteral("12.5"));
    // The order of these three calls matters. The reference is entered while R2 asks for it, and
    // the change to R1 leaves it in the state, which the add below makes visible.
    cubit->onDiscountReasonChanged(QStringLiteral("R2"));
    cubit->onDiscountReferenceChanged(QStringLiteral("K-17"));
    cubit->onDiscountReasonChanged(QStringLiteral("R1"));
    runTask(cubit->onSubmitted());
    EXPECT_EQ(fake->calls, (QStringList{"update d-a A", "add B", "get"}));
    ASSERT_EQ(fake->updates.size(), 1);
    EXPECT_EQ(fake->updates[0].discountReference, QString()) << "update: the empty text";
    EXPECT_EQ(fake->updates[0].type, DiscountTypeENUM::percentage);
    EXPECT_EQ(fake->updates[0].amount, 1250) << "hundredths of a percent";
    EXPECT_EQ(fake->updates[0].origin, DiscountOriginENUM::manual);
    ASSERT_EQ(fake->creates.size(), 1);
    EXPECT_EQ(fake->creates[0].discountReference, QStringLiteral("K-17")) << "add: the reference still stored";
    EXPECT_EQ(fake->creates[0].discountReasonCode, QStringLiteral("R1"));
    EXPECT_TRUE(cubit->state().orderDiscountUpdateState.isComplete());
}

TEST_F(DiscountCubitTest, DeletionSkipsALineWithoutDiscountAndCampaignCodesAreTrimmed)
{
    // Only B has a discount, and its origin is campaign, so the deletion is tried on a line with
    // nothing to delete and on a discount that was not given by hand.
    auto cubit = make(discountOrder({discountLine("A", 10000), discountLine("B", 5000)},
                                    {discountOn("d-b", "B", DiscountOriginENUM::campaign)}));
    cubit->onItemAllSelectionToggled();
    EXPECT_TRUE(cubit->state().isAllSelected());
    runTask(cubit->onDiscountDeleted());
    EXPECT_EQ(fake->calls, (QStringList{"delete d-b", "get"})) << "A has none; a campaign discount goes too";
    EXPECT_TRUE(cubit->state().orderDiscountRemoveState.isComplete());
    EXPECT_TRUE(cubit->state().order->discounts.isEmpty());

    // Only the call list is emptied. The list of creates is still empty here, because a deletion
    // adds nothing to it.
    fake->calls.clear();
    runTask(cubit->onCampaignCodeDiscountActivated(QStringLiteral("  KAMPANJE10 ")));
    ASSERT_EQ(fake->creates.size(), 1);
    OrderDiscountCreate expected;
    expected.discountCode = QStringLiteral("KAMPANJE10");
    expected.origin = DiscountOriginENUM::campaign;
    // Compares the whole request, so a line uid, type, amount or reason sent along with the code
    // would fail here.
    EXPECT_EQ(fake->creates[0], expected) << "only the code and the origin";
    EXPECT_EQ(cubit->state().campaignCodeDiscounts().size(), 1);
    EXPECT_TRUE(cubit->state().orderCampaignCodeActivationState.isComplete());

    // The backend numbers added discounts from 1, so the activated code is "new-1".
    runTask(cubit->onCampaignCodeDiscountRemoved(QStringLiteral("new-1")));
    EXPECT_TRUE(cubit->state().campaignCodeDiscounts().isEmpty());
    EXPECT_TRUE(cubit->state().orderCampaignCodeRemoveState.isComplete());
}

TEST_F(DiscountCubitTest, AFailurePartWayShowsTheReReadOrderSoASecondConfirmUpdates)
{
    auto cubit = make(discountOrder({discountLine("A", 10000), discountLine("B", 5000), discountLine("C", 2000)}));
    cubit->onItemAllSelectionToggled();
    cubit->onDiscountTypeChanged(DiscountType::amount);
    cubit->onDiscountInputChanged(QStringLiteral("10,00"));
    // The second call is "add B". It is written down before it is refused, so it is in the list
    // although it changed nothing. The "get" after it is the third call and goes through.
    fake->failAt = 2;
    runTask(cubit->onSubmitted());
    EXPECT_EQ(fake->calls, (QStringList{"add A", "add B", "get"})) << "C untouched; the order read again";
    const DiscountState& failed = cubit->state();
    ASSERT_TRUE(failed.orderDiscountUpdateState.isError());
    EXPECT_EQ(failed.orderDiscountUpdateState.error, QStringLiteral("refused: add B"));
    ASSERT_EQ(failed.order->discounts.size(), 1) << "the shown order holds what was done";
    EXPECT_EQ(failed.order->discounts[0].orderItemUids, QList<QString>{"A"});

    // Needed because the calls are counted by the length of the list: once that is emptied, a
    // failAt of 2 would refuse the second call again.
    fake->failAt = 0;
    fake->calls.clear();
    runTask(cubit->onSubmitted());
    // A is now updated, because the order read after the failure shows its discount. An add here
    // would have given A two.
    EXPECT_EQ(fake->calls, (QStringList{"update new-1 A", "add B", "add C", "get"}));
    QStringList held;
    for (const OrderDiscount& d : cubit->state().order->discounts)
        held << d.orderDiscountUid + u'/' + d.orderItemUids.join(u',');
    // The refused add used up no number, so B becomes "new-2" and C "new-3".
    EXPECT_EQ(held, (QStringList{"new-1/A", "new-2/B", "new-3/C"})) << "one manual discount per line";
    for (const OrderDiscountCreate& d : fake->creates)
        EXPECT_EQ(d.amount, 1000) << "per unit, minor units";
}

TEST_F(DiscountCubitTest, PackagePriceFollowsTheSelectionAndDropsZeroDiscounts)
{
    // The lines are worth 10000, 5000 * 2 = 10000 and 3333 * 3 = 9999. C also has a price
    // reduction, which the submit at the end has to deal with.
    auto cubit =
        make(discountOrder({discountLine("A", 10000), discountLine("B", 5000, 200), discountLine("C", 3333, 300)},
                           {discountOn("d-c", "C", DiscountOriginENUM::priceReduction)}),
             QStringLiteral("A"));
    cubit->onDiscountTypeChanged(DiscountType::packagePrice);
    cubit->onDiscountInputChanged(QStringLiteral("199,50"));
    EXPECT_EQ(cubit->state().packagePriceItemDiscounts, (QMap<QString, qint64>{{"A", 0}}))
        << "199,50 is not below one line's 100,00 value";
    cubit->onItemSelectionToggled(lineOf(*cubit, "B"));
    // A and B are worth 20000, so 50 must come off. The discounts are per unit and B has two
    // pieces: 24 + 2 * 13 = 50, which meets the package price exactly.
    EXPECT_EQ(cubit->state().packagePriceItemDiscounts, (QMap<QString, qint64>{{"A", 24}, {"B", 13}}))
        << "recomputed for 19950";
    cubit->onItemSelectionToggled(lineOf(*cubit, "C"));
    // The price equals the value of all three lines, 29999, so each line keeps an entry but with a
    // discount of 0.
    cubit->onDiscountInputChanged(QStringLiteral("299,99"));
    EXPECT_EQ(cubit->state().maxDiscountAmount(), 29999);
    EXPECT_EQ(cubit->state().packagePriceItemDiscounts, (QMap<QString, qint64>{{"A", 0}, {"B", 0}, {"C", 0}}));
    runTask(cubit->onSubmitted());
    // A zero discount is not sent as an add. A and B have nothing to delete either, so only the
    // reduction on C leads to a request.
    EXPECT_EQ(fake->calls, (QStringList{"delete d-c", "get"})) << "no discount left to send; a reduction goes";
}

} // namespace
} // namespace tallyra::test
