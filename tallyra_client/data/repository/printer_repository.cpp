/*
 * Reads printers through the shared API client: the two list reads hand guarded a coroutine that
 * unwraps the response's items into Printer values, while the single read passes the client's
 * member function to callApi.
 */
#include "data/repository/printer_repository.h"

#include "data/models/device/printer.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/PrinterListResponse.h"
#include "tallyra_api/gen/PrinterRequestSearchSchema.h"

namespace tallyra {

QCoro::Task<QList<Printer>> PrinterRepository::listPrinters(AvailablePrintActionENUM printAction, QString storeUid,
                                                            QString tenantUid) const
{
    // The lambda copies the client pointer and the arguments, so the pending read depends neither
    // on this repository nor on the caller's strings.
    return guarded<QList<Printer>>(
        [coreApi = m_api, printAction, storeUid, tenantUid]() -> QCoro::Task<QList<Printer>> {
            auto call = coreApi->listPrinters(tenantUid, storeUid, toTallyraCoreEnum(printAction));
            const auto wire = co_await std::move(call);
            co_return listFromTallyraCore<Printer>(wire.items);
        });
}

QCoro::Task<QList<Printer>> PrinterRepository::searchPrintersForStore(QString storeUid, QString tenantUid) const
{
    return guarded<QList<Printer>>([coreApi = m_api, storeUid, tenantUid]() -> QCoro::Task<QList<Printer>> {
        api::PrinterRequestSearchSchema body;
        // Only the store narrows the search; the other fields of the body keep the schema's
        // defaults.
        body.storeUid = storeUid;
        auto call = coreApi->searchPrinters(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return listFromTallyraCore<Printer>(wire.items);
    });
}

QCoro::Task<Printer> PrinterRepository::getPrinter(QString printerUid, QString tenantUid) const
{
    // The tenant goes first here but last in this method's signature; both are QString, so a swap
    // would still compile.
    return callApi<Printer>(&api::CoreApi::getPrinter, tenantUid, printerUid);
}

} // namespace tallyra
