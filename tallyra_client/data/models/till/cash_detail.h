#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/payment_enums.h"

namespace tallyra::api {
struct CashDetailSchema;
}

namespace tallyra {

// One line of a till count: how many of one coin or note.
struct CashDetail {
    QString currencyCode;
    // The face value as the backend sends it.
    qint64 denomination = 0;
    CurrencyDenominationMaterialENUM material = CurrencyDenominationMaterialENUM::unknown;
    qint64 quantityCounted = 0;
    // Minor units.
    qint64 amount = 0;

    static CashDetail fromTallyraCore(const api::CashDetailSchema& wire);
    api::CashDetailSchema toTallyraCore() const;

    bool operator==(const CashDetail&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CashDetail& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
