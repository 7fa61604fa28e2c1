/*
 * Turns the client's order requests into the wire schemas that are sent. Fields with the same name
 * and a direct mapping go through the field macros; addresses, line properties, reservation types
 * and renamed fields are set by hand after them. The helpers at the top do that work and keep an
 * absent optional absent. OrderAddressCreate can also be filled from a customer or from an address
 * already on an order.
 */
#include "data/models/order/order_requests.h"

#include "data/models/customer/customer.h"
#include "data/models/model_fields.h"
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

// An absent list stays absent while a set but empty one goes as an empty list, so the two remain
// different on the wire.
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
    // The mapping marks a value without a wire member as swaggerGeneratedUnknown; here that mark
    // becomes an absent field, so it never reaches the body.
    if (wire == api::SalesReservationTypeENUM::swaggerGeneratedUnknown)
        return std::nullopt;
    return wire;
}

} // namespace

// The optional email and vatNumber are set to empty text as well, not left absent, so this value
// is not equal to a default-constructed address.
OrderAddressCreate OrderAddressCreate::empty()
{
    return {QString(""), QString(""), QString(""), QString(""), QString(""),
            QString(""), QString(""), QString(""), QString(""), QString("")};
}

OrderAddressCreate OrderAddressCreate::fromCustomer(const Customer& c)
{
    // The braces fill the struct by position, so this list must keep the declaration order of
    // OrderAddressCreate. Nearly all members are text, and two swapped values would still compile.
    return {c.address,   c.city,     c.companyName, c.countryCode, c.email,
            c.firstname, c.lastname, c.mobile,      c.postalCode,  c.vatNumber};
}

OrderAddressCreate OrderAddressCreate::fromOrderAddress(const OrderAddress& a)
{
    // Filled by position too, in the same order as in fromCustomer.
    return {a.address,   a.city,     a.companyName, a.countryCode, a.email,
            a.firstname, a.lastname, a.mobile,      a.postalCode,  a.vatNumber};
}

api::OrderAddressSchema OrderAddressCreate::toTallyraCore() const
{
    // The field macro is given only field names and works on the locals model and wire, so both
    // names must stay.
    const OrderAddressCreate& model = *this;
    api::OrderAddressSchema wire;
    TALLYRA_FIELDS_TO_WIRE(address, city, companyName, countryCode, firstname, lastname, mobile, postalCode, vatNumber);
    // The backend's address always has an e-mail; an absent one goes empty.
    wire.email = email.value_or(QString(""));
    return wire;
}

api::OrderCreateRequestSchema OrderCreate::toTallyraCore() const
{
    const OrderCreate& model = *this;
    api::OrderCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(customerUid, customerContactUid, deviceIdentifier, note, internalNote, type, vatFree,
                           orderUid);
    // Each address is converted on its own: an absent one is left out, and is not replaced by the
    // other.
    wire.customerAddress = orderAddressOnWire(customerAddress);
    wire.invoiceAddress = orderAddressOnWire(invoiceAddress);
    // The names differ on the two sides, so the macro's shared name list cannot carry this field.
    wire.validUntil = overrideValidUntil;
    return wire;
}

api::OrderStatusChangeSchema OrderStatusChange::toTallyraCore() const
{
    api::OrderStatusChangeSchema wire;
    wire.status = toTallyraCoreEnum(status);
    return wire;
}

TALLYRA_MODEL_TO_WIRE(OrderItemLink, api::OrderItemLinkSchema, linkType, orderItemUid)

api::OrderItemCreateSchema OrderItemCreate::toTallyraCore() const
{
    const OrderItemCreate& model = *this;
    api::OrderItemCreateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(productUid, discountReasonCode, itemDiscountAmount, itemDiscountPercentage, itemPrice,
                           orderItemLink, quantityOrdered, returnReasonCode, returnReference, serialnumber,
                           warehouseUid, deliveryUid, orderItemUid);
    wire.properties = orderPropertiesOnWire(properties);
    // Kept out of the macro list because paymentOnly and unknown have to become an absent field,
    // not a value.
    wire.reservationType = reservationTypeOnWire(reservationType);
    return wire;
}

api::OrderItemUpdateSchema OrderItemUpdate::toTallyraCore() const
{
    const OrderItemUpdate& model = *this;
    api::OrderItemUpdateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(itemPrice, note, quantityOrdered, serialnumber, warehouseUid, deliveryUid,
                           purchaseOrderItemUid, sortOrder, itemCostPrice, productName, priceReductionReasonCode);
    // Absent properties leave the line's own as they are, whereas a set but empty list is still
    // sent.
    wire.properties = orderPropertiesOnWire(properties);
    wire.reservationType = reservationTypeOnWire(reservationType);
    // The discount reference has another name on the wire, while priceReductionReasonCode is the
    // same on both sides and goes by the macro.
    wire.priceReductionReference = discountReference;
    return wire;
}

// Only the create carries a discountCode and the client-made orderDiscountUid, and its type may be
// absent, while an update always has one.
TALLYRA_MODEL_TO_WIRE(OrderDiscountCreate, api::OrderDiscountCreateRequest, discountCode, type, amount, origin,
                      orderItemUid, discountReasonCode, discountReference, orderDiscountUid)

TALLYRA_MODEL_TO_WIRE(OrderDiscountUpdate, api::OrderDiscountUpdateRequest, type, amount, origin, orderItemUid,
                      discountReasonCode, discountReference)

TALLYRA_MODEL_TO_WIRE(OrderItemReservationUpdate, api::OrderItemUpdateReservationSchema, orderUid, orderItemUid)

api::OrderItemsReservationUpdateSchema OrderItemsReservationUpdate::toTallyraCore() const
{
    const OrderItemsReservationUpdate& model = *this;
    api::OrderItemsReservationUpdateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(uid, reservationType);
    wire.orders.reserve(orders.size());
    // Lines keep their order, and a line listed twice is sent twice.
    for (const auto& line : orders)
        wire.orders.append(line.toTallyraCore());
    return wire;
}

api::OrderConsentRequestSchema OrderConsentRequest::toTallyraCore() const
{
    api::OrderConsentRequestSchema wire;
    // The consent type is fixed, so the model holds no fields and any two requests compare equal.
    wire.type = api::OrderConsentENUM::subscription;
    return wire;
}

// exchangenoteValidUntil is sent although equality leaves it out, so two equal print requests can
// still differ on the wire.
TALLYRA_MODEL_TO_WIRE(OrderPrintRequest, api::OrderPrintSchema, type, orderItemUids, exchangenoteValidUntil, printerUid,
                      orderHandlingUid)

TALLYRA_MODEL_TO_WIRE(OrderEmail, api::OrderEmailSchema, type, email)

api::OrderPDFSchema OrderPdfCreate::toTallyraCore() const
{
    api::OrderPDFSchema wire;
    // Fixed to a receipt, which is why the model has nothing to hold or compare.
    wire.type = api::OrderPdfTypeENUM::receipt;
    return wire;
}

} // namespace tallyra
