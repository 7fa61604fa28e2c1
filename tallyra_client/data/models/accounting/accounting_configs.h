#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct AccountingConfigsCustomerSchema;
}

namespace tallyra {

// A customer's accounting settings in a store.
struct AccountingConfigs {
    QString ledgerNumber;

    static AccountingConfigs fromTallyraCore(const api::AccountingConfigsCustomerSchema& wire);
    api::AccountingConfigsCustomerSchema toTallyraCore() const;

    bool operator==(const AccountingConfigs&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const AccountingConfigs& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
