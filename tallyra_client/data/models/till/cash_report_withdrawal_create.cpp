/*
 * Writes a withdrawal to its wire request and hashes the same two fields that equality compares,
 * so equal withdrawals hash alike.
 */
#include "data/models/till/cash_report_withdrawal_create.h"
#include "data/models/model_fields.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CashReportWithdrawalRequestSchema.h"

namespace tallyra {

TALLYRA_MODEL_TO_WIRE(CashReportWithdrawalCreate, api::CashReportWithdrawalRequestSchema, amount, comment)

std::size_t CashReportWithdrawalCreate::hash() const
{
    return model_hash::fields("CashReportWithdrawalCreate", amount, comment);
}

} // namespace tallyra
