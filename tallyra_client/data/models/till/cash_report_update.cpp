/*
 * Builds the wire request from the comment alone and hashes that same field, so equal updates hash
 * alike.
 */
#include "data/models/till/cash_report_update.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CashReportUpdateRequestSchema.h"

namespace tallyra {

api::CashReportUpdateRequestSchema CashReportUpdate::toTallyraCore() const
{
    api::CashReportUpdateRequestSchema wire;
    wire.comment = comment;
    return wire;
}

std::size_t CashReportUpdate::hash() const { return model_hash::fields("CashReportUpdate", comment); }

} // namespace tallyra
