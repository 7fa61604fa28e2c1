/*
 * Declares the values for reading customer groups and for changing them. Groups and group lists
 * come in through fromTallyraCore; the create, update and membership values go out through
 * toTallyraCore. The request values hold no link to a CustomerGroup, only names and uids.
 */
#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
// Forward declarations are enough for the signatures below; code that calls a conversion needs the
// full schema header.
struct CustomerGroupCreateRequest;
struct CustomerGroupCustomersUpdateRequest;
struct CustomerGroupListResponse;
struct CustomerGroupResponseSchema;
struct CustomerGroupUpdateRequest;
} // namespace tallyra::api

namespace tallyra {

struct CustomerGroup {
    QString customerGroupUid;
    // The empty initialisers let a group be built from its uid alone.
    QString name{};
    QString createdBy{};
    api::DateTime createdAt{};
    QString lastModifiedBy{};
    api::DateTime lastModifiedAt{};

    static CustomerGroup fromTallyraCore(const api::CustomerGroupResponseSchema& wire);

    bool operator==(const CustomerGroup&) const = default;
    std::size_t hash() const;
};

// Found by Qt's hash containers through argument-dependent lookup, so it must stay in this
// namespace.
inline std::size_t qHash(const CustomerGroup& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct CustomerGroupListResponse : BaseListResponse<CustomerGroup> {
    static CustomerGroupListResponse fromTallyraCore(const api::CustomerGroupListResponse& wire);
};

struct CustomerGroupCreate {
    std::optional<QString> name;
    // The client-made uid of the new group, kept across every try of the same form.
    std::optional<QString> customerGroupUid{};

    api::CustomerGroupCreateRequest toTallyraCore() const;
    // Compares the uid too, so two creates with the same name but different uids are unequal.
    bool operator==(const CustomerGroupCreate&) const = default;
};

struct CustomerGroupUpdate {
    std::optional<QString> name;

    api::CustomerGroupUpdateRequest toTallyraCore() const;
    bool operator==(const CustomerGroupUpdate&) const = default;
};

// Customers to add to a group and to take out of it.
struct CustomerGroupCustomersUpdate {
    QList<QString> addCustomerUids;
    QList<QString> removeCustomerUids;

    api::CustomerGroupCustomersUpdateRequest toTallyraCore() const;
    bool operator==(const CustomerGroupCustomersUpdate&) const = default;
};

} // namespace tallyra
