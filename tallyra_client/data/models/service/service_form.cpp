#include "data/models/service/service_form.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceFormFieldListResponse.h"
#include "tallyra_api/gen/ServiceFormListResponse.h"
#include "tallyra_api/gen/ServiceFormResolvedResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderFormValueFilterSchema.h"
#include "tallyra_api/gen/ServiceOrderFormValueResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderFormValueSchema.h"

namespace tallyra {

ServiceFormFieldSystemKindENUM systemKindFromTallyraCore(const std::optional<api::ServiceFormFieldSystemKindENUM>& wire)
{
    return wire ? toClientEnum(*wire) : ServiceFormFieldSystemKindENUM::customField;
}

ServiceFormPlacementCondition
ServiceFormPlacementCondition::fromTallyraCore(const api::ServiceFormPlacementConditionSchema& wire)
{
    return {wire.serviceFormFieldUid, wire.equals};
}

std::size_t ServiceFormPlacementCondition::hash() const
{
    return model_hash::fields("ServiceFormPlacementCondition", serviceFormFieldUid, equals);
}

ServiceFormPlacement ServiceFormPlacement::fromTallyraCore(const api::ServiceFormPlacementResponseSchema& wire)
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = wire.serviceFormFieldUid;
    p.position = wire.position;
    p.required = wire.required;
    p.visibleWhen = optionalFromTallyraCore<ServiceFormPlacementCondition>(wire.visibleWhen);
    p.defaultAnswers = wire.defaultAnswers;
    p.fieldKey = wire.fieldKey;
    p.label = wire.label;
    p.fieldType = toClientEnum(wire.fieldType);
    p.systemKind = systemKindFromTallyraCore(wire.systemKind);
    p.sensitive = wire.sensitive;
    p.selectOptions = wire.selectOptions;
    p.validation = wire.validation;
    p.note = wire.note;
    return p;
}

std::size_t ServiceFormPlacement::hash() const
{
    return model_hash::fields("ServiceFormPlacement", serviceFormFieldUid, position, required, visibleWhen,
                              defaultAnswers, fieldKey, label, fieldType, systemKind, sensitive, selectOptions,
                              validation, note);
}

ServiceForm ServiceForm::fromTallyraCore(const api::ServiceFormResponseSchema& wire)
{
    ServiceForm f;
    f.serviceFormUid = wire.serviceFormUid;
    f.storeUid = wire.storeUid;
    f.serviceTypeUid = wire.serviceTypeUid;
    f.name = wire.name;
    f.archived = wire.archived;
    f.asksTitle = wire.asksTitle;
    f.asksDescription = wire.asksDescription;
    f.requiresTitle = wire.requiresTitle;
    f.requiresDescription = wire.requiresDescription;
    f.placements = listFromTallyraCore<ServiceFormPlacement>(wire.placements);
    f.createdAt = wire.createdAt;
    f.createdBy = wire.createdBy;
    f.lastModifiedAt = wire.lastModifiedAt;
    f.lastModifiedBy = wire.lastModifiedBy;
    return f;
}

std::size_t ServiceForm::hash() const
{
    return model_hash::fields("ServiceForm", serviceFormUid, storeUid, serviceTypeUid, name, archived, asksTitle,
                              asksDescription, requiresTitle, requiresDescription, placements, createdAt, createdBy,
                              lastModifiedAt, lastModifiedBy);
}

ServiceFormField ServiceFormField::fromTallyraCore(const api::ServiceFormFieldResponseSchema& wire)
{
    ServiceFormField f;
    f.serviceFormFieldUid = wire.serviceFormFieldUid;
    f.fieldKey = wire.fieldKey;
    f.label = wire.label;
    f.fieldType = toClientEnum(wire.fieldType);
    f.systemKind = systemKindFromTallyraCore(wire.systemKind);
    f.sensitive = wire.sensitive;
    f.selectOptions = wire.selectOptions;
    f.archived = wire.archived;
    return f;
}

bool ServiceFormField::isAnswerFilterable() const
{
    const bool filterableType = fieldType == ServiceFormFieldTypeENUM::boolean
        || ((fieldType == ServiceFormFieldTypeENUM::select || fieldType == ServiceFormFieldTypeENUM::multiSelect)
            && !selectOptions.isEmpty());
    if (!filterableType || sensitive)
        return false;
    switch (systemKind) {
    case ServiceFormFieldSystemKindENUM::product:
    case ServiceFormFieldSystemKindENUM::priority:
    case ServiceFormFieldSystemKindENUM::unknown:
        return false;
    default:
        return true;
    }
}

std::size_t ServiceFormField::hash() const
{
    return model_hash::fields("ServiceFormField", serviceFormFieldUid, fieldKey, label, fieldType, systemKind,
                              sensitive, selectOptions, archived);
}

ServiceFormResolved ServiceFormResolved::fromTallyraCore(const api::ServiceFormResolvedResponseSchema& wire)
{
    return {ServiceForm::fromTallyraCore(wire.form), toClientEnum(wire.resolution)};
}

std::size_t ServiceFormResolved::hash() const { return model_hash::fields("ServiceFormResolved", form, resolution); }

ServiceOrderFormValue ServiceOrderFormValue::fromTallyraCore(const api::ServiceOrderFormValueResponseSchema& wire)
{
    ServiceOrderFormValue v;
    v.serviceFormFieldUid = wire.serviceFormFieldUid;
    v.fieldKey = wire.fieldKey;
    v.label = wire.label;
    v.fieldType = toClientEnum(wire.fieldType);
    v.systemKind = systemKindFromTallyraCore(wire.systemKind);
    v.sensitive = wire.sensitive;
    v.value = wire.value;
    v.values = wire.values;
    v.redacted = wire.redacted;
    return v;
}

std::size_t ServiceOrderFormValue::hash() const
{
    return model_hash::fields("ServiceOrderFormValue", serviceFormFieldUid, fieldKey, label, fieldType, systemKind,
                              sensitive, value, values, redacted);
}

ServiceOrderFormValueFilter
ServiceOrderFormValueFilter::fromTallyraCore(const api::ServiceOrderFormValueFilterSchema& wire)
{
    return {wire.fieldKey, wire.value};
}

api::ServiceOrderFormValueFilterSchema ServiceOrderFormValueFilter::toTallyraCore() const
{
    api::ServiceOrderFormValueFilterSchema wire;
    wire.fieldKey = fieldKey.value_or(QString());
    wire.value = value.value_or(QString());
    return wire;
}

std::size_t ServiceOrderFormValueFilter::hash() const
{
    return model_hash::fields("ServiceOrderFormValueFilter", fieldKey, value);
}

api::ServiceOrderFormValueSchema ServiceOrderFormValueRequest::toTallyraCore() const
{
    api::ServiceOrderFormValueSchema wire;
    wire.serviceFormFieldUid = serviceFormFieldUid;
    wire.value = value;
    wire.values = values;
    return wire;
}

std::size_t ServiceOrderFormValueRequest::hash() const
{
    return model_hash::fields("ServiceOrderFormValueRequest", serviceFormFieldUid, value, values);
}

ServiceFormListResponse ServiceFormListResponse::fromTallyraCore(const api::ServiceFormListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceForm::fromTallyraCore)};
}

ServiceFormFieldListResponse
ServiceFormFieldListResponse::fromTallyraCore(const api::ServiceFormFieldListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceFormField::fromTallyraCore)};
}

} // namespace tallyra
