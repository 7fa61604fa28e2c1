// The case as the backend sends it, its rules, and the records that hang on it: linked cases,
// stored credentials, terms acceptances and the signing session.

#include "core/time/clock.h"
#include "data/models/service/service_order.h"
#include "service_model_fixtures.h"
#include "support/scoped_process_time_zone.h"
#include "tallyra_api/gen/ServiceOrderLinkListResponse.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"
#include "tallyra_api/gen/ServiceOrderSecretListResponse.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSigningSessionResponseSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceListResponse.h"

using namespace tallyra;
using namespace tallyra::test::service_models;
using api::Json;

namespace {

ServiceOrder caseOf(const Json& in)
{
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(in));
}

ServiceOrder wholeCase() { return caseOf(load("case.json")); }

Json record(const char* key) { return part("records.json", key); }

} // namespace

TEST(ServiceOrderModel, EveryFieldOfAWholeCase)
{
    const ServiceOrder o = wholeCase();
    EXPECT_EQ(o.serviceOrderUid, "so-7001");
    EXPECT_EQ(o.storeUid, "store-oslo");
    EXPECT_EQ(o.workshopStoreUid, "store-bergen");
    EXPECT_EQ(o.locationStoreUid, "store-bergen");
    EXPECT_EQ(o.locationExternalWorkshopUid, "");
    EXPECT_EQ(o.locationExternalWorkshopName, "");
    EXPECT_EQ(o.createdFromStoreUid, "store-oslo");
    EXPECT_EQ(o.orderProductLineUid, "line-31");
    EXPECT_EQ(o.orderUid, "order-31");
    EXPECT_EQ(o.customerUid, "cust-77");
    EXPECT_EQ(o.customerName, "Ingrid Haugen");
    EXPECT_EQ(o.assignedUserUid, "user-tech");
    EXPECT_EQ(o.assignedUserDisplayName, "Jonas Berg");
    EXPECT_EQ(o.serviceTypeUid, "type-repair");
    EXPECT_EQ(o.serviceTypeName, "Repair");
    EXPECT_EQ(o.serviceStatusUid, "status-diagnosing");
    EXPECT_EQ(o.serviceStatusName, "Diagnosing");
    EXPECT_EQ(o.serviceState, ServiceStateENUM::inProgress);
    EXPECT_EQ(o.title, "Laptop will not charge");
    EXPECT_EQ(o.serviceNumber, "SV-7001");
    EXPECT_EQ(o.externalServiceNumber, "EXT-55");
    EXPECT_EQ(o.externalSalesOrderNumber, "");
    EXPECT_EQ(o.description, "Charging light stays off with the original charger.");
    EXPECT_EQ(o.priority, PriorityENUM::highest);
    EXPECT_EQ(o.estimatedPrice, 129900);
    EXPECT_EQ(o.maxPrice, 250000);
    EXPECT_EQ(o.readyAtEstimate, utc(2025, 11, 20, 14));
    EXPECT_EQ(o.createdAt, utc(2025, 11, 14, 8, 30));
    EXPECT_EQ(o.createdBy, "user-counter");
    EXPECT_EQ(o.lastModifiedAt, utc(2025, 11, 15, 10, 15, 30, 250000));
    EXPECT_EQ(o.lastModifiedBy, "user-tech");
    EXPECT_EQ(o.totals, (ServiceOrderTotals{89900, 40000, 129900}));
    EXPECT_EQ(o.rmaOrderItemUid, "rma-line-4");
    EXPECT_EQ(o.rmaOrderUid, "rma-4");
    EXPECT_EQ(o.intakeFormUid, "form-laptop");
    EXPECT_EQ(o.serviceJobTypes,
              (QList<ServiceJobTypeRef>{{"job-diagnose", "Diagnosis"}, {"job-board", "Board repair"}}));
    EXPECT_EQ(o.intakeChecklistItems, (QList<QString>{"Scratches noted", "Charger included"}));
    EXPECT_EQ(o.quotedPrice, 129900);
    EXPECT_EQ(o.quoteState, ServiceOrderQuoteStateENUM::sent);
    EXPECT_EQ(o.paymentState, ServiceOrderPaymentStateENUM::unpaid);
    EXPECT_EQ(o.amountDue, 129900);
    EXPECT_EQ(o.prepaidAmount, 20000);
    EXPECT_EQ(o.termsText, "Repairs are made at the customer's risk.");
    EXPECT_EQ(o.termsUrl, "https://shop.example.com/terms");
    EXPECT_TRUE(o.termsAccepted);
    EXPECT_EQ(o.coverage, ServiceOrderCoverageENUM::insuranceClaim);
    EXPECT_EQ(o.productUid, "prod-laptop");
    EXPECT_EQ(o.insuranceCompanyCustomerUid, "cust-insurer");
    EXPECT_EQ(o.deductible, 15000);
    EXPECT_EQ(o.claimNumber, "CLM-2025-88");
}

TEST(ServiceOrderModel, LinesFilesAnswersAndChecks)
{
    const ServiceOrder o = wholeCase();
    ASSERT_EQ(o.items.size(), 2);
    const ServiceOrderItem& part = o.items[0];
    EXPECT_EQ(part.serviceOrderItemUid, "soi-1");
    EXPECT_EQ(part.serviceOrderUid, "so-7001");
    EXPECT_EQ(part.warehouseUid, "wh-bergen");
    EXPECT_EQ(part.warehouseName, "Bergen workshop");
    EXPECT_EQ(part.stockStoreUid, "store-bergen");
    EXPECT_FALSE(part.fromSupplier);
    EXPECT_EQ(part.tenantUserUid, "user-tech");
    EXPECT_EQ(part.tenantUserDisplayName, "Jonas Berg");
    EXPECT_EQ(part.productUid, "prod-dcjack");
    EXPECT_EQ(part.salesOrderUid, "");
    EXPECT_EQ(part.quantity, 100);
    EXPECT_EQ(part.name, "DC jack board");
    EXPECT_EQ(part.sku, "DCJ-14");
    EXPECT_EQ(part.coverImage,
              (ProductCoverImage{"media-9", "https://img.example.com/dcj.png", "https://img.example.com/dcj_s.png"}));
    EXPECT_FALSE(part.priceOverride);
    EXPECT_EQ(part.price, 89900);
    EXPECT_EQ(part.costPrice, 41000);
    EXPECT_EQ(part.originalPrice, 89900);
    EXPECT_EQ(part.totalPrice, 89900);
    EXPECT_EQ(part.totalCostPrice, 41000);
    EXPECT_EQ(part.serialNumber, "DCJ-0099");
    EXPECT_EQ(part.removedSerialNumber, "DCJ-0012");
    EXPECT_EQ(part.createdAt, utc(2025, 11, 15, 9));
    EXPECT_EQ(part.lastModifiedBy, "user-tech");
    const ServiceOrderItem& labour = o.items[1];
    EXPECT_TRUE(labour.fromSupplier);
    EXPECT_EQ(labour.salesOrderUid, "order-88");
    EXPECT_EQ(labour.quantity, 150) << "hundredths, as on the wire";
    EXPECT_TRUE(labour.priceOverride);
    EXPECT_EQ(labour.discountReasonCode, "GOODWILL");
    EXPECT_EQ(labour.discountReference, "Second visit");
    EXPECT_EQ(labour.note, "One and a half hours");
    EXPECT_EQ(labour.orderItemReferenceValue, "WO-12");
    EXPECT_EQ(labour.lastModifiedAt, utc(2025, 11, 15, 10, 15, 30, 250000));

    ASSERT_EQ(o.assets.size(), 1);
    EXPECT_EQ(o.assets[0],
              (ServiceOrderAsset{"asset-1", "charger-port.jpg", "Port at intake", false, true,
                                 "https://files.example.com/a1", "image/jpeg", "318204", utc(2025, 11, 14, 8, 40),
                                 "user-counter", "user-counter", "Sara Lund"}));

    using K = ServiceFormFieldSystemKindENUM;
    ASSERT_EQ(o.formValues.size(), 4);
    EXPECT_EQ(o.formValues[0],
              (ServiceOrderFormValue{"field-serial",
                                     "serial",
                                     "Serial number",
                                     ServiceFormFieldTypeENUM::text,
                                     K::serialNumber,
                                     false,
                                     "C02XK1ABJG5H",
                                     {},
                                     false}));
    EXPECT_EQ(o.formValues[1].systemKind, K::customField) << "the wire's \"null\" kind";
    EXPECT_EQ(o.formValues[2].systemKind, K::customField) << "no system kind";
    EXPECT_EQ(o.formValues[2].values, (QList<QString>{"Charger", "Sleeve"}));
    EXPECT_EQ(o.formValues[2].fieldType, ServiceFormFieldTypeENUM::multiSelect);
    EXPECT_TRUE(o.formValues[3].sensitive);
    EXPECT_TRUE(o.formValues[3].redacted);
    EXPECT_EQ(o.formValues[3].value, "");

    ASSERT_EQ(o.checklistAnswers.size(), 2);
    EXPECT_EQ(o.checklistAnswers[0],
              (ServiceOrderChecklistAnswer{"job-diagnose", "Battery health read", true, "user-tech", "Jonas Berg", "",
                                           utc(2025, 11, 15, 8, 5)}));
    EXPECT_FALSE(o.checklistAnswers[1].checked);
    EXPECT_EQ(o.checklistAnswers[1].screenAccountTenantUserUid, "user-bench");
}

TEST(ServiceOrderModel, UnknownStatesBecomeUnknownAndTheRestStays)
{
    struct Case {
        const char* key;
        Json wire; // nullptr: the key left out
    };
    const Case cases[] = {
        {"serviceState", "ON_HOLD"}, {"serviceState", nullptr},    {"priority", "URGENT"},   {"priority", nullptr},
        {"quoteState", "EXPIRED"},   {"paymentState", "REFUNDED"}, {"coverage", "GOODWILL"},
    };
    const ServiceOrder whole = wholeCase();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.wire.dump());
        Json in = load("case.json");
        if (c.wire.is_null())
            in.erase(c.key);
        else
            in[c.key] = c.wire;
        const ServiceOrder o = caseOf(in);
        ServiceOrder expected = whole;
        const std::string key = c.key;
        if (key == "serviceState")
            expected.serviceState = ServiceStateENUM::unknown;
        else if (key == "priority")
            expected.priority = PriorityENUM::unknown;
        else if (key == "quoteState")
            expected.quoteState = ServiceOrderQuoteStateENUM::unknown;
        else if (key == "paymentState")
            expected.paymentState = ServiceOrderPaymentStateENUM::unknown;
        else
            expected.coverage = ServiceOrderCoverageENUM::unknown;
        EXPECT_EQ(o, expected);
    }
}

TEST(ServiceOrderModel, QuoteAndAmountDueStayAbsentWhenNotSent)
{
    Json in = load("case.json");
    in.erase("quotedPrice");
    in["amountDue"] = nullptr;
    in.erase("readyAtEstimate");
    const ServiceOrder o = caseOf(in);
    EXPECT_EQ(o.quotedPrice, std::nullopt) << "no quote is not a quote of 0";
    EXPECT_EQ(o.amountDue, std::nullopt);
    EXPECT_EQ(o.readyAtEstimate, std::nullopt);
    EXPECT_EQ(o.estimatedPrice, 129900);
    EXPECT_EQ(o.deductible, 15000);
}

TEST(ServiceOrderModel, OverdueOneSecondPastTheEstimateWhileNotReady)
{
    ScopedVirtualClock clock(QDateTime(QDate(2025, 11, 20), QTime(14, 0, 1), Qt::UTC));
    const ServiceOrder base = wholeCase(); // ready at 14:00:00 UTC
    for (ServiceStateENUM state : ServiceStateENUMX::values()) {
        ServiceOrder o = base;
        o.serviceState = state;
        const bool done = state == ServiceStateENUM::readyForPickup || state == ServiceStateENUM::complete
            || state == ServiceStateENUM::cancelled;
        EXPECT_EQ(o.isOverdue(), !done) << toString(state).toStdString();
        o.readyAtEstimate.reset();
        EXPECT_FALSE(o.isOverdue()) << "without an estimate, " << toString(state).toStdString();
    }

    ServiceOrder o = base;
    clock->setNow(QDateTime(QDate(2025, 11, 20), QTime(14, 0, 0), Qt::UTC));
    EXPECT_FALSE(o.isOverdue()) << "due now is not past due";
    clock->setNow(QDateTime(QDate(2025, 11, 20), QTime(13, 59, 59), Qt::UTC));
    EXPECT_FALSE(o.isOverdue());
}

TEST(ServiceOrderModel, OverdueComparesInstantsWhateverTheZone)
{
    test::ScopedProcessTimeZone oslo("CET-1");
    // 15:00 local in UTC+1 is 14:00 UTC.
    ServiceOrder o = wholeCase();
    o.readyAtEstimate = api::DateTime::local(2025, 11, 20, 15, 0);
    ScopedVirtualClock clock(QDateTime(QDate(2025, 11, 20), QTime(14, 0, 1), Qt::UTC));
    EXPECT_TRUE(o.isOverdue());
    clock->setNow(QDateTime(QDate(2025, 11, 20), QTime(14, 59, 0), Qt::LocalTime));
    EXPECT_FALSE(o.isOverdue()) << "14:59 local is before the estimate";
}

TEST(ServiceOrderModel, AtAnExternalWorkshopOnlyWithItsName)
{
    struct Case {
        const char* uid;
        const char* name;
        bool atWorkshop;
    };
    for (const Case& c : {Case{"", "", false}, Case{"ext-1", "", false}, Case{"ext-1", "FiksIt AS", true},
                          Case{"", "FiksIt AS", true}}) {
        ServiceOrder o = wholeCase();
        o.locationExternalWorkshopUid = c.uid;
        o.locationExternalWorkshopName = c.name;
        EXPECT_EQ(o.isAtExternalWorkshop(), c.atWorkshop) << c.uid << " / " << c.name;
    }
}

TEST(ServiceOrderModel, EqualityCoversEveryFieldInOrder)
{
    const ServiceOrder a = wholeCase();
    const ServiceOrder b = wholeCase();
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    ServiceOrder reordered = a;
    std::swap(reordered.items[0], reordered.items[1]);
    EXPECT_NE(a, reordered) << "lines in another order";
    EXPECT_NE(qHash(a), qHash(reordered));

    ServiceOrder lastField = a;
    lastField.claimNumber = "CLM-2025-89";
    EXPECT_NE(a, lastField);
    EXPECT_NE(qHash(a), qHash(lastField));

    ServiceOrder nested = a;
    nested.checklistAnswers[1].checked = true;
    EXPECT_NE(a, nested);
    EXPECT_NE(qHash(a), qHash(nested));
}

TEST(ServiceOrderModel, APageOfCases)
{
    const Json page = {{"items", Json::array({load("case.json"), load("case.json")})},
                       {"paging", {{"pageNumber", 2}, {"pageSize", 2}, {"totalCount", 7}}}};
    const ServiceOrderListResponse p =
        ServiceOrderListResponse::fromTallyraCore(api::ServiceOrderListResponse::fromJson(page));
    ASSERT_EQ(p.items.size(), 2);
    EXPECT_EQ(p.items[0], wholeCase());
    EXPECT_EQ(p.itemCount(), 7);
    EXPECT_EQ(p.paging.pageNumber, 2);
}

TEST(ServiceOrderRecords, LinkedCasesKeepTheirFieldsWhenTheRelationIsNew)
{
    const ServiceOrderLinkListResponse links =
        ServiceOrderLinkListResponse::fromTallyraCore(api::ServiceOrderLinkListResponse::fromJson(record("links")));
    ASSERT_EQ(links.items.size(), 2);
    EXPECT_EQ(links.items[0],
              (ServiceOrderLink{"so-7001", "store-oslo", "store-oslo", "SV-7001", "Laptop will not charge",
                                ServiceStateENUM::readyForPickup, "status-ready", "Ready", "#2E7D32",
                                ServiceOrderLinkRelationENUM::soldItem}));
    EXPECT_EQ(
        links.items[1],
        (ServiceOrderLink{"so-7002", "store-oslo", "store-bergen", "SV-7002", "Screen flickers",
                          ServiceStateENUM::unknown, "status-new", "New", "", ServiceOrderLinkRelationENUM::unknown}));
    EXPECT_EQ(toString(ServiceOrderLinkRelationENUM::billed), "ServiceOrderLinkRelationENUM.billed");

    Json billed = record("links");
    billed["items"][1]["relation"] = "BILLED";
    billed["items"][0].erase("relation");
    const auto p = ServiceOrderLinkListResponse::fromTallyraCore(api::ServiceOrderLinkListResponse::fromJson(billed));
    EXPECT_EQ(p.items[0].relation, ServiceOrderLinkRelationENUM::unknown) << "a missing relation";
    EXPECT_EQ(p.items[1].relation, ServiceOrderLinkRelationENUM::billed);
}

// A stored secret has no member that could hold the credential.
template <class T>
concept HoldsAValue = requires(T t)
{
    t.value;
};
static_assert(!HoldsAValue<ServiceOrderSecret>);
static_assert(HoldsAValue<ServiceOrderSecretReveal>);
static_assert(HoldsAValue<ServiceOrderSecretCreate>);

TEST(ServiceOrderRecords, StoredSecretsListLabelsAndUserNamesOnly)
{
    const ServiceOrderSecretListResponse secrets = ServiceOrderSecretListResponse::fromTallyraCore(
        api::ServiceOrderSecretListResponse::fromJson(record("secrets")));
    EXPECT_EQ(
        secrets.items,
        (QList<ServiceOrderSecret>{
            {"secret-1", "so-7001", "Windows login", "ingrid", "field-pin", utc(2025, 11, 14, 8, 35), "user-counter"},
            {"secret-2", "so-7001", "BIOS code", "", "", utc(2025, 11, 14, 8, 36), "user-counter"}}));

    const ServiceOrderSecretReveal revealed = ServiceOrderSecretReveal::fromTallyraCore(
        api::ServiceOrderSecretRevealResponseSchema::fromJson(record("secretReveal")));
    EXPECT_EQ(revealed, (ServiceOrderSecretReveal{"Windows login", "Fjord#2025"}));
    // The HTTP log masks these keys; the models add no text of their own.
    EXPECT_TRUE(api::ServiceOrderSecretRevealResponseSchema::isSecretKey("value"));
}

TEST(ServiceOrderRecords, TermsAcceptancesAndTheSigningSession)
{
    const ServiceTermsAcceptanceListResponse terms = ServiceTermsAcceptanceListResponse::fromTallyraCore(
        api::ServiceTermsAcceptanceListResponse::fromJson(record("termsAcceptances")));
    ASSERT_EQ(terms.items.size(), 2);
    EXPECT_EQ(terms.items[0],
              (ServiceTermsAcceptance{"acc-1", "so-7001", ServiceTermsAcceptanceMethodENUM::counterDevice,
                                      "data:image/png;base64,iVBORw0KGgo=", "Repairs are made at the customer's risk.",
                                      "https://shop.example.com/terms", utc(2025, 11, 14, 8, 45), ""}));
    EXPECT_EQ(terms.items[1].method, ServiceTermsAcceptanceMethodENUM::unknown);
    EXPECT_EQ(terms.items[1].voidReason, "Signed by the wrong person");
    for (const auto& [wire, method] : std::vector<std::pair<const char*, ServiceTermsAcceptanceMethodENUM>>{
             {"PORTAL_LINK", ServiceTermsAcceptanceMethodENUM::portalLink},
             {"IN_STORE", ServiceTermsAcceptanceMethodENUM::inStore}}) {
        Json in = record("termsAcceptances");
        in["items"][0]["method"] = wire;
        EXPECT_EQ(
            ServiceTermsAcceptanceListResponse::fromTallyraCore(api::ServiceTermsAcceptanceListResponse::fromJson(in))
                .items[0]
                .method,
            method)
            << wire;
    }

    EXPECT_EQ(ServiceOrderSigningSession::fromTallyraCore(
                  api::ServiceOrderSigningSessionResponseSchema::fromJson(record("signingSession"))),
              (ServiceOrderSigningSession{"https://sign.example.com/s/abc123", utc(2025, 11, 14, 9, 15)}));
}
