#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/device/printer.h"

namespace tallyra {

// The intake's choice for one paper: the printers that offer its print action, whether it is to
// be printed, and the printer chosen (none when none is).
struct ServiceIntakePrintChoice {
    AsyncData<QList<Printer>> printers;
    bool isTicked = false;
    std::optional<QString> printerUid;

    ServiceIntakePrintChoice copyWith(std::optional<bool> newIsTicked,
                                      std::optional<Wrapped<QString>> newPrinterUid = std::nullopt) const
    {
        ServiceIntakePrintChoice out = *this;
        if (newIsTicked)
            out.isTicked = *newIsTicked;
        out.printerUid = Wrapped<QString>::apply(newPrinterUid, printerUid);
        return out;
    }
    bool hasPrinters() const { return printers.data && !printers.data->isEmpty(); }

    bool operator==(const ServiceIntakePrintChoice&) const = default;
};

} // namespace tallyra
