#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct Printer;

// The store's printers; the lists read only the first page of up to 100.
class PrinterRepository {
public:
    explicit PrinterRepository(std::shared_ptr<const api::CoreApi> api);

    // An unknown action sends no filter: every printer of the store.
    QCoro::Task<QList<Printer>> listPrinters(AvailablePrintActionENUM printAction, QString storeUid,
                                             QString tenantUid) const;
    QCoro::Task<QList<Printer>> searchPrintersForStore(QString storeUid, QString tenantUid) const;
    QCoro::Task<Printer> getPrinter(QString printerUid, QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
