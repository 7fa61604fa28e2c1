/*
 * Converts the workshop's configuration from wire structs to client models and supplies their
 * hashes. Types whose fields match the wire by name are handled by a macro, while service types
 * and statuses need extra steps for values that are normalised, filtered or named differently. The
 * list responses at the end pass the matching item converter to BaseListResponse, so a change to
 * an item's conversion also reaches its list.
 */
#include "data/models/service/service_configuration.h"

#include <QColor>

#include "core/extensions/string_extensions.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceJobTypeListResponse.h"
#include "tallyra_api/gen/ServiceJobTypeRefSchema.h"
#include "tallyra_api/gen/ServiceStatusListResponse.h"
#include "tallyra_api/gen/ServiceStatusRuleListResponse.h"
#include "tallyra_api/gen/ServiceTypeListResponse.h"
#include "tallyra_api/gen/ServiceTypeTurnaroundResponseSchema.h"

namespace tallyra {

ServiceType ServiceType::fromTallyraCore(const api::ServiceTypeResponseSchema& wire)
{
    ServiceType model;
    // The macro is given field names alone and works on the locals called wire and model, so
    // neither may be renamed. The fields left out of it are set by hand below.
    TALLYRA_FIELDS_FROM_WIRE(serviceTypeUid, name, deprecated, additionalTermsText, estimatedBusinessDays,
                             dueWarningCount, showsDiagnosisAndResolution);
    // A limit below 2 is treated as no limit: 0 or 1 leaves the member empty, 2 is kept as 2.
    if (wire.maxIntakeUnits && *wire.maxIntakeUnits >= 2)
        model.maxIntakeUnits = wire.maxIntakeUnits;
    // The model has no optional here; an absent key reads as an empty string.
    model.iconKey = wire.iconKey.value_or(QString());
    for (api::ServiceOrderCoverageENUM coverage : wire.disabledCoverages) {
        // Coverages without a client counterpart are dropped, so a list of one known and one
        // unknown value ends up with one element. Order and duplicates stay as sent.
        if (const ServiceOrderCoverageENUM c = toClientEnum(coverage); c != ServiceOrderCoverageENUM::unknown)
            model.disabledCoverages.append(c);
    }
    return model;
}

// Replaces the coverages and leaves the other fields and this object untouched. The new list is
// not filtered as in fromTallyraCore, so the caller must keep unknown out of it.
ServiceType ServiceType::copyWith(const QList<ServiceOrderCoverageENUM>& newDisabledCoverages) const
{
    ServiceType t = *this;
    t.disabledCoverages = newDisabledCoverages;
    return t;
}

std::size_t ServiceType::hash() const
{
    // Works on the normalised values: types that differ only in a wire limit of 1 against none are
    // equal and hash alike.
    return model_hash::fields("ServiceType", serviceTypeUid, name, deprecated, additionalTermsText,
                              estimatedBusinessDays, dueWarningCount, maxIntakeUnits, iconKey, disabledCoverages,
                              showsDiagnosisAndResolution);
}

TALLYRA_MODEL_FROM_WIRE(ServiceTypeTurnaround, api::ServiceTypeTurnaroundResponseSchema, storeUid, serviceTypeUid,
                        estimatedBusinessDays, readyAtEstimate, resolution)

ServiceJobTypeSuggestedProduct
ServiceJobTypeSuggestedProduct::fromTallyraCore(const api::ServiceJobTypeSuggestedProductResponseSchema& wire)
{
    // Product uid first, then note; both are strings, so the compiler would not notice a swap.
    return {wire.productUid, wire.note};
}

std::size_t ServiceJobTypeSuggestedProduct::hash() const
{
    return model_hash::fields("ServiceJobTypeSuggestedProduct", productUid, note);
}

TALLYRA_MODEL_FROM_WIRE(ServiceJobType, api::ServiceJobTypeResponseSchema, serviceJobTypeUid, serviceTypeUid, name,
                        checklistItems, suggestedProducts, deprecated)

ServiceJobTypeRef ServiceJobTypeRef::fromTallyraCore(const api::ServiceJobTypeRefSchema& wire)
{
    return {wire.serviceJobTypeUid, wire.name};
}

std::size_t ServiceJobTypeRef::hash() const { return model_hash::fields("ServiceJobTypeRef", serviceJobTypeUid, name); }

ServiceStatus ServiceStatus::fromTallyraCore(const api::ServiceStatusResponseSchema& wire)
{
    ServiceStatus model;
    TALLYRA_FIELDS_FROM_WIRE(serviceStatusUid, name, deprecated, color, customerVisibleLabel);
    // Set apart from the macro because the wire calls this field state and the model serviceState.
    model.serviceState = toClientEnum(wire.state);
    return model;
}

// Parsed anew at each call, while the model keeps the text as sent. Equality and hash therefore
// compare the text: "#ff0000" and "#FF0000" are different statuses although they name the same
// colour.
std::optional<QColor> ServiceStatus::displayColor() const { return StringX::tryToColor(color); }

std::size_t ServiceStatus::hash() const
{
    return model_hash::fields("ServiceStatus", serviceStatusUid, name, serviceState, deprecated, color,
                              customerVisibleLabel);
}

// The rule's fields have the same names on both sides, so no step by hand is needed, enums and the
// optional attachment included.
TALLYRA_MODEL_FROM_WIRE(ServiceStatusRule, api::ServiceStatusRuleResponseSchema, serviceStatusRuleUid, tenantUid,
                        serviceStatusUid, messageType, templateType, attachDocumentType, active, createdAt, createdBy,
                        lastModifiedAt, lastModifiedBy)

ServiceTypeListResponse ServiceTypeListResponse::fromTallyraCore(const api::ServiceTypeListResponse& wire)
{
    // The item converter is passed as a function pointer; the base applies the shared list
    // handling and the braces wrap its result in this type.
    return {BaseListResponse::fromTallyraCore(wire, &ServiceType::fromTallyraCore)};
}

ServiceJobTypeListResponse ServiceJobTypeListResponse::fromTallyraCore(const api::ServiceJobTypeListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceJobType::fromTallyraCore)};
}

ServiceStatusListResponse ServiceStatusListResponse::fromTallyraCore(const api::ServiceStatusListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceStatus::fromTallyraCore)};
}

ServiceStatusRuleListResponse
ServiceStatusRuleListResponse::fromTallyraCore(const api::ServiceStatusRuleListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceStatusRule::fromTallyraCore)};
}

} // namespace tallyra
