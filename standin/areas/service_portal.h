#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "standin/answer.h"

namespace tallyra::standin {

class StandinStore;

// The customer portal of a workshop case: each case has one link built from a token of 256 random
// bits; renewing it makes the old link and its document links answer 404 at once.
namespace service_portal {
// The case's link "http://127.0.0.1:PORT/portal/TOKEN", made the first time it is asked for.
QString linkOf(StandinStore& store, const QString& serviceOrderUid, quint16 port);
// The customer's page (GET /portal/TOKEN) and its document links (GET /portal/TOKEN/documents/ASSET),
// without a device or user token: only for the case's current token, else 404.
Answer answerPage(StandinStore& store, const QByteArray& method, const QStringList& segments);
} // namespace service_portal

} // namespace tallyra::standin
