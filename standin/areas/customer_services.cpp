#include "standin/areas/areas.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"
#include "tallyra_api/gen/AccountingConfigsFullCustomerResponseSchema.h"
#include "tallyra_api/gen/CustomerListResponse.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/TransactionTemplateResponseSchema.h"
#include "tallyra_api/gen/TransactionTemplatesResponse.h"

// What the customer form uses besides the customers: the tenant's message templates, messages
// sent from a template, the company register, and a customer's ledger account in a store.
namespace tallyra::standin {

namespace {

const QString kServiceCustomers = QStringLiteral("customers");
const QString kTemplates = QStringLiteral("transactionTemplates");
// Rows: notification uid -> {"notification": the message as answered, "templateType": the
// template it was made from, empty for a text of its own, "storeUid": the store that sent it}.
const QString kNotifications = QStringLiteral("notifications");
// Rows: organisation number -> {"identifier", "countryCode", "companies": [customers]}.
const QString kCompanyRegistry = QStringLiteral("companyRegistry");
// Rows: "<store uid>/<customer uid>" -> the customer's accounting settings in that store.
const QString kAccountingConfigs = QStringLiteral("accountingConfigs");

// Missing, non-string and empty values all come back as an empty string, so the handlers below
// treat empty as not given.
QString serviceText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Only a check, with no result: handlers with a store in their path call it first, so an unknown
// store is refused before other input is looked at.
void storeOrRefuse(Call& call, const QString& storeUid)
{
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
}

// Returns a copy of the customer, so changing it does not change the stored row.
api::CustomerResponseSchema serviceCustomerOrRefuse(Call& call, const QString& customerUid)
{
    const auto customer = call.store.table(kServiceCustomers).get<api::CustomerResponseSchema>(customerUid);
    if (!customer)
        throw Refusal::notFound(refusalText("No customer %1", customerUid));
    return *customer;
}

Answer listTransactionTemplates(Call& call)
{
    // Both filters are optional and combine. Absent and empty mean the same, no filtering, which
    // is why each test below asks for a value and for text in it.
    const std::optional<QString> type = call.query().value(QStringLiteral("templateType"));
    const std::optional<QString> origin = call.query().value(QStringLiteral("templateOrigin"));
    QList<api::TransactionTemplateResponseSchema> found;
    for (const auto& [uid, row] : call.store.table(kTemplates).rows()) {
        const auto t = api::TransactionTemplateResponseSchema::fromJson(row);
        if (type && !type->isEmpty() && t.type != *type)
            continue;
        // The workshop's templates (their kind names the service) come from the service origin;
        // the others are the tenant's own.
        const bool service = t.type.contains(QLatin1String("_SERVICE_"));
        // Only the origin "SERVICE" selects the workshop's templates; any other non-empty origin
        // selects the rest. With "SERVICE" and a type containing "_SERVICE_" both sides are true,
        // so the template is kept; with another type they differ and it is skipped.
        if (origin && !origin->isEmpty() && (*origin == QLatin1String("SERVICE")) != service)
            continue;
        found.append(t);
    }
    // No sort keys are offered for templates, so the same empty set goes to the request and to
    // pageOf.
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(found, request, SortKeys<api::TransactionTemplateResponseSchema>{});
    api::TransactionTemplatesResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// The order's number and store, and the receivement's expected arrival ("dd.MM.yyyy", Oslo time),
// where the template asks for them; what cannot be found is left empty.
QString withOrderPlaceholders(Call& call, QString message, const QString& orderUid, const QString& receivementUid)
{
    // These start empty and stay so when the order is unknown; the placeholders are then replaced
    // by nothing and do not show up in the message.
    QString number;
    QString store;
    if (const auto order = order_figures::anyOrder(call.store, orderUid, call.now())) {
        number = order->orderNumber;
        store = order->storeName;
    }
    QString eta;
    if (const Json* receivement = call.store.table(QStringLiteral("receivements")).find(receivementUid)) {
        const std::optional<api::DateTime> arrival =
            api::DateTime::parse(serviceText(*receivement, "expectedArrival").toStdString());
        // The date is taken after converting to local time, since the day can differ: 2024-03-01
        // 23:30 UTC gives "02.03.2024" in Oslo. If the system lacks that time zone, the conversion
        // uses UTC.
        const QTimeZone oslo("Europe/Oslo");
        // The backend's empty date is year 1.
        if (arrival && arrival->toQDateTime().date().year() > 1)
            eta = arrival->toQDateTime()
                      .toTimeZone(oslo.isValid() ? oslo : QTimeZone::utc())
                      .toString(QStringLiteral("dd.MM.yyyy"));
    }
    // The replacements work on the by-value copy of the message and match the placeholders by
    // exact spelling and case; each occurrence is replaced.
    message.replace(QStringLiteral("{{.OrderNumber}}"), number);
    message.replace(QStringLiteral("{{.StoreName}}"), store);
    message.replace(QStringLiteral("{{.ReceivementConfirmedETA}}"), eta);
    return message;
}

// Sends nothing: the message is recorded as sent, made from its template when it names one.
Answer sendNotification(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    storeOrRefuse(call, storeUid);
    const Json& body = call.body;
    // The client's uid of the message when it sent one: a uid in use is refused and sends nothing.
    const QString sentUid = serviceText(body, "notificationUid");
    // Checked ahead of the message's own fields, so repeating a recorded uid gets the duplicate
    // refusal even if the rest of the body is invalid.
    if (!sentUid.isEmpty() && call.store.table(kNotifications).contains(sentUid))
        throw Refusal::duplicateUid(sentUid);
    // Trimmed before the tests, so a recipient of blanks counts as missing and the stored one has
    // no surrounding blanks.
    const QString recipient = serviceText(body, "recipient").trimmed();
    if (recipient.isEmpty())
        throw Refusal::badRequest(refusalText("recipient: missing"));
    // The one demo number that takes no SMS.
    if (serviceText(body, "messageType") == QLatin1String("SMS") && recipient == QLatin1String("+4790000099"))
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidRecipient"),
                                     refusalText("The number %1 cannot receive SMS", recipient));
    const QString templateType = serviceText(body, "templateType");
    const QString customerUid = serviceText(body, "customerUid");
    QString message = serviceText(body, "message");
    QString subject = serviceText(body, "subject");
    // A template type makes the template's text replace the body's "message". Without one the
    // body's text is recorded as it came, with no placeholders filled.
    if (!templateType.isEmpty()) {
        std::optional<api::TransactionTemplateResponseSchema> made;
        // The loop runs on after a match, so if several templates share the type, the last one in
        // row order is used.
        for (const auto& [uid, row] : call.store.table(kTemplates).rows()) {
            const auto t = api::TransactionTemplateResponseSchema::fromJson(row);
            if (t.type == templateType)
                made = t;
        }
        if (!made)
            throw Refusal::unprocessable(QStringLiteral("ErrTemplateNotFound"),
                                         refusalText("No template of type %1", templateType));
        message = made->template_;
        // A subject from the caller wins; the template's only fills an empty one.
        if (subject.isEmpty())
            subject = made->subject;
        // A customer uid that is given must exist, or the whole call is refused. Without one the
        // name placeholder is not replaced.
        if (!customerUid.isEmpty())
            message.replace(QStringLiteral("{{.CustomerName}}"),
                            serviceCustomerOrRefuse(call, customerUid).displayName);
        // Unlike the customer, an unknown order or receivement does not refuse the call; its
        // placeholders become empty.
        message =
            withOrderPlaceholders(call, message, serviceText(body, "orderUid"), serviceText(body, "receivementUid"));
    }
    api::NotificationResponseSchema n;
    // Without a "messageType" in the body the field keeps the schema's default.
    if (const auto type = body.find("messageType"); type != body.end())
        n.messageType = api::messageTypeENUMFromJson(*type);
    n.recipient = recipient;
    n.message = message;
    n.subject = subject;
    // Nothing is delivered later, so the message is already in its final state when recorded.
    n.state = api::NotificationStateENUM::complete;
    n.notificationUid = sentUid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : sentUid;
    n.customerUid = customerUid;
    n.orderUid = serviceText(body, "orderUid");
    n.purchaseOrderUid = serviceText(body, "purchaseOrderUid");
    n.receivementUid = serviceText(body, "receivementUid");
    // Empty when the call has no user; the created and modified fields take the same value.
    n.tenantUserUid = call.user ? call.user->tenantUserUid : QString();
    n.createdBy = n.tenantUserUid;
    n.lastModifiedBy = n.tenantUserUid;
    n.createdAt = api::DateTime::fromQDateTime(call.now());
    n.lastModifiedAt = n.createdAt;
    n.source = QStringLiteral("POS");
    // The row wraps the answered message because the template type and the store are kept beside
    // it, not in it. It is written last, after every check above has passed.
    call.store.table(kNotifications)
        .insertNew(n.notificationUid,
                   Json{{"notification", n.toJson()},
                        {"templateType", templateType.toStdString()},
                        {"storeUid", storeUid.toStdString()}});
    return recordAnswer(n);
}

// The number is read without blanks; a country given must be the register's.
Answer companyRegistryLookup(Call& call)
{
    // Blanks go because the identifier is the table key: "912 345 678" is looked up as
    // "912345678".
    QString identifier = serviceText(call.body, "identifier");
    identifier.remove(u' ');
    const QString country = serviceText(call.body, "countryCode");
    QList<api::CustomerResponseSchema> companies;
    // An unknown number or another country is not refused; it answers an empty list. Countries are
    // compared without regard to case, so "no" matches "NO".
    if (const Json* row = call.store.table(kCompanyRegistry).find(identifier)) {
        const QString registered = serviceText(*row, "countryCode");
        if (country.isEmpty() || country.compare(registered, Qt::CaseInsensitive) == 0) {
            // at() throws when the key is absent, so each register row needs a "companies" array,
            // even an empty one.
            for (const Json& c : row->at("companies"))
                companies.append(api::CustomerResponseSchema::fromJson(c));
        }
    }
    // The size passed here is the number of companies found, but at least 1: three companies pass
    // 3, and an empty result passes 1, not 0.
    const PageRequest request = PageRequest::read(call.query(), {}, std::max<qint64>(companies.size(), 1));
    auto [items, paging] = pageOf(companies, request, SortKeys<api::CustomerResponseSchema>{});
    api::CustomerListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// Store first, then customer: store "s1" and customer "c1" give "s1/c1". Swapping the parts would
// lose the settings already saved, and one customer can have a different account in each store.
QString accountingKey(const QString& storeUid, const QString& customerUid) { return storeUid + u'/' + customerUid; }

Answer getAccountingConfigCustomerFull(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    storeOrRefuse(call, storeUid);
    api::AccountingConfigsFullCustomerResponseSchema answer;
    answer.customer = serviceCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    // A customer with no settings in this store is still answered, with the accounting part left
    // at its defaults.
    if (const auto kept =
            call.store.table(kAccountingConfigs)
                .get<api::AccountingConfigsCustomerSchema>(accountingKey(storeUid, answer.customer.customerUid)))
        answer.accounting = *kept;
    return recordAnswer(answer);
}

Answer updateAccountingConfigCustomer(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    storeOrRefuse(call, storeUid);
    // The customer is looked up before the write so that no settings are stored for an unknown
    // one.
    const api::CustomerResponseSchema customer =
        serviceCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    // Starts from a fresh record, not the stored one, so the put replaces the row whole. A missing
    // or blank "ledgerNumber" saves an empty number, which clears an earlier one.
    api::AccountingConfigsCustomerSchema configs;
    configs.ledgerNumber = serviceText(call.body, "ledgerNumber").trimmed();
    call.store.table(kAccountingConfigs).put(accountingKey(storeUid, customer.customerUid), configs.toJson());
    return recordAnswer(configs);
}

} // namespace

// Makes the handlers above callable by operation name; a new handler in this area has to be added
// here too.
void registerCustomerServicesArea(Operations& operations)
{
    operations.add(QStringLiteral("listTransactionTemplates"), listTransactionTemplates);
    operations.add(QStringLiteral("sendNotification"), sendNotification);
    operations.add(QStringLiteral("companyRegistryLookup"), companyRegistryLookup);
    operations.add(QStringLiteral("getAccountingConfigCustomerFull"), getAccountingConfigCustomerFull);
    operations.add(QStringLiteral("updateAccountingConfigCustomer"), updateAccountingConfigCustomer);
}

} // namespace tallyra::standin
