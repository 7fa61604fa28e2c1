#pragma once

// The workshop's configuration: service types and their turnaround, job types, the tenant's
// statuses and the messages its status rules send.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

class QColor;

namespace tallyra::api {
struct ServiceJobTypeListResponse;
struct ServiceJobTypeRefSchema;
struct ServiceJobTypeResponseSchema;
struct ServiceJobTypeSuggestedProductResponseSchema;
struct ServiceStatusListResponse;
struct ServiceStatusResponseSchema;
struct ServiceStatusRuleListResponse;
struct ServiceStatusRuleResponseSchema;
struct ServiceTypeListResponse;
struct ServiceTypeResponseSchema;
struct ServiceTypeTurnaroundResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A kind of case, such as a repair or a warranty job.
struct ServiceType {
    QString serviceTypeUid;
    QString name;
    // No longer offered for new cases.
    bool deprecated = false;
    // Added to the service terms for cases of this type.
    QString additionalTermsText;
    // The usual turnaround in working days.
    std::optional<qint64> estimatedBusinessDays;
    // The threshold of the due-day warning; none when the backend sets none.
    std::optional<qint64> dueWarningCount;
    // The most units one intake may take in; none below 2.
    std::optional<qint64> maxIntakeUnits;
    QString iconKey;
    // Never holds unknown.
    QList<ServiceOrderCoverageENUM> disabledCoverages;
    bool showsDiagnosisAndResolution = false;

    static ServiceType fromTallyraCore(const api::ServiceTypeResponseSchema& wire);
    ServiceType copyWith(const QList<ServiceOrderCoverageENUM>& disabledCoverages) const;

    bool operator==(const ServiceType&) const = default;
    std::size_t hash() const;
};

// When a case of a type taken in now at a store is expected to be ready.
struct ServiceTypeTurnaround {
    QString storeUid;
    QString serviceTypeUid;
    std::optional<qint64> estimatedBusinessDays;
    std::optional<api::DateTime> readyAtEstimate;
    // Whether the store's or the tenant's setting applied.
    ServiceTurnaroundResolutionENUM resolution = ServiceTurnaroundResolutionENUM::unknown;

    static ServiceTypeTurnaround fromTallyraCore(const api::ServiceTypeTurnaroundResponseSchema& wire);

    bool operator==(const ServiceTypeTurnaround&) const = default;
    std::size_t hash() const;
};

// A part that a kind of work usually needs.
struct ServiceJobTypeSuggestedProduct {
    QString productUid;
    QString note;

    static ServiceJobTypeSuggestedProduct
    fromTallyraCore(const api::ServiceJobTypeSuggestedProductResponseSchema& wire);

    bool operator==(const ServiceJobTypeSuggestedProduct&) const = default;
    std::size_t hash() const;
};

// A kind of work within a service type.
struct ServiceJobType {
    QString serviceJobTypeUid;
    QString serviceTypeUid;
    QString name;
    QList<QString> checklistItems;
    QList<ServiceJobTypeSuggestedProduct> suggestedProducts;
    bool deprecated = false;

    static ServiceJobType fromTallyraCore(const api::ServiceJobTypeResponseSchema& wire);

    bool operator==(const ServiceJobType&) const = default;
    std::size_t hash() const;
};

// A job type as a case refers to it.
struct ServiceJobTypeRef {
    QString serviceJobTypeUid;
    QString name;

    static ServiceJobTypeRef fromTallyraCore(const api::ServiceJobTypeRefSchema& wire);

    bool operator==(const ServiceJobTypeRef&) const = default;
    std::size_t hash() const;
};

// A status of the tenant, tied to one fixed service state.
struct ServiceStatus {
    QString serviceStatusUid;
    QString name;
    ServiceStateENUM serviceState = ServiceStateENUM::unknown;
    bool deprecated = false;
    // "#" and six hexadecimal digits.
    QString color;
    // The name the customer sees.
    QString customerVisibleLabel;

    static ServiceStatus fromTallyraCore(const api::ServiceStatusResponseSchema& wire);

    // The colour of `color`, or none when it is not "#RRGGBB".
    std::optional<QColor> displayColor() const;

    bool operator==(const ServiceStatus&) const = default;
    std::size_t hash() const;
};

// When a case reaches the status, an active rule sends the customer a message of its type.
struct ServiceStatusRule {
    QString serviceStatusRuleUid;
    QString tenantUid;
    QString serviceStatusUid;
    MessageTypeENUM messageType = MessageTypeENUM::unknown;
    QString templateType;
    // The case document attached to the message.
    std::optional<ServiceOrderDocumentTypeENUM> attachDocumentType;
    bool active = false;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;

    static ServiceStatusRule fromTallyraCore(const api::ServiceStatusRuleResponseSchema& wire);

    bool operator==(const ServiceStatusRule&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceType& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceTypeTurnaround& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceJobTypeSuggestedProduct& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceJobType& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceJobTypeRef& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceStatus& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceStatusRule& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceTypeListResponse : BaseListResponse<ServiceType> {
    static ServiceTypeListResponse fromTallyraCore(const api::ServiceTypeListResponse& wire);
};

struct ServiceJobTypeListResponse : BaseListResponse<ServiceJobType> {
    static ServiceJobTypeListResponse fromTallyraCore(const api::ServiceJobTypeListResponse& wire);
};

struct ServiceStatusListResponse : BaseListResponse<ServiceStatus> {
    static ServiceStatusListResponse fromTallyraCore(const api::ServiceStatusListResponse& wire);
};

struct ServiceStatusRuleListResponse : BaseListResponse<ServiceStatusRule> {
    static ServiceStatusRuleListResponse fromTallyraCore(const api::ServiceStatusRuleListResponse& wire);
};

} // namespace tallyra
