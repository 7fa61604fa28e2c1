#include "data/models/order/order_requests.h"

#include "data/models/customer/customer.h"
#include "data/models/order/order_address.h"
#include "tallyra_api/gen/OrderConsentRequestSchema.h"
#include "tallyra_api/gen/OrderCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDiscountCreateRequest.h"
#include "tallyra_api/gen/OrderDiscountUpdateRequest.h"
#include "tallyra_api/gen/OrderEmailSchema.h"
#include "tallyra_api/gen/OrderItemCreateSchema.h"
#include "tallyra_api/gen/OrderItemUpdateSchema.h"
#include "tallyra_api/gen/OrderItemsReservationUpdateSchema.h"
#include "tallyra_api/gen/OrderPDFSchema.h"
#include "tallyra_api/gen/OrderPrintSchema.h"
#include "tallyra_api/gen/OrderStatusChangeSchema.h"

namespace tallyra {

namespace {

std::optional<QList<api::OrderProductLinePropertySchema>>
orderPropertiesOnWire(const std::optional<QList<OrderProductLineProperty>>& properties)
{
    if (!properties)
        return std::nullopt;
    QList<api::OrderProductLinePropertySchema> wire;
    wire.reserve(properties->size());
    for (const auto& p : *properties)
        wire.append(p.toTallyraCore());
    return wire;
}

std::optional<api::OrderAddressSchema> orderAddressOnWire(const std::optional<OrderAddressCreate>& address)
{
    if (!address)
        return std::nullopt;
    return address->toTallyraCore();
}

// paymentOnly and unknown have no wire member: the key is left out.
std::optional<api::SalesReservationTypeENUM> reservationTypeOnWire(const std::optional<SalesReservationTypeENUM>& type)
{
    if (!type)
        return std::nullopt;
    const auto wire = toTallyraCoreEnum(*type);
    if (wire == api::SalesReservationTypeENUM::swaggerGeneratedUnknown)
        return std::nullopt;
    return wire;
}

} // namespace

OrderAddressCreate OrderAddressCreate::empty()
{
    return {QString(""), QString(""), QString(""), QString(""), QString(""),
            QString(""), QString(""), QString(""), QString(""), QString("")};
}

OrderAddressCreate OrderAddressCreate::fromCustomer(const Customer& c)
{
    return {c.address,   c.city,     c.companyName, c.countryCode, c.email,
            c.firstname, c.lastname, c.mobile,      c.postalCode,  c.vatNumber};
}

OrderAddressCreate OrderAddressCreate::fromOrderAddress(const OrderAddress& a)
{
    return {a.address,   a.city,     a.companyName, a.countryCode, a.email,
            a.firstname, a.lastname, a.mobile,      a.postalCode,  a.vatNumber};
}

api::OrderAddressSchema OrderAddressCreate::toTallyraCore() const
{
    api::OrderAddressSchema wire;
    wire.address = address;
    wire.city = city;
    wire.companyName = companyName;
    wire.countryCode = countryCode;
    // The backend's address always has an e-mail; an absent one goes empty.
    wire.email = email.value_or(QString(""));
    wire.firstname = firstname;
    wire.lastname = lastname;
    wire.mobile = mobile;
    wire.postalCode = postalCode;
    wire.vatNumber = vatNumber;
    return wire;
}

api::OrderCreateRequestSchema OrderCreate::toTallyraCore() const
{
    api::OrderCreateRequestSchema wire;
    wire.customerUid = customerUid;
    wire.customerContactUid = customerContactUid;
    wire.customerAddress = orderAddressOnWire(customerAddress);
    wire.invoiceAddress = orderAddressOnWire(invoiceAddress);
    wire.deviceIdentifier = deviceIdentifier;
    wire.note = note;
    wire.internalNote = internalNote;
    if (type)
        wire.type = toTallyraCoreEnum(*type);
    wire.validUntil = overrideValidUntil;
    wire.vatFree = vatFree;
    return wire;
}

api::OrderStatusChangeSchema OrderStatusChange::toTallyraCore() const
{
    api::OrderStatusChangeSchema wire;
    wire.status = toTallyraCoreEnum(status);
    return wire;
}

api::OrderItemLinkSchema OrderItemLink::toTallyraCore() const
{
    api::OrderItemLinkSchema wire;
    wire.linkType = toTallyraCoreEnum(linkType);
    wire.orderItemUid = orderItemUid;
    return wire;
}

api::OrderItemCreateSchema OrderItemCreate::toTallyraCore() const
{
    api::OrderItemCreateSchema wire;
    wire.productUid = productUid;
    wire.discountReasonCode = discountReasonCode;
    wire.itemDiscountAmount = itemDiscountAmount;
    wire.itemDiscountPercentage = itemDiscountPercentage;
    wire.itemPrice = itemPrice;
    if (orderItemLink)
        wire.orderItemLink = orderItemLink->toTallyraCore();
    wire.properties = orderPropertiesOnWire(properties);
    wire.quantityOrdered = quantityOrdered;
    wire.returnReasonCode = returnReasonCode;
    wire.returnReference = returnReference;
    wire.serialnumber = serialnumber;
    wire.warehouseUid = warehouseUid;
    wire.reservationType = reservationTypeOnWire(reservationType);
    wire.deliveryUid = deliveryUid;
    return wire;
}

api::OrderItemUpdateSchema OrderItemUpdate::toTallyraCore() const
{
    api::OrderItemUpdateSchema wire;
    wire.itemPrice = itemPrice;
    wire.note = note;
    wire.properties = orderPropertiesOnWire(properties);
    wire.quantityOrdered = quantityOrdered;
    wire.serialnumber = serialnumber;
    wire.warehouseUid = warehouseUid;
    wire.deliveryUid = deliveryUid;
    wire.reservationType = reservationTypeOnWire(reservationType);
    wire.purchaseOrderItemUid = purchaseOrderItemUid;
    wire.sortOrder = sortOrder;
    wire.itemCostPrice = itemCostPrice;
    wire.productName = productName;
    wire.priceReductionReasonCode = priceReductionReasonCode;
    wire.priceReductionReference = discountReference;
    return wire;
}

api::OrderDiscountCreateRequest OrderDiscountCreate::toTallyraCore() const
{
    api::OrderDiscountCreateRequest wire;
    wire.discountCode = discountCode;
    if (type)
        wire.type = toTallyraCoreEnum(*type);
    wire.amount = amount;
    wire.origin = toTallyraCoreEnum(origin);
    wire.orderItemUid = orderItemUid;
    wire.discountReasonCode = discountReasonCode;
    wire.discountReference = discountReference;
    return wire;
}

api::OrderDiscountUpdateRequest OrderDiscountUpdate::toTallyraCore() const
{
    api::OrderDiscountUpdateRequest wire;
    wire.type = toTallyraCoreEnum(type);
    wire.amount = amount;
    wire.origin = toTallyraCoreEnum(origin);
    wire.orderItemUid = orderItemUid;
    wire.discountReasonCode = discountReasonCode;
    wire.discountReference = discountReference;
    return wire;
}

api::OrderItemUpdateReservationSchema OrderItemReservationUpdate::toTallyraCore() const
{
    api::OrderItemUpdateReservationSchema wire;
    wire.orderUid = orderUid;
    wire.orderItemUid = orderItemUid;
    return wire;
}

api::OrderItemsReservationUpdateSchema OrderItemsReservationUpdate::toTallyraCore() const
{
    api::OrderItemsReservationUpdateSchema wire;
    wire.uid = uid;
    wire.reservationType = toTallyraCoreEnum(reservationType);
    wire.orders.reserve(orders.size());
    for (const auto& line : orders)
        wire.orders.append(line.toTallyraCore());
    return wire;
}

api::OrderConsentRequestSchema OrderConsentRequest::toTallyraCore() const
{
    api::OrderConsentRequestSchema wire;
    wire.type = api::OrderConsentENUM::subscription;
    return wire;
}

api::OrderPrintSchema OrderPrintRequest::toTallyraCore() const
{
    api::OrderPrintSchema wire;
    wire.type = toTallyraCoreEnum(type);
    wire.orderItemUids = orderItemUids;
    wire.exchangenoteValidUntil = exchangenoteValidUntil;
    wire.printerUid = printerUid;
    wire.orderHandlingUid = orderHandlingUid;
    return wire;
}

api::OrderEmailSchema OrderEmail::toTallyraCore() const
{
    api::OrderEmailSchema wire;
    wire.type = toTallyraCoreEnum(type);
    wire.email = email;
    return wire;
}

api::OrderPDFSchema OrderPdfCreate::toTallyraCore() const
{
    api::OrderPDFSchema wire;
    wire.type = api::OrderPdfTypeENUM::receipt;
    return wire;
}

} // namespace tallyra
