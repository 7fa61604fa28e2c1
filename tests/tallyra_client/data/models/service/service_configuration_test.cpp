// The workshop's configuration records: forms and fields, types, job types, statuses and their
// rules, settings, stores, closed days, insurers, external workshops and assignees.

#include <QColor>

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_settings.h"
#include "service_model_fixtures.h"
#include "tallyra_api/gen/ExternalWorkshopResponseSchema.h"
#include "tallyra_api/gen/InsuranceCompanyListResponse.h"
#include "tallyra_api/gen/ServiceAssigneeListResponse.h"
#include "tallyra_api/gen/ServiceFormFieldResponseSchema.h"
#include "tallyra_api/gen/ServiceFormResolvedResponseSchema.h"
#include "tallyra_api/gen/ServiceHolidayResponseSchema.h"
#include "tallyra_api/gen/ServiceJobTypeRefSchema.h"
#include "tallyra_api/gen/ServiceJobTypeResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderFormValueFilterSchema.h"
#include "tallyra_api/gen/ServiceOrderFormValueSchema.h"
#include "tallyra_api/gen/ServiceSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceStatusResponseSchema.h"
#include "tallyra_api/gen/ServiceStatusRuleResponseSchema.h"
#include "tallyra_api/gen/ServiceStoreListResponse.h"
#include "tallyra_api/gen/ServiceStoreSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceTemplateVariableListResponse.h"
#include "tallyra_api/gen/ServiceTypeResponseSchema.h"
#include "tallyra_api/gen/ServiceTypeTurnaroundResponseSchema.h"

using namespace tallyra;
using namespace tallyra::test::service_models;
using api::Json;

namespace {

// Picks one record out of configuration.json by key. The Json comes back by value, so a test may
// erase or overwrite keys in its own copy and the next call still starts from the unchanged
// record.
Json configuration(const char* key) { return part("configuration.json", key); }

// Runs both steps of reading a type: the generated schema parses the JSON, then the model converts
// the schema record. Tests edit the JSON before the first step, so one call covers parsing and
// conversion together.
ServiceType serviceTypeOf(const Json& in)
{
    return ServiceType::fromTallyraCore(api::ServiceTypeResponseSchema::fromJson(in));
}

// The same two steps for a form field. The tests below vary systemKind and fieldType in the JSON
// and look only at the converted result.
ServiceFormField formFieldOf(const Json& in)
{
    return ServiceFormField::fromTallyraCore(api::ServiceFormFieldResponseSchema::fromJson(in));
}

// Puts a colour text into an otherwise valid status. The text goes into the JSON exactly as given,
// spaces included, so any trimming seen in the result happens after this point.
ServiceStatus statusWithColor(const QString& color)
{
    Json in = configuration("status");
    in["color"] = color.toStdString();
    return ServiceStatus::fromTallyraCore(api::ServiceStatusResponseSchema::fromJson(in));
}

} // namespace

TEST(ServiceFormModels, AFormWithItsPlacements)
{
    // A resolved form is an envelope: the form under one key and the way it was chosen beside it.
    // The two records are kept apart in configuration.json and joined here.
    Json resolved = {{"form", configuration("form")}, {"resolution", configuration("formResolution")}};
    const ServiceFormResolved r =
        ServiceFormResolved::fromTallyraCore(api::ServiceFormResolvedResponseSchema::fromJson(resolved));
    // The enum member ends in an underscore because default is a C++ keyword.
    EXPECT_EQ(r.resolution, ServiceFormResolutionENUM::default_) << "the built-in form";

    const ServiceForm& f = r.form;
    EXPECT_EQ(f.serviceFormUid, "form-laptop");
    EXPECT_EQ(f.storeUid, "store-oslo");
    EXPECT_EQ(f.serviceTypeUid, "type-repair");
    EXPECT_EQ(f.name, "Laptop intake");
    EXPECT_FALSE(f.archived);
    EXPECT_TRUE(f.asksTitle);
    EXPECT_TRUE(f.asksDescription);
    EXPECT_TRUE(f.requiresTitle);
    EXPECT_FALSE(f.requiresDescription);
    EXPECT_EQ(f.createdAt, utc(2024, 3, 1, 10));
    EXPECT_EQ(f.createdBy, "admin");
    EXPECT_EQ(f.lastModifiedAt, utc(2025, 1, 5, 12));
    EXPECT_EQ(f.lastModifiedBy, "admin");

    // ASSERT and not EXPECT, because the lines below index placements 0 to 2. An EXPECT would let
    // the test run on and read past the end of a shorter list.
    ASSERT_EQ(f.placements.size(), 3);
    const ServiceFormPlacement& serial = f.placements[0];
    EXPECT_EQ(serial.serviceFormFieldUid, "field-serial");
    EXPECT_EQ(serial.position, 1);
    EXPECT_TRUE(serial.required);
    // A placement without a condition holds nullopt, not a condition made of two empty texts, so
    // has_value() is enough to tell whether there is one.
    EXPECT_EQ(serial.visibleWhen, std::nullopt);
    EXPECT_TRUE(serial.defaultAnswers.isEmpty());
    EXPECT_EQ(serial.fieldKey, "serial");
    EXPECT_EQ(serial.label, "Serial number");
    EXPECT_EQ(serial.fieldType, ServiceFormFieldTypeENUM::text);
    EXPECT_EQ(serial.systemKind, ServiceFormFieldSystemKindENUM::serialNumber);
    EXPECT_FALSE(serial.sensitive);
    EXPECT_EQ(serial.validation, "^[A-Z0-9]{8,14}$");
    EXPECT_EQ(serial.note, "Under the unit");

    const ServiceFormPlacement& colour = f.placements[1];
    // The condition points at another placement by its serviceFormFieldUid, here "field-serial"
    // from index 0, and not by its fieldKey, which is "serial". Mixing up the two would leave the
    // condition matching nothing.
    EXPECT_EQ(colour.visibleWhen, (ServiceFormPlacementCondition{"field-serial", "unknown"}));
    // Default answers are a list even for a plain select, where one entry is expected. The entry
    // is the option's own text, "Silver", and not its index in selectOptions.
    EXPECT_EQ(colour.defaultAnswers, QList<QString>{"Silver"});
    EXPECT_EQ(colour.selectOptions, (QList<QString>{"Silver", "Space grey"}));
    EXPECT_EQ(colour.fieldType, ServiceFormFieldTypeENUM::select);
    EXPECT_EQ(colour.systemKind, ServiceFormFieldSystemKindENUM::customField) << "the wire's \"null\" kind";
    EXPECT_EQ(f.placements[2].systemKind, ServiceFormFieldSystemKindENUM::customField) << "no system kind at all";
    EXPECT_EQ(f.placements[2].fieldType, ServiceFormFieldTypeENUM::textarea);
}

TEST(ServiceFormModels, KindsAndResolutionsMapByName)
{
    // The wire value is a Json so that one member can hold either a text or a real null. The text
    // "null" is a string of four letters, and is_null() is false for it.
    struct KindCase {
        Json wire; // nullptr: the key left out
        ServiceFormFieldSystemKindENUM kind;
    };
    // Three different inputs end as customField: the text "null", the text "NULL" and a key that
    // is absent. None of these rows gives unknown, so code that looks for unknown will not catch a
    // field without a system kind.
    for (const KindCase& c : {KindCase{"IMEI", ServiceFormFieldSystemKindENUM::imei},
                              KindCase{"PRIORITY", ServiceFormFieldSystemKindENUM::priority},
                              KindCase{"null", ServiceFormFieldSystemKindENUM::customField},
                              KindCase{nullptr, ServiceFormFieldSystemKindENUM::customField},
                              KindCase{"NULL", ServiceFormFieldSystemKindENUM::customField}}) {
        SCOPED_TRACE(c.wire.dump());
        Json in = configuration("formField");
        // The key is erased instead of being set to null, since an absent key and an explicit null
        // are different inputs to the parser.
        if (c.wire.is_null())
            in.erase("systemKind");
        else
            in["systemKind"] = c.wire;
        EXPECT_EQ(formFieldOf(in).systemKind, c.kind);
    }
    // The one way to unknown: the wire's unknown member itself.
    EXPECT_EQ(systemKindFromTallyraCore(api::ServiceFormFieldSystemKindENUM::swaggerGeneratedUnknown),
              ServiceFormFieldSystemKindENUM::unknown);

    Json in = configuration("formField");
    // A field type the client has no member for becomes unknown. This differs from the system kind
    // above, where the text "NULL" falls back to customField.
    in["fieldType"] = "SIGNATURE";
    EXPECT_EQ(formFieldOf(in).fieldType, ServiceFormFieldTypeENUM::unknown);

    // The vector's type is written out because nested braces alone give the loop no element type
    // to deduce. "REGION" stands for a resolution the model has no member for, and it must become
    // unknown without the conversion failing.
    for (const auto& [wire, resolution] : std::vector<std::pair<const char*, ServiceFormResolutionENUM>>{
             {"STORE", ServiceFormResolutionENUM::store},
             {"TENANT", ServiceFormResolutionENUM::tenant},
             {"DEFAULT", ServiceFormResolutionENUM::default_},
             {"REGION", ServiceFormResolutionENUM::unknown}}) {
        Json r = {{"form", configuration("form")}, {"resolution", wire}};
        EXPECT_EQ(ServiceFormResolved::fromTallyraCore(api::ServiceFormResolvedResponseSchema::fromJson(r)).resolution,
                  resolution)
            << wire;
    }
}

TEST(ServiceFormModels, AFieldDefinition)
{
    const ServiceFormField f = formFieldOf(configuration("formField"));
    // The expected record is filled by position. Moving a member of ServiceFormField shifts these
    // values, and two neighbours of the same type, such as the key and the label, could change
    // places without a compile error.
    EXPECT_EQ(f,
              (ServiceFormField{"field-colour",
                                "colour",
                                "Colour",
                                ServiceFormFieldTypeENUM::select,
                                ServiceFormFieldSystemKindENUM::customField,
                                false,
                                {"Silver", "Space grey"},
                                true}));
}

TEST(ServiceFormModels, WhichAnswersCanFilterTheCaseList)
{
    using T = ServiceFormFieldTypeENUM;
    using K = ServiceFormFieldSystemKindENUM;
    // Also given to the text and unknown rows, to show that having options does not make an answer
    // filterable when the type is wrong.
    const QList<QString> options = {"Yes", "No"};
    struct Case {
        const char* name;
        T type;
        QList<QString> options;
        bool sensitive;
        K kind;
        bool filterable;
    };
    // The rows spell out the rule. A boolean needs no options, while select and multi-select need
    // at least one. Being sensitive rules a field out whatever its type, and so do the kinds
    // product, priority and unknown. customField, accessories and issueReproduced let it through.
    // For example, a select with {"Yes", "No"} that is not sensitive and has kind customField
    // gives true, and the same select with {} gives false.
    const Case cases[] = {
        {"boolean", T::boolean, {}, false, K::customField, true},
        {"select with options", T::select, options, false, K::customField, true},
        {"multi-select with options", T::multiSelect, options, false, K::accessories, true},
        {"select without options", T::select, {}, false, K::customField, false},
        {"multi-select without options", T::multiSelect, {}, false, K::customField, false},
        {"text", T::text, options, false, K::customField, false},
        {"number", T::number, {}, false, K::customField, false},
        {"unknown type", T::unknown, options, false, K::customField, false},
        {"sensitive boolean", T::boolean, {}, true, K::customField, false},
        {"sensitive select", T::select, options, true, K::customField, false},
        {"boolean of the product", T::boolean, {}, false, K::product, false},
        {"select of the priority", T::select, options, false, K::priority, false},
        {"boolean of an unknown kind", T::boolean, {}, false, K::unknown, false},
        {"boolean of the issue reproduced", T::boolean, {}, false, K::issueReproduced, true},
    };
    for (const Case& c : cases) {
        // A new field for each row, so nothing carries over from the row before. Members not set
        // here keep the same defaults throughout, which leaves the four below as the only ones
        // that can change the answer.
        ServiceFormField f;
        f.fieldType = c.type;
        f.selectOptions = c.options;
        f.sensitive = c.sensitive;
        f.systemKind = c.kind;
        EXPECT_EQ(f.isAnswerFilterable(), c.filterable) << c.name;
    }
}

TEST(ServiceFormModels, AnswerFilterAndAnswerRequestCopyTheirFields)
{
    const ServiceOrderFormValueFilter filter{QStringLiteral("colour"), QStringLiteral("Silver")};
    expectSameBody(sent(filter.toTallyraCore()), Json::parse(R"({"fieldKey": "colour", "value": "Silver"})"));

    // An answer goes out either as one value or as a list of values. The member left at nullopt
    // has no key in the expected body, neither as null nor as an empty text.
    const ServiceOrderFormValueRequest multi{QStringLiteral("field-accessories"), std::nullopt,
                                             QList<QString>{"Charger", "Sleeve"}};
    expectSameBody(sent(multi.toTallyraCore()),
                   Json::parse(R"({"serviceFormFieldUid": "field-accessories", "values": ["Charger", "Sleeve"]})"));
    const ServiceOrderFormValueRequest single{QStringLiteral("field-serial"), QStringLiteral("C02XK1"), std::nullopt};
    expectSameBody(sent(single.toTallyraCore()),
                   Json::parse(R"({"serviceFormFieldUid": "field-serial", "value": "C02XK1"})"));
}

TEST(ServiceTypeModels, ATypeAndItsIntakeLimit)
{
    // Kept for the whole test: first its fields are checked, and at the end it is the original
    // that the result of copyWith is compared with.
    const ServiceType t = serviceTypeOf(configuration("serviceType"));
    EXPECT_EQ(t.serviceTypeUid, "type-repair");
    EXPECT_EQ(t.name, "Repair");
    EXPECT_FALSE(t.deprecated);
    EXPECT_EQ(t.additionalTermsText, "Diagnosis costs 490 if the repair is declined.");
    EXPECT_EQ(t.estimatedBusinessDays, 5);
    EXPECT_EQ(t.dueWarningCount, 8);
    EXPECT_EQ(t.maxIntakeUnits, 3);
    EXPECT_EQ(t.iconKey, "laptop");
    EXPECT_EQ(t.disabledCoverages,
              (QList<ServiceOrderCoverageENUM>{ServiceOrderCoverageENUM::serviceAgreement,
                                               ServiceOrderCoverageENUM::consumerClaim}))
        << "a coverage the client does not know is dropped, the others keep their order";
    EXPECT_TRUE(t.showsDiagnosisAndResolution);

    struct LimitCase {
        Json wire;
        std::optional<qint64> limit;
    };
    // Only a limit of 2 or more is kept. On the wire 0, 1 and null all mean no limit to the model,
    // so 1 gives nullopt while 2 gives 2. The null is written into the key here, so an explicit
    // null is what gets parsed.
    for (const LimitCase& c : {LimitCase{0, std::nullopt}, LimitCase{1, std::nullopt}, LimitCase{2, 2},
                               LimitCase{10, 10}, LimitCase{nullptr, std::nullopt}}) {
        Json in = configuration("serviceType");
        in["maxIntakeUnits"] = c.wire;
        EXPECT_EQ(serviceTypeOf(in).maxIntakeUnits, c.limit) << c.wire.dump();
    }

    // Shows what each kind of optional key falls back to: the icon text to "", the two counts to
    // nullopt and the coverages to an empty list. A missing count must not turn into 0, which
    // would read as a real number of days or cases.
    Json bare = configuration("serviceType");
    bare.erase("iconKey");
    bare.erase("estimatedBusinessDays");
    bare.erase("dueWarningCount");
    bare.erase("disabledCoverages");
    const ServiceType b = serviceTypeOf(bare);
    EXPECT_EQ(b.iconKey, "");
    EXPECT_EQ(b.estimatedBusinessDays, std::nullopt);
    EXPECT_EQ(b.dueWarningCount, std::nullopt);
    EXPECT_TRUE(b.disabledCoverages.isEmpty());

    // The list given to copyWith replaces the old one and is not added to it: two coverages go in
    // with t and only payable comes out.
    const ServiceType changed = t.copyWith({ServiceOrderCoverageENUM::payable});
    EXPECT_EQ(changed.disabledCoverages, QList<ServiceOrderCoverageENUM>{ServiceOrderCoverageENUM::payable});
    // Puts the original coverages back and compares whole records. A change to any other compared
    // field then shows up without each one being listed here.
    ServiceType back = changed;
    back.disabledCoverages = t.disabledCoverages;
    EXPECT_EQ(back, t) << "copyWith changes the coverages only";
}

TEST(ServiceTypeModels, TurnaroundJobTypesAndReferences)
{
    const ServiceTypeTurnaround turnaround = ServiceTypeTurnaround::fromTallyraCore(
        api::ServiceTypeTurnaroundResponseSchema::fromJson(configuration("turnaround")));
    EXPECT_EQ(turnaround,
              (ServiceTypeTurnaround{"store-oslo", "type-repair", 4, utc(2025, 11, 20, 15),
                                     ServiceTurnaroundResolutionENUM::store}));
    Json tenantWide = configuration("turnaround");
    // Only the resolution text changes, and the record still names store-oslo. The enum therefore
    // has to come from that text and cannot be inferred from a store being present.
    tenantWide["resolution"] = "TENANT";
    EXPECT_EQ(ServiceTypeTurnaround::fromTallyraCore(api::ServiceTypeTurnaroundResponseSchema::fromJson(tenantWide))
                  .resolution,
              ServiceTurnaroundResolutionENUM::tenant);

    const ServiceJobType job =
        ServiceJobType::fromTallyraCore(api::ServiceJobTypeResponseSchema::fromJson(configuration("jobType")));
    // QList compares by position, so both nested lists must keep exactly this order. The second
    // product has an empty text beside it and still stays in the list.
    EXPECT_EQ(job,
              (ServiceJobType{"job-board",
                              "type-repair",
                              "Board repair",
                              {"Board cleaned", "Power on test"},
                              {{"prod-dcjack", "Most 14-inch models"}, {"prod-paste", ""}},
                              true}));

    EXPECT_EQ(ServiceJobTypeRef::fromTallyraCore(api::ServiceJobTypeRefSchema::fromJson(configuration("jobTypeRef"))),
              (ServiceJobTypeRef{"job-board", "Board repair"}));
}

TEST(ServiceStatusModels, AStatusAndItsColour)
{
    const ServiceStatus s =
        ServiceStatus::fromTallyraCore(api::ServiceStatusResponseSchema::fromJson(configuration("status")));
    EXPECT_EQ(s,
              (ServiceStatus{"status-waiting", "Waiting for parts", ServiceStateENUM::awaitingProduct, true, "#FFA000",
                             "Waiting for parts"}));

    // Pairs a raw colour text with the colour to show, where nullopt means that the text gives
    // none.
    struct ColourCase {
        const char* text;
        std::optional<QColor> colour;
    };
    // Spaces around the text are ignored. What remains must be # and exactly six hex digits in
    // either case: "  #2e7d32 " gives red 0x2E, green 0x7D and blue 0x32. QColor by itself also
    // reads #FA0, eight-digit texts and names like orange, so handing it the text without a check
    // of the form would break those rows. Black is a real colour and must not be taken for none.
    const ColourCase cases[] = {
        {"#FFA000", QColor(0xFF, 0xA0, 0x00)},
        {"  #2e7d32 ", QColor(0x2E, 0x7D, 0x32)},
        {"#000000", QColor(0, 0, 0)},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"#FA0", std::nullopt},
        {"#FFA000CC", std::nullopt},
        {"FFA000", std::nullopt},
        {"orange", std::nullopt},
        {"#GGA000", std::nullopt},
    };
    for (const ColourCase& c : cases) {
        const std::optional<QColor> got = statusWithColor(QString::fromUtf8(c.text)).displayColor();
        EXPECT_EQ(got, c.colour) << '"' << c.text << '"';
        // An empty optional must not be dereferenced, so the opacity is looked at only when there
        // is a colour.
        if (got) {
            EXPECT_EQ(got->alpha(), 255) << c.text;
        }
    }
}

TEST(ServiceStatusModels, ARuleAndItsDocument)
{
    const ServiceStatusRule r =
        ServiceStatusRule::fromTallyraCore(api::ServiceStatusRuleResponseSchema::fromJson(configuration("statusRule")));
    EXPECT_EQ(r.serviceStatusRuleUid, "rule-1");
    EXPECT_EQ(r.tenantUid, "tenant-1");
    EXPECT_EQ(r.serviceStatusUid, "status-ready");
    EXPECT_EQ(r.messageType, MessageTypeENUM::sms);
    // The template type stays plain text, unlike the message type and the document type, which
    // become enum members.
    EXPECT_EQ(r.templateType, "serviceReady");
    EXPECT_EQ(r.attachDocumentType, ServiceOrderDocumentTypeENUM::serviceSummary);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.createdAt, utc(2024, 5, 1, 8));
    EXPECT_EQ(r.lastModifiedAt, utc(2024, 6, 1, 8));

    // A rule without a document gives nullopt and not an unknown document, so the two cases stay
    // apart for the caller.
    struct Case {
        Json wire; // nullptr: the key left out
        std::optional<ServiceOrderDocumentTypeENUM> document;
    };
    for (const Case& c :
         {Case{nullptr, std::nullopt}, Case{"DAMAGE_REPORT", ServiceOrderDocumentTypeENUM::damageReport},
          Case{"INTAKE_CONFIRMATION", ServiceOrderDocumentTypeENUM::intakeConfirmation}}) {
        Json in = configuration("statusRule");
        if (c.wire.is_null())
            in.erase("attachDocumentType");
        else
            in["attachDocumentType"] = c.wire;
        EXPECT_EQ(
            ServiceStatusRule::fromTallyraCore(api::ServiceStatusRuleResponseSchema::fromJson(in)).attachDocumentType,
            c.document)
            << c.wire.dump();
    }
    Json email = configuration("statusRule");
    email["messageType"] = "EMAIL";
    EXPECT_EQ(ServiceStatusRule::fromTallyraCore(api::ServiceStatusRuleResponseSchema::fromJson(email)).messageType,
              MessageTypeENUM::email);
    // Overwrites the same record once more. A message type the client does not know becomes
    // unknown, and the rule is still converted.
    email["messageType"] = "PUSH";
    EXPECT_EQ(ServiceStatusRule::fromTallyraCore(api::ServiceStatusRuleResponseSchema::fromJson(email)).messageType,
              MessageTypeENUM::unknown);
}

TEST(ServiceSettingsModels, TenantAndStoreSettings)
{
    const ServiceSettings s =
        ServiceSettings::fromTallyraCore(api::ServiceSettingsResponseSchema::fromJson(configuration("settings")));
    EXPECT_TRUE(s.requirePinCodeForService);
    EXPECT_EQ(s.servicePortalTokenExpiryDays, 30);
    EXPECT_FALSE(s.serviceMessagesPaused);
    EXPECT_EQ(s.serviceDefaultStartStatusUid, "status-new");
    EXPECT_EQ(s.serviceBannerText, "Christmas: longer turnaround");
    EXPECT_EQ(s.termsText, "Repairs are made at the customer's risk.");
    EXPECT_EQ(s.termsUrl, "https://shop.example.com/terms");
    EXPECT_TRUE(s.termsAcceptanceRequired);
    EXPECT_EQ(s.shipmentSentToWorkshopStatusUid, "status-to-ws");
    EXPECT_EQ(s.shipmentReceivedAtWorkshopStatusUid, "status-at-ws");
    EXPECT_EQ(s.shipmentSentToStoreStatusUid, "status-to-store");
    EXPECT_EQ(s.shipmentReceivedAtStoreStatusUid, "status-at-store");
    EXPECT_EQ(s.shipmentSentToExternalWorkshopStatusUid, "") << "empty texts stay empty";
    EXPECT_EQ(s.shipmentReceivedFromExternalWorkshopStatusUid, "");

    // A start status that is left out ends as "", the same value that an empty text gives. After
    // conversion the two can't be told apart, so code should test for an empty uid and expect no
    // nullopt.
    Json noStart = configuration("settings");
    noStart.erase("serviceDefaultStartStatusUid");
    EXPECT_EQ(ServiceSettings::fromTallyraCore(api::ServiceSettingsResponseSchema::fromJson(noStart))
                  .serviceDefaultStartStatusUid,
              "");

    const ServiceStoreSettings store = ServiceStoreSettings::fromTallyraCore(
        api::ServiceStoreSettingsResponseSchema::fromJson(configuration("storeSettings")));
    EXPECT_EQ(store, (ServiceStoreSettings{"store-oslo", true, 6, "wh-oslo", "Bench 2 is out of order"}));
    Json bare = configuration("storeSettings");
    // Without their keys the warning count becomes nullopt and the warehouse becomes "". The
    // expected record below repeats the other three values, so it also shows that nothing else
    // moves.
    bare.erase("serviceDueDayWarningCount");
    bare.erase("serviceDefaultWarehouseUid");
    EXPECT_EQ(ServiceStoreSettings::fromTallyraCore(api::ServiceStoreSettingsResponseSchema::fromJson(bare)),
              (ServiceStoreSettings{"store-oslo", true, std::nullopt, "", "Bench 2 is out of order"}));
}

TEST(ServiceSettingsModels, ReferenceRecords)
{
    // The model and the generated record share a name here and in the other lists. The unqualified
    // one is the client's model and the api:: one is the wire's, so dropping the qualifier changes
    // which type is parsed.
    const ServiceStoreListResponse stores =
        ServiceStoreListResponse::fromTallyraCore(api::ServiceStoreListResponse::fromJson(configuration("stores")));
    EXPECT_EQ(stores.items,
              (QList<ServiceStore>{{"store-oslo", "Oslo City", "org-1", true},
                                   {"store-bergen", "Bergen Workshop", "org-1", false}}));

    EXPECT_EQ(ServiceHoliday::fromTallyraCore(api::ServiceHolidayResponseSchema::fromJson(configuration("holiday"))),
              (ServiceHoliday{utc(2025, 12, 25), "NO", true}));

    const ServiceTemplateVariableListResponse variables = ServiceTemplateVariableListResponse::fromTallyraCore(
        api::ServiceTemplateVariableListResponse::fromJson(configuration("templateVariables")));
    EXPECT_EQ(variables.items, (QList<ServiceTemplateVariable>{{"serviceNumber", "The case number", "SV-7001"}}));
    EXPECT_EQ(variables.itemCount(), 1);

    const InsuranceCompanyListResponse insurers = InsuranceCompanyListResponse::fromTallyraCore(
        api::InsuranceCompanyListResponse::fromJson(configuration("insuranceCompanies")));
    EXPECT_EQ(insurers.items,
              (QList<InsuranceCompany>{{"ins-1", "Trygg Forsikring", "cust-insurer", "Trygg Forsikring ASA", false}}));

    const ServiceExternalWorkshop workshop = ServiceExternalWorkshop::fromTallyraCore(
        api::ExternalWorkshopResponseSchema::fromJson(configuration("externalWorkshop")));
    EXPECT_EQ(workshop, (ServiceExternalWorkshop{"ext-1", "FiksIt AS", true}));
    // A workshop chosen earlier and no longer listed stays a choice, inactive.
    EXPECT_EQ(ServiceExternalWorkshop::inactive("ext-9", "Gamle Verksted"),
              (ServiceExternalWorkshop{"ext-9", "Gamle Verksted", false}));

    const ServiceAssigneeListResponse assignees = ServiceAssigneeListResponse::fromTallyraCore(
        api::ServiceAssigneeListResponse::fromJson(configuration("assignees")));
    EXPECT_EQ(assignees.items, (QList<ServiceAssignee>{{"user-tech", "Jonas Berg"}, {"user-counter", "Sara Lund"}}));
    // The page size is 100 although two assignees came, so it says nothing about how many entries
    // there are to loop over.
    EXPECT_EQ(assignees.paging.pageSize, 100);
}
