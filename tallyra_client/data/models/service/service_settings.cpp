#include "data/models/service/service_settings.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ExternalWorkshopResponseSchema.h"
#include "tallyra_api/gen/InsuranceCompanyListResponse.h"
#include "tallyra_api/gen/ServiceAssigneeListResponse.h"
#include "tallyra_api/gen/ServiceHolidayResponseSchema.h"
#include "tallyra_api/gen/ServiceSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceStoreListResponse.h"
#include "tallyra_api/gen/ServiceStoreSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceTemplateVariableListResponse.h"

namespace tallyra {

ServiceSettings ServiceSettings::fromTallyraCore(const api::ServiceSettingsResponseSchema& wire)
{
    ServiceSettings s;
    s.requirePinCodeForService = wire.requirePinCodeForService;
    s.servicePortalTokenExpiryDays = wire.servicePortalTokenExpiryDays;
    s.serviceMessagesPaused = wire.serviceMessagesPaused;
    s.serviceDefaultStartStatusUid = wire.serviceDefaultStartStatusUid.value_or(QString());
    s.serviceBannerText = wire.serviceBannerText;
    s.termsText = wire.termsText;
    s.termsUrl = wire.termsUrl;
    s.termsAcceptanceRequired = wire.termsAcceptanceRequired;
    s.shipmentSentToWorkshopStatusUid = wire.shipmentSentToWorkshopStatusUid;
    s.shipmentReceivedAtWorkshopStatusUid = wire.shipmentReceivedAtWorkshopStatusUid;
    s.shipmentSentToStoreStatusUid = wire.shipmentSentToStoreStatusUid;
    s.shipmentReceivedAtStoreStatusUid = wire.shipmentReceivedAtStoreStatusUid;
    s.shipmentSentToExternalWorkshopStatusUid = wire.shipmentSentToExternalWorkshopStatusUid;
    s.shipmentReceivedFromExternalWorkshopStatusUid = wire.shipmentReceivedFromExternalWorkshopStatusUid;
    return s;
}

std::size_t ServiceSettings::hash() const
{
    return model_hash::fields("ServiceSettings", requirePinCodeForService, servicePortalTokenExpiryDays,
                              serviceMessagesPaused, serviceDefaultStartStatusUid, serviceBannerText, termsText,
                              termsUrl, termsAcceptanceRequired, shipmentSentToWorkshopStatusUid,
                              shipmentReceivedAtWorkshopStatusUid, shipmentSentToStoreStatusUid,
                              shipmentReceivedAtStoreStatusUid, shipmentSentToExternalWorkshopStatusUid,
                              shipmentReceivedFromExternalWorkshopStatusUid);
}

ServiceStoreSettings ServiceStoreSettings::fromTallyraCore(const api::ServiceStoreSettingsResponseSchema& wire)
{
    return {wire.storeUid, wire.serviceWarnOnFinish, wire.serviceDueDayWarningCount,
            wire.serviceDefaultWarehouseUid.value_or(QString()), wire.serviceBannerText};
}

std::size_t ServiceStoreSettings::hash() const
{
    return model_hash::fields("ServiceStoreSettings", storeUid, serviceWarnOnFinish, serviceDueDayWarningCount,
                              serviceDefaultWarehouseUid, serviceBannerText);
}

ServiceStore ServiceStore::fromTallyraCore(const api::ServiceStoreResponseSchema& wire)
{
    return {wire.storeUid, wire.name, wire.organizationUid, wire.isActive};
}

std::size_t ServiceStore::hash() const
{
    return model_hash::fields("ServiceStore", storeUid, name, organizationUid, isActive);
}

ServiceStoreListResponse ServiceStoreListResponse::fromTallyraCore(const api::ServiceStoreListResponse& wire)
{
    return {listFromTallyraCore<ServiceStore>(wire.items)};
}

ServiceHoliday ServiceHoliday::fromTallyraCore(const api::ServiceHolidayResponseSchema& wire)
{
    return {wire.date, wire.countryCode, wire.active};
}

std::size_t ServiceHoliday::hash() const { return model_hash::fields("ServiceHoliday", date, countryCode, active); }

ServiceTemplateVariable ServiceTemplateVariable::fromTallyraCore(const api::ServiceTemplateVariableSchema& wire)
{
    return {wire.key, wire.description, wire.example};
}

std::size_t ServiceTemplateVariable::hash() const
{
    return model_hash::fields("ServiceTemplateVariable", key, description, example);
}

InsuranceCompany InsuranceCompany::fromTallyraCore(const api::InsuranceCompanyResponseSchema& wire)
{
    return {wire.insuranceCompanyUid, wire.name, wire.customerUid, wire.customerName, wire.deprecated};
}

std::size_t InsuranceCompany::hash() const
{
    return model_hash::fields("InsuranceCompany", insuranceCompanyUid, name, customerUid, customerName, deprecated);
}

ServiceExternalWorkshop ServiceExternalWorkshop::fromTallyraCore(const api::ExternalWorkshopResponseSchema& wire)
{
    return {wire.externalWorkshopUid, wire.companyName, wire.active};
}

ServiceExternalWorkshop ServiceExternalWorkshop::inactive(const QString& externalWorkshopUid,
                                                          const QString& companyName)
{
    return {externalWorkshopUid, companyName, false};
}

std::size_t ServiceExternalWorkshop::hash() const
{
    return model_hash::fields("ServiceExternalWorkshop", externalWorkshopUid, companyName, active);
}

ServiceAssignee ServiceAssignee::fromTallyraCore(const api::ServiceAssigneeResponseSchema& wire)
{
    return {wire.tenantUserUid, wire.displayName};
}

std::size_t ServiceAssignee::hash() const { return model_hash::fields("ServiceAssignee", tenantUserUid, displayName); }

ServiceTemplateVariableListResponse
ServiceTemplateVariableListResponse::fromTallyraCore(const api::ServiceTemplateVariableListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceTemplateVariable::fromTallyraCore)};
}

InsuranceCompanyListResponse
InsuranceCompanyListResponse::fromTallyraCore(const api::InsuranceCompanyListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &InsuranceCompany::fromTallyraCore)};
}

ServiceAssigneeListResponse ServiceAssigneeListResponse::fromTallyraCore(const api::ServiceAssigneeListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceAssignee::fromTallyraCore)};
}

} // namespace tallyra
