#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/PrinterResponseSchema.h"

// What the customer information and the customer search use besides the customers: the external
// customer register, the B2B invoice extension and the membership card.
namespace tallyra::standin {

namespace {

const QString kInfoCustomers = QStringLiteral("customers");
// Rows: a hit's external id -> a customer of the external register (no customer uid).
const QString kExternalCustomers = QStringLiteral("externalCustomers");
// Rows: printer uid -> a printer of the tenant's stores.
const QString kInfoPrinters = QStringLiteral("printers");
// Rows: "<customer uid>/<n>" -> {"customerUid", "printerUid", "printedAt"}: the cards printed.
const QString kMembershipCardPrints = QStringLiteral("membershipCardPrints");

QString infoText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

api::CustomerResponseSchema infoCustomerOrRefuse(Call& call, const QString& customerUid)
{
    const auto customer = call.store.table(kInfoCustomers).get<api::CustomerResponseSchema>(customerUid);
    if (!customer)
        throw Refusal::notFound(refusalText("No customer %1", customerUid));
    return *customer;
}

// Every word in one of the hit's names, its e-mail or mobile; an exact search matches the mobile,
// e-mail or organisation number as a whole.
bool externalMatches(const api::CustomerExternalResponseSchema& c, const QString& query, bool exact)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return true;
    if (exact)
        return q == c.mobile || q.compare(c.email, Qt::CaseInsensitive) == 0 || q == c.vatNumber;
    const QString haystack =
        QStringList{c.firstname, c.lastname, c.companyName, c.email, c.mobile, c.vatNumber}.join(u'\n');
    for (const QString& word : q.split(u' ', Qt::SkipEmptyParts))
        if (!haystack.contains(word, Qt::CaseInsensitive))
            return false;
    return true;
}

QString externalName(const api::CustomerExternalResponseSchema& c)
{
    const QString person = (c.firstname + u' ' + c.lastname).trimmed();
    return person.isEmpty() ? c.companyName : person;
}

Answer searchCustomersExternal(Call& call)
{
    const bool exact = call.body.value("exactMatch", false);
    const QString query = infoText(call.body, "query");
    QList<api::CustomerExternalResponseSchema> found;
    for (const auto& [uid, row] : call.store.table(kExternalCustomers).rows()) {
        const auto c = api::CustomerExternalResponseSchema::fromJson(row);
        if (externalMatches(c, query, exact))
            found.append(c);
    }
    using C = api::CustomerExternalResponseSchema;
    const SortKeys<C> keys = {{QStringLiteral("displayName"), [](const C& a, const C& b) {
                                   return externalName(a).localeAwareCompare(externalName(b)) < 0;
                               }}};
    auto [items, paging] = pageOf(found, PageRequest::read(call.query(), sortKeyNames(keys)), keys);
    api::CustomerExternalListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// Switches the B2B invoice extension on for the customer in the store's organisation; the
// backend wants an organisation number and an e-mail address first.
Answer createCustomerExtension(Call& call)
{
    api::CustomerResponseSchema c = infoCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    const QString storeUid = infoText(call.body, "storeUid");
    const StandinShop* shop = call.store.shop(storeUid);
    if (!shop)
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    if (c.vatNumber.isEmpty() || c.email.isEmpty())
        throw Refusal::unprocessable(QStringLiteral("ErrMissingCustomerInfo"),
                                     refusalText("The customer needs an organisation number and an e-mail address"));
    bool already = false;
    for (const auto& e : c.extensions)
        already = already || e.extensionCode == api::CustomerExtensionCodeENUM::twoInvoice;
    if (!already) {
        api::CustomerExtensionResponseSchema extension;
        extension.extensionCode = api::CustomerExtensionCodeENUM::twoInvoice;
        extension.organizationUid = shop->store.organizationUid;
        c.extensions.append(extension);
    }
    c.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    call.store.table(kInfoCustomers).put(c.customerUid, c.toJson());
    return recordAnswer(c);
}

// Prints nothing: the card is recorded as printed on a printer that prints membership cards.
Answer printCustomerMembershipCard(Call& call)
{
    const api::CustomerResponseSchema c = infoCustomerOrRefuse(call, call.path(QStringLiteral("customerUid")));
    // The API description names no body here; the client sends {"printerUid"}.
    const Json body = call.request.body.isEmpty() ? Json::object() : checkedBody(call.request.body, {});
    const QString printerUid = infoText(body, "printerUid");
    const auto printer = call.store.table(kInfoPrinters).get<api::PrinterResponseSchema>(printerUid);
    if (!printer || !printer->availablePrintActions.contains(api::AvailablePrintActionENUM::customerMembershipCard))
        throw Refusal::unprocessable(QStringLiteral("ErrPrinterNotFound"),
                                     refusalText("No printer for membership cards: %1", printerUid));
    Table& prints = call.store.table(kMembershipCardPrints);
    const QString key = QStringLiteral("%1/%2").arg(c.customerUid).arg(prints.rows().size() + 1);
    prints.put(key,
               Json{{"customerUid", c.customerUid.toStdString()},
                    {"printerUid", printerUid.toStdString()},
                    {"printedAt", call.now().toUTC().toString(Qt::ISODateWithMs).toStdString()}});
    return emptyAnswer();
}

} // namespace

void registerCustomerInfoArea(Operations& operations)
{
    operations.add(QStringLiteral("searchCustomersExternal"), searchCustomersExternal);
    operations.add(QStringLiteral("createCustomerExtension"), createCustomerExtension);
    operations.add(QStringLiteral("printCustomerMembershipCard"), printCustomerMembershipCard);
}

} // namespace tallyra::standin
