// The workshop's configuration and the tenant's saved lists of cases.

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/service/service_settings.h"
#include "data/repository/repository_frame.h"
#include "data/repository/service_repository.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ExternalWorkshopListResponse.h"
#include "tallyra_api/gen/InsuranceCompanyListResponse.h"
#include "tallyra_api/gen/ServiceAssigneeListResponse.h"
#include "tallyra_api/gen/ServiceFormFieldListResponse.h"
#include "tallyra_api/gen/ServiceFormListResponse.h"
#include "tallyra_api/gen/ServiceFormResolvedResponseSchema.h"
#include "tallyra_api/gen/ServiceHolidayListResponse.h"
#include "tallyra_api/gen/ServiceJobTypeListResponse.h"
#include "tallyra_api/gen/ServiceSavedListCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListListResponse.h"
#include "tallyra_api/gen/ServiceSavedListResponseSchema.h"
#include "tallyra_api/gen/ServiceSavedListUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceStatusListResponse.h"
#include "tallyra_api/gen/ServiceStatusRuleListResponse.h"
#include "tallyra_api/gen/ServiceStoreListResponse.h"
#include "tallyra_api/gen/ServiceStoreSettingsResponseSchema.h"
#include "tallyra_api/gen/ServiceTemplateVariableListResponse.h"
#include "tallyra_api/gen/ServiceTypeListResponse.h"
#include "tallyra_api/gen/ServiceTypeTurnaroundResponseSchema.h"

namespace tallyra {

namespace {

// The active external workshops are read in pages of this size.
constexpr qint64 kActiveWorkshopsPageSize = 100;

} // namespace

QCoro::Task<ServiceTypeListResponse> ServiceRepository::listServiceTypes(qint64 pageNumber, QString tenantUid) const
{
    return guarded<ServiceTypeListResponse>(
        [coreApi = m_api, pageNumber, tenantUid]() -> QCoro::Task<ServiceTypeListResponse> {
            auto call = coreApi->listServiceTypes(tenantUid, pageNumber);
            const auto wire = co_await std::move(call);
            co_return ServiceTypeListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceType>> ServiceRepository::listAllServiceTypes(QString tenantUid) const
{
    auto all = collectAllPages<ServiceTypeListResponse>(
        [this, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceTypeListResponse> {
            return listServiceTypes(pageNumber, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceJobTypeListResponse> ServiceRepository::listServiceJobTypes(qint64 pageNumber,
                                                                               std::optional<QString> serviceTypeUid,
                                                                               QString tenantUid) const
{
    return guarded<ServiceJobTypeListResponse>(
        [coreApi = m_api, pageNumber, serviceTypeUid, tenantUid]() -> QCoro::Task<ServiceJobTypeListResponse> {
            auto call = coreApi->listServiceJobTypes(tenantUid, pageNumber, serviceTypeUid);
            const auto wire = co_await std::move(call);
            co_return ServiceJobTypeListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceJobType>>
ServiceRepository::listAllServiceJobTypes(QString tenantUid, std::optional<QString> serviceTypeUid) const
{
    auto all = collectAllPages<ServiceJobTypeListResponse>(
        [this, serviceTypeUid, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceJobTypeListResponse> {
            return listServiceJobTypes(pageNumber, serviceTypeUid, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceFormListResponse> ServiceRepository::listServiceForms(bool includeArchived, qint64 pageNumber,
                                                                         QString storeUid, QString tenantUid) const
{
    return guarded<ServiceFormListResponse>(
        [coreApi = m_api, includeArchived, pageNumber, storeUid, tenantUid]() -> QCoro::Task<ServiceFormListResponse> {
            auto call = coreApi->listServiceForms(tenantUid, storeUid, includeArchived, pageNumber);
            const auto wire = co_await std::move(call);
            co_return ServiceFormListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceForm>> ServiceRepository::listAllServiceForms(QString storeUid, QString tenantUid,
                                                                       bool includeArchived) const
{
    auto all = collectAllPages<ServiceFormListResponse>(
        [this, includeArchived, storeUid, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceFormListResponse> {
            return listServiceForms(includeArchived, pageNumber, storeUid, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceFormFieldListResponse> ServiceRepository::listServiceFormFields(qint64 pageNumber,
                                                                                   QString tenantUid) const
{
    return guarded<ServiceFormFieldListResponse>(
        [coreApi = m_api, pageNumber, tenantUid]() -> QCoro::Task<ServiceFormFieldListResponse> {
            auto call = coreApi->listServiceFormFields(tenantUid, pageNumber);
            const auto wire = co_await std::move(call);
            co_return ServiceFormFieldListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceFormField>> ServiceRepository::listAllServiceFormFields(QString tenantUid) const
{
    auto all = collectAllPages<ServiceFormFieldListResponse>(
        [this, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceFormFieldListResponse> {
            return listServiceFormFields(pageNumber, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceStatusListResponse> ServiceRepository::listServiceStatuses(qint64 pageNumber,
                                                                              QString tenantUid) const
{
    return guarded<ServiceStatusListResponse>(
        [coreApi = m_api, pageNumber, tenantUid]() -> QCoro::Task<ServiceStatusListResponse> {
            auto call = coreApi->listServiceStatus(tenantUid, pageNumber);
            const auto wire = co_await std::move(call);
            co_return ServiceStatusListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceStatus>> ServiceRepository::listAllServiceStatuses(QString tenantUid) const
{
    auto all = collectAllPages<ServiceStatusListResponse>(
        [this, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceStatusListResponse> {
            return listServiceStatuses(pageNumber, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceStatusRuleListResponse> ServiceRepository::listServiceStatusRules(qint64 pageNumber,
                                                                                     QString tenantUid) const
{
    return guarded<ServiceStatusRuleListResponse>(
        [coreApi = m_api, pageNumber, tenantUid]() -> QCoro::Task<ServiceStatusRuleListResponse> {
            auto call = coreApi->listServiceStatusRules(tenantUid, pageNumber);
            const auto wire = co_await std::move(call);
            co_return ServiceStatusRuleListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceStatusRule>> ServiceRepository::listAllServiceStatusRules(QString tenantUid) const
{
    auto all = collectAllPages<ServiceStatusRuleListResponse>(
        [this, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceStatusRuleListResponse> {
            return listServiceStatusRules(pageNumber, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceTemplateVariableListResponse>
ServiceRepository::listServiceTemplateVariables(qint64 pageNumber, QString tenantUid) const
{
    return guarded<ServiceTemplateVariableListResponse>(
        [coreApi = m_api, pageNumber, tenantUid]() -> QCoro::Task<ServiceTemplateVariableListResponse> {
            auto call = coreApi->listServiceTemplateVariables(tenantUid, pageNumber);
            const auto wire = co_await std::move(call);
            co_return ServiceTemplateVariableListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceTemplateVariable>> ServiceRepository::listAllServiceTemplateVariables(QString tenantUid) const
{
    auto all = collectAllPages<ServiceTemplateVariableListResponse>(
        [this, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceTemplateVariableListResponse> {
            return listServiceTemplateVariables(pageNumber, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceSavedListListResponse> ServiceRepository::listServiceSavedLists(qint64 pageNumber,
                                                                                   QString tenantUid) const
{
    return guarded<ServiceSavedListListResponse>(
        [coreApi = m_api, pageNumber, tenantUid]() -> QCoro::Task<ServiceSavedListListResponse> {
            auto call = coreApi->listServiceSavedLists(tenantUid, pageNumber);
            const auto wire = co_await std::move(call);
            co_return ServiceSavedListListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<ServiceSavedList>> ServiceRepository::listAllServiceSavedLists(QString tenantUid) const
{
    auto all = collectAllPages<ServiceSavedListListResponse>(
        [this, tenantUid](qint64 pageNumber) -> QCoro::Task<ServiceSavedListListResponse> {
            return listServiceSavedLists(pageNumber, tenantUid);
        });
    return all;
}

QCoro::Task<ServiceSavedList> ServiceRepository::createServiceSavedList(ServiceSavedListCreate create,
                                                                        QString tenantUid) const
{
    return guarded<ServiceSavedList>([coreApi = m_api, create, tenantUid]() -> QCoro::Task<ServiceSavedList> {
        const auto body = create.toTallyraCore();
        auto call = coreApi->createServiceSavedList(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return ServiceSavedList::fromTallyraCore(wire);
    });
}

QCoro::Task<ServiceSavedList> ServiceRepository::updateServiceSavedList(ServiceSavedListUpdate update,
                                                                        QString savedListUid, QString tenantUid) const
{
    return guarded<ServiceSavedList>(
        [coreApi = m_api, update, savedListUid, tenantUid]() -> QCoro::Task<ServiceSavedList> {
            const auto body = update.toTallyraCore();
            auto call = coreApi->updateServiceSavedList(tenantUid, savedListUid, body);
            const auto wire = co_await std::move(call);
            co_return ServiceSavedList::fromTallyraCore(wire);
        });
}

QCoro::Task<void> ServiceRepository::deleteServiceSavedList(QString savedListUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, savedListUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deleteServiceSavedList(tenantUid, savedListUid);
        co_await std::move(call);
    });
}

QCoro::Task<QList<ServiceHoliday>> ServiceRepository::listServiceHolidays(QString tenantUid, int year) const
{
    return guarded<QList<ServiceHoliday>>([coreApi = m_api, tenantUid, year]() -> QCoro::Task<QList<ServiceHoliday>> {
        auto call = coreApi->listServiceHolidays(tenantUid, year);
        const auto wire = co_await std::move(call);
        QList<ServiceHoliday> holidays;
        holidays.reserve(wire.items.size());
        for (const auto& holiday : wire.items)
            holidays.append(ServiceHoliday::fromTallyraCore(holiday));
        co_return holidays;
    });
}

QCoro::Task<InsuranceCompanyListResponse>
ServiceRepository::listInsuranceCompanies(std::optional<bool> deprecated, qint64 pageNumber, QString tenantUid) const
{
    return guarded<InsuranceCompanyListResponse>(
        [coreApi = m_api, deprecated, pageNumber, tenantUid]() -> QCoro::Task<InsuranceCompanyListResponse> {
            auto call = coreApi->listInsuranceCompanies(tenantUid, pageNumber, deprecated);
            const auto wire = co_await std::move(call);
            co_return InsuranceCompanyListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<InsuranceCompany>> ServiceRepository::listAllInsuranceCompanies(QString tenantUid,
                                                                                  std::optional<bool> deprecated) const
{
    auto all = collectAllPages<InsuranceCompanyListResponse>(
        [this, deprecated, tenantUid](qint64 pageNumber) -> QCoro::Task<InsuranceCompanyListResponse> {
            return listInsuranceCompanies(deprecated, pageNumber, tenantUid);
        });
    return all;
}

QCoro::Task<bool> ServiceRepository::hasExternalWorkshops(QString tenantUid) const
{
    return guarded<bool>([coreApi = m_api, tenantUid]() -> QCoro::Task<bool> {
        auto call = coreApi->listExternalWorkshops(tenantUid, 1);
        const auto wire = co_await std::move(call);
        co_return !wire.items.isEmpty();
    });
}

QCoro::Task<QList<ServiceExternalWorkshop>> ServiceRepository::listAllActiveExternalWorkshops(QString tenantUid) const
{
    // One failure conversion over the whole loop.
    return guarded<QList<ServiceExternalWorkshop>>(
        [coreApi = m_api, tenantUid]() -> QCoro::Task<QList<ServiceExternalWorkshop>> {
            QList<ServiceExternalWorkshop> all;
            for (qint64 pageNumber = 1; pageNumber <= kCollectedPagesBound; ++pageNumber) {
                auto call = coreApi->listExternalWorkshops(tenantUid, kActiveWorkshopsPageSize, true, pageNumber);
                const auto wire = co_await std::move(call);
                for (const auto& workshop : wire.items)
                    all.append(ServiceExternalWorkshop::fromTallyraCore(workshop));
                if (wire.items.isEmpty() || all.size() >= wire.paging.totalCount)
                    break;
            }
            co_return all;
        });
}

QCoro::Task<ServiceSettings> ServiceRepository::getServiceSettings(QString tenantUid) const
{
    return guarded<ServiceSettings>([coreApi = m_api, tenantUid]() -> QCoro::Task<ServiceSettings> {
        auto call = coreApi->getServiceSettings(tenantUid);
        const auto wire = co_await std::move(call);
        co_return ServiceSettings::fromTallyraCore(wire);
    });
}

QCoro::Task<ServiceStoreSettings> ServiceRepository::getStoreServiceSettings(QString storeUid, QString tenantUid) const
{
    return guarded<ServiceStoreSettings>([coreApi = m_api, storeUid, tenantUid]() -> QCoro::Task<ServiceStoreSettings> {
        auto call = coreApi->getStoreServiceSettings(tenantUid, storeUid);
        const auto wire = co_await std::move(call);
        co_return ServiceStoreSettings::fromTallyraCore(wire);
    });
}

QCoro::Task<ServiceStoreListResponse> ServiceRepository::listServiceOrderStores(QString tenantUid) const
{
    return guarded<ServiceStoreListResponse>([coreApi = m_api, tenantUid]() -> QCoro::Task<ServiceStoreListResponse> {
        auto call = coreApi->listServiceOrderStores(tenantUid);
        const auto wire = co_await std::move(call);
        co_return ServiceStoreListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<ServiceAssigneeListResponse>
ServiceRepository::listServiceOrderAssignees(std::optional<QString> query, QString storeUid, QString tenantUid,
                                             std::optional<QString> serviceOrderUid) const
{
    return guarded<ServiceAssigneeListResponse>(
        [coreApi = m_api, query, storeUid, tenantUid, serviceOrderUid]() -> QCoro::Task<ServiceAssigneeListResponse> {
            auto call = coreApi->listServiceOrderAssignees(tenantUid, storeUid, query, serviceOrderUid);
            const auto wire = co_await std::move(call);
            co_return ServiceAssigneeListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<ServiceTypeTurnaround> ServiceRepository::getServiceTypeTurnaround(QString serviceTypeUid, QString storeUid,
                                                                               QString tenantUid) const
{
    return guarded<ServiceTypeTurnaround>(
        [coreApi = m_api, serviceTypeUid, storeUid, tenantUid]() -> QCoro::Task<ServiceTypeTurnaround> {
            auto call = coreApi->getServiceTypeTurnaround(tenantUid, storeUid, serviceTypeUid);
            const auto wire = co_await std::move(call);
            co_return ServiceTypeTurnaround::fromTallyraCore(wire);
        });
}

QCoro::Task<ServiceFormResolved> ServiceRepository::getServiceOrderIntakeForm(QString serviceTypeUid, QString storeUid,
                                                                              QString tenantUid) const
{
    return guarded<ServiceFormResolved>(
        [coreApi = m_api, serviceTypeUid, storeUid, tenantUid]() -> QCoro::Task<ServiceFormResolved> {
            auto call = coreApi->getServiceOrderIntakeForm(tenantUid, storeUid, serviceTypeUid);
            const auto wire = co_await std::move(call);
            co_return ServiceFormResolved::fromTallyraCore(wire);
        });
}

} // namespace tallyra
