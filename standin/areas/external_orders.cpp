#include "standin/areas/areas.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/ExternalOrderListResponse.h"

// The tenant's external order system as the backend fronts it: the orders of table
// `externalOrders` (standin/demo/service_sales.json), searched by text, store and customer.
namespace tallyra::standin {

namespace {

using api::ExternalOrderResponseSchema;

const QString kExternalOrders = QStringLiteral("externalOrders");

QString externalOrderQuery(const Json& body)
{
    const auto it = body.find("query");
    if (it == body.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw Refusal::badRequest(refusalText("query: expected a text"));
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

// The text is found, any case, in the order's numbers, its customer's names, phone or e-mail,
// or in a line's name, SKU or serial number.
bool externalOrderHasText(const ExternalOrderResponseSchema& o, const QString& query)
{
    if (query.isEmpty())
        return true;
    const auto& a = o.customerAddress;
    QStringList texts{o.orderNumber,
                      o.voucherNumber,
                      a.firstname,
                      a.lastname,
                      a.companyName,
                      a.displayName,
                      a.firstname.trimmed() + u' ' + a.lastname.trimmed(),
                      a.email};
    for (const auto& item : o.items)
        texts << item.name << item.sku << item.serialnumber;
    for (const QString& text : texts)
        if (text.contains(query, Qt::CaseInsensitive))
            return true;
    const QString digits = QString(query).remove(u' ');
    return !digits.isEmpty() && QString(a.mobile).remove(u' ').contains(digits);
}

Answer searchOrdersExternal(Call& call)
{
    if (!call.user)
        throw Refusal::forbidden(refusalText("Sign in first"));
    const QString query = externalOrderQuery(call.body);
    const auto stores = order_figures::textCriterion(call.body, "storeUids");
    const auto customers = order_figures::textCriterion(call.body, "customerUids");
    QList<ExternalOrderResponseSchema> found;
    for (const auto& [uid, row] : call.store.table(kExternalOrders).rows()) {
        ExternalOrderResponseSchema o = ExternalOrderResponseSchema::fromJson(row);
        if (stores && !stores->contains(o.storeUid.value_or(QString())))
            continue;
        if (customers && !customers->contains(o.customerUid))
            continue;
        if (!externalOrderHasText(o, query))
            continue;
        found.append(std::move(o));
    }
    // Newest first, as the external system answers.
    const SortKeys<ExternalOrderResponseSchema> keys = {
        {QStringLiteral("createdAt"), [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; }}};
    PageRequest page = PageRequest::read(call.query(), sortKeyNames(keys), 25);
    if (!page.sortBy) {
        page.sortBy = QStringLiteral("createdAt");
        page.descending = true;
    }
    auto [items, paging] = pageOf(found, page, keys);
    api::ExternalOrderListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

void registerExternalOrdersArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchOrdersExternal"), searchOrdersExternal);
}

} // namespace tallyra::standin
