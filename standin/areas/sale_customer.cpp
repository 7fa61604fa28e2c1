// The customer's side of a sale: consents to a recurring payment asked on an order, and a
// customer's ledger account in a store.

#include "standin/areas/sale_customer.h"

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"
#include "tallyra_api/gen/OrderConsentListResponse.h"
#include "tallyra_api/gen/OrderProductLinePropertyResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

namespace tallyra::standin {

const QString sale_customer_figures::kOrderConsents = QStringLiteral("orderConsents");
const QString sale_customer_figures::kConsentProducts = QStringLiteral("consentProducts");

namespace {

using api::Json;
using api::OrderResponseSchema;
using namespace sale_customer_figures;

const QString kConsentKey = QStringLiteral("CONSENT_TO_RECURRING_PAYMENT");
const QString kConsentAccept = QStringLiteral("ACCEPT");
const QString kConsentPending = QStringLiteral("PENDING");
// Rows: "<store uid>/<customer uid>" -> the customer's accounting settings in that store.
const QString kSaleAccountingConfigs = QStringLiteral("accountingConfigs");

QString consentRowKey(const QString& orderUid, const QString& orderItemUid) { return orderUid + u'/' + orderItemUid; }

QString consentText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

OrderResponseSchema consentOrder(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    const QString orderUid = call.path(QStringLiteral("orderUid"));
    return order_figures::requireOrder(call.store, storeUid, orderUid, call.now());
}

// The lines that carry a consent property with a quantity ordered.
QList<const api::OrderItemResponseSchema*> consentLines(const OrderResponseSchema& order)
{
    QList<const api::OrderItemResponseSchema*> lines;
    for (const api::OrderItemResponseSchema& line : order.items) {
        const bool asks = std::any_of(line.properties.begin(), line.properties.end(),
                                      [](const auto& p) { return p.key == kConsentKey; });
        if (asks && line.quantityOrdered != 0)
            lines.append(&line);
    }
    return lines;
}

void markLineAccepted(StandinStore& store, const QString& orderUid, const QString& orderItemUid)
{
    Table& orders = store.table(order_figures::kOrders);
    auto order = orders.get<OrderResponseSchema>(orderUid);
    if (!order)
        return;
    for (api::OrderItemResponseSchema& line : order->items) {
        if (line.orderItemUid != orderItemUid)
            continue;
        for (api::OrderProductLinePropertyResponseSchema& p : line.properties)
            if (p.key == kConsentKey)
                p.value = kConsentAccept;
    }
    orders.put(orderUid, order->toJson());
}

Answer askCustomerForConsentOnOrder(Call& call)
{
    const OrderResponseSchema order = consentOrder(call);
    if (consentText(call.body, "type") != u"SUBSCRIPTION")
        throw Refusal::badRequest(refusalText("type: only SUBSCRIPTION consents are asked for"));
    Table& consents = call.store.table(kOrderConsents);
    for (const api::OrderItemResponseSchema* line : consentLines(order)) {
        const QString key = consentRowKey(order.orderUid, line->orderItemUid);
        const Json* kept = consents.find(key);
        if (kept && consentText(*kept, "status") == kConsentAccept)
            continue;
        // A test's script of the line outlives a new ask; the reads start again.
        const int acceptOnRead = kept ? kept->value("acceptOnRead", kDefaultAcceptOnRead) : kDefaultAcceptOnRead;
        // Each ask sends the customer a message.
        const int asked = (kept ? kept->value("asked", 0) : 0) + 1;
        consents.put(key,
                     Json{{"orderUid", order.orderUid.toStdString()},
                          {"orderItemUid", line->orderItemUid.toStdString()},
                          {"sku", line->sku.toStdString()},
                          {"status", kConsentPending.toStdString()},
                          {"reads", 0},
                          {"acceptOnRead", acceptOnRead},
                          {"asked", asked}});
    }
    return emptyAnswer(200);
}

Answer getCustomerConsentStatusOnOrder(Call& call)
{
    const OrderResponseSchema order = consentOrder(call);
    const std::optional<QString> type = call.query().value(QStringLiteral("orderConsentType"));
    if (type && !type->isEmpty() && type->compare(QLatin1String("subscription"), Qt::CaseInsensitive) != 0)
        throw Refusal::badRequest(refusalText("orderConsentType: unknown %1", *type));
    Table& consents = call.store.table(kOrderConsents);
    api::OrderConsentListResponse answer;
    for (const api::OrderItemResponseSchema* line : consentLines(order)) {
        api::OrderConsentResponseSchema c;
        c.orderItemUid = line->orderItemUid;
        c.sku = line->sku;
        c.type = api::OrderConsentENUM::subscription;
        Json* row = consents.find(consentRowKey(order.orderUid, line->orderItemUid));
        QString status = kConsentPending;
        if (row) {
            const int reads = row->value("reads", 0) + 1;
            (*row)["reads"] = reads;
            status = consentText(*row, "status");
            const int acceptOnRead = row->value("acceptOnRead", 0);
            if (status == kConsentPending && acceptOnRead > 0 && reads >= acceptOnRead) {
                status = kConsentAccept;
                (*row)["status"] = status.toStdString();
                markLineAccepted(call.store, order.orderUid, line->orderItemUid);
            }
        } else {
            // Never asked: the line's own property tells.
            for (const auto& p : line->properties)
                if (p.key == kConsentKey && p.value == kConsentAccept)
                    status = kConsentAccept;
        }
        c.status = api::orderConsentResponseTypeENUMFromJson(Json(status.toStdString()));
        answer.items.append(c);
    }
    return recordAnswer(answer);
}

Answer getAccountingConfigCustomer(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    if (!call.store.shop(storeUid))
        throw Refusal::notFound(refusalText("No store %1", storeUid));
    const QString customerUid = call.path(QStringLiteral("customerUid"));
    if (!call.store.table(QStringLiteral("customers")).contains(customerUid))
        throw Refusal::notFound(refusalText("No customer %1", customerUid));
    api::AccountingConfigsCustomerSchema answer;
    if (const auto kept = call.store.table(kSaleAccountingConfigs)
                              .get<api::AccountingConfigsCustomerSchema>(storeUid + u'/' + customerUid))
        answer = *kept;
    return recordAnswer(answer);
}

} // namespace

QList<api::OrderProductLinePropertyResponseSchema> sale_customer_figures::newLineProperties(const StandinStore& store,
                                                                                            const QString& productUid)
{
    QList<api::OrderProductLinePropertyResponseSchema> out;
    const auto it = store.tables.find(kConsentProducts);
    if (it == store.tables.end() || !it->contains(productUid))
        return out;
    api::OrderProductLinePropertyResponseSchema p;
    p.key = kConsentKey;
    p.value = kConsentPending;
    out.append(p);
    return out;
}

void sale_customer_figures::setConsent(StandinStore& store, const QString& orderUid, const QString& orderItemUid,
                                       const QString& status, int acceptOnRead)
{
    Table& consents = store.table(kOrderConsents);
    const QString key = consentRowKey(orderUid, orderItemUid);
    Json row = consents.find(key) ? *consents.find(key)
                                  : Json{{"orderUid", orderUid.toStdString()},
                                         {"orderItemUid", orderItemUid.toStdString()},
                                         {"sku", ""},
                                         {"reads", 0}};
    row["status"] = status.toStdString();
    row["acceptOnRead"] = acceptOnRead;
    consents.put(key, row);
    if (status == kConsentAccept)
        markLineAccepted(store, orderUid, orderItemUid);
}

void registerSaleCustomerArea(Operations& operations)
{
    operations.add(QStringLiteral("askCustomerForConsentOnOrder"), askCustomerForConsentOnOrder);
    operations.add(QStringLiteral("getCustomerConsentStatusOnOrder"), getCustomerConsentStatusOnOrder);
    operations.add(QStringLiteral("getAccountingConfigCustomer"), getAccountingConfigCustomer);
}

} // namespace tallyra::standin
