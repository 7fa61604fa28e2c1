#pragma once

// Payment, settlement, till and report enumerations (generated from tables/payment_enums.table) and
// their hand-written rules.

#include <QColor>

#include "core/enums/customer_enums.h"
#include "core/enums/enum_icon.h"
#include "core/enums/payment_enums.h"
#include "core/time/date_utils.h"

namespace tallyra {

// The settlement code of a backend settlement: the first member whose code equals the text exactly;
// else $external for a text starting with "EXTERNAL"; else unknown.
SettlementCodeENUM settlementCodeToEnum(const QString& code);

// The payment method whose code equals the member's code; unknown when none does.
PaymentMethodCodeENUM toPaymentMethodCodeENUM(SettlementCodeENUM member);

// A 16-point icon of the settlement in the colour; the history glyph whatever the code when
// `history` is set.
EnumIcon icon(SettlementCodeENUM member, const QColor& color, bool history);

// The icon of a payment method offered for an order, of the given size (the default when none).
EnumIcon icon(PaymentMethodCodeENUM member, std::optional<double> size = std::nullopt);

// Whether a payment method for this kind of customer may be used for an order whose customer has
// the given type: never without a customer type; always for unknown and any; person for a person;
// company for a company or a contract customer.
bool customerTypeIsValid(PaymentMethodCustomerTypeENUM member, std::optional<CustomerTypeENUM> customerType);

// The label of the report's date column: "Settled" or "Created".
QString dateLabel(TurnoverReportBasisENUM member);
// The title of the quick totals: of sales (settled) or of order intake (ordered).
QString quickTotalsTitle(TurnoverReportBasisENUM member);

// "MyPagePeriodENUM." and the member's name.
QString toString(MyPagePeriodENUM member);

} // namespace tallyra
