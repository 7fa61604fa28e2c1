#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace tallyra::api {
struct CustomerEhfResponseSchema;
struct CustomerEhfSchema;
} // namespace tallyra::api

namespace tallyra {

// Whether the customer receives its invoices as EHF, and at which address.
struct CustomerEHF {
    bool enabled = false;
    QString address;

    static CustomerEHF fromTallyraCore(const api::CustomerEhfResponseSchema& wire);
    api::CustomerEhfSchema toTallyraCore() const;
    // Each value given replaces its field.
    CustomerEHF copyWith(std::optional<QString> address = std::nullopt,
                         std::optional<bool> enabled = std::nullopt) const;

    bool operator==(const CustomerEHF&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerEHF& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// Switches a setting that may not exist yet: off clears the address, on keeps it (empty when
// there was no setting).
CustomerEHF toggled(const std::optional<CustomerEHF>& ehf, bool enabled);

} // namespace tallyra
