#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct OrganizationNameResponseSchema;
struct OrganizationResponseSchema;
struct StoreNameResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// The short reference to a store that other records carry.
struct StoreRef {
    QString storeUid;
    QString name;

    static StoreRef fromTallyraCore(const api::StoreNameResponseSchema& wire);
    bool operator==(const StoreRef&) const = default;
    std::size_t hash() const;
};

// The short reference to an organisation (a group of stores).
struct OrganizationRef {
    QString organizationUid;
    QString name;

    static OrganizationRef fromTallyraCore(const api::OrganizationNameResponseSchema& wire);
    // Only the uid and the name of the whole organisation record.
    static OrganizationRef fromTallyraCoreOrganization(const api::OrganizationResponseSchema& wire);
    bool operator==(const OrganizationRef&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const StoreRef& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrganizationRef& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
