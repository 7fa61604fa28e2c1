#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "standin/answer.h"

namespace tallyra::standin {

class StandinStore;

// The customer's signing page: a POST to a session's signing address with {"signature": Base64
// PNG}. Only a live token of a case whose terms are not accepted signs; every other token answers
// the same 404. Success records a portal acceptance and spends the token.
Answer signTermsOnSigningPage(StandinStore& store, const QString& token, const QByteArray& body, const QDateTime& now);

} // namespace tallyra::standin
