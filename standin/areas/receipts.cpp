/*
 * Searches, reads and deletes receipts. Search puts the seeded receipts and the rows of the
 * receipts table in one list, filters it and then cuts out the page, while reading resolves a
 * single uid for the store in the path. Deleting works on the receipts table alone and afterwards
 * cleans the order, so that its settlements and items do not refer to a receipt that is gone.
 */
#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptListResponse.h"

// Receipts of orders: the tenant-wide search, reading one and deleting a receipt that nothing was paid on.
namespace tallyra::standin {

namespace {

using order_figures::kOrderReceipts;
using order_figures::kOrders;

// Reads a list of texts from the body. A missing key or a value that is not an array gives an
// empty list, which searchReceipts takes as no filter.
QStringList receiptTexts(const Json& body, const char* key)
{
    QStringList out;
    if (const auto it = body.find(key); it != body.end() && it->is_array())
        for (const Json& e : *it)
            out << QString::fromStdString(e.get<std::string>());
    return out;
}

Answer searchReceipts(Call& call)
{
    const Json& body = call.body;
    const QStringList stores = receiptTexts(body, "storeUids");
    const QStringList vouchers = receiptTexts(body, "voucherNumbers");
    // An order number sent as a JSON number is not read as text and leaves this filter off.
    const auto number = body.find("orderNumber");
    const QString orderNumber =
        number != body.end() && number->is_string() ? QString::fromStdString(number->get<std::string>()) : QString();

    QList<api::ReceiptResponseSchema> everyReceipt = order_figures::seededReceipts(call.store, call.now());
    for (const auto& [uid, row] : call.store.table(kOrderReceipts).rows())
        everyReceipt.append(api::ReceiptResponseSchema::fromJson(row));
    QList<api::ReceiptResponseSchema> found;
    // The filters must all hold, while one match is enough within a list: stores A and B with
    // voucher 12 keep the receipts of A or B that have voucher 12. With no filter each receipt is
    // kept.
    for (const auto& r : everyReceipt) {
        if ((!stores.isEmpty() && !stores.contains(r.storeUid))
            || (!orderNumber.isEmpty() && orderNumber != r.orderNumber)
            || (!vouchers.isEmpty() && !vouchers.contains(r.voucherNumber)))
            continue;
        found.append(r);
    }
    using R = api::ReceiptResponseSchema;
    // Order numbers are texts but are compared as numbers, so 9 comes before 10; a text comparison
    // would turn them round. A text that is not a number counts as 0.
    const SortKeys<R> sortKeys = {
        {QStringLiteral("settledAt"), [](const R& a, const R& b) { return a.settledAt < b.settledAt; }},
        {QStringLiteral("orderNumber"),
         [](const R& a, const R& b) { return a.orderNumber.toLongLong() < b.orderNumber.toLongLong(); }},
    };
    const PageRequest request = PageRequest::read(call.query(), sortKeyNames(sortKeys));
    // Paging comes after the filters, so it works on the matches and not on the whole list.
    auto [items, paging] = pageOf(found, request, sortKeys);
    api::ReceiptListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// A receipt is read through the store it belongs to.
Answer getReceipt(Call& call)
{
    const QString uid = call.path(QStringLiteral("receiptUid"));
    // The lookup goes by uid alone, so the store is compared afterwards, and a receipt of another
    // store is refused like an unknown one.
    const auto receipt = order_figures::anyReceipt(call.store, uid, call.now());
    if (!receipt || receipt->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No receipt %1 in the store", uid));
    return recordAnswer(*receipt);
}

// Only a receipt without payments goes; the order's settlement that refers to it goes with it.
Answer deleteReceipt(Call& call)
{
    const QString uid = call.path(QStringLiteral("receiptUid"));
    Table& receipts = call.store.table(kOrderReceipts);
    // This looks in the table only, unlike getReceipt, so a receipt without a row there is refused
    // as not found.
    const auto receipt = receipts.get<api::ReceiptResponseSchema>(uid);
    if (!receipt || receipt->storeUid != call.path(QStringLiteral("storeUid")))
        throw Refusal::notFound(refusalText("No receipt %1 in the store", uid));
    // Both checks come before the first change, so a refused deletion leaves the receipt and its
    // order as they were.
    if (receipt->settleState != api::ReceiptStateENUM::notStarted)
        throw Refusal::conflict(QStringLiteral("ErrReceiptHasPayments"),
                                refusalText("Receipt %1 has payments and cannot be deleted", uid));
    receipts.remove(uid);
    // An order without a row in the orders table is passed over, and the deletion still succeeds.
    if (auto order = call.store.table(kOrders).get<api::OrderResponseSchema>(receipt->orderUid)) {
        // Settlements that refer to other receipts stay on the order.
        order->settlements.removeIf([&](const api::SettlementResponseSchema& s) { return s.orderReceiptUid == uid; });
        // Its lines may go on another receipt.
        for (auto& item : order->items)
            if (item.orderReceiptUid == uid)
                item.orderReceiptUid.clear();
        // The order was read out as a typed copy, so the removed settlement and the freed items
        // take effect with this put.
        call.store.table(kOrders).put(order->orderUid, order->toJson());
    }
    return emptyAnswer(200);
}

} // namespace

void registerReceiptsArea(Operations& operations)
{
    operations.add(QStringLiteral("searchForOrderReceiptsInAllStoresOnTenant"), searchReceipts);
    operations.add(QStringLiteral("getReceipt"), getReceipt);
    operations.add(QStringLiteral("deleteReceipt"), deleteReceipt);
}

} // namespace tallyra::standin
