#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ConsentListResponse;
struct ConsentSchema;
struct CustomerConsentChangeSchema;
struct CustomerCreateConsentSchema;
} // namespace tallyra::api

namespace tallyra {

// A consent that the tenant asks its customers for.
struct ConsentSchema {
    QString consentUid;
    QString externalId;
    QString name;
    QString description;
    bool active = false;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;

    static ConsentSchema fromTallyraCore(const api::ConsentSchema& wire);

    bool operator==(const ConsentSchema&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ConsentSchema& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ConsentListResponse : BaseListResponse<ConsentSchema> {
    static ConsentListResponse fromTallyraCore(const api::ConsentListResponse& wire);
};

// One consent answered while a customer is created.
struct CustomerCreateConsentSchema {
    QString consentUid;
    // Where the answer was given.
    QString source;
    bool status = false;

    api::CustomerCreateConsentSchema toTallyraCore() const;
    CustomerCreateConsentSchema copyWith(bool newStatus) const { return {consentUid, source, newStatus}; }

    bool operator==(const CustomerCreateConsentSchema&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerCreateConsentSchema& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// A later change of one consent of an existing customer; the call names the consent and customer.
struct CustomerConsentChangeSchema {
    bool status = false;
    QString source;

    api::CustomerConsentChangeSchema toTallyraCore() const;

    bool operator==(const CustomerConsentChangeSchema&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerConsentChangeSchema& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
