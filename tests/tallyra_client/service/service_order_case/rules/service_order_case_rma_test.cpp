/*
 * Checks what a service case hands over to a supplier return, which serial number it uses, and
 * when the return is offered. The builders turn named cases, sale lines and sales from
 * rma_link.json into model objects, and a fixture entry combines one of each by name with the
 * expected service case. The serial test picks its cases by name as well, while the table for
 * offering a return is written in the code.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "data/models/order/order.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_case_rma.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"
#include "support/test_paths.h"

using namespace tallyra;
using Json = nlohmann::json;

namespace {

const Json& rmaFixture()
{
    // Parsed on the first call and shared by the tests after that, so it is handed out as const.
    // If the lambda throws, the static stays uninitialised and the next call tries again.
    static const Json fixture = [] {
        QFile f(QString::fromUtf8(test::fixturesDir()) + QStringLiteral("/service_order_case/rma_link.json"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("fixture missing");
        return Json::parse(f.readAll().toStdString());
    }();
    return fixture;
}

QString rmaText(const Json& j, const char* key)
{
    // Null, a number and an absent key all give an empty string, so the fixture may write null for
    // a text that is not set.
    return j.contains(key) && j.at(key).is_string() ? QString::fromStdString(j.at(key).get<std::string>()) : QString();
}

ServiceOrder rmaCase(const std::string& name)
{
    const Json& j = rmaFixture()["cases"][name];
    ServiceOrder c;
    c.serviceNumber = rmaText(j, "serviceNumber");
    c.storeUid = rmaText(j, "storeUid");
    c.orderProductLineUid = rmaText(j, "orderProductLineUid");
    for (const Json& v : j["formValues"]) {
        ServiceOrderFormValue answer;
        const QString kind = rmaText(v, "systemKind");
        // Kinds other than serialNumber and imei become customField, so a misspelled kind turns
        // into an answer that is no serial instead of an error.
        answer.systemKind = kind == u"serialNumber" ? ServiceFormFieldSystemKindENUM::serialNumber
            : kind == u"imei"                       ? ServiceFormFieldSystemKindENUM::imei
                                                    : ServiceFormFieldSystemKindENUM::customField;
        answer.value = rmaText(v, "value");
        for (const Json& one : v.value("values", Json::array()))
            answer.values.append(QString::fromStdString(one.get<std::string>()));
        answer.redacted = v.value("redacted", false);
        c.formValues.append(answer);
    }
    return c;
}

ServiceIntakeSaleLine rmaLine(const std::string& name)
{
    const Json& j = rmaFixture()["lines"][name];
    ServiceIntakeSaleLine line;
    line.orderItemUid = rmaText(j, "orderItemUid");
    line.productUid = rmaText(j, "productUid");
    line.productName = rmaText(j, "productName");
    line.sku = rmaText(j, "sku");
    line.serialnumber = rmaText(j, "serialnumber");
    // The key must be present even when there is no date; null then leaves purchasedAt unset.
    if (j["purchasedAt"].is_string())
        line.purchasedAt = api::DateTime::parse(j["purchasedAt"].get<std::string>());
    return line;
}

Order rmaSale(const std::string& name)
{
    const Json& j = rmaFixture()["sales"][name];
    Order sale;
    sale.storeUid = rmaText(j, "storeUid");
    for (const Json& i : j["items"]) {
        OrderItem item;
        item.orderItemUid = rmaText(i, "orderItemUid");
        // A line that was not bought on a purchase order has null here and keeps its default
        // reservation details, which is how the fixture describes a sale from stock without a
        // purchase order link.
        if (i["purchaseOrder"].is_object()) {
            SalesReservationPurchaseOrder po;
            po.purchaseOrderUid = rmaText(i["purchaseOrder"], "purchaseOrderUid");
            po.purchaseOrderItemUid = rmaText(i["purchaseOrder"], "purchaseOrderItemUid");
            item.reservationDetails.purchaseOrder = po;
        }
        sale.items.append(item);
    }
    return sale;
}

} // namespace

TEST(ServiceOrderCaseRmaRules, TheServiceCaseCarriesTheSerialAndTheSoldLinesPurchaseOrder)
{
    for (const Json& c : rmaFixture()["serviceCases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const CreateRmaOrderServiceCase unit =
            serviceOrderCaseRmaServiceCase(rmaCase(c["case"].get<std::string>()), rmaLine(c["line"].get<std::string>()),
                                           rmaSale(c["sale"].get<std::string>()));
        const Json& e = c["expect"];
        EXPECT_EQ(unit.serviceNumber, rmaText(e, "serviceNumber"));
        EXPECT_EQ(unit.storeUid, rmaText(e, "storeUid"));
        EXPECT_EQ(unit.productUid, rmaText(e, "productUid"));
        EXPECT_EQ(unit.productName, rmaText(e, "productName"));
        EXPECT_EQ(unit.productSku, rmaText(e, "productSku"));
        EXPECT_EQ(unit.serialNumber, rmaText(e, "serialNumber"));
        if (e["saleDate"].is_string()) {
            // ASSERT rather than EXPECT, because the next line dereferences the optional. It ends
            // the whole test, so the fixture entries after a missing date are not checked in that
            // run.
            ASSERT_TRUE(unit.saleDate.has_value());
            EXPECT_EQ(*unit.saleDate, *api::DateTime::parse(e["saleDate"].get<std::string>()));
        } else {
            EXPECT_FALSE(unit.saleDate.has_value());
        }
        EXPECT_EQ(unit.purchaseOrderUid, rmaText(e, "purchaseOrderUid"));
        EXPECT_EQ(unit.purchaseOrderItemUid, rmaText(e, "purchaseOrderItemUid"));
        EXPECT_EQ(unit.purchaseOrderStoreUid, rmaText(e, "purchaseOrderStoreUid"));
        EXPECT_EQ(unit.cameFromPurchaseOrder(), e["cameFromPurchaseOrder"].get<bool>());
    }
}

TEST(ServiceOrderCaseRmaRules, TheSerialFallsBackToTheSaleLineOnlyWithoutAShownCaseSerial)
{
    const ServiceIntakeSaleLine phone = rmaLine("phone");
    // The case's own serial answer wins over the sold one, SN-CASE-77 over SN-SOLD-1. A redacted
    // answer cannot be used and an IMEI does not count as a serial, so both of those cases take
    // the sale line's number.
    EXPECT_EQ(serviceOrderCaseRmaSerialNumber(rmaCase("serialAnswered"), phone), QStringLiteral("SN-CASE-77"));
    EXPECT_EQ(serviceOrderCaseRmaSerialNumber(rmaCase("serialRedacted"), phone), QStringLiteral("SN-SOLD-1"));
    EXPECT_EQ(serviceOrderCaseRmaSerialNumber(rmaCase("imeiOnly"), phone), QStringLiteral("SN-SOLD-1"))
        << "an IMEI is no serial";
}

TEST(ServiceOrderCaseRmaRules, ALinkedCaseOpensItsReturnAlsoClosedButOnlyFromItsStoreOrWorkshop)
{
    using Store = ServiceOrderCaseStoreENUM;
    // A return is offered from the case's own store or its workshop, and there only while the case
    // is open or already linked. A closed case in its own store gives false without a link and
    // true with one; from another store the answer is false even for an open, linked case.
    const struct {
        const char* name;
        bool linked;
        Store store;
        bool closed;
        bool offered;
    } cases[] = {
        {"open, own store, not linked", false, Store::store, false, true},
        {"open, workshop, not linked", false, Store::workshop, false, true},
        {"closed, not linked", false, Store::store, true, false},
        {"closed, linked", true, Store::store, true, true},
        {"closed, linked, workshop", true, Store::workshop, true, true},
        {"another store, linked", true, Store::other, false, false},
        {"another store, not linked", false, Store::other, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceOrder serviceOrder;
        // Without a link the uid stays empty, and an empty uid is what counts as not linked.
        if (c.linked)
            serviceOrder.rmaOrderItemUid = QStringLiteral("rma-line-1");
        EXPECT_EQ(serviceOrderCaseIsRmaLinked(serviceOrder), c.linked);
        EXPECT_EQ(serviceOrderCaseOffersRma(serviceOrder, ServiceOrderCaseReach{c.store, c.closed}), c.offered);
    }
}
