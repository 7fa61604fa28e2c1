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

// Lists printers as tiles, sorted by name; a tile closes it with that printer's uid. With
// useStorePrinters it lists the store's printers that can do the action instead of the given ones.
class PrinterSelectionDialog {
public:
    static QCoro::Task<std::optional<QString>> open(QWidget* context, PrinterRepository repository,
                                                    AvailablePrintActionENUM action, QList<BasicPrinter> printers,
                                                    bool useStorePrinters);
};

} // namespace tallyra
