// What the workshop's writes send: a new case and its changes, lines, saved lists, quotes and the
// customer's decision, stored credentials, terms acceptances and checklist answers.

#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_order_search.h"
#include "data/models/service/service_saved_list.h"
#include "service_model_fixtures.h"
#include "support/scoped_process_time_zone.h"
#include "tallyra_api/gen/ServiceOrderChecklistAnswerRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteDecisionRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListResponseSchema.h"
#include "tallyra_api/gen/ServiceSavedListUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceCreateRequestSchema.h"
#include "tallyra_api/service/service_order_update_body.h"

using namespace tallyra;
using namespace tallyra::test::service_models;
using api::Json;

namespace {

Json expectedRequest(const char* key) { return part("requests.json", key); }

ServiceOrderCreate fullCreate()
{
    ServiceOrderCreate c;
    c.customerUid = "cust-77";
    c.serviceTypeUid = "type-repair";
    c.orderProductLineUid = QStringLiteral("line-31");
    c.title = "Laptop will not charge";
    c.description = "Charging light stays off.";
    c.readyAtEstimate = api::DateTime::local(2025, 11, 20, 9, 0);
    c.formValues = {{"field-serial", QStringLiteral("C02XK1ABJG5H"), std::nullopt},
                    {"field-accessories", std::nullopt, QList<QString>{"Charger", "Sleeve"}}};
    c.secrets = {{"secret-new-1", "Windows login", "", "Fjord#2025", QStringLiteral("field-pin")}};
    c.serviceJobTypeUids = {"job-diagnose", "job-board"};
    c.coverage = ServiceOrderCoverageENUM::insuranceClaim;
    c.productUid = QStringLiteral("prod-laptop");
    c.insuranceCompanyCustomerUid = QStringLiteral("cust-insurer");
    c.deductible = 15000;
    c.claimNumber = QStringLiteral("CLM-2025-88");
    c.estimatedPrice = 129900;
    return c;
}

ServiceSavedList storedList()
{
    return ServiceSavedList::fromTallyraCore(
        api::ServiceSavedListResponseSchema::fromJson(part("configuration.json", "savedList")));
}

} // namespace

TEST(ServiceOrderRequests, ANewCaseWithAndWithoutJobTypes)
{
    test::ScopedProcessTimeZone oslo("CET-1");
    const ServiceOrderCreate draft = fullCreate();
    EXPECT_EQ(draft.serviceOrderUid, "") << "no uid until the caller gives one";
    const ServiceOrderCreate withUid = draft.copyWith("so-new-1");
    expectSameBody(sent(withUid.toTallyraCore()), expectedRequest("createWithJobTypes"));
    // The same uid goes again on a retry: nothing makes a new one.
    EXPECT_EQ(withUid.toTallyraCore().serviceOrderUid, withUid.toTallyraCore().serviceOrderUid);
    EXPECT_EQ(withUid.toTallyraCore().serviceOrderUid, QStringLiteral("so-new-1"));

    ServiceOrderCreate back = withUid;
    back.serviceOrderUid.clear();
    EXPECT_EQ(back, draft) << "copyWith changes the uid only";
    EXPECT_NE(withUid, draft);

    ServiceOrderCreate bare;
    bare.customerUid = "cust-78";
    bare.serviceTypeUid = "type-repair";
    bare.title = "Phone screen";
    bare.coverage = ServiceOrderCoverageENUM::payable;
    expectSameBody(sent(bare.copyWith("so-new-2").toTallyraCore()), expectedRequest("createWithoutJobTypes"));

    bare.coverage = ServiceOrderCoverageENUM::unknown;
    EXPECT_FALSE(sent(bare.toTallyraCore()).contains("coverage")) << "an unknown coverage is sent as no value";
}

TEST(ServiceOrderRequests, AnUpdateSendsOnlyWhatItHolds)
{
    test::ScopedProcessTimeZone oslo("CET-1");
    ServiceOrderUpdate titleOnly;
    titleOnly.title = QStringLiteral("Laptop will not charge or boot");
    expectSameBody(
        api::omitNullValues(api::serviceOrderUpdateBody(titleOnly.toTallyraCore(), titleOnly.clearsReadyAtEstimate())),
        expectedRequest("updateTitleOnly"));
    EXPECT_FALSE(titleOnly.clearsReadyAtEstimate()) << "no box leaves the date alone";
    EXPECT_NE(titleOnly, ServiceOrderUpdate{});
    EXPECT_EQ(ServiceOrderUpdate{}.toTallyraCore(), api::ServiceOrderUpdateRequestSchema{}) << "the empty update";

    ServiceOrderUpdate clear;
    clear.readyAtEstimate = Wrapped<api::DateTime>{};
    EXPECT_TRUE(clear.clearsReadyAtEstimate());
    EXPECT_EQ(clear.toTallyraCore().readyAtEstimate, std::nullopt) << "the request itself holds no date";
    expectSameBody(
        api::omitNullValues(api::serviceOrderUpdateBody(clear.toTallyraCore(), clear.clearsReadyAtEstimate())),
        expectedRequest("updateClearingTheDate"));
    EXPECT_NE(clear, ServiceOrderUpdate{}) << "an empty box is a change";
    EXPECT_NE(qHash(clear), qHash(ServiceOrderUpdate{}));

    ServiceOrderUpdate set;
    set.priority = PriorityENUM::high;
    set.readyAtEstimate = Wrapped<api::DateTime>{api::DateTime::local(2025, 11, 21, 16, 0)};
    set.formValues = QList<ServiceOrderFormValueRequest>{{"field-colour", QStringLiteral("Space grey"), std::nullopt}};
    set.serviceJobTypeUids = QList<QString>{};
    set.coverage = ServiceOrderCoverageENUM::unknown;
    set.deductible = 0;
    EXPECT_FALSE(set.clearsReadyAtEstimate());
    expectSameBody(api::omitNullValues(api::serviceOrderUpdateBody(set.toTallyraCore(), set.clearsReadyAtEstimate())),
                   expectedRequest("updateSettingTheDate"));
}

TEST(ServiceOrderRequests, LinesAndTheirChanges)
{
    ServiceOrderItemCreate fromWarehouse;
    fromWarehouse.serviceOrderItemUid = "soi-new-1";
    fromWarehouse.productUid = "prod-dcjack";
    fromWarehouse.warehouseUid = QStringLiteral("wh-bergen");
    fromWarehouse.serialNumber = QStringLiteral("DCJ-0100");
    expectSameBody(sent(fromWarehouse.toTallyraCore()), expectedRequest("lineFromWarehouse"));

    ServiceOrderItemCreate fromSupplier;
    fromSupplier.serviceOrderItemUid = "soi-new-2";
    fromSupplier.productUid = "prod-labour";
    fromSupplier.fromSupplier = true;
    fromSupplier.price = 30000;
    fromSupplier.discountReasonCode = QStringLiteral("GOODWILL");
    fromSupplier.discountReference = QStringLiteral("Second visit");
    fromSupplier.removedSerialNumber = QStringLiteral("OLD-1");
    fromSupplier.note = QStringLiteral("Bench 2");
    fromSupplier.orderItemReferenceValue = QStringLiteral("WO-12");
    expectSameBody(sent(fromSupplier.toTallyraCore()), expectedRequest("lineFromSupplier"));

    const ServiceOrderItemUpdate change{200, 25000, QStringLiteral("GOODWILL"), std::nullopt, QStringLiteral("OLD-2")};
    expectSameBody(sent(change.toTallyraCore()), expectedRequest("lineChange"));
    expectSameBody(sent(ServiceOrderItemUpdate{}.toTallyraCore()), Json::object());
}

TEST(ServiceSavedListRequests, NewListRenameAndNewFilters)
{
    ServiceOrderSearch filters;
    filters.open = true;
    filters.storeUids = QList<QString>{"store-bergen"};
    filters.serviceStates = QList<ServiceStateENUM>{ServiceStateENUM::awaitingProduct};
    ServiceSavedListCreate create{
        "list-new-1", "Waiting for parts", filters.toTallyraCore(), "createdAt", SortDirectionENUM::asc, 3, true};
    expectSameBody(sent(create.toTallyraCore()), expectedRequest("newSavedList"));
    create.showAsCard = false;
    expectSameBody(sent(create.toTallyraCore()), expectedRequest("newSavedList"));
    create.sortDirection = SortDirectionENUM::unknown;
    EXPECT_FALSE(sent(create.toTallyraCore()).contains("sortDirection"));

    ServiceSavedListUpdate rename;
    rename.name = QStringLiteral("Board repairs");
    expectSameBody(sent(rename.toTallyraCore()), expectedRequest("rename"));

    ServiceOrderSearch newSearch;
    newSearch.priorities = std::set<PriorityENUM>{PriorityENUM::highest};
    const ServiceSavedListUpdate refiltered =
        ServiceSavedListUpdate::fromSavedList(storedList())
            .copyWith(newSearch.toTallyraCore(), QStringLiteral("serviceNumber"), SortDirectionENUM::desc);
    expectSameBody(sent(refiltered.toTallyraCore()), expectedRequest("newFilters"));
}

TEST(ServiceSavedListRequests, AStoredListKeepsItsRequestAndAnUnknownDirectionIsNotSent)
{
    const ServiceSavedList list = storedList();
    EXPECT_EQ(list.savedListUid, "list-1");
    EXPECT_EQ(list.name, "My board repairs");
    EXPECT_EQ(list.position, 2);
    EXPECT_EQ(list.sortBy, "readyAtEstimate");
    EXPECT_EQ(list.sortDirection, SortDirectionENUM::desc);
    EXPECT_TRUE(list.showAsCard);
    EXPECT_EQ(list.filters,
              api::ServiceOrderSearchRequestSchema::fromJson(part("configuration.json", "savedList").at("filters")))
        << "the wire request exactly as stored";

    const ServiceSavedListUpdate all = ServiceSavedListUpdate::fromSavedList(list);
    EXPECT_EQ(all,
              (ServiceSavedListUpdate{list.name, list.filters, list.sortBy, list.sortDirection, list.position,
                                      list.showAsCard}));

    for (const char* wire : {"SIDEWAYS", "asc"}) {
        Json in = part("configuration.json", "savedList");
        in["sortDirection"] = wire;
        const ServiceSavedList odd =
            ServiceSavedList::fromTallyraCore(api::ServiceSavedListResponseSchema::fromJson(in));
        EXPECT_EQ(odd.sortDirection, SortDirectionENUM::unknown) << wire;
        const Json body = sent(ServiceSavedListUpdate::fromSavedList(odd).toTallyraCore());
        EXPECT_FALSE(body.contains("sortDirection")) << wire;
        EXPECT_EQ(body.at("position"), 2);
        EXPECT_EQ(body.at("showAsCard"), true);
    }
    Json ascending = part("configuration.json", "savedList");
    ascending["sortDirection"] = "ASC";
    EXPECT_EQ(ServiceSavedList::fromTallyraCore(api::ServiceSavedListResponseSchema::fromJson(ascending)).sortDirection,
              SortDirectionENUM::asc);
}

TEST(ServiceQuoteRequests, ChannelsOfAQuote)
{
    using M = MessageTypeENUM;
    struct Case {
        QList<M> channels;
        Json sentChannels;
    };
    for (const Case& c : {Case{{M::unknown, M::sms, M::email}, Json::array({"SMS", "EMAIL"})},
                          Case{{M::unknown}, Json::array()}, Case{{}, Json::array()}}) {
        const Json body = sent(ServiceOrderQuoteRequest{129900, c.channels}.toTallyraCore());
        expectSameBody(body, Json{{"quotedPrice", 129900}, {"notifications", c.sentChannels}});
    }
}

TEST(ServiceQuoteRequests, DecisionsAndHowTheyCame)
{
    using D = ServiceQuoteDecisionENUM;
    using V = ServiceQuoteDecisionViaENUM;
    struct Case {
        D decision;
        V via;
        const char* sentJson;
    };
    const Case cases[] = {
        {D::approved, V::portal, R"({"decision": "APPROVED"})"},
        {D::approved, V::phone, R"({"decision": "APPROVED", "via": "PHONE"})"},
        {D::declined, V::inPerson, R"({"decision": "DECLINED", "via": "IN_PERSON"})"},
        {D::declined, V::written, R"({"decision": "DECLINED", "via": "WRITTEN"})"},
        {D::approved, V::none, R"({"decision": "APPROVED"})"},
        {D::unknown, V::unknown, R"({})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentJson);
        expectSameBody(sent(ServiceOrderQuoteDecisionRequest{c.decision, c.via}.toTallyraCore()),
                       Json::parse(c.sentJson));
    }
}

TEST(ServiceSecretRequests, AnEmptyUserNameIsNotSent)
{
    struct Case {
        const char* username;
        std::optional<QString> field;
        const char* sentJson;
    };
    const Case cases[] = {
        {"", std::nullopt, R"({"secretUid": "secret-new-2", "label": "BIOS code", "value": "4711"})"},
        {"ingrid", QStringLiteral("field-pin"),
         R"({"secretUid": "secret-new-2", "label": "BIOS code", "username": "ingrid", "value": "4711",
             "serviceFormFieldUid": "field-pin"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.username);
        const ServiceOrderSecretCreate secret{"secret-new-2", "BIOS code", c.username, "4711", c.field};
        expectSameBody(sent(secret.toTallyraCore()), Json::parse(c.sentJson));
    }
    // The credential travels only in its own key, which the HTTP log masks in this record.
    EXPECT_TRUE(api::ServiceOrderSecretCreateRequestSchema::isSecretKey("value"));
}

TEST(ServiceTermsRequests, InStoreAndOnTheCounter)
{
    using M = ServiceTermsAcceptanceMethodENUM;
    struct Case {
        M method;
        std::optional<QString> signature;
        const char* sentJson;
    };
    const Case cases[] = {
        {M::inStore, std::nullopt, R"({"acceptanceUid": "acc-new-1", "method": "IN_STORE"})"},
        {M::counterDevice, QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
         R"({"acceptanceUid": "acc-new-1", "method": "COUNTER_DEVICE", "signature": "data:image/png;base64,iVBORw0KGgo="})"},
        {M::portalLink, std::nullopt, R"({"acceptanceUid": "acc-new-1"})"},
        {M::unknown, std::nullopt, R"({"acceptanceUid": "acc-new-1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentJson);
        expectSameBody(sent(ServiceTermsAcceptanceCreate{"acc-new-1", c.method, c.signature}.toTallyraCore()),
                       Json::parse(c.sentJson));
    }
}

TEST(ServiceChecklistRequests, AnAnswerClearedIsSentAsNull)
{
    expectSameBody(sent(ServiceOrderChecklistAnswerRequest{"job-board", "Board cleaned", true}.toTallyraCore()),
                   Json::parse(R"({"serviceJobTypeUid": "job-board", "item": "Board cleaned", "checked": true})"));
    expectSameBody(sent(ServiceOrderChecklistAnswerRequest{"job-board", "Board cleaned", std::nullopt}.toTallyraCore()),
                   Json::parse(R"({"serviceJobTypeUid": "job-board", "item": "Board cleaned", "checked": null})"));
}
