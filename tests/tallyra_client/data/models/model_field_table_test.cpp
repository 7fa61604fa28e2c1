// Every key of a hand-written answer reaches its model: changing one key's value changes the
// model, unless the model does not carry that key. A field left out of a model's conversion keeps
// its default whatever the answer says, and its row fails naming the key.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/models/customer/customer.h"
#include "data/models/order/associated_order.h"
#include "data/models/order/order.h"
#include "data/models/order/order_item.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order/order_item_basic.h"
#include "data/models/order/order_totals.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_payment.h"
#include "data/models/product/product.h"
#include "data/models/product/product_addon.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/purchasing/rma_order.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/service/service_settings.h"
#include "data/models/store.h"
#include "data/models/supplier/supplier.h"
#include "data/models/tenant.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/AssociatedOrderSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/ExternalWorkshopResponseSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderItemAddonResponseSchema.h"
#include "tallyra_api/gen/OrderItemBasicResponseSchema.h"
#include "tallyra_api/gen/OrderItemResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/OrderTotalsResponseSchema.h"
#include "tallyra_api/gen/PaymentResponseSchema.h"
#include "tallyra_api/gen/ProductAddonResponseSchema.h"
#include "tallyra_api/gen/ProductResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/RMAOrderResponseSchema.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "tallyra_api/gen/ServiceHolidayResponseSchema.h"
#include "tallyra_api/gen/ServiceJobTypeResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "tallyra_api/gen/ServiceSavedListResponseSchema.h"
#include "tallyra_api/gen/ServiceSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceStatusRuleResponseSchema.h"
#include "tallyra_api/gen/ServiceStoreSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceTypeResponseSchema.h"
#include "tallyra_api/gen/ServiceTypeTurnaroundResponseSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"
#include "tallyra_api/gen/StoreResponseSchema.h"
#include "tallyra_api/gen/SupplierResponseSchema.h"
#include "tallyra_api/gen/TenantSettingsResponseSchema.h"

using namespace tallyra;
using api::Json;

namespace {

// The length test comes first, so reading positions 4 and 7 cannot run past the end of a short
// text such as "12". Nothing after the second dash is looked at, so "2024-03-02" and
// "2024-03-02T10:00:00Z" both count as dates. The cast to unsigned char is needed because
// std::isdigit is undefined for negative char values, which non-ASCII bytes can be.
bool isDayText(const std::string& s)
{
    return s.size() >= 10 && std::isdigit(static_cast<unsigned char>(s[0])) && s[4] == '-' && s[7] == '-';
}

// Another value of the same JSON kind: a text gets a suffix (an enumeration's text then names no
// member), a date a later year (the no-date year 1 a real one), a number more, a boolean its opposite, a list its first member once more, a
// record every leaf changed. A null stays: it has no kind to keep.
bool changeValue(Json& v)
{
    if (v.is_string()) {
        // This is a copy of the text, so v keeps its old value until the assignment below.
        std::string s = v.get<std::string>();
        // Only the first four characters of a date are replaced, so month, day and any time of day
        // stay as they were: "0001-01-01" becomes "2031-01-01", and "2024-03-02" becomes
        // "2025-03-02". A date keeps its form this way, where a suffix could stop it from decoding
        // at all.
        if (isDayText(s) && std::stoi(s.substr(0, 4)) < 1000)
            s.replace(0, 4, "2031");
        else if (isDayText(s))
            s.replace(0, 4, std::to_string(std::stoi(s.substr(0, 4)) + 1));
        else
            s += "-changed";
        v = s;
        return true;
    }
    if (v.is_boolean()) {
        v = !v.get<bool>();
        return true;
    }
    // The JSON library answers true here for signed and unsigned integers alike, so both take this
    // branch. The integer test stands apart from the floating one so that a whole number stays
    // whole: 200 becomes 207, not 200.25.
    if (v.is_number_integer()) {
        v = v.get<std::int64_t>() + 7;
        return true;
    }
    // A quarter has an exact binary form, so for values of ordinary size the sum is a different
    // double and is not rounded back to the old one.
    if (v.is_number_float()) {
        v = v.get<double>() + 0.25;
        return true;
    }
    if (v.is_array()) {
        // An empty list has no member to repeat, so it is reported as unchanged and the caller
        // passes over the key.
        if (v.empty())
            return false;
        // The first member is copied into a temporary before the append, so the value being added
        // does not refer into the array that is growing. A list of one member becomes a list of
        // two equal ones, so what changes is the length and not the content of a member.
        v.push_back(Json(v.front()));
        return true;
    }
    if (v.is_object()) {
        // This stays false for an empty record and for one holding only nulls or empty lists,
        // which tells the caller that nothing in it could be changed.
        bool any = false;
        // The recursive call stands on the left of the "or", so it runs for each member even after
        // an earlier one has changed. The other way round, short-circuiting would stop at the
        // first changed leaf. The members are references into v, so the changes land in the record
        // itself.
        for (auto& [key, member] : v.items())
            any = changeValue(member) || any;
        return any;
    }
    // A null ends up here. The false result matters to both tests: they compare models only after
    // a change that really took place.
    return false;
}

// One row ties a part of a fixture to the model built from it. The model and wire types are hidden
// behind sameModel, which is what lets rows for unrelated models share one vector.
struct FieldRow {
    // This is used only in the failure trace; the conversion itself is chosen by the template
    // arguments of row().
    std::string model;
    // Area and file together select the fixture to load.
    std::string area;
    std::string file;
    // A JSON pointer to the record inside the file. An empty pointer means the whole document, and
    // "/items/0" means the first member of its "items" list.
    std::string pointer;
    // Whether two answers give equal models.
    std::function<bool(const Json&, const Json&)> sameModel;
    // Keys of the answer the model does not carry.
    std::set<std::string> notCarried;
};

// Model and Wire appear in no parameter, so they cannot be deduced and each call must name them.
// Leaving out notCarried gives an empty set, which claims that the model carries each key the
// fixture record has.
template <class Model, class Wire>
FieldRow row(std::string model, std::string area, std::string file, std::string pointer,
             std::set<std::string> notCarried = {})
{
    // The values are matched to the members of FieldRow by position. The first four are all
    // strings, so swapping two of them here or in the struct would still compile and load the
    // wrong fixture.
    return {std::move(model),
            std::move(area),
            std::move(file),
            std::move(pointer),
            [](const Json& a, const Json& b) {
                // Both answers take the full path from JSON through the wire type to the model,
                // and the result is whatever the model's equality says. A member that this
                // equality ignored would therefore look the same as a key that was not converted.
                return Model::fromTallyraCore(Wire::fromJson(a)) == Model::fromTallyraCore(Wire::fromJson(b));
            },
            std::move(notCarried)};
}

// The table is built anew on each call, and both tests walk it, so a row added here is checked in
// both directions: its carried keys must change the model and its listed keys must not.
std::vector<FieldRow> fieldRows()
{
    // A nested record needs a row of its own to be checked key by key. In the Order row the whole
    // "orderTotals" record changes at once, so a single leaf that reaches the model is enough, and
    // "items" only gets its first member repeated. The rows for "/orderTotals" and "/items/0" of
    // the same file then test those keys one at a time.
    return {
        row<Customer, api::CustomerResponseSchema>("Customer", "customers", "customer_person.json", "",
                                                   {"ledgerNumber", "ehfEnabled", "defaultStore", "relevance"}),
        row<ProductAddon, api::ProductAddonResponseSchema>("ProductAddon", "catalogue", "addon_page.json", "/items/0",
                                                           {"allowDelivery",
                                                            "allowDeliveryDate",
                                                            "allowDiscount",
                                                            "allowNegativePrice",
                                                            "allowOrderSpecificCost",
                                                            "allowOrderSpecificName",
                                                            "availableForWeb",
                                                            "commission",
                                                            "coverImage",
                                                            "customerAgeRestriction",
                                                            "discontinuedFrom",
                                                            "excludeFromStatistics",
                                                            "imageCount",
                                                            "limitToStoreUids",
                                                            "manufacturerSku",
                                                            "numberOfPieces",
                                                            "productLinkType",
                                                            "productWarrantyUid",
                                                            "purchasePrice",
                                                            "relevance",
                                                            "sellOnlyAsAddon",
                                                            "tradeUnit",
                                                            "usesVatMarginScheme",
                                                            "variantParentProductUid",
                                                            "variants",
                                                            "visibility"}),
        row<Product, api::ProductResponseSchema>("Product", "catalogue", "product.json", "",
                                                 {"allowDiscount", "allowNegativePrice", "excludeFromStatistics",
                                                  "limitToStoreUids", "numberOfPieces", "productWarrantyUid",
                                                  "sellOnlyAsAddon", "usesVatMarginScheme", "variants", "visibility"}),
        row<PurchaseOrder, api::PurchaseOrderResponseSchema>("PurchaseOrder", "purchasing", "purchase_order.json", ""),
        row<PurchaseOrderItem, api::PurchaseOrderItemResponseSchema>(
            "PurchaseOrderItem", "purchasing", "purchase_order.json", "/items/0", {"quantityReserved"}),
        row<RMAOrder, api::RMAOrderResponseSchema>("RMAOrder", "purchasing", "rma_order.json", ""),
        row<RMAOrderItem, api::RMAOrderItemResponseSchema>("RMAOrderItem", "purchasing", "rma_order.json", "/items/0",
                                                           {"originalPurchaseNumber", "supplierReferenceNumber"}),
        row<InternalPurchaseOrder, api::InternalPurchaseOrderResponseSchema>(
            "InternalPurchaseOrder", "purchasing", "internal_purchase_order.json", "", {"creatingStoreUid"}),
        row<Receivement, api::ReceivementResponseSchema>("Receivement", "purchasing", "receivement.json", "",
                                                         {"purchaseOrderUid", "receivedBy"}),
        row<ReceivementItem, api::ReceivementItemResponseSchema>("ReceivementItem", "purchasing", "receivement.json",
                                                                 "/items/0",
                                                                 {"product", "tenantUserDisplayName", "tenantUserUid"}),
        row<Supplier, api::SupplierResponseSchema>("Supplier", "purchasing", "supplier.json", "",
                                                   {"active", "bankInfo"}),
        row<Order, api::OrderResponseSchema>("Order", "order_models", "whole_order.json", "",
                                             {"compensationReasonUid", "deliveryDate", "externalOrderNumber",
                                              "externalVoucherNumber", "lastModifiedBy", "systemOrigin", "vatPrint"}),
        row<OrderItem, api::OrderItemResponseSchema>("OrderItem", "order_models", "whole_order.json", "/items/0",
                                                     {"compensationReasonCode", "createdAt", "externalId",
                                                      "lastModifiedAt", "ledgerNumber", "orderItemReference",
                                                      "tenantUserUid", "usesVatMarginScheme", "vatCodeUid"}),
        row<OrderTotals, api::OrderTotalsResponseSchema>("OrderTotals", "order_models", "whole_order.json",
                                                         "/orderTotals", {"specifiedVat", "totalVat"}),
        row<Settlement, api::SettlementResponseSchema>("Settlement", "order_models", "whole_order.json",
                                                       "/settlements/0",
                                                       {"creditCount", "externalPaymentReference", "receiptText",
                                                        "storeName", "storePaymentMethodUid", "storeUid"}),
        row<OrderItemAddon, api::OrderItemAddonResponseSchema>("OrderItemAddon", "order_models", "side_records.json",
                                                               "/addon"),
        row<OrderItemBasic, api::OrderItemBasicResponseSchema>("OrderItemBasic", "order_models", "side_records.json",
                                                               "/basicLine"),
        row<AssociatedOrder, api::AssociatedOrderSchema>("AssociatedOrder", "order_models", "side_records.json",
                                                         "/associatedOrder"),
        row<SettlementPayment, api::PaymentResponseSchema>("SettlementPayment", "order_models", "side_records.json",
                                                           "/payment"),
        row<OrderDelivery, api::OrderDeliveryResponseSchema>(
            "OrderDelivery", "delivery_models", "order_delivery.json", "",
            {"deliveryAddress", "deliveryProviderMethodTimeslotUid", "deliveryProviderMethodUid", "deliveryProviderUid",
             "deliveryType", "freightOrderItemUid", "timeslot", "trackingNumber"}),
        row<ServiceOrder, api::ServiceOrderResponseSchema>(
            "ServiceOrder", "service_models", "case.json", "",
            {"locationLabel", "readyAtNeeded", "requiresPriceEstimate", "secrets", "tenantUid"}),
        row<ServiceJobType, api::ServiceJobTypeResponseSchema>(
            "ServiceJobType", "service_models", "configuration.json", "/jobType",
            {"createdAt", "createdBy", "lastModifiedAt", "lastModifiedBy", "tenantUid"}),
        row<ServiceHoliday, api::ServiceHolidayResponseSchema>(
            "ServiceHoliday", "service_models", "configuration.json", "/holiday",
            {"createdAt", "createdBy", "lastModifiedAt", "lastModifiedBy", "name", "serviceHolidayUid", "tenantUid"}),
        row<ServiceStatusRule, api::ServiceStatusRuleResponseSchema>("ServiceStatusRule", "service_models",
                                                                     "configuration.json", "/statusRule"),
        row<ServiceTypeTurnaround, api::ServiceTypeTurnaroundResponseSchema>(
            "ServiceTypeTurnaround", "service_models", "configuration.json", "/turnaround", {"tenantUid"}),
        row<ServiceExternalWorkshop, api::ExternalWorkshopResponseSchema>(
            "ServiceExternalWorkshop", "service_models", "configuration.json", "/externalWorkshop",
            {"address", "city", "contactName", "countryCode", "createdAt", "createdBy", "email", "lastModifiedAt",
             "lastModifiedBy", "note", "phone", "postalCode"}),
        row<ServiceSavedList, api::ServiceSavedListResponseSchema>(
            "ServiceSavedList", "service_models", "configuration.json", "/savedList",
            {"createdAt", "createdBy", "lastModifiedAt", "lastModifiedBy", "tenantUid", "tenantUserUid"}),
        row<ServiceSettings, api::ServiceSettingsResponseSchema>(
            "ServiceSettings", "service_models", "configuration.json", "/settings",
            {"portalPaymentEnabled", "serviceAccentColor", "serviceBannerExpiresAt", "tenantUid"}),
        row<ServiceStoreSettings, api::ServiceStoreSettingsResponseSchema>(
            "ServiceStoreSettings", "service_models", "configuration.json", "/storeSettings",
            {"serviceBannerExpiresAt", "serviceCountWeekendsAsWorkingDays", "serviceCustomerMessageUsers",
             "tenantUid"}),
        row<ServiceType, api::ServiceTypeResponseSchema>("ServiceType", "service_models", "configuration.json",
                                                         "/serviceType", {"serviceStatuses", "tenantUid"}),
        row<Store, api::StoreResponseSchema>(
            "Store", "tenant", "store.json", "",
            {"accountingSystem", "addresses", "cashReconciliationCutOffTime", "createdAt",
             "customerLedgerNumberSeriesUid", "fiscal", "internalPurchaseNumberSeriesUid", "invoiceFooterText",
             "labelComparisonPricelistUid", "lastModifiedAt", "logoAssetUid", "purchasePriceListUid",
             "representingCustomerUid", "representingSupplierUid", "rmaOrderNumberSeriesUid", "websiteUrl"}),
        row<TenantSettings, api::TenantSettingsResponseSchema>("TenantSettings", "customers", "tenant_settings.json",
                                                               "", {"enforceStrongPin", "printReceiptNumber"}),
    };
}

} // namespace

// The keys come from the fixture and not from the model, so a key put into a fixture is tested
// from then on without touching the loop, and must either reach the model or be listed in its row.
TEST(ModelFieldTable, EveryKeyOfTheAnswerChangesItsModel)
{
    for (const FieldRow& r : fieldRows()) {
        // The messages below name only the key, and many models share keys such as "tenantUid", so
        // the trace is what tells which row and which part of which file failed.
        SCOPED_TRACE(r.model + " from " + r.area + "/" + r.file + r.pointer);
        // The at() call throws when the pointer leads nowhere, so a mistyped path cannot pass as
        // an empty record. The record is held by value and is the unchanged side of each
        // comparison that follows.
        const Json answer = test::loadWireFixture(r.area, r.file).at(Json::json_pointer(r.pointer));
        // The loop below needs named members. This assertion is fatal, so a failure here also ends
        // the test for the rows that come later.
        ASSERT_TRUE(answer.is_object());
        // The unchanged answer must first equal itself. If two conversions of the same input
        // differed, each "changed" comparison below would succeed without proving anything.
        ASSERT_TRUE(r.sameModel(answer, answer));
        for (const auto& [key, value] : answer.items()) {
            if (r.notCarried.count(key))
                continue;
            // Each key starts from a fresh copy, so exactly one top-level key differs and a
            // failure can be blamed on it.
            Json changed = answer;
            // A null or empty value gives nothing to compare, so the key is passed over instead of
            // being reported as lost.
            if (!changeValue(changed[key]))
                continue;
            bool same = true;
            // The changed value may be one that the wire type refuses, such as a text with the
            // suffix where a strict form is required. Catching the exception here turns it into a
            // failure of that one key, and the loop goes on with the next.
            try {
                same = r.sameModel(answer, changed);
            } catch (const std::exception& e) {
                ADD_FAILURE() << key << ": the changed answer does not decode: " << e.what();
                continue;
            }
            EXPECT_FALSE(same) << key << " does not reach the model";
        }
    }
}

// The keys a row lists as not carried are really absent from the model: changing them leaves it
// equal, so the list cannot hide a field that the model has and drops.
TEST(ModelFieldTable, TheKeysListedAsNotCarriedLeaveTheModelAlone)
{
    for (const FieldRow& r : fieldRows()) {
        SCOPED_TRACE(r.model);
        const Json answer = test::loadWireFixture(r.area, r.file).at(Json::json_pointer(r.pointer));
        // This loop runs over the row's list and not over the answer, the reverse of the test
        // above.
        for (const std::string& key : r.notCarried) {
            // The check has to come before the copy is indexed, because operator[] on a non-const
            // object inserts a null under a key that is absent. A listed key that the fixture does
            // not have is passed over.
            if (!answer.contains(key))
                continue;
            Json changed = answer;
            if (changeValue(changed[key])) {
                // If a model starts to carry a listed key, the two models differ and this fails,
                // which is the sign to take the key off the row's list.
                EXPECT_TRUE(r.sameModel(answer, changed)) << key << " is carried after all";
            }
        }
    }
}
