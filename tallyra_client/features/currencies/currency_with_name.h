#pragma once

#include <QString>

#include "data/models/currency/currency_details.h"

namespace tallyra {

// A currency with the text shown for it.
struct CurrencyWithName {
    CurrencyDetails currency;
    QString name;
    bool operator==(const CurrencyWithName&) const = default;
};

} // namespace tallyra
