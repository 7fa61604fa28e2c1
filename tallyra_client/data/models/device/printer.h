#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "data/models/tenant.h"

namespace tallyra::api {
struct PrinterResponseSchema;
}

namespace tallyra {

struct BasicPrinter;
enum class PrinterTypeENUM;

// A store printer as the backend registers it. Its settings may hold a cloud printing password;
// it stays in the model and is never logged.
struct Printer {
    QString printerUid;
    QString name;
    PrinterTypeENUM type{};
    QList<GeneralParameterResponse> settings;
    QList<AvailablePrintActionENUM> availablePrintActions;

    static Printer fromTallyraCore(const api::PrinterResponseSchema& wire);

    bool supports(AvailablePrintActionENUM action) const { return availablePrintActions.contains(action); }
    // Without the settings.
    BasicPrinter toBasicPrinter() const;

    bool operator==(const Printer&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Printer& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
