// The link of a case to a line of a return-to-supplier order: the case names the line and its
// order, the line names the case and its customer.

#include <QString>

#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/store.h"

namespace tallyra::standin {

namespace {

const QString kLinkedRmaOrders = QStringLiteral("rmaOrders");

// A missing field and one that is not text both read as "", so callers can compare without
// checking first.
std::string rmaLinkText(const Json& j, const char* key)
{
    return j.contains(key) && j.at(key).is_string() ? j.at(key).get<std::string>() : std::string();
}

// The return line with the uid and its order, or nulls.
std::pair<Json*, Json*> rmaLineAndOrder(Call& call, const std::string& itemUid)
{
    // A line without a uid also reads as "", so an empty uid would match it if the search went on.
    if (itemUid.empty())
        return {nullptr, nullptr};
    // The first pass finds the order's uid, the second fetches that order for writing. The
    // pointers returned lead into the stored row and hold only while its items stay in place.
    Table& orders = call.store.table(kLinkedRmaOrders);
    QString orderUid;
    for (const auto& [uid, order] : orders.rows()) {
        if (!order.contains("items") || !order.at("items").is_array())
            continue;
        for (const Json& item : order.at("items"))
            if (rmaLinkText(item, "rmaOrderItemUid") == itemUid)
                orderUid = uid;
        if (!orderUid.isEmpty())
            break;
    }
    Json* order = orderUid.isEmpty() ? nullptr : orders.find(orderUid);
    if (!order)
        return {nullptr, nullptr};
    for (Json& item : (*order)["items"])
        if (rmaLinkText(item, "rmaOrderItemUid") == itemUid)
            return {&item, order};
    return {nullptr, nullptr};
}

} // namespace

namespace service_case_figures {

// Both refusals come before the first write, so a refused line leaves the case and the lines as
// they were. Moving case c1 from line a to line b clears a and then writes c1 on b, while "" just
// releases a.
void caseFollowsRmaLine(Call& call, Json& serviceOrder, const std::string& rmaOrderItemUid)
{
    const std::string caseUid = rmaLinkText(serviceOrder, "serviceOrderUid");
    const std::string before = rmaLinkText(serviceOrder, "rmaOrderItemUid");
    if (!rmaOrderItemUid.empty()) {
        const Json* line = rmaLineAndOrder(call, rmaOrderItemUid).first;
        if (!line)
            throw Refusal::unprocessable(QStringLiteral("ErrRMAOrderItemNotFound"),
                                         refusalText("No RMA order line %1", QString::fromStdString(rmaOrderItemUid)));
        const std::string holder = rmaLinkText(*line, "serviceOrderUid");
        if (!holder.empty() && holder != caseUid)
            throw Refusal::conflict(QStringLiteral("ErrRMAOrderItemLinked"),
                                    refusalText("The RMA order line belongs to another service order"));
    }
    if (before != rmaOrderItemUid) {
        // The old line is cleared only while it still names this case, so a link that another case
        // has taken over survives.
        if (auto [old, oldOrder] = rmaLineAndOrder(call, before);
            old && rmaLinkText(*old, "serviceOrderUid") == caseUid) {
            (*old)["serviceOrderUid"] = "";
            (*old)["customerUid"] = "";
            (*old)["customerName"] = "";
        }
    }
    // With "" both pointers are null: the case's two fields become empty and no line is written.
    // The same line sent again gets the case's current customer.
    auto [line, order] = rmaLineAndOrder(call, rmaOrderItemUid);
    serviceOrder["rmaOrderItemUid"] = rmaOrderItemUid;
    serviceOrder["rmaOrderUid"] = order ? rmaLinkText(*order, "rmaOrderUid") : std::string();
    if (line) {
        (*line)["serviceOrderUid"] = caseUid;
        (*line)["customerUid"] = rmaLinkText(serviceOrder, "customerUid");
        (*line)["customerName"] = rmaLinkText(serviceOrder, "customerName");
    }
}

} // namespace service_case_figures

} // namespace tallyra::standin
