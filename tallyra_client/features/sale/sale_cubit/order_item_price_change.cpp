/*
 * Decides how a new price for an order line is recorded: as a changed item price, as a discount on
 * the original price, or by dropping an earlier reduction discount. It only computes the plan and
 * applies nothing; the caller gets the item update, the discount step and which of the two goes
 * first.
 */
#include "features/sale/sale_cubit/order_item_price_change.h"

#include "data/models/device_info.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_item.h"

namespace tallyra {

OrderItemPriceChange orderItemPriceChange(bool reasonsInUse, std::optional<qint64> itemCostPrice,
                                          const std::optional<OrderDiscount>& discount, const OrderItem& item,
                                          qint64 newPrice, std::optional<QString> productName,
                                          const std::optional<DeviceReason>& reason, std::optional<QString> reference)
{
    const qint64 o = item.originalItemPrice;
    const qint64 p = item.itemPrice;
    const qint64 n = newPrice;
    // An original price of 0 counts as none, so no reason applies to it.
    const bool belowOriginal = reasonsInUse && o != 0 && n < o;
    const bool unchanged = n == p;
    const bool hadReductionDiscount = discount && discount->origin == DiscountOriginENUM::priceReduction;

    OrderItemPriceChange plain;
    plain.itemUpdate.itemPrice = n;
    plain.itemUpdate.itemCostPrice = itemCostPrice;
    plain.itemUpdate.productName = productName;

    if (belowOriginal) {
        const QString reasonCode = reason ? reason->code : QString();
        // Same price, code and reference: nothing about the reduction needs recording again. A
        // missing reference counts as unchanged.
        if (unchanged && item.itemPriceOrigin == ItemPriceOriginENUM::priceReduction
            && reasonCode == item.priceReductionReasonCode
            && (!reference || *reference == item.priceReductionReference))
            return plain;
        // No reason, or one that acts as a discount: the line keeps its original price and the
        // difference becomes the discount. With an original of 1000 and a new price of 800, the
        // item stays at 1000 and the discount is 200.
        if (!reason || reason->discountBehavior != DiscountReasonBehaviorENUM::priceReduction) {
            OrderItemPriceChange c = plain;
            c.itemUpdate.itemPrice = o;
            c.discountStep = discount && isManualOrPriceReduction(discount->origin)
                ? OrderItemPriceChangeDiscountStep::update
                : OrderItemPriceChangeDiscountStep::add;
            c.discountAmount = o - n;
            // A line now at 900 must return to 1000 before the discount of 200 is taken from it.
            c.updateItemFirst = p != o;
            return c;
        }
        // The price stays as it was and did not come from the seller, so no reduction reason is
        // attached.
        if (unchanged && !isSetBySeller(item.itemPriceOrigin))
            return plain;
        OrderItemPriceChange c = plain;
        c.itemUpdate.priceReductionReasonCode = reason->code;
        c.itemUpdate.discountReference = reference.value_or(QString());
        c.discountStep =
            hadReductionDiscount ? OrderItemPriceChangeDiscountStep::delete_ : OrderItemPriceChangeDiscountStep::none;
        // An old reduction discount has to go before the item takes the lower price, or both would
        // reduce the line for a moment.
        c.updateItemFirst = !hadReductionDiscount;
        return c;
    }

    // Since the new price is below the original here, this can hold only with reasons switched
    // off, for example when 800 becomes 900 on an original of 1000.
    const bool clearCode = !unchanged && item.itemPriceOrigin == ItemPriceOriginENUM::priceReduction && o != 0 && n < o;
    const bool dropDiscount = hadReductionDiscount && !unchanged;
    OrderItemPriceChange c = plain;
    if (clearCode)
        c.itemUpdate.priceReductionReasonCode = QString();
    c.discountStep = dropDiscount ? OrderItemPriceChangeDiscountStep::delete_ : OrderItemPriceChangeDiscountStep::none;
    c.updateItemFirst = !dropDiscount;
    return c;
}

} // namespace tallyra
