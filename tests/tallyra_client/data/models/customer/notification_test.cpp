/*
 * Checks the notification, email and search requests as the JSON they send, and the reading of
 * notifications, templates, EHF status, loyalty points and printers. Requests go from model to
 * wire record to text without null entries; responses go the other way, from a fixture through the
 * wire record to the model. Wire values that an enum doesn't know turn up in several tests and
 * must become its unknown member while the rest of the record is still read.
 */
#include <gtest/gtest.h>

#include "core/enums/customer_enums.h"
#include "customer_fixtures.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/device/printer.h"
#include "data/models/device_info.h"
#include "data/models/ehf/ehf_invoice_response.h"
#include "data/models/notification/email_notification_request.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/notification/notification_search_schema.h"
#include "data/models/template/transaction_template_response.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/CompanyRegistryLookupSchema.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"
#include "tallyra_api/gen/EhfInvoiceResponseSchema.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"
#include "tallyra_api/gen/PrinterListResponse.h"
#include "tallyra_api/gen/TransactionTemplateResponseSchema.h"

using namespace tallyra;
using tallyra::test::customerRecord;

namespace {
// Gives compact text with the null entries gone, so a comparison covers which keys are sent, their
// order and their values.
template <class Wire>
std::string messageBodyOf(const Wire& wire)
{
    return api::omitNullValues(wire.toJson()).dump();
}
} // namespace

TEST(NotificationModel, UnknownTypesAndStatesFromTheLogBecomeUnknown)
{
    const auto page = NotificationListResponse::fromTallyraCore(
        customerRecord<api::NotificationListResponse>("notification_page.json"));
    ASSERT_EQ(page.items.size(), 2);
    const Notification& sms = page.items[0];
    EXPECT_EQ(sms.messageType, MessageTypeENUM::sms);
    EXPECT_EQ(sms.state, NotificationStateENUM::complete);
    EXPECT_EQ(sms.recipient, "+4791234567");
    EXPECT_EQ(sms.tenantUserUid, "user-1001");
    EXPECT_EQ(sms.createdAt, api::DateTime::utc(2024, 5, 21, 9));
    // The type and state of this entry are not known to the model. Its event uid and error text
    // must still come through, so one unfamiliar entry doesn't cost the user the rest of the log.
    const Notification& push = page.items[1];
    EXPECT_EQ(push.messageType, MessageTypeENUM::unknown);
    EXPECT_EQ(push.state, NotificationStateENUM::unknown);
    EXPECT_EQ(push.serviceEventUid, "event-9");
    EXPECT_EQ(push.errorText, "Ukjent mottaker");
    EXPECT_EQ(page.itemCount(), 2);
}

// The unknown state has no wording of its own and falls back to the member name, so a log entry
// never shows a blank state.
TEST(NotificationModel, StatesAreLabelledAndTheUnknownOneByItsMemberName)
{
    EXPECT_EQ(label(NotificationStateENUM::notStarted), "Not sent");
    EXPECT_EQ(label(NotificationStateENUM::inProgress), "In progress");
    EXPECT_EQ(label(NotificationStateENUM::complete), "Sent");
    EXPECT_EQ(label(NotificationStateENUM::failed), "Failed");
    EXPECT_EQ(label(NotificationStateENUM::unknown), "unknown");
}

// A uid set to "" is treated like one never set, unlike the contact request, where an empty email
// is sent. Here orderUid and receivementUid are both empty and neither key appears.
TEST(NotificationRequest, EmptyTiesAndAnUnknownTypeAreNotSent)
{
    NotificationCreateRequest welcome;
    welcome.messageType = MessageTypeENUM::sms;
    welcome.recipient = "+4791234567";
    welcome.templateType = "SMS_WELCOME_CUSTOMER";
    welcome.customerUid = "cust-1001";
    welcome.orderUid = "";
    welcome.receivementUid = "";
    EXPECT_EQ(
        messageBodyOf(welcome.toTallyraCore()),
        R"({"messageType":"SMS","recipient":"+4791234567","templateType":"SMS_WELCOME_CUSTOMER","customerUid":"cust-1001"})");

    // A message with its own subject and text and no template. The unknown type is left out of the
    // body, and so are the ties that were never set.
    NotificationCreateRequest free;
    free.messageType = MessageTypeENUM::unknown;
    free.recipient = "post@drammensykkel.example";
    free.subject = "Ordren er klar";
    free.message = "Hei! Ordren er klar til henting.";
    free.orderUid = "order-77";
    free.purchaseOrderUid = "po-5";
    EXPECT_EQ(messageBodyOf(free.toTallyraCore()),
              R"({"recipient":"post@drammensykkel.example","subject":"Ordren er klar",)"
              R"("message":"Hei! Ordren er klar til henting.","orderUid":"order-77","purchaseOrderUid":"po-5"})");
}

TEST(NotificationSearchRequest, SendsOnlyWhatIsGiven)
{
    // Nothing is filled in by default: two fields set give a body with exactly two keys.
    NotificationSearchSchema search;
    search.organizationUid = "org-1";
    search.customerUid = "cust-1001";
    EXPECT_EQ(messageBodyOf(search.toTallyraCore()), R"({"organizationUid":"org-1","customerUid":"cust-1001"})");

    // Adds to the same search, so the two uids above are still set.
    search.messageType = MessageTypeENUM::email;
    search.fromDateTime = api::DateTime::utc(2024, 5, 1);
    search.query = "Solberg";
    const api::Json body = api::omitNullValues(search.toTallyraCore().toJson());
    EXPECT_EQ(body.at("messageType"), "EMAIL");
    // Checks only that the key is there. The text form of the time is not pinned by this test, and
    // the unset end of the period must be missing.
    EXPECT_TRUE(body.contains("fromDateTime"));
    EXPECT_FALSE(body.contains("toDateTime"));
    EXPECT_EQ(body.at("query"), "Solberg");
}

// The key recepients is spelled as the wire record has it, and changing it here or in the model
// would send a different field.
TEST(EmailRequest, KeepsTheWireSpellingAndAnEmptyAttachmentList)
{
    // The values are given in the order of the members: recipients, subject, body, the PDF flag
    // and attachments. The empty attachment list goes as [] and is not dropped.
    EmailNotificationRequest mail{{"ingrid.solberg@example.no"}, "Kvittering 10452", "Takk for handelen!", true, {}};
    EXPECT_EQ(messageBodyOf(mail.toTallyraCore()),
              R"({"recepients":["ingrid.solberg@example.no"],"subject":"Kvittering 10452","body":"Takk for handelen!",)"
              R"("includePDF":true,"attachments":[]})");
    // The content is passed on as the text it was given, so it must already be Base64 when it is
    // put in the list.
    mail.attachments.append(Base64EncodedFile{"JVBERi0=", "application/pdf", "garanti.pdf"});
    EXPECT_EQ(api::omitNullValues(mail.toTallyraCore().toJson()).at("attachments").dump(),
              R"([{"content":"JVBERi0=","contentType":"application/pdf","filename":"garanti.pdf"}])");
}

TEST(TemplateModel, BodyAndMimeTypeFromTheTemplateRecord)
{
    const TransactionTemplateResponse t = TransactionTemplateResponse::fromTallyraCore(
        customerRecord<api::TransactionTemplateResponseSchema>("transaction_template.json"));
    EXPECT_EQ(t.type, "EMAIL_SERVICE_DOCUMENT_SENT");
    // The trailing underscore is there because template is a C++ keyword. The placeholder must
    // come through as it stands, unfilled.
    EXPECT_TRUE(t.template_.contains("{{.ServiceOrderNumber}}"));
    EXPECT_EQ(t.mimeType, TemplateMimeType::html);
    EXPECT_EQ(t.language, "nb");
    EXPECT_EQ(t.lastModifiedBy, "user-1003");
    // The same record with a mime type the model doesn't know, which becomes unknown. As nothing
    // else differs, the inequality below shows that the mime type is part of equality.
    const TransactionTemplateResponse other =
        TransactionTemplateResponse::fromTallyraCore(customerRecord<api::TransactionTemplateResponseSchema>(
            "transaction_template.json", [](api::Json& j) { j["mimeType"] = "MARKDOWN"; }));
    EXPECT_EQ(other.mimeType, TemplateMimeType::unknown);
    EXPECT_NE(other, t);
}

TEST(CustomerSideRecords, EhfStatusLoyaltyPointsAndTheRegistryLookup)
{
    const EhfInvoiceResponse ehf =
        EhfInvoiceResponse::fromTallyraCore(customerRecord<api::EhfInvoiceResponseSchema>("ehf_invoice.json"));
    // A failed sending is still a normal record: the status is false and the message holds the
    // reason.
    EXPECT_FALSE(ehf.statusOk);
    EXPECT_EQ(ehf.orderSettlementUid, "settle-9");
    EXPECT_EQ(ehf.statusMessage, "Mottaker er ikke registrert i ELMA");

    const CustomerLoyaltyPoints points = CustomerLoyaltyPoints::fromTallyraCore(
        customerRecord<api::CustomerLoyaltyPointResponseSchema>("loyalty_points.json"));
    // Compared whole, so two amounts swapped in the conversion, 4250 and 500, would fail here.
    EXPECT_EQ(points,
              (CustomerLoyaltyPoints{"cust-1001", 4250, "NOK", 500, api::DateTime::utc(2024, 12, 31, 23, 59, 59)}));

    EXPECT_EQ(messageBodyOf(CompanyRegistryLookup{"912345678", "NO"}.toTallyraCore()),
              R"({"identifier":"912345678","countryCode":"NO"})");
}

TEST(PrinterModel, SettingsAndActionsFromTheStoresPrinters)
{
    const auto wire = api::PrinterListResponse::fromJson(tallyra::test::loadWireFixture("tenant", "printers.json"));
    const Printer receipt = Printer::fromTallyraCore(wire.items[0]);
    EXPECT_EQ(receipt.type, PrinterTypeENUM::receipt);
    ASSERT_EQ(receipt.settings.size(), 1);
    EXPECT_EQ(receipt.settings[0].key, "PAPER_WIDTH");
    EXPECT_EQ(receipt.settings[0].type, GeneralParameterTypeENUM::integer);
    // The order of the actions is compared as well as their presence.
    EXPECT_EQ(
        receipt.availablePrintActions,
        (QList<AvailablePrintActionENUM>{AvailablePrintActionENUM::receipt, AvailablePrintActionENUM::exchangenote,
                                         AvailablePrintActionENUM::shortageNote}));
    EXPECT_TRUE(receipt.supports(AvailablePrintActionENUM::shortageNote));
    // The opposite case: product isn't in the list above, so supports must say no.
    EXPECT_FALSE(receipt.supports(AvailablePrintActionENUM::product));
    // The basic form carries the uid, name, type and actions over from the full printer.
    const BasicPrinter basic = receipt.toBasicPrinter();
    EXPECT_EQ(basic.printerUid, "printer-receipt");
    EXPECT_EQ(basic.name, "Kvittering disk 1");
    EXPECT_EQ(basic.type, PrinterTypeENUM::receipt);
    EXPECT_EQ(basic.availablePrintActions, receipt.availablePrintActions);

    // Starts from the second printer in the fixture and replaces its type, actions and settings
    // with values the model doesn't know, leaving the other fields valid.
    api::Json odd = tallyra::test::loadWireFixture("tenant", "printers.json").at("items").at(1);
    odd["type"] = "PLOTTER";
    odd["availablePrintActions"] = {"PRODUCTION_SLIP"};
    // The outer braces make a list of one setting, the next pair the setting itself, and the inner
    // ones its keys and values.
    odd["settings"] = {{{"key", "CLOUD_PASSWORD"},
                        {"value", "p-9f8e7d"},
                        {"type", "PASSWORD"},
                        {"allowedValues", api::Json::array()},
                        {"validationRegex", ""},
                        {"name", "Passord"},
                        {"required", false}}};
    const Printer plotter = Printer::fromTallyraCore(api::PrinterResponseSchema::fromJson(odd));
    EXPECT_EQ(plotter.type, PrinterTypeENUM::unknown);
    // An action the model doesn't know stays in the list as unknown and isn't dropped, so the list
    // keeps its length.
    EXPECT_EQ(plotter.availablePrintActions, QList<AvailablePrintActionENUM>{AvailablePrintActionENUM::unknown});
    ASSERT_EQ(plotter.settings.size(), 1);
    // Only the type of the setting is lost. Its value is kept as sent.
    EXPECT_EQ(plotter.settings[0].type, GeneralParameterTypeENUM::unknown);
    EXPECT_EQ(plotter.settings[0].value, "p-9f8e7d");
}
