#include "data/models/service/service_settings.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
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
    ServiceSettings model;
    TALLYRA_FIELDS_FROM_WIRE(requirePinCodeForService, servicePortalTokenExpiryDays, serviceMessagesPaused,
                             serviceBannerText, termsText, termsUrl, termsAcceptanceRequired,
                             shipmentSentToWorkshopStatusUid, shipmentReceivedAtWorkshopStatusUid,
                             shipmentSentToStoreStatusUid, shipmentReceivedAtStoreStatusUid,
                             shipmentSentToExternalWorkshopStatusUid, shipmentReceivedFromExternalWorkshopStatusUid);
    model.serviceDefaultStartStatusUid = wire.serviceDefaultStartStatusUid.value_or(QString());
    return model;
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

TALLYRA_MODEL_FROM_WIRE(ServiceStore, api::ServiceStoreResponseSchema, storeUid, name, organizationUid, isActive)

ServiceStoreListResponse ServiceStoreListResponse::fromTallyraCore(const api::ServiceStoreListResponse& wire)
{
    return {listFromTallyraCore<ServiceStore>(wire.items)};
}

TALLYRA_MODEL_FROM_WIRE(ServiceHoliday, api::ServiceHolidayResponseSchema, date, countryCode, active)

TALLYRA_MODEL_FROM_WIRE(ServiceTemplateVariable, api::ServiceTemplateVariableSchema, key, description, example)

TALLYRA_MODEL_FROM_WIRE(InsuranceCompany, api::InsuranceCompanyResponseSchema, insuranceCompanyUid, name, customerUid,
                        customerName, deprecated)

TALLYRA_MODEL_FROM_WIRE(ServiceExternalWorkshop, api::ExternalWorkshopResponseSchema, externalWorkshopUid, companyName,
                        active)

ServiceExternalWorkshop ServiceExternalWorkshop::inactive(const QString& externalWorkshopUid,
                                                          const QString& companyName)
{
    return {externalWorkshopUid, companyName, false};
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
