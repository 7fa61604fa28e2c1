#include "data/models/service/service_configuration.h"

#include <QColor>

#include "core/extensions/string_extensions.h"
#include "data/models/list_from_tallyra_core.h"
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
    ServiceType t;
    t.serviceTypeUid = wire.serviceTypeUid;
    t.name = wire.name;
    t.deprecated = wire.deprecated;
    t.additionalTermsText = wire.additionalTermsText;
    t.estimatedBusinessDays = wire.estimatedBusinessDays;
    t.dueWarningCount = wire.dueWarningCount;
    if (wire.maxIntakeUnits && *wire.maxIntakeUnits >= 2)
        t.maxIntakeUnits = wire.maxIntakeUnits;
    t.iconKey = wire.iconKey.value_or(QString());
    for (api::ServiceOrderCoverageENUM coverage : wire.disabledCoverages) {
        if (const ServiceOrderCoverageENUM c = toClientEnum(coverage); c != ServiceOrderCoverageENUM::unknown)
            t.disabledCoverages.append(c);
    }
    t.showsDiagnosisAndResolution = wire.showsDiagnosisAndResolution;
    return t;
}

ServiceType ServiceType::copyWith(const QList<ServiceOrderCoverageENUM>& newDisabledCoverages) const
{
    ServiceType t = *this;
    t.disabledCoverages = newDisabledCoverages;
    return t;
}

std::size_t ServiceType::hash() const
{
    return model_hash::fields("ServiceType", serviceTypeUid, name, deprecated, additionalTermsText,
                              estimatedBusinessDays, dueWarningCount, maxIntakeUnits, iconKey, disabledCoverages,
                              showsDiagnosisAndResolution);
}

ServiceTypeTurnaround ServiceTypeTurnaround::fromTallyraCore(const api::ServiceTypeTurnaroundResponseSchema& wire)
{
    return {wire.storeUid, wire.serviceTypeUid, wire.estimatedBusinessDays, wire.readyAtEstimate,
            toClientEnum(wire.resolution)};
}

std::size_t ServiceTypeTurnaround::hash() const
{
    return model_hash::fields("ServiceTypeTurnaround", storeUid, serviceTypeUid, estimatedBusinessDays, readyAtEstimate,
                              resolution);
}

ServiceJobTypeSuggestedProduct
ServiceJobTypeSuggestedProduct::fromTallyraCore(const api::ServiceJobTypeSuggestedProductResponseSchema& wire)
{
    return {wire.productUid, wire.note};
}

std::size_t ServiceJobTypeSuggestedProduct::hash() const
{
    return model_hash::fields("ServiceJobTypeSuggestedProduct", productUid, note);
}

ServiceJobType ServiceJobType::fromTallyraCore(const api::ServiceJobTypeResponseSchema& wire)
{
    ServiceJobType j;
    j.serviceJobTypeUid = wire.serviceJobTypeUid;
    j.serviceTypeUid = wire.serviceTypeUid;
    j.name = wire.name;
    j.checklistItems = wire.checklistItems;
    j.suggestedProducts = listFromTallyraCore<ServiceJobTypeSuggestedProduct>(wire.suggestedProducts);
    j.deprecated = wire.deprecated;
    return j;
}

std::size_t ServiceJobType::hash() const
{
    return model_hash::fields("ServiceJobType", serviceJobTypeUid, serviceTypeUid, name, checklistItems,
                              suggestedProducts, deprecated);
}

ServiceJobTypeRef ServiceJobTypeRef::fromTallyraCore(const api::ServiceJobTypeRefSchema& wire)
{
    return {wire.serviceJobTypeUid, wire.name};
}

std::size_t ServiceJobTypeRef::hash() const { return model_hash::fields("ServiceJobTypeRef", serviceJobTypeUid, name); }

ServiceStatus ServiceStatus::fromTallyraCore(const api::ServiceStatusResponseSchema& wire)
{
    ServiceStatus s;
    s.serviceStatusUid = wire.serviceStatusUid;
    s.name = wire.name;
    s.serviceState = toClientEnum(wire.state);
    s.deprecated = wire.deprecated;
    s.color = wire.color;
    s.customerVisibleLabel = wire.customerVisibleLabel;
    return s;
}

std::optional<QColor> ServiceStatus::displayColor() const { return StringX::tryToColor(color); }

std::size_t ServiceStatus::hash() const
{
    return model_hash::fields("ServiceStatus", serviceStatusUid, name, serviceState, deprecated, color,
                              customerVisibleLabel);
}

ServiceStatusRule ServiceStatusRule::fromTallyraCore(const api::ServiceStatusRuleResponseSchema& wire)
{
    ServiceStatusRule r;
    r.serviceStatusRuleUid = wire.serviceStatusRuleUid;
    r.tenantUid = wire.tenantUid;
    r.serviceStatusUid = wire.serviceStatusUid;
    r.messageType = toClientEnum(wire.messageType);
    r.templateType = wire.templateType;
    if (wire.attachDocumentType)
        r.attachDocumentType = toClientEnum(*wire.attachDocumentType);
    r.active = wire.active;
    r.createdAt = wire.createdAt;
    r.createdBy = wire.createdBy;
    r.lastModifiedAt = wire.lastModifiedAt;
    r.lastModifiedBy = wire.lastModifiedBy;
    return r;
}

std::size_t ServiceStatusRule::hash() const
{
    return model_hash::fields("ServiceStatusRule", serviceStatusRuleUid, tenantUid, serviceStatusUid, messageType,
                              templateType, attachDocumentType, active, createdAt, createdBy, lastModifiedAt,
                              lastModifiedBy);
}

ServiceTypeListResponse ServiceTypeListResponse::fromTallyraCore(const api::ServiceTypeListResponse& wire)
{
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
