#pragma once

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/models/device_info.h"
#include "data/repository/printer_repository.h"

class QWidget;

namespace tallyra {

// The device's printers that can do the action (and are of the type, when one is given), in the
// order the device context lists them.
QList<BasicPrinter> printersForAction(AvailablePrintActionENUM action, std::optional<PrinterTypeENUM> type = {});

// The first device printer that can do the action, whatever its type.
std::optional<QString> pickAutoPrinterForAction(AvailablePrintActionENUM action);

// The printer to print on: none without a printer, the only one without asking, else the user's
// choice among them (none when the dialog is closed).
QCoro::Task<std::optional<QString>> onSelectPrinterForAction(QWidget* context, PrinterRepository repository,
                                                             AvailablePrintActionENUM action,
                                                             std::optional<PrinterTypeENUM> type = {});

// The user's choice among all printers of the store that can do the action.
QCoro::Task<std::optional<QString>> onOpenMorePrintersDialog(QWidget* context, PrinterRepository repository,
                                                             AvailablePrintActionENUM action,
                                                             std::optional<PrinterTypeENUM> type = {});

// A new list sorted by name, ignoring letter case.
QList<BasicPrinter> printersSortedByName(QList<BasicPrinter> printers);

} // namespace tallyra
