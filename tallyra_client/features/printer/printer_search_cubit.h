#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/device_info.h"
#include "data/repository/printer_repository.h"

namespace tallyra {

struct PrinterSearchState {
    AvailablePrintActionENUM action = AvailablePrintActionENUM::unknown;
    QList<BasicPrinter> printers;
    bool useStorePrinters = false;
    AsyncData<QList<BasicPrinter>> storePrinters;

    // The store's printers (none while loading) or the given ones, sorted by name.
    QList<BasicPrinter> allPrinters() const;

    bool operator==(const PrinterSearchState&) const = default;
};

// The printers of the selection dialog: the given ones, or the store's that can do the action.
class PrinterSearchCubit : public Cubit<PrinterSearchState> {
public:
    // Starts loading at once.
    static std::shared_ptr<PrinterSearchCubit> create(AvailablePrintActionENUM action, QList<BasicPrinter> printers,
                                                      PrinterRepository repository, bool useStorePrinters);

    QCoro::Task<void> onInit();

private:
    PrinterSearchCubit(PrinterSearchState initial, PrinterRepository repository);
    PrinterRepository m_repository;
};

} // namespace tallyra
