#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/answer.h"

namespace tallyra::api {
struct OrderResponseSchema;
} // namespace tallyra::api

namespace tallyra::standin {

struct Call;
class StandinStore;

// What the case areas share of one workshop case: the rights on it, its log and its payment.
namespace service_case_figures {
// Rows: case uid -> the case record; event uid -> the log entry.
extern const QString kCases;
extern const QString kCaseEvents;

// The case of the path as any store of the tenant reads it: the caller needs the permission
// SERVICE_ORDER in the path's store (403), the case must exist (404).
Json& caseToRead(Call& call);
// The same, and the path's store must be the case's store or its workshop (403 otherwise).
Json& caseToWrite(Call& call);
// A new log entry of the case under the uid, by the caller, in the path's store, at the clock.
// A log entry of a case as the backend writes it; an empty user for one the customer made.
Json caseEvent(const QString& uid, const std::string& serviceOrderUid, const std::string& storeUid,
               const std::string& userUid, const std::string& who, const std::string& now, const char* type,
               const char* visibility);
Json newCaseEvent(Call& call, const QString& uid, const Json& serviceOrder, const char* type);
// The case as changed now by the caller.
void touchCase(Call& call, Json& serviceOrder);
// The case's payment state as its sales orders stand.
void casePaymentFollowsOrders(Call& call, Json& serviceOrder);
// One message to the case's customer on the channel ("SMS", "EMAIL"), logged as sent (waiting
// while the tenant pauses messages, failed without an address); answered as the entry lists it.
// With a subject, an e-mail carries it in place of "Service " and the number.
Json caseCustomerMessage(Call& call, const Json& serviceOrder, const std::string& eventUid, const std::string& type,
                         const std::string& text, const std::optional<std::string>& subject = std::nullopt);

// The messages the status's active rules send the case's customer, one per channel.
Json caseStatusNotifications(Call& call, const Json& serviceOrder, const std::string& eventUid,
                             const QString& serviceStatusUid);
// The case names the return line (and its order), the line the case; "" unlinks. 422 for an unknown
// line, 409 for a line of another case.
void caseFollowsRmaLine(Call& call, Json& serviceOrder, const std::string& rmaOrderItemUid);
// A new sales order of the case's priced lines without one; none when nothing is owed.
std::optional<Json> caseBillUnbilled(Call& call, Json& serviceOrder);
// The case owes lines that are on no sales order.
bool caseOwes(Call& call, const Json& serviceOrder);

// A sales order just settled in full at the time: each case it bills logs the payment and turns
// paid once every priced line of the case is on a settled order.
void casesFollowSettledOrder(StandinStore& store, const QString& settledOrderUid, const QDateTime& at);
// A handed-out (complete) case: each settled sales order of its lines counts its payment-only
// lines delivered, the parts having left stock when they went on the case.
void caseSalesHandedOut(StandinStore& store, const Json& serviceOrder);
// The order's payment-only lines counted delivered and its delivery state after them; true when
// a line changed.
bool deliverPaymentOnlyLines(api::OrderResponseSchema& order);
// Some handed-out case has a line on the order.
bool billsHandedOutCase(StandinStore& store, const QString& orderUid);
// One page of the rows, in the order given, with its paging block.
Answer casePage(Call& call, const QList<Json>& rows);
} // namespace service_case_figures

} // namespace tallyra::standin
