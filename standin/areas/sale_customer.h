#pragma once

#include <QList>
#include <QString>

namespace tallyra::api {
struct OrderProductLinePropertyResponseSchema;
} // namespace tallyra::api

namespace tallyra::standin {

struct StandinStore;

// What other areas and tests read or set of the customer's consents on orders.
namespace sale_customer_figures {
// Rows: "<order uid>/<order item uid>" -> {"orderUid", "orderItemUid", "sku", "status", "reads",
// "acceptOnRead"}: a line's consent asked for, its status and the reads since the ask.
extern const QString kOrderConsents;
// Rows: product uid -> {"consent": "SUBSCRIPTION"}: products sold with a recurring payment.
extern const QString kConsentProducts;
// The read after an ask that accepts a pending consent.
inline constexpr int kDefaultAcceptOnRead = 3;

// The properties a new line of the product starts with: a pending consent for a product sold
// with a recurring payment, none for any other.
QList<api::OrderProductLinePropertyResponseSchema> newLineProperties(const StandinStore& store,
                                                                     const QString& productUid);
// Sets the status of a line's asked consent ("ACCEPT", "REJECT", "PENDING"), and the read that
// accepts it (0: never). An accepted consent marks the line's property accepted.
void setConsent(StandinStore& store, const QString& orderUid, const QString& orderItemUid, const QString& status,
                int acceptOnRead = 0);
} // namespace sale_customer_figures

} // namespace tallyra::standin
