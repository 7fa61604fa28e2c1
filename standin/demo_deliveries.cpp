#include "standin/demo_deliveries.h"

#include <stdexcept>
#include <string>

#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

namespace tallyra::standin {

namespace {

using api::Json;

QString demoDeliveryText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::string demoDeliveryWhere(std::size_t i) { return "deliveries.json.deliveries[" + std::to_string(i) + "]"; }

// A whole record from the given members; a member the record does not take fails the start.
template <class Record>
Json demoDeliveryRecord(Json j, const std::string& where)
{
    try {
        return Record::fromJson(j).toJson();
    } catch (const std::exception& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
}

Json demoDeliveryAddress(const Json& a)
{
    api::DeliveryAddressResponseSchema address;
    address.firstname = demoDeliveryText(a, "firstname");
    address.lastname = demoDeliveryText(a, "lastname");
    address.displayName = (address.firstname + u' ' + address.lastname).trimmed();
    address.mobile = demoDeliveryText(a, "mobile");
    address.address = demoDeliveryText(a, "address");
    address.postalCode = demoDeliveryText(a, "postalCode");
    address.city = demoDeliveryText(a, "city");
    address.countryCode = demoDeliveryText(a, "countryCode");
    return address.toJson();
}

} // namespace

DemoDeliveryTables demoDeliveryTables(const Json& file, const std::function<QString(const QString&)>& storeName)
{
    DemoDeliveryTables out;
    const auto list = file.find("deliveries");
    if (list == file.end() || !list->is_array())
        throw std::runtime_error("deliveries.json: expected a list \"deliveries\"");
    std::size_t i = 0;
    for (const Json& e : *list) {
        const std::string where = demoDeliveryWhere(i++);
        const Json o = e.value("order", Json::object());
        const Json customer = o.value("customer", Json::object());
        const QString deliveryUid = demoDeliveryText(e, "deliveryUid");
        const QString orderUid = demoDeliveryText(o, "orderUid");
        if (deliveryUid.isEmpty() || orderUid.isEmpty())
            throw std::runtime_error(where + ": a delivery and its order need their uids");

        api::OrderResponseSchema order;
        order.orderUid = orderUid;
        order.orderNumber = demoDeliveryText(o, "orderNumber");
        order.voucherNumber = demoDeliveryText(o, "voucherNumber");
        order.storeUid = demoDeliveryText(o, "storeUid");
        order.storeName = storeName(order.storeUid);
        order.tenantUserUid = demoDeliveryText(o, "tenantUserUid");
        order.customerUid = demoDeliveryText(customer, "customerUid");
        order.customerContact.firstname = demoDeliveryText(customer, "firstname");
        order.customerContact.lastname = demoDeliveryText(customer, "lastname");
        order.customerContact.mobile = demoDeliveryText(customer, "mobile");
        order.customerContact.displayName =
            (order.customerContact.firstname + u' ' + order.customerContact.lastname).trimmed();
        order.customerAddress.firstname = order.customerContact.firstname;
        order.customerAddress.lastname = order.customerContact.lastname;
        order.customerAddress.mobile = order.customerContact.mobile;
        order.customerAddress.displayName = order.customerContact.displayName;
        qint64 total = 0;
        int index = 0;
        for (const Json& l : e.value("lines", Json::array())) {
            api::OrderItemResponseSchema line;
            line.orderItemUid = QStringLiteral("%1-line-%2").arg(orderUid).arg(++index);
            line.productUid = demoDeliveryText(l, "productUid");
            line.name = demoDeliveryText(l, "name");
            line.sku = demoDeliveryText(l, "sku");
            line.quantityOrdered = l.value("quantity", 1) * 100;
            line.itemPrice = l.value("price", qint64(0));
            line.originalItemPrice = line.itemPrice;
            line.totalPrice = line.itemPrice * l.value("quantity", 1);
            line.warehouseUid = demoDeliveryText(l, "warehouseUid");
            line.warehouseName = demoDeliveryText(l, "warehouseName");
            line.deliveryUid = deliveryUid;
            // Goods of the stock, held in their warehouse until handed out.
            line.productType = api::ProductTypeENUM::stock;
            line.reservationType = api::SalesReservationTypeENUM::warehouse;
            line.sortOrder = index;
            total += line.totalPrice;
            order.items.append(line);
        }
        order.orderTotals.grandTotal = total;
        order.orderTotals.subtotal = total;
        Json orderJson = order.toJson();
        orderJson["orderState"] = o.value("orderState", "COMPLETE");
        orderJson["settleState"] = o.value("settleState", "COMPLETE");
        orderJson["deliveryState"] = "NOT_STARTED";
        orderJson["type"] = "ORDER";
        orderJson["createdAt"] = o.value("createdAt", "2026-01-02T10:00:00.000Z");
        orderJson["lastModifiedAt"] = orderJson["createdAt"];
        orderJson["orderDate"] = orderJson["createdAt"];
        if (o.value("settleState", "COMPLETE") == "COMPLETE")
            orderJson["settledAt"] = orderJson["createdAt"];
        for (Json& line : orderJson["items"]) {
            line["createdAt"] = orderJson["createdAt"];
            line["lastModifiedAt"] = orderJson["createdAt"];
        }
        out.orders.push_back(
            Json{{"uid", orderUid.toStdString()},
                 {"record", demoDeliveryRecord<api::OrderResponseSchema>(orderJson, where + ".order")}});

        api::OrderDeliveryResponseSchema delivery;
        delivery.deliveryUid = deliveryUid;
        Json d = delivery.toJson();
        d["deliveryState"] = e.value("deliveryState", "NEW");
        d["createdAt"] = orderJson["createdAt"];
        d["createdBy"] = e.value("createdBy", "Kari Nordmann");
        d["lastModifiedBy"] = d["createdBy"];
        d["lastModifiedAt"] = orderJson["createdAt"];
        d["deviationTypes"] = e.value("deviationTypes", Json::array());
        if (const auto s = e.find("shipping"); s != e.end() && s->is_object()) {
            api::OrderDeliveryShippingResponseSchema shipping;
            shipping.deliveryProviderUid = demoDeliveryText(*s, "deliveryProviderUid");
            shipping.deliveryProviderMethodUid = demoDeliveryText(*s, "deliveryProviderMethodUid");
            const Json slot = s->value("timeslot", Json::object());
            shipping.deliveryProviderMethodTimeslotUid = demoDeliveryText(slot, "uid");
            shipping.timeslot.name = demoDeliveryText(slot, "name");
            Json sj = shipping.toJson();
            sj["deliveryAddress"] = demoDeliveryAddress(s->value("address", Json::object()));
            sj["expectedDeliveryDate"] = s->value("expectedDeliveryDate", Json());
            sj["agreedDeliveryDate"] = s->value("agreedDeliveryDate", Json());
            d["shipping"] = sj;
            d["deliveryType"] = "SHIPPING";
            d["deliveryProviderUid"] = sj["deliveryProviderUid"];
            d["deliveryProviderMethodUid"] = sj["deliveryProviderMethodUid"];
            d["deliveryProviderMethodTimeslotUid"] = sj["deliveryProviderMethodTimeslotUid"];
        } else if (const auto p = e.find("storePickup"); p != e.end() && p->is_object()) {
            d["storePickup"] = *p;
            d["deliveryType"] = "STORE_PICKUP";
        } else {
            throw std::runtime_error(where + ": a delivery needs \"shipping\" or \"storePickup\"");
        }
        out.deliveries.push_back(
            Json{{"uid", deliveryUid.toStdString()},
                 {"record",
                  Json{{"orderUid", orderUid.toStdString()},
                       {"delivery", demoDeliveryRecord<api::OrderDeliveryResponseSchema>(d, where)}}}});
    }
    return out;
}

} // namespace tallyra::standin
