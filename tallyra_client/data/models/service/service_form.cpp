#include "data/models/service/service_form.h"

#include "data/models/model_fields.h"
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
    ServiceFormPlacement model;
    TALLYRA_FIELDS_FROM_WIRE(serviceFormFieldUid, position, required, visibleWhen, defaultAnswers, fieldKey, label,
                             fieldType, sensitive, selectOptions, validation, note);
    model.systemKind = systemKindFromTallyraCore(wire.systemKind);
    return model;
}

std::size_t ServiceFormPlacement::hash() const
{
    return model_hash::fields("ServiceFormPlacement", serviceFormFieldUid, position, required, visibleWhen,
                              defaultAnswers, fieldKey, label, fieldType, systemKind, sensitive, selectOptions,
                              validation, note);
}

TALLYRA_MODEL_FROM_WIRE(ServiceForm, api::ServiceFormResponseSchema, serviceFormUid, storeUid, serviceTypeUid, name,
                        archived, asksTitle, asksDescription, requiresTitle, requiresDescription, placements, createdAt,
                        createdBy, lastModifiedAt, lastModifiedBy)

ServiceFormField ServiceFormField::fromTallyraCore(const api::ServiceFormFieldResponseSchema& wire)
{
    ServiceFormField model;
    TALLYRA_FIELDS_FROM_WIRE(serviceFormFieldUid, fieldKey, label, fieldType, sensitive, selectOptions, archived);
    model.systemKind = systemKindFromTallyraCore(wire.systemKind);
    return model;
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
    ServiceOrderFormValue model;
    TALLYRA_FIELDS_FROM_WIRE(serviceFormFieldUid, fieldKey, label, fieldType, sensitive, value, values, redacted);
    model.systemKind = systemKindFromTallyraCore(wire.systemKind);
    return model;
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

TALLYRA_MODEL_TO_WIRE(ServiceOrderFormValueRequest, api::ServiceOrderFormValueSchema, serviceFormFieldUid, value,
                      values)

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
