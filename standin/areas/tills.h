#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "standin/answer.h"

namespace tallyra::api {
struct TillCashReportResponseSchema;
}

namespace tallyra::standin {

struct Request;
struct StandinStore;

// The till figures other areas and tests feed or set.
namespace till_figures {
// A cash sale of the till: it counts as cash revenue of the till's open cash report.
void appendCashSale(StandinStore& store, const QString& tillUid, qint64 amount);
// The cash of one of the till's cash reports: while it is open, the cash sales and what the orders'
// settlements on the till left in it (cash kept: given less change; refunds out) up to now; once
// closed, what it held at closing.
qint64 cashOfReport(StandinStore& store, const QString& tillUid, const api::TillCashReportResponseSchema& report,
                    const QDateTime& now);
// The till's drawer: none, blank, "External" or a drawer the till opens. False for an unknown till.
bool setCashDrawer(StandinStore& store, const QString& tillUid, const QString& drawer);
// Whether the store counts its cash centrally. False for an unknown store.
bool setStoreCashReconciliation(StandinStore& store, const QString& storeUid, bool on);
// The control channel's till routes, under "/_standin/":
//   PUT  tills/{tillUid}/drawer                {"cashDrawer": text}
//   POST tills/{tillUid}/cash-sales            {"amount": minor units above 0}
//   PUT  stores/{storeUid}/cash-reconciliation {"enabled": true or false}
// None when the path is none of them; throws a refusal for an unknown till or store or a bad body.
std::optional<Answer> control(StandinStore& store, const Request& request, const QDateTime& now);
} // namespace till_figures

} // namespace tallyra::standin
