/*
 * Reads a till's cash report from the wire and hashes it. Fields are copied as they come except
 * the closing person's name, where an empty text becomes no value.
 */
#include "data/models/till/till_cash_report.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"

namespace tallyra {

TillCashReport TillCashReport::fromTallyraCore(const api::TillCashReportResponseSchema& wire)
{
    TillCashReport model;
    TALLYRA_FIELDS_FROM_WIRE(bankdepositAmount, bankdepositReference, cashDifferenceAmount, cashRevenueAmount,
                             cashreportUid, changeAmount, closedAt, comment, countedAmount, openAt, openByDisplayName,
                             status, withdrawalAmount, cashDetailsAtOpen, cashDetailsAtClose);
    // The backend sends an empty name while nobody has closed the till.
    if (!wire.closedByDisplayName.isEmpty())
        model.closedByDisplayName = wire.closedByDisplayName;
    return model;
}

std::size_t TillCashReport::hash() const
{
    // Lists the fields that operator== compares. A new member should be added here too; leaving it
    // out keeps equal reports hashing alike but makes more collisions.
    return model_hash::fields("TillCashReport", bankdepositAmount, bankdepositReference, cashDifferenceAmount,
                              cashRevenueAmount, cashreportUid, changeAmount, closedAt, closedByDisplayName, comment,
                              countedAmount, openAt, openByDisplayName, status, withdrawalAmount, cashDetailsAtOpen,
                              cashDetailsAtClose);
}

} // namespace tallyra
