/*
 * Builds the HTTP requests for a tenant's service-order catalogues, settings, saved lists and user
 * notifications. A method joins a path through the small helpers at the top, adds query values or
 * a JSON body, and hands the finished request to m_frame, naming the record type the answer is to
 * become. No method here contains co_await, so each is a plain function that passes on the task it
 * gets from m_frame; path, query and body are built from the reference arguments before it
 * returns. The methods keep no state of their own between calls.
 */
#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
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
#include "tallyra_api/gen/ServiceUserNotificationListResponse.h"
#include "tallyra_api/gen/ServiceUserNotificationResponseSchema.h"
#include "tallyra_api/gen/ServiceUserNotificationUnreadCountResponseSchema.h"

namespace tallyra::api {

namespace {

// Callers pass only a page number, so changing this value also changes which entries a number
// stands for: with pages counted from 1, page 2 covers entries 101 to 200 at this size. A caller
// that stops at the first short page relies on the same value.
constexpr qint64 kCataloguePageSize = 100;
// Applies to user notifications alone, which are fetched in smaller steps than the catalogues:
// five of these pages span one catalogue page.
constexpr qint64 kNotificationPageSize = 20;

// "/tenants/{tenantUid}/serviceorders" followed by the rest.
QString tenantLevel(const QString& tenantUid, const char* rest)
{
    // No separator is inserted, so rest has to bring its own leading slash. With tenant t1,
    // "/types" gives "/tenants/t1/serviceorders/types"; without the slash the two words would run
    // together.
    return paths::tenantServiceOrders(tenantUid) + QString::fromUtf8(rest);
}

// "/tenants/{tenantUid}/stores/{storeUid}/serviceorders" followed by the rest.
QString storeLevel(const QString& tenantUid, const QString& storeUid, const char* rest)
{
    // The same rule for the leading slash holds here. A rest that ends in a slash, such as
    // "/types/", is meant for a uid to be appended directly after it.
    return paths::serviceOrders(tenantUid, storeUid) + QString::fromUtf8(rest);
}

// Base path of one service type as seen from a store. It carries no trailing slash, so callers
// append a part such as "/turnaround". The catalogue of types itself is read at tenant level,
// while these per-type requests go through a store.
QString serviceType(const QString& tenantUid, const QString& storeUid, const QString& serviceTypeUid)
{
    return storeLevel(tenantUid, storeUid, "/types/") + serviceTypeUid;
}

// Base path of one user notification, without a trailing slash, for the read and unread actions.
// It sits at tenant level, so no store is needed to change a notification.
QString userNotification(const QString& tenantUid, const QString& serviceUserNotificationUid)
{
    return tenantLevel(tenantUid, "/usernotifications/") + serviceUserNotificationUid;
}

// The given page of a catalogue, pages of 100.
ApiRequest cataloguePage(QString path, qint64 pageNumber)
{
    // The path is taken by value and moved on, since callers pass a freshly joined string that
    // nobody else needs.
    ApiRequest request = ApiRequest::get(std::move(path));
    // Page number and page size go out together, so the backend's default page size never decides
    // how long a page is. Lists with further filters build their query themselves instead of
    // calling this helper.
    request.query.add(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), kCataloguePageSize);
    return request;
}

} // namespace

// Fetches a single page; a caller that wants the whole catalogue has to call again with the next
// page number.
QCoro::Task<ServiceTypeListResponse> CoreApi::listServiceTypes(const QString& tenantUid, qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceTypeListResponse>(cataloguePage(tenantLevel(tenantUid, "/types"), pageNumber));
}

// The service type is an optional filter in the query, not a part of the path: without it the
// request covers the job types of the tenant as a whole.
QCoro::Task<ServiceJobTypeListResponse> CoreApi::listServiceJobTypes(const QString& tenantUid, qint64 pageNumber,
                                                                     std::optional<QString> serviceTypeUid) const
{
    ApiRequest request = ApiRequest::get(tenantLevel(tenantUid, "/jobtypes"));
    // The optional filter is added ahead of the paging values, which is why the query is chained
    // here and not left to cataloguePage.
    request.query.addIfSet(QStringLiteral("serviceTypeUid"), serviceTypeUid)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kCataloguePageSize);
    return m_frame.sendForRecord<ServiceJobTypeListResponse>(std::move(request));
}

// The store travels as a query value although the path is at tenant level, so a store uid is
// required even though the address does not contain it.
QCoro::Task<ServiceFormListResponse> CoreApi::listServiceForms(const QString& tenantUid, const QString& storeUid,
                                                               bool includeArchived, qint64 pageNumber) const
{
    ApiRequest request = ApiRequest::get(tenantLevel(tenantUid, "/forms"));
    // includeArchived is sent for false as well as for true, so the result does not hang on a
    // default of the backend.
    request.query.add(QStringLiteral("storeUid"), storeUid)
        .add(QStringLiteral("includeArchived"), includeArchived)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kCataloguePageSize);
    return m_frame.sendForRecord<ServiceFormListResponse>(std::move(request));
}

// Unlike listServiceForms, this method gives the caller no say about archived entries.
QCoro::Task<ServiceFormFieldListResponse> CoreApi::listServiceFormFields(const QString& tenantUid,
                                                                         qint64 pageNumber) const
{
    ApiRequest request = ApiRequest::get(tenantLevel(tenantUid, "/formfields"));
    // Fixed to true, so archived fields are requested too. Code that offers fields for new input
    // must therefore filter the answer itself.
    request.query.add(QStringLiteral("includeArchived"), true)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kCataloguePageSize);
    return m_frame.sendForRecord<ServiceFormFieldListResponse>(std::move(request));
}

// Statuses and the rules for them are two separate catalogues with their own page counts; reading
// a page here says nothing about listServiceStatusRules.
QCoro::Task<ServiceStatusListResponse> CoreApi::listServiceStatus(const QString& tenantUid, qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceStatusListResponse>(
        cataloguePage(tenantLevel(tenantUid, "/statuses"), pageNumber));
}

QCoro::Task<ServiceStatusRuleListResponse> CoreApi::listServiceStatusRules(const QString& tenantUid,
                                                                           qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceStatusRuleListResponse>(
        cataloguePage(tenantLevel(tenantUid, "/statusrules"), pageNumber));
}

QCoro::Task<ServiceTemplateVariableListResponse> CoreApi::listServiceTemplateVariables(const QString& tenantUid,
                                                                                       qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceTemplateVariableListResponse>(
        cataloguePage(tenantLevel(tenantUid, "/templatevariables"), pageNumber));
}

// The flag has three states: true and false are each passed as a filter, while an empty optional
// stands for no choice. Passing false is thus not the same as passing nothing.
QCoro::Task<InsuranceCompanyListResponse> CoreApi::listInsuranceCompanies(const QString& tenantUid, qint64 pageNumber,
                                                                          std::optional<bool> deprecated) const
{
    ApiRequest request = ApiRequest::get(tenantLevel(tenantUid, "/insurancecompanies"));
    request.query.addIfSet(QStringLiteral("deprecated"), deprecated)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kCataloguePageSize);
    return m_frame.sendForRecord<InsuranceCompanyListResponse>(std::move(request));
}

// Selects by year instead of by page: no paging values are sent, and a range that crosses New Year
// takes one call for each year.
QCoro::Task<ServiceHolidayListResponse> CoreApi::listServiceHolidays(const QString& tenantUid, int year) const
{
    ApiRequest request = ApiRequest::get(tenantLevel(tenantUid, "/holidays"));
    request.query.add(QStringLiteral("year"), year);
    return m_frame.sendForRecord<ServiceHolidayListResponse>(std::move(request));
}

// Here the caller sets the page size, and the page number is the optional part. Mind the argument
// order: a plain number given in third place converts silently to the bool filter, so a call with
// (tenant, 100, 2) would ask for active workshops and not for page 2.
QCoro::Task<ExternalWorkshopListResponse> CoreApi::listExternalWorkshops(const QString& tenantUid, qint64 pageSize,
                                                                         std::optional<bool> active,
                                                                         std::optional<qint64> pageNumber) const
{
    ApiRequest request = ApiRequest::get(tenantLevel(tenantUid, "/externalworkshops"));
    request.query.addIfSet(QStringLiteral("active"), active)
        .addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize);
    return m_frame.sendForRecord<ExternalWorkshopListResponse>(std::move(request));
}

QCoro::Task<ServiceSavedListListResponse> CoreApi::listServiceSavedLists(const QString& tenantUid,
                                                                         qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceSavedListListResponse>(
        cataloguePage(tenantLevel(tenantUid, "/savedlists"), pageNumber));
}

// Posts to the same path that listServiceSavedLists reads. The answer is the stored list as a
// record, from which the caller can take what later updates and deletes need.
QCoro::Task<ServiceSavedListResponseSchema>
CoreApi::createServiceSavedList(const QString& tenantUid, const ServiceSavedListCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceSavedListResponseSchema>(
        ApiRequest::post(tenantLevel(tenantUid, "/savedlists"), body.toJson()));
}

// The uid goes into the path and the new content into the body, so the two saved-list paths differ
// by the trailing slash: "/savedlists" for the collection, "/savedlists/" plus uid for one entry.
QCoro::Task<ServiceSavedListResponseSchema>
CoreApi::updateServiceSavedList(const QString& tenantUid, const QString& savedListUid,
                                const ServiceSavedListUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceSavedListResponseSchema>(
        ApiRequest::put(tenantLevel(tenantUid, "/savedlists/") + savedListUid, body.toJson()));
}

// Goes through sendForNone because no record is expected back; a caller that shows the lists has
// to drop the entry itself or read them again.
QCoro::Task<void> CoreApi::deleteServiceSavedList(const QString& tenantUid, const QString& savedListUid) const
{
    return m_frame.sendForNone(ApiRequest::del(tenantLevel(tenantUid, "/savedlists/") + savedListUid));
}

// Sends neither page number nor page size, so there is no next page to ask for.
QCoro::Task<ServiceStoreListResponse> CoreApi::listServiceOrderStores(const QString& tenantUid) const
{
    return m_frame.sendForRecord<ServiceStoreListResponse>(ApiRequest::get(tenantLevel(tenantUid, "/stores")));
}

// Tenant-wide settings; getStoreServiceSettings reads those of one store, with a different record
// type, and neither method merges the two.
QCoro::Task<ServiceSettingsResponseSchema> CoreApi::getServiceSettings(const QString& tenantUid) const
{
    return m_frame.sendForRecord<ServiceSettingsResponseSchema>(ApiRequest::get(tenantLevel(tenantUid, "/settings")));
}

QCoro::Task<ServiceStoreSettingsResponseSchema> CoreApi::getStoreServiceSettings(const QString& tenantUid,
                                                                                 const QString& storeUid) const
{
    return m_frame.sendForRecord<ServiceStoreSettingsResponseSchema>(
        ApiRequest::get(storeLevel(tenantUid, storeUid, "/settings")));
}

// With tenant t1, store s1 and type y1 the path becomes
// "/tenants/t1/stores/s1/serviceorders/types/y1/turnaround".
QCoro::Task<ServiceTypeTurnaroundResponseSchema> CoreApi::getServiceTypeTurnaround(const QString& tenantUid,
                                                                                   const QString& storeUid,
                                                                                   const QString& serviceTypeUid) const
{
    return m_frame.sendForRecord<ServiceTypeTurnaroundResponseSchema>(
        ApiRequest::get(serviceType(tenantUid, storeUid, serviceTypeUid) + QStringLiteral("/turnaround")));
}

// Shares its base path with getServiceTypeTurnaround. Store and service type together select the
// form, so a change of either calls for a new request.
QCoro::Task<ServiceFormResolvedResponseSchema> CoreApi::getServiceOrderIntakeForm(const QString& tenantUid,
                                                                                  const QString& storeUid,
                                                                                  const QString& serviceTypeUid) const
{
    return m_frame.sendForRecord<ServiceFormResolvedResponseSchema>(
        ApiRequest::get(serviceType(tenantUid, storeUid, serviceTypeUid) + QStringLiteral("/intakeform")));
}

// Both filters are optional: query carries search text, and serviceOrderUid ties the request to
// one service order.
QCoro::Task<ServiceAssigneeListResponse>
CoreApi::listServiceOrderAssignees(const QString& tenantUid, const QString& storeUid, std::optional<QString> query,
                                   std::optional<QString> serviceOrderUid) const
{
    ApiRequest request = ApiRequest::get(storeLevel(tenantUid, storeUid, "/assignees"));
    // The page is fixed to the first, so one call asks for at most 100 assignees. If 130 match,
    // the other 30 come into reach by a narrower query, not by paging.
    request.query.addIfSet(QStringLiteral("query"), query)
        .addIfSet(QStringLiteral("serviceOrderUid"), serviceOrderUid)
        .add(QStringLiteral("pageNumber"), qint64(1))
        .add(QStringLiteral("pageSize"), kCataloguePageSize);
    return m_frame.sendForRecord<ServiceAssigneeListResponse>(std::move(request));
}

QCoro::Task<ServiceUserNotificationListResponse> CoreApi::listServiceUserNotifications(const QString& tenantUid,
                                                                                       qint64 pageNumber) const
{
    ApiRequest request = ApiRequest::get(tenantLevel(tenantUid, "/usernotifications"));
    // unreadOnly is sent as false, so notifications that were already read stay in the pages. The
    // length of a page is therefore no measure of unread ones;
    // getServiceUserNotificationUnreadCount serves for that.
    request.query.add(QStringLiteral("unreadOnly"), false)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kNotificationPageSize);
    return m_frame.sendForRecord<ServiceUserNotificationListResponse>(std::move(request));
}

QCoro::Task<ServiceUserNotificationUnreadCountResponseSchema>
CoreApi::getServiceUserNotificationUnreadCount(const QString& tenantUid) const
{
    return m_frame.sendForRecord<ServiceUserNotificationUnreadCountResponseSchema>(
        ApiRequest::get(tenantLevel(tenantUid, "/usernotifications/unreadcount")));
}

// An action on an existing notification, posted without a body. The answer is the notification
// itself, so the caller can replace its copy without fetching the list again.
QCoro::Task<ServiceUserNotificationResponseSchema>
CoreApi::markServiceUserNotificationRead(const QString& tenantUid, const QString& serviceUserNotificationUid) const
{
    return m_frame.sendForRecord<ServiceUserNotificationResponseSchema>(
        ApiRequest::post(userNotification(tenantUid, serviceUserNotificationUid) + QStringLiteral("/read")));
}

QCoro::Task<ServiceUserNotificationResponseSchema>
CoreApi::markServiceUserNotificationUnread(const QString& tenantUid, const QString& serviceUserNotificationUid) const
{
    return m_frame.sendForRecord<ServiceUserNotificationResponseSchema>(
        ApiRequest::post(userNotification(tenantUid, serviceUserNotificationUid) + QStringLiteral("/unread")));
}

// Unlike the two single actions, this returns no record, so a caller has to refresh its list and
// its unread count separately.
QCoro::Task<void> CoreApi::markAllServiceUserNotificationsRead(const QString& tenantUid) const
{
    return m_frame.sendForNone(ApiRequest::post(tenantLevel(tenantUid, "/usernotifications/readall")));
}

} // namespace tallyra::api
