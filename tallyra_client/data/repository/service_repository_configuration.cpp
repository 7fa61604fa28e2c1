// The workshop's configuration and the tenant's saved lists of cases.

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/service/service_settings.h"
#include "data/repository/paged_reads.h"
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

// Reads one page that the caller picks. The signature puts the page number before the tenant while
// the API method takes the tenant first, so the arguments after the method pointer follow the
// API's order, not this method's. Many methods below reorder in the same way, and since most ids
// are plain QStrings, the compiler would not notice two of them swapped.
QCoro::Task<ServiceTypeListResponse> ServiceRepository::listServiceTypes(qint64 pageNumber, QString tenantUid) const
{
    return callApi<ServiceTypeListResponse>(&api::CoreApi::listServiceTypes, tenantUid, pageNumber);
}

QCoro::Task<QList<ServiceType>> ServiceRepository::listAllServiceTypes(QString tenantUid) const
{
    // The single-page method is passed as a pointer without a page number, so its pageNumber must
    // stay its first parameter. The values after the pointer are its remaining arguments, in the
    // order of its own signature rather than the API's.
    return collectPagesOf(*this, &ServiceRepository::listServiceTypes, tenantUid);
}

// An empty serviceTypeUid is handed on as an empty optional rather than as an empty string, so "no
// service type given" stays distinct from a uid that happens to be blank.
QCoro::Task<ServiceJobTypeListResponse> ServiceRepository::listServiceJobTypes(qint64 pageNumber,
                                                                               std::optional<QString> serviceTypeUid,
                                                                               QString tenantUid) const
{
    return callApi<ServiceJobTypeListResponse>(&api::CoreApi::listServiceJobTypes, tenantUid, pageNumber,
                                               serviceTypeUid);
}

QCoro::Task<QList<ServiceJobType>>
ServiceRepository::listAllServiceJobTypes(QString tenantUid, std::optional<QString> serviceTypeUid) const
{
    // The optional service type comes before the tenant here because listServiceJobTypes declares
    // them in that order after its page number; this method's own signature has them the other way
    // round.
    return collectPagesOf(*this, &ServiceRepository::listServiceJobTypes, serviceTypeUid, tenantUid);
}

// The store and tenant move to the front for the API call, and includeArchived stays ahead of the
// page number. A bool and a qint64 convert into each other implicitly, so these two deserve care
// when the order is touched.
QCoro::Task<ServiceFormListResponse> ServiceRepository::listServiceForms(bool includeArchived, qint64 pageNumber,
                                                                         QString storeUid, QString tenantUid) const
{
    return callApi<ServiceFormListResponse>(&api::CoreApi::listServiceForms, tenantUid, storeUid, includeArchived,
                                            pageNumber);
}

QCoro::Task<QList<ServiceForm>> ServiceRepository::listAllServiceForms(QString storeUid, QString tenantUid,
                                                                       bool includeArchived) const
{
    // The page number is the second parameter of listServiceForms, so a lambda puts it in place
    // instead of the pointer form used by the neighbouring lists. The lambda copies the filter and
    // ids, because this function is no coroutine and its parameters end when it returns the task.
    // It also captures this, so the repository has to outlive the collecting.
    return collectAllPages<ServiceFormListResponse>([this, includeArchived, storeUid, tenantUid](qint64 pageNumber) {
        // Swapping the first two arguments would still compile: page 3 would turn into
        // includeArchived = true, and an includeArchived of true would turn into page 1 on each
        // round.
        return listServiceForms(includeArchived, pageNumber, storeUid, tenantUid);
    });
}

QCoro::Task<ServiceFormFieldListResponse> ServiceRepository::listServiceFormFields(qint64 pageNumber,
                                                                                   QString tenantUid) const
{
    return callApi<ServiceFormFieldListResponse>(&api::CoreApi::listServiceFormFields, tenantUid, pageNumber);
}

QCoro::Task<QList<ServiceFormField>> ServiceRepository::listAllServiceFormFields(QString tenantUid) const
{
    return collectPagesOf(*this, &ServiceRepository::listServiceFormFields, tenantUid);
}

QCoro::Task<ServiceStatusListResponse> ServiceRepository::listServiceStatuses(qint64 pageNumber,
                                                                              QString tenantUid) const
{
    // The API method has the singular name listServiceStatus, although it answers with a list
    // response like its neighbours.
    return callApi<ServiceStatusListResponse>(&api::CoreApi::listServiceStatus, tenantUid, pageNumber);
}

QCoro::Task<QList<ServiceStatus>> ServiceRepository::listAllServiceStatuses(QString tenantUid) const
{
    return collectPagesOf(*this, &ServiceRepository::listServiceStatuses, tenantUid);
}

QCoro::Task<ServiceStatusRuleListResponse> ServiceRepository::listServiceStatusRules(qint64 pageNumber,
                                                                                     QString tenantUid) const
{
    return callApi<ServiceStatusRuleListResponse>(&api::CoreApi::listServiceStatusRules, tenantUid, pageNumber);
}

QCoro::Task<QList<ServiceStatusRule>> ServiceRepository::listAllServiceStatusRules(QString tenantUid) const
{
    // Gathers the rules through listServiceStatusRules, so a change to how one page is requested
    // applies here too.
    return collectPagesOf(*this, &ServiceRepository::listServiceStatusRules, tenantUid);
}

QCoro::Task<ServiceTemplateVariableListResponse>
ServiceRepository::listServiceTemplateVariables(qint64 pageNumber, QString tenantUid) const
{
    return callApi<ServiceTemplateVariableListResponse>(&api::CoreApi::listServiceTemplateVariables, tenantUid,
                                                        pageNumber);
}

QCoro::Task<QList<ServiceTemplateVariable>> ServiceRepository::listAllServiceTemplateVariables(QString tenantUid) const
{
    return collectPagesOf(*this, &ServiceRepository::listServiceTemplateVariables, tenantUid);
}

QCoro::Task<ServiceSavedListListResponse> ServiceRepository::listServiceSavedLists(qint64 pageNumber,
                                                                                   QString tenantUid) const
{
    return callApi<ServiceSavedListListResponse>(&api::CoreApi::listServiceSavedLists, tenantUid, pageNumber);
}

QCoro::Task<QList<ServiceSavedList>> ServiceRepository::listAllServiceSavedLists(QString tenantUid) const
{
    return collectPagesOf(*this, &ServiceRepository::listServiceSavedLists, tenantUid);
}

// Saved lists are written through sendWrite, which takes the request model before the ids, while
// the reads above go through callApi. The result is the saved list built from the server's answer,
// not an echo of the model passed in.
QCoro::Task<ServiceSavedList> ServiceRepository::createServiceSavedList(ServiceSavedListCreate create,
                                                                        QString tenantUid) const
{
    return sendWrite<ServiceSavedList>("createServiceSavedList", &api::CoreApi::createServiceSavedList, create,
                                       tenantUid);
}

QCoro::Task<ServiceSavedList> ServiceRepository::updateServiceSavedList(ServiceSavedListUpdate update,
                                                                        QString savedListUid, QString tenantUid) const
{
    // The tenant goes before the saved list's uid, the reverse of this method's parameters. Both
    // are QStrings, so a swap would compile and address the wrong record.
    return sendWrite<ServiceSavedList>("updateServiceSavedList", &api::CoreApi::updateServiceSavedList, update,
                                       tenantUid, savedListUid);
}

QCoro::Task<void> ServiceRepository::deleteServiceSavedList(QString savedListUid, QString tenantUid) const
{
    // A delete has neither a request model nor a result to convert, hence writeApi<void> with just
    // the ids.
    return writeApi<void>("deleteServiceSavedList", &api::CoreApi::deleteServiceSavedList, tenantUid, savedListUid);
}

// The holidays of one year come from a single request with no page number, so there is no listAll
// counterpart. Another year needs another call.
QCoro::Task<QList<ServiceHoliday>> ServiceRepository::listServiceHolidays(QString tenantUid, int year) const
{
    // The lambda is a coroutine, and its captures live in the closure object rather than in the
    // coroutine frame, so the closure must stay alive until the task ends. It holds copies of the
    // ids and of the API handle instead of this, so its body does not reach back into the
    // repository after a suspension.
    return guarded<QList<ServiceHoliday>>([coreApi = m_api, tenantUid, year]() -> QCoro::Task<QList<ServiceHoliday>> {
        auto call = coreApi->listServiceHolidays(tenantUid, year);
        const auto wire = co_await std::move(call);
        QList<ServiceHoliday> holidays;
        // Reserved up front because the loop appends exactly one entry per wire item; an empty
        // answer yields an empty list.
        holidays.reserve(wire.items.size());
        for (const auto& holiday : wire.items)
            holidays.append(ServiceHoliday::fromTallyraCore(holiday));
        co_return holidays;
    });
}

QCoro::Task<InsuranceCompanyListResponse>
ServiceRepository::listInsuranceCompanies(std::optional<bool> deprecated, qint64 pageNumber, QString tenantUid) const
{
    return callApi<InsuranceCompanyListResponse>(&api::CoreApi::listInsuranceCompanies, tenantUid, pageNumber,
                                                 deprecated);
}

QCoro::Task<QList<InsuranceCompany>> ServiceRepository::listAllInsuranceCompanies(QString tenantUid,
                                                                                  std::optional<bool> deprecated) const
{
    // As with the forms, the page number is not the first parameter of the single-page method, so
    // a lambda places it. The empty, true and false states of deprecated are passed unchanged with
    // each page.
    return collectAllPages<InsuranceCompanyListResponse>([this, deprecated, tenantUid](qint64 pageNumber) {
        return listInsuranceCompanies(deprecated, pageNumber, tenantUid);
    });
}

QCoro::Task<bool> ServiceRepository::hasExternalWorkshops(QString tenantUid) const
{
    return guarded<bool>([coreApi = m_api, tenantUid]() -> QCoro::Task<bool> {
        // The second argument is the page size, as the call in listAllActiveExternalWorkshops
        // shows. One item is enough to answer the question, so a tenant with 300 workshops costs
        // no more than a tenant with one. No active flag is passed here, unlike in that method.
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
            // Pages count from 1. The bound limits the number of requests whatever total the
            // server reports; on reaching it the loop ends and the entries gathered so far are
            // returned.
            for (qint64 pageNumber = 1; pageNumber <= kCollectedPagesBound; ++pageNumber) {
                // The true asks for active workshops and must be repeated on each page, since
                // pages of differently filtered lists would not fit together.
                auto call = coreApi->listExternalWorkshops(tenantUid, kActiveWorkshopsPageSize, true, pageNumber);
                const auto wire = co_await std::move(call);
                for (const auto& workshop : wire.items)
                    all.append(ServiceExternalWorkshop::fromTallyraCore(workshop));
                // With a totalCount of 250 the list grows to 100, 200 and 250, and the third page
                // ends the loop. With 200 it ends after the second page, without a request for an
                // empty third. The empty-page test covers a total that is never reached, for
                // instance when the list shrinks between two requests.
                if (wire.items.isEmpty() || all.size() >= wire.paging.totalCount)
                    break;
            }
            co_return all;
        });
}

QCoro::Task<ServiceSettings> ServiceRepository::getServiceSettings(QString tenantUid) const
{
    return callApi<ServiceSettings>(&api::CoreApi::getServiceSettings, tenantUid);
}

QCoro::Task<ServiceStoreSettings> ServiceRepository::getStoreServiceSettings(QString storeUid, QString tenantUid) const
{
    return callApi<ServiceStoreSettings>(&api::CoreApi::getStoreServiceSettings, tenantUid, storeUid);
}

// Takes no page number, so the whole response of one request is what the caller gets.
QCoro::Task<ServiceStoreListResponse> ServiceRepository::listServiceOrderStores(QString tenantUid) const
{
    return callApi<ServiceStoreListResponse>(&api::CoreApi::listServiceOrderStores, tenantUid);
}

QCoro::Task<ServiceAssigneeListResponse>
ServiceRepository::listServiceOrderAssignees(std::optional<QString> query, QString storeUid, QString tenantUid,
                                             std::optional<QString> serviceOrderUid) const
{
    // Both query and serviceOrderUid are optional strings, and the API wants the query first.
    // Exchanging them would compile and search for a uid as text.
    return callApi<ServiceAssigneeListResponse>(&api::CoreApi::listServiceOrderAssignees, tenantUid, storeUid, query,
                                                serviceOrderUid);
}

QCoro::Task<ServiceTypeTurnaround> ServiceRepository::getServiceTypeTurnaround(QString serviceTypeUid, QString storeUid,
                                                                               QString tenantUid) const
{
    // The API goes from the widest scope to the narrowest: tenant, store, then service type. The
    // signature lists the same three ids in the opposite order.
    return callApi<ServiceTypeTurnaround>(&api::CoreApi::getServiceTypeTurnaround, tenantUid, storeUid, serviceTypeUid);
}

QCoro::Task<ServiceFormResolved> ServiceRepository::getServiceOrderIntakeForm(QString serviceTypeUid, QString storeUid,
                                                                              QString tenantUid) const
{
    // The form is looked up by store and service type, before any case is needed: no service order
    // uid is among the arguments.
    return callApi<ServiceFormResolved>(&api::CoreApi::getServiceOrderIntakeForm, tenantUid, storeUid, serviceTypeUid);
}

} // namespace tallyra
