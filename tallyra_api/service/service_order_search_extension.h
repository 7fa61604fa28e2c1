#pragma once

// Copies of a service order search that change its free-text query or its estimate window.

#include "tallyra_api/gen/ServiceOrderSearchRequestSchema.h"

#include <optional>

namespace tallyra::api {

// A box for one value, an absent one included: lets a copy tell "set to none" from "leave alone".
// No equality of its own. Not the client's Wrapped.
template <class T>
class Wrapped {
public:
    explicit Wrapped(T value) : m_value(std::move(value)) {}
    const T& value() const { return m_value; }

private:
    T m_value;
};

// Each given argument replaces its field; one that is not given, or none, leaves the field alone,
// so this never makes a field none. Every other field is copied unchanged.
ServiceOrderSearchRequestSchema copyWith(const ServiceOrderSearchRequestSchema& search,
                                         const std::optional<QString>& query = std::nullopt,
                                         const std::optional<DateTime>& fromReadyAtEstimate = std::nullopt,
                                         const std::optional<DateTime>& toReadyAtEstimate = std::nullopt);

// The query becomes the boxed value, none included (which clears it); every other field is
// copied unchanged.
ServiceOrderSearchRequestSchema copyWithWrapped(const ServiceOrderSearchRequestSchema& search,
                                                const Wrapped<std::optional<QString>>& query);

} // namespace tallyra::api
