#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/repository/core_api_repository.h"

namespace tallyra {

struct Printer;

// The store's printers; the lists read only the first page of up to 100.
class PrinterRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // An unknown action sends no filter: every printer of the store.
    QCoro::Task<QList<Printer>> listPrinters(AvailablePrintActionENUM printAction, QString storeUid,
                                             QString tenantUid) const;
    QCoro::Task<QList<Printer>> searchPrintersForStore(QString storeUid, QString tenantUid) const;
    QCoro::Task<Printer> getPrinter(QString printerUid, QString tenantUid) const;
};

} // namespace tallyra
