#pragma once

class QString;

namespace tallyra::api {
struct AvailableOrderPaymentMethodListResponse;
}

namespace tallyra::standin {

// What the order area reads of the payment area.
namespace payment_figures {
// Rows: order uid -> the order's status record (tests put statuses here).
extern const char* const kOrderStatuses;
// The demo methods beyond the store's own: featured cash and card, and the listed ones.
void addDemoMethods(api::AvailableOrderPaymentMethodListResponse& answer);
// The tenant's rate of the foreign currency in hundredths of a krone per unit; 0 when unknown.
long long currencyRate(const QString& code);
} // namespace payment_figures

} // namespace tallyra::standin
