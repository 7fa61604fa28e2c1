#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "standin/answer.h"

namespace tallyra::standin {

struct Call;
struct Request;
struct StandinStore;

// The customer portal of a workshop case: each case has one link built from a token of 256 random
// bits; renewing it makes the old link and its document links answer 404 at once.
namespace service_portal {
// The case's link "http://127.0.0.1:PORT/portal/TOKEN", made the first time it is asked for.
QString linkOf(StandinStore& store, const QString& serviceOrderUid, quint16 port);
// The customer's page (GET /portal/TOKEN, a plain HTML page in the customer's language) with the
// price that waits for an answer and its form, the answer (POST /portal/TOKEN/quote with the form's
// "decision", APPROVED or DECLINED, logged as the customer's answer in the portal), and the
// document links (GET /portal/TOKEN/documents/ASSET); without a device or user token: only for the
// case's current token, else 404.
Answer answerPage(StandinStore& store, const Request& request, const QDateTime& now);
// A message text of the tenant with the case's variables filled in ("{{.serviceNumber}}",
// "{{.servicePortalLink}}", and "{{.quotedAmount}}" when an amount is given).
QString filledText(Call& call, const Json& serviceOrder, QString text,
                   std::optional<qint64> quotedAmount = std::nullopt);
} // namespace service_portal

} // namespace tallyra::standin
