#pragma once

#include <QDateTime>
#include <QString>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/answer.h"

namespace tallyra::standin {

struct StandinStore;

// The quote of a workshop case, shared by the counter's writes and the customer's portal.
namespace service_quote_figures {
// 409 "ErrQuoteNotSent" unless a price waits for the customer.
void requireWaitingQuote(const Json& serviceOrder);
// Sets the answer ("APPROVED", "DECLINED") and logs the event with the price and the way.
void applyDecision(StandinStore& store, Json& serviceOrder, Json event, const std::string& decision,
                   const std::string& via);
// The customer's answer from the portal, as the backend takes it: the way is "PORTAL".
void portalDecision(StandinStore& store, const QString& serviceOrderUid, const std::string& decision,
                    const QDateTime& at);
} // namespace service_quote_figures

} // namespace tallyra::standin
