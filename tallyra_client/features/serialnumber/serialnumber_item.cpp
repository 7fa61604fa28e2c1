#include "features/serialnumber/serialnumber_item.h"

#include "data/models/order/order_item.h"

namespace tallyra {

SerialnumberItem SerialnumberItem::fromOrderItem(const OrderItem& line, AvailabilityTypeENUM availabilityType,
                                                 std::optional<qint64> expectedQuantity, bool skipAvailabilityCheck,
                                                 const QString& storeUid, const QString& warehouseUid)
{
    SerialnumberItem item;
    item.uid = line.orderItemUid;
    item.productUid = line.productUid;
    item.productName = line.name;
    item.storeUid = storeUid;
    item.warehouseUid = warehouseUid;
    item.availabilityType = availabilityType;
    item.expectedQuantity = expectedQuantity;
    item.skipAvailabilityCheck = skipAvailabilityCheck;
    return item;
}

SerialnumberItem SerialnumberItem::copyWith(QStringList serialnumbers, std::optional<QString> warehouseUid) const
{
    SerialnumberItem next = *this;
    next.serialnumbers = std::move(serialnumbers);
    if (warehouseUid)
        next.warehouseUid = *warehouseUid;
    return next;
}

SingleSerialnumberInputArgs SerialnumberItem::toSingleSerialnumberInputArgs() const
{
    SingleSerialnumberInputArgs args;
    args.productUid = productUid;
    args.productName = productName;
    args.availabilityType = availabilityType;
    if (!serialnumbersToCompareWith.isEmpty())
        args.serialnumberToCompareWith = serialnumbersToCompareWith.first();
    args.warehouseUid = warehouseUid;
    args.skipAvailabilityCheck = skipAvailabilityCheck;
    args.helperText = helperText;
    return args;
}

bool SerialnumberInputResult::isValid() const
{
    if (item.serialnumbers.isEmpty())
        return false;
    if (item.expectedQuantity)
        return item.serialnumbers.size() == *item.expectedQuantity / 100;
    return true;
}

} // namespace tallyra
