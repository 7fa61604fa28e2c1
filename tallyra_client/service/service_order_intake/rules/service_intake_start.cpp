/*
 * Builds the starting point of an intake from an order or from attached lines, and decides when a
 * sale may offer one. An order's lines are filtered to possible units, and the number of lines,
 * with the attach flag, later decides between taking them over and letting the user pick. The two
 * kinds of offer share the settled check but look for different lines: a finished sale needs a
 * service line, the order details a line that can be a unit.
 */
#include "service/service_order_intake/rules/service_intake_start.h"

#include <algorithm>

namespace tallyra {

namespace {

bool serviceStartSaleIsFullySettled(const Order& order)
{
    return order.settleState == OrderSettleStateENUM::complete && order.orderType != OrderTypeENUM::offer
        && order.orderState != OrderOrderStateENUM::canceled;
}

} // namespace

ServiceIntakeStartUnitENUM ServiceOrderIntakeStart::unit() const
{
    // Checked first, because several attached lines would otherwise count as a pick.
    if (attachesAll)
        return ServiceIntakeStartUnitENUM::attach;
    if (saleLines.isEmpty())
        return ServiceIntakeStartUnitENUM::none;
    return saleLines.size() == 1 ? ServiceIntakeStartUnitENUM::attach : ServiceIntakeStartUnitENUM::pick;
}

ServiceOrderIntakeStart ServiceOrderIntakeStart::withAttachedLines(const QList<ServiceIntakeSaleLine>& lines,
                                                                   const std::optional<QString>& givenCustomerUid) const
{
    ServiceOrderIntakeStart out = *this;
    // A given customer uid wins even when empty: the first line's customer is then not used and,
    // the uid being blank, the customer already set stays.
    QString uid = givenCustomerUid.value_or(QString());
    if (!givenCustomerUid && !lines.isEmpty())
        uid = lines.first().customerUid;
    if (!lines.isEmpty()) {
        const ServiceIntakeSaleLine& first = lines.first();
        out.saleNumber = first.orderNumber.trimmed().isEmpty() ? first.voucherNumber : first.orderNumber;
    }
    if (!uid.trimmed().isEmpty())
        out.customerUid = uid;
    out.saleLines = lines;
    // A single line needs no flag, as it is attached anyway.
    out.attachesAll = lines.size() > 1;
    return out;
}

ServiceOrderIntakeStart ServiceOrderIntakeStart::withCustomer(const std::optional<QString>& newCustomerUid) const
{
    ServiceOrderIntakeStart out = *this;
    out.customerUid = newCustomerUid;
    return out;
}

ServiceOrderIntakeStart serviceOrderIntakeStartOfOrder(const Order& order)
{
    ServiceOrderIntakeStart start;
    start.saleNumber = order.orderNumber;
    QList<OrderItem> units;
    for (const OrderItem& item : order.items)
        if (serviceSaleLineCanBeUnit(item))
            units.append(item);
    start.saleLines = serviceIntakeSaleLines(units, serviceIntakeSaleFactsOfOrder(order, QString()));
    if (!order.customerUid.isEmpty())
        start.customerUid = order.customerUid;
    return start;
}

bool serviceSaleLineCanBeUnit(const OrderItem& line)
{
    // A quantity of 0 passes; only a negative one is turned away.
    return !line.productUid.isEmpty() && line.quantityOrdered >= 0
        && line.productGroupScope != ProductGroupScopeENUM::service && line.productType != ProductTypeENUM::nonPhysical
        && !line.isGiftcard() && !line.isInsurance();
}

bool serviceFinishedSaleMayOfferServiceOrder(const Order& order, bool fullySettled, bool userMayRegister,
                                             bool tenantHasService)
{
    // The caller's flag and the order's own state must both say settled.
    if (!tenantHasService || !userMayRegister || !fullySettled || !serviceStartSaleIsFullySettled(order))
        return false;
    return std::any_of(order.items.begin(), order.items.end(), [](const OrderItem& item) {
        return item.quantityOrdered >= 0 && item.productGroupScope == ProductGroupScopeENUM::service;
    });
}

bool serviceFinishedSaleOffersServiceOrder(const Order& order, bool alreadyRegistered, bool fullySettled,
                                           bool userMayRegister, std::optional<qsizetype> linkedServiceOrderCount,
                                           bool tenantHasService)
{
    // An unknown count compares unequal to 0, so nothing is offered until the count is known.
    return !alreadyRegistered && linkedServiceOrderCount == 0
        && serviceFinishedSaleMayOfferServiceOrder(order, fullySettled, userMayRegister, tenantHasService);
}

bool serviceSaleOffersServiceOrder(const Order& order, bool mayRegister,
                                   std::optional<qsizetype> linkedServiceOrderCount, bool tenantHasService)
{
    if (!tenantHasService || !mayRegister || !serviceStartSaleIsFullySettled(order) || linkedServiceOrderCount != 0)
        return false;
    return std::any_of(order.items.begin(), order.items.end(), serviceSaleLineCanBeUnit);
}

} // namespace tallyra
