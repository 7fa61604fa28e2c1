#include "data/models/till/cash_report_withdrawal_create.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CashReportWithdrawalRequestSchema.h"

namespace tallyra {

api::CashReportWithdrawalRequestSchema CashReportWithdrawalCreate::toTallyraCore() const
{
    api::CashReportWithdrawalRequestSchema wire;
    wire.amount = amount;
    wire.comment = comment;
    return wire;
}

std::size_t CashReportWithdrawalCreate::hash() const
{
    return model_hash::fields("CashReportWithdrawalCreate", amount, comment);
}

} // namespace tallyra
