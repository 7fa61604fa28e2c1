/*
 * Holds a reason code that can be compared and hashed, and the list response that carries such
 * codes.
 */
#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"

namespace tallyra::api {
struct ReasonListResponse;
struct ReasonResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A reason code of the tenant.
struct Reason {
    QString code;
    QString description;
    bool requiresReference = false;

    static Reason fromTallyraCore(const api::ReasonResponseSchema& wire);

    bool operator==(const Reason&) const = default;
    std::size_t hash() const;
};

// Lets Reason be a key in QHash and QSet, which requires that reasons equal under operator== also
// hash equally.
inline std::size_t qHash(const Reason& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ReasonListResponse : BaseListResponse<Reason> {
    static ReasonListResponse fromTallyraCore(const api::ReasonListResponse& wire);
};

} // namespace tallyra
