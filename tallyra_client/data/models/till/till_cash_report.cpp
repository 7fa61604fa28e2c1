#include "data/models/till/till_cash_report.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"

namespace tallyra {

TillCashReport TillCashReport::fromTallyraCore(const api::TillCashReportResponseSchema& wire)
{
    TillCashReport r;
    r.bankdepositAmount = wire.bankdepositAmount;
    r.bankdepositReference = wire.bankdepositReference;
    r.cashDifferenceAmount = wire.cashDifferenceAmount;
    r.cashRevenueAmount = wire.cashRevenueAmount;
    r.cashreportUid = wire.cashreportUid;
    r.changeAmount = wire.changeAmount;
    r.closedAt = wire.closedAt;
    // The backend sends an empty name while nobody has closed the till.
    if (!wire.closedByDisplayName.isEmpty())
        r.closedByDisplayName = wire.closedByDisplayName;
    r.comment = wire.comment;
    r.countedAmount = wire.countedAmount;
    r.openAt = wire.openAt;
    r.openByDisplayName = wire.openByDisplayName;
    r.status = toClientEnum(wire.status);
    r.withdrawalAmount = wire.withdrawalAmount;
    r.cashDetailsAtOpen = listFromTallyraCore<CashDetail>(wire.cashDetailsAtOpen);
    r.cashDetailsAtClose = listFromTallyraCore<CashDetail>(wire.cashDetailsAtClose);
    return r;
}

std::size_t TillCashReport::hash() const
{
    return model_hash::fields("TillCashReport", bankdepositAmount, bankdepositReference, cashDifferenceAmount,
                              cashRevenueAmount, cashreportUid, changeAmount, closedAt, closedByDisplayName, comment,
                              countedAmount, openAt, openByDisplayName, status, withdrawalAmount, cashDetailsAtOpen,
                              cashDetailsAtClose);
}

} // namespace tallyra
