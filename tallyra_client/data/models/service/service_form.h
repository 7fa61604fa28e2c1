#pragma once

// Intake forms of the workshop, the fields they place, and the answers stored on a case.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
enum class ServiceFormFieldSystemKindENUM;
struct ServiceFormFieldListResponse;
struct ServiceFormFieldResponseSchema;
struct ServiceFormListResponse;
struct ServiceFormPlacementConditionSchema;
struct ServiceFormPlacementResponseSchema;
struct ServiceFormResolvedResponseSchema;
struct ServiceFormResponseSchema;
struct ServiceOrderFormValueFilterSchema;
struct ServiceOrderFormValueResponseSchema;
struct ServiceOrderFormValueSchema;
} // namespace tallyra::api

namespace tallyra {

// A field sent without a system kind, or with the wire's "null", is a field of the tenant's own.
ServiceFormFieldSystemKindENUM
systemKindFromTallyraCore(const std::optional<api::ServiceFormFieldSystemKindENUM>& wire);

// A placement is shown only while this other field is shown and answered with `equals`.
struct ServiceFormPlacementCondition {
    QString serviceFormFieldUid;
    QString equals;

    static ServiceFormPlacementCondition fromTallyraCore(const api::ServiceFormPlacementConditionSchema& wire);

    bool operator==(const ServiceFormPlacementCondition&) const = default;
    std::size_t hash() const;
};

// One field on one form.
struct ServiceFormPlacement {
    QString serviceFormFieldUid;
    qint64 position = 0;
    bool required = false;
    // None when the field is always shown.
    std::optional<ServiceFormPlacementCondition> visibleWhen;
    QList<QString> defaultAnswers;
    QString fieldKey;
    QString label;
    ServiceFormFieldTypeENUM fieldType = ServiceFormFieldTypeENUM::unknown;
    ServiceFormFieldSystemKindENUM systemKind = ServiceFormFieldSystemKindENUM::customField;
    // The answer is confidential.
    bool sensitive = false;
    QList<QString> selectOptions;
    QString validation;
    QString note;

    static ServiceFormPlacement fromTallyraCore(const api::ServiceFormPlacementResponseSchema& wire);

    bool operator==(const ServiceFormPlacement&) const = default;
    std::size_t hash() const;
};

// An intake form of a service type, optionally for one store.
struct ServiceForm {
    QString serviceFormUid;
    QString storeUid;
    QString serviceTypeUid;
    QString name;
    bool archived = false;
    bool asksTitle = false;
    bool asksDescription = false;
    bool requiresTitle = false;
    bool requiresDescription = false;
    QList<ServiceFormPlacement> placements;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;

    static ServiceForm fromTallyraCore(const api::ServiceFormResponseSchema& wire);

    bool operator==(const ServiceForm&) const = default;
    std::size_t hash() const;
};

// A field definition of the tenant's catalogue.
struct ServiceFormField {
    QString serviceFormFieldUid;
    QString fieldKey;
    QString label;
    ServiceFormFieldTypeENUM fieldType = ServiceFormFieldTypeENUM::unknown;
    ServiceFormFieldSystemKindENUM systemKind = ServiceFormFieldSystemKindENUM::customField;
    bool sensitive = false;
    QList<QString> selectOptions;
    bool archived = false;

    static ServiceFormField fromTallyraCore(const api::ServiceFormFieldResponseSchema& wire);

    // Whether the case list may offer this field's answers as a filter: a boolean, or a select or
    // multi-select with options, that is not sensitive and not of the product, priority or an
    // unknown system kind.
    bool isAnswerFilterable() const;

    bool operator==(const ServiceFormField&) const = default;
    std::size_t hash() const;
};

// The form chosen for a new case and whose it is.
struct ServiceFormResolved {
    ServiceForm form;
    ServiceFormResolutionENUM resolution = ServiceFormResolutionENUM::unknown;

    static ServiceFormResolved fromTallyraCore(const api::ServiceFormResolvedResponseSchema& wire);

    bool operator==(const ServiceFormResolved&) const = default;
    std::size_t hash() const;
};

// One stored answer on a case.
struct ServiceOrderFormValue {
    QString serviceFormFieldUid;
    QString fieldKey;
    QString label;
    ServiceFormFieldTypeENUM fieldType = ServiceFormFieldTypeENUM::unknown;
    ServiceFormFieldSystemKindENUM systemKind = ServiceFormFieldSystemKindENUM::customField;
    bool sensitive = false;
    QString value;
    // The answers of a multi-select.
    QList<QString> values;
    // The backend withheld a sensitive answer.
    bool redacted = false;

    static ServiceOrderFormValue fromTallyraCore(const api::ServiceOrderFormValueResponseSchema& wire);

    bool operator==(const ServiceOrderFormValue&) const = default;
    std::size_t hash() const;
};

// Cases whose answer to the field is the value.
struct ServiceOrderFormValueFilter {
    std::optional<QString> fieldKey;
    std::optional<QString> value;

    static ServiceOrderFormValueFilter fromTallyraCore(const api::ServiceOrderFormValueFilterSchema& wire);
    api::ServiceOrderFormValueFilterSchema toTallyraCore() const;

    bool operator==(const ServiceOrderFormValueFilter&) const = default;
    std::size_t hash() const;
};

// An answer sent with a case.
struct ServiceOrderFormValueRequest {
    QString serviceFormFieldUid;
    std::optional<QString> value;
    std::optional<QList<QString>> values;

    api::ServiceOrderFormValueSchema toTallyraCore() const;

    bool operator==(const ServiceOrderFormValueRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceFormPlacementCondition& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceFormPlacement& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceForm& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceFormField& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceFormResolved& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderFormValue& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderFormValueFilter& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderFormValueRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceFormListResponse : BaseListResponse<ServiceForm> {
    static ServiceFormListResponse fromTallyraCore(const api::ServiceFormListResponse& wire);
};

struct ServiceFormFieldListResponse : BaseListResponse<ServiceFormField> {
    static ServiceFormFieldListResponse fromTallyraCore(const api::ServiceFormFieldListResponse& wire);
};

} // namespace tallyra
