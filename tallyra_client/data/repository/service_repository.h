/*
 * Gives client code one class through which it reaches the backend's workshop operations. Each
 * operation is a const method that returns a QCoro task, so its result or its exception arrives
 * when the caller awaits that task. Tenant, store and record uids are passed on each call instead
 * of being remembered, so calls share only the API object. Arguments are taken by value because a
 * coroutine needs its own copies once it suspends; the repository itself is not copied, so keep it
 * alive until its tasks finish. Many lists come in pairs: one method fetches a numbered page, its
 * "listAll" partner delivers a plain list.
 */
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/lists/sort_direction.h"
#include "data/repository/core_api_repository.h"

namespace tallyra::api {
// The forward declaration is enough because this header names CoreApi only inside a shared_ptr,
// which may point to an incomplete type. Code that calls through the pointer needs the full
// definition.
class CoreApi;
// Named here only as the result of the Excel export. A caller that awaits that export must include
// the definition.
struct FileAnswer;
} // namespace tallyra::api

namespace tallyra {

// An enum class declared without a type has int as its underlying type and is complete from here
// on, so std::optional and QList can hold it by value below. The definitions must keep int: giving
// one another underlying type, such as quint8, would conflict with its declaration here and fail
// to compile.
enum class MessageTypeENUM;
enum class ServiceOrderDocumentTypeENUM;
enum class ServiceOrderPrintTypeENUM;
enum class ServiceShipmentDirectionENUM;
enum class ServiceShipmentReceiverKindENUM;
enum class ServiceShipmentStatusENUM;
// These structs stay incomplete in this header, which C++ allows for parameters and results of
// functions that are only declared. A file that calls a method must include the definitions of the
// structs it passes or awaits. An inline body added here that builds or reads one would need its
// include here too.
struct Base64EncodedFile;
struct InsuranceCompany;
struct InsuranceCompanyListResponse;
struct Notification;
struct NotificationListResponse;
struct Order;
struct OrderListResponse;
struct SerialTimelineListResponse;
struct ServiceAssigneeListResponse;
struct ServiceEvent;
struct ServiceEventCreate;
struct ServiceEventCreateResponse;
struct ServiceEventListResponse;
struct ServiceEventUpdate;
struct ServiceExternalWorkshop;
struct ServiceForm;
struct ServiceFormField;
struct ServiceFormFieldListResponse;
struct ServiceFormListResponse;
struct ServiceFormResolved;
struct ServiceHoliday;
struct ServiceJobType;
struct ServiceJobTypeListResponse;
struct ServiceOrder;
struct ServiceOrderChecklistAnswerRequest;
struct ServiceOrderChecklistSubmitRequest;
struct ServiceOrderCounts;
struct ServiceOrderCountsRequest;
struct ServiceOrderCreate;
struct ServiceOrderItemCreate;
struct ServiceOrderItemUpdate;
struct ServiceOrderLink;
struct ServiceOrderLinkListResponse;
struct ServiceOrderListResponse;
struct ServiceOrderQuoteDecisionRequest;
struct ServiceOrderQuoteRequest;
struct ServiceOrderSearch;
struct ServiceOrderSecret;
struct ServiceOrderSecretCreate;
struct ServiceOrderSecretListResponse;
struct ServiceOrderSecretReveal;
struct ServiceOrderShipment;
struct ServiceOrderShipmentListResponse;
struct ServiceOrderSigningSession;
struct ServiceOrderUpdate;
struct ServiceSavedList;
struct ServiceSavedListCreate;
struct ServiceSavedListListResponse;
struct ServiceSavedListUpdate;
struct ServiceSettings;
struct ServiceShipment;
struct ServiceShipmentCustomerMessage;
struct ServiceShipmentListResponse;
struct ServiceShipmentReceiveResult;
struct ServiceStatus;
struct ServiceStatusListResponse;
struct ServiceStatusRule;
struct ServiceStatusRuleListResponse;
struct ServiceStoreListResponse;
struct ServiceStoreSettings;
struct ServiceTemplateVariable;
struct ServiceTemplateVariableListResponse;
struct ServiceTermsAcceptance;
struct ServiceTermsAcceptanceCreate;
struct ServiceTermsAcceptanceListResponse;
struct ServiceType;
struct ServiceTypeListResponse;
struct ServiceTypeTurnaround;
struct ServiceUserNotification;
struct ServiceUserNotificationListResponse;

// The repair workshop on the backend: cases and their lines, the records on a case, the
// workshop's configuration and saved lists, boxes between stores and workshops, and the user's
// inbox. Holds nothing but its API object. Creates that carry a uid the caller made send it
// unchanged; a refusal because the uid exists reaches the caller as TallyraCoreApiException,
// which isDuplicateUidError recognises. Nothing here writes a PIN, a stored credential or a
// revealed value anywhere.
class ServiceRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;
    // The user client the calls go through.
    const std::shared_ptr<const api::CoreApi>& api() const { return m_api; }

    // Cases, their lines, the search and the case's documents.
    QCoro::Task<ServiceOrder> getServiceOrder(QString serviceOrderUid, QString storeUid, QString tenantUid) const;
    // Goes from a service number to a case. The other calls on a single case take its uid, so use
    // the uid of the case returned here for them. Number and uid are both QString, so passing one
    // for the other compiles.
    QCoro::Task<ServiceOrder> getServiceOrderByNumber(QString serviceNumber, QString storeUid, QString tenantUid) const;
    // The sort key is the caller's text (a saved list's own, too) and goes out unchanged, as one
    // encoded query value; the backend accepts only the keys it knows.
    QCoro::Task<ServiceOrderListResponse>
    searchForServiceOrdersInAllStores(ServiceOrderSearch search, qint64 pageNumber, qint64 pageSize,
                                      std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection,
                                      QString tenantUid) const;
    // Pages of 50, unsorted, at most 20 of them: never more than 1,000 cases.
    QCoro::Task<QList<ServiceOrder>> searchAllForServiceOrdersInAllStores(ServiceOrderSearch search,
                                                                          QString tenantUid) const;
    // Sort key and direction are both required here, while the paged search lets either be absent,
    // so a caller with no sort chosen must pick one before exporting. There is no page argument.
    // The file arrives as an api::FileAnswer and not as the Base64EncodedFile of the PDF calls, so
    // the two need separate handling when saved.
    QCoro::Task<api::FileAnswer> searchForServiceOrdersInAllStoresAsExcel(ServiceOrderSearch search, QString sortBy,
                                                                          SortDirectionENUM sortDirection,
                                                                          QString tenantUid) const;
    // Takes its own request type, not ServiceOrderSearch. A filter added to the search does not
    // reach the counts by itself; the caller must set it in both for the numbers to agree with the
    // list.
    QCoro::Task<ServiceOrderCounts> getCountOfServiceOrders(ServiceOrderCountsRequest request, QString tenantUid) const;
    // When the create carries a uid of the caller's, sending the same one again after a lost
    // answer cannot make a second case: the backend refuses it, isDuplicateUidError recognises the
    // refusal, and getServiceOrder can then fetch the case that exists. A new uid for the second
    // try would lose this protection.
    QCoro::Task<ServiceOrder> createServiceOrder(ServiceOrderCreate create, QString storeUid, QString tenantUid) const;
    // An update that clears the ready-at estimate sends it as an explicit null.
    QCoro::Task<ServiceOrder> updateServiceOrder(ServiceOrderUpdate update, QString serviceOrderUid, QString storeUid,
                                                 QString tenantUid) const;
    // An absent store goes as the empty uid.
    QCoro::Task<ServiceOrder> moveServiceOrder(QString serviceOrderUid, QString storeUid, QString tenantUid,
                                               std::optional<QString> newStoreUid,
                                               std::optional<QString> newWorkshopStoreUid,
                                               std::optional<QString> newLocationStoreUid) const;
    // The user's uid comes first, ahead of the case, in a row of four strings that the compiler
    // cannot tell apart. It is a plain string, so unlike the targets of moveServiceOrder it has no
    // absent state.
    QCoro::Task<ServiceOrder> assignServiceOrder(QString assignedUserUid, QString serviceOrderUid, QString storeUid,
                                                 QString tenantUid) const;
    // The line answers carry the whole case.
    QCoro::Task<ServiceOrder> addServiceOrderItem(ServiceOrderItemCreate item, QString serviceOrderUid,
                                                  QString storeUid, QString tenantUid) const;
    // The uid of the line comes before the uid of its case. Replace the caller's whole copy of the
    // case with the answer, not just the one line.
    QCoro::Task<ServiceOrder> updateServiceOrderItem(ServiceOrderItemUpdate update, QString serviceOrderItemUid,
                                                     QString serviceOrderUid, QString storeUid,
                                                     QString tenantUid) const;
    // Delivers no case, unlike adding or updating a line. A caller that shows the case has to load
    // it again once this has finished.
    QCoro::Task<void> deleteServiceOrderItem(QString serviceOrderItemUid, QString serviceOrderUid, QString storeUid,
                                             QString tenantUid) const;
    // The answer is the sales order, not the case, so the caller's copy of the case is not
    // refreshed by it. No uid of the caller's goes in; the order's uid is known only from the
    // answer.
    QCoro::Task<Order> createSalesOrderForServiceOrder(QString serviceOrderUid, QString storeUid,
                                                       QString tenantUid) const;
    // The page size is not the caller's to choose here, so do not work out offsets from an assumed
    // one.
    QCoro::Task<OrderListResponse> listSalesOrdersForServiceOrder(qint64 pageNumber, QString serviceOrderUid,
                                                                  QString storeUid, QString tenantUid) const;
    // The plain list carries no paging data. A task delivers either its value or its exception, so
    // a failure on a later page never comes with a partial list.
    QCoro::Task<QList<Order>> listAllSalesOrdersForServiceOrder(QString serviceOrderUid, QString storeUid,
                                                                QString tenantUid) const;
    // The reverse of the two calls above: from a sales order to the cases tied to it. It takes no
    // store, only the tenant, and yields ServiceOrderLink entries instead of full cases.
    QCoro::Task<ServiceOrderLinkListResponse> listServiceOrdersForOrder(QString orderUid, qint64 pageNumber,
                                                                        QString tenantUid) const;
    QCoro::Task<QList<ServiceOrderLink>> listAllServiceOrdersForOrder(QString orderUid, QString tenantUid) const;
    // Finishing without an exception says that the call succeeded, not that paper has come out.
    // The print type is a separate enum from the document type used for PDF and mail, and scoped
    // enums do not convert into each other.
    QCoro::Task<void> printServiceOrder(QString printerUid, QString serviceOrderUid, QString storeUid,
                                        QString tenantUid, ServiceOrderPrintTypeENUM type) const;
    // The asset uids go in the address, comma-joined, when there are any.
    QCoro::Task<Base64EncodedFile> getServiceOrderReportAsPdf(std::optional<QList<QString>> assetUids,
                                                              QString serviceOrderUid, QString storeUid,
                                                              QString tenantUid,
                                                              ServiceOrderDocumentTypeENUM type) const;
    // An absent or empty asset list sends none.
    QCoro::Task<Notification> emailServiceOrderReport(std::optional<QList<QString>> assetUids, QString email,
                                                      QString serviceOrderUid, QString storeUid, QString tenantUid,
                                                      ServiceOrderDocumentTypeENUM type) const;
    // An empty product uid sends no product filter.
    QCoro::Task<SerialTimelineListResponse> getSerialNumberTimeline(QString productUid, QString serialNumber,
                                                                    QString tenantUid,
                                                                    std::optional<qint64> pageNumber = {},
                                                                    std::optional<qint64> pageSize = {}) const;

    // The records on one case.
    QCoro::Task<ServiceEventListResponse> listServiceOrderEvents(qint64 pageNumber, QString serviceOrderUid,
                                                                 QString storeUid, QString tenantUid) const;
    QCoro::Task<QList<ServiceEvent>> listAllServiceOrderEvents(QString serviceOrderUid, QString storeUid,
                                                               QString tenantUid) const;
    // The new event when the backend answers 201, else the whole case.
    QCoro::Task<ServiceEventCreateResponse> createServiceOrderEvent(ServiceEventCreate create, QString serviceOrderUid,
                                                                    QString storeUid, QString tenantUid) const;
    // Answers with the one event, which can replace its entry in a list from
    // listAllServiceOrderEvents. The case is not part of the answer.
    QCoro::Task<ServiceEvent> updateServiceOrderEvent(ServiceEventUpdate update, QString serviceEventUid,
                                                      QString serviceOrderUid, QString storeUid,
                                                      QString tenantUid) const;
    // These are Notification records, the type that emailServiceOrderReport and
    // sendServiceOrderMessage also return. The user's inbox further down uses
    // ServiceUserNotification, an unrelated type.
    QCoro::Task<NotificationListResponse> listServiceOrderNotifications(qint64 pageNumber, QString serviceOrderUid,
                                                                        QString storeUid, QString tenantUid) const;
    QCoro::Task<QList<Notification>> listAllServiceOrderNotifications(QString serviceOrderUid, QString storeUid,
                                                                      QString tenantUid) const;
    // Answers with an event, while changing a single checklist answer returns the case. After a
    // submit, a caller that holds the case must load it again to see its current state.
    QCoro::Task<ServiceEvent> submitServiceOrderChecklist(ServiceOrderChecklistSubmitRequest request,
                                                          QString serviceOrderUid, QString storeUid,
                                                          QString tenantUid) const;
    // A cleared answer sends "checked" as null.
    QCoro::Task<ServiceOrder> updateServiceOrderChecklistAnswer(ServiceOrderChecklistAnswerRequest request,
                                                                QString serviceOrderUid, QString storeUid,
                                                                QString tenantUid) const;
    // Sending, deciding and withdrawing a quote each return the case, so carry on with the
    // returned copy and drop the one held before.
    QCoro::Task<ServiceOrder> sendServiceOrderQuote(ServiceOrderQuoteRequest request, QString serviceOrderUid,
                                                    QString storeUid, QString tenantUid) const;
    QCoro::Task<ServiceOrder> recordServiceOrderQuoteDecision(ServiceOrderQuoteDecisionRequest request,
                                                              QString serviceOrderUid, QString storeUid,
                                                              QString tenantUid) const;
    // Takes no quote uid and no body: the case alone identifies what is withdrawn.
    QCoro::Task<ServiceOrder> withdrawServiceOrderQuote(QString serviceOrderUid, QString storeUid,
                                                        QString tenantUid) const;
    QCoro::Task<ServiceTermsAcceptanceListResponse> listServiceOrderTermsAcceptances(qint64 pageNumber,
                                                                                     QString serviceOrderUid,
                                                                                     QString storeUid,
                                                                                     QString tenantUid) const;
    QCoro::Task<QList<ServiceTermsAcceptance>>
    listAllServiceOrderTermsAcceptances(QString serviceOrderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<ServiceTermsAcceptance> createServiceOrderTermsAcceptance(ServiceTermsAcceptanceCreate create,
                                                                          QString serviceOrderUid, QString storeUid,
                                                                          QString tenantUid) const;
    // Returns the case, while creating an acceptance returns the acceptance, so a list of
    // acceptances held by the caller must be loaded again. This class has no delete for an
    // acceptance. The uid and the free-text reason are adjacent strings and are easily swapped.
    QCoro::Task<ServiceOrder> voidServiceOrderTermsAcceptance(QString acceptanceUid, QString reason,
                                                              QString serviceOrderUid, QString storeUid,
                                                              QString tenantUid) const;
    // No other method in this class reads or ends a session, so keep the returned object for as
    // long as the session's details are needed.
    QCoro::Task<ServiceOrderSigningSession> createServiceOrderSigningSession(QString serviceOrderUid, QString storeUid,
                                                                             QString tenantUid) const;
    // Stored credentials: listing and creating never return the credential; the reveal is the only
    // read of one, with the PIN the user typed (none sends no "pin").
    QCoro::Task<ServiceOrderSecretListResponse> listServiceOrderSecrets(qint64 pageNumber, QString serviceOrderUid,
                                                                        QString storeUid, QString tenantUid) const;
    QCoro::Task<QList<ServiceOrderSecret>> listAllServiceOrderSecrets(QString serviceOrderUid, QString storeUid,
                                                                      QString tenantUid) const;
    // The answer does not contain the credential, so a caller that still needs it must use its own
    // input or the reveal. The create is taken by value; move it in when it is not needed
    // afterwards, so that no extra copy stays with the caller.
    QCoro::Task<ServiceOrderSecret> createServiceOrderSecret(ServiceOrderSecretCreate create, QString serviceOrderUid,
                                                             QString storeUid, QString tenantUid) const;
    // An empty QString converts to an optional that holds a value. A caller without a PIN must
    // therefore pass std::nullopt, not the text of an empty input field.
    QCoro::Task<ServiceOrderSecretReveal> revealServiceOrderSecret(std::optional<QString> pin, QString secretUid,
                                                                   QString serviceOrderUid, QString storeUid,
                                                                   QString tenantUid) const;
    // Delivers nothing, so the caller removes the entry from its own list or loads the list again.
    QCoro::Task<void> deleteServiceOrderSecret(QString secretUid, QString serviceOrderUid, QString storeUid,
                                               QString tenantUid) const;
    // Unknown channels are dropped; the rest, possibly none, are sent.
    QCoro::Task<ServiceOrder> regenerateServiceOrderPortalToken(QList<MessageTypeENUM> channels,
                                                                QString serviceOrderUid, QString storeUid,
                                                                QString tenantUid) const;
    // templateType names the tenant's message template, e.g. "SMS_SERVICE_ORDER_CREATED".
    QCoro::Task<Notification> sendServiceOrderMessage(MessageTypeENUM channel, QString templateType,
                                                      QString serviceOrderUid, QString storeUid,
                                                      QString tenantUid) const;

    // The workshop's configuration and the saved lists of cases.
    QCoro::Task<ServiceTypeListResponse> listServiceTypes(qint64 pageNumber, QString tenantUid) const;
    QCoro::Task<QList<ServiceType>> listAllServiceTypes(QString tenantUid) const;
    QCoro::Task<ServiceJobTypeListResponse>
    listServiceJobTypes(qint64 pageNumber, std::optional<QString> serviceTypeUid, QString tenantUid) const;
    // The tenant comes first here, but last in the paged method. Calling the paged one as (page,
    // tenant, type) still compiles, because a QString converts to an optional one, and would send
    // the tenant's uid as the type filter.
    QCoro::Task<QList<ServiceJobType>> listAllServiceJobTypes(QString tenantUid,
                                                              std::optional<QString> serviceTypeUid = {}) const;
    // Flag and page number convert into each other silently. Swapped as (2, true, ...), the call
    // means archived forms included and page 1, with no compiler error.
    QCoro::Task<ServiceFormListResponse> listServiceForms(bool includeArchived, qint64 pageNumber, QString storeUid,
                                                          QString tenantUid) const;
    // Leaves archived forms out unless asked. Pass true when looking up the form of an older case,
    // since that form may have been archived since. Unlike the other configuration lists around
    // it, this one needs a store.
    QCoro::Task<QList<ServiceForm>> listAllServiceForms(QString storeUid, QString tenantUid,
                                                        bool includeArchived = false) const;
    // Archived fields included.
    QCoro::Task<ServiceFormFieldListResponse> listServiceFormFields(qint64 pageNumber, QString tenantUid) const;
    QCoro::Task<QList<ServiceFormField>> listAllServiceFormFields(QString tenantUid) const;
    QCoro::Task<ServiceStatusListResponse> listServiceStatuses(qint64 pageNumber, QString tenantUid) const;
    QCoro::Task<QList<ServiceStatus>> listAllServiceStatuses(QString tenantUid) const;
    QCoro::Task<ServiceStatusRuleListResponse> listServiceStatusRules(qint64 pageNumber, QString tenantUid) const;
    QCoro::Task<QList<ServiceStatusRule>> listAllServiceStatusRules(QString tenantUid) const;
    QCoro::Task<ServiceTemplateVariableListResponse> listServiceTemplateVariables(qint64 pageNumber,
                                                                                  QString tenantUid) const;
    QCoro::Task<QList<ServiceTemplateVariable>> listAllServiceTemplateVariables(QString tenantUid) const;
    QCoro::Task<ServiceSavedListListResponse> listServiceSavedLists(qint64 pageNumber, QString tenantUid) const;
    QCoro::Task<QList<ServiceSavedList>> listAllServiceSavedLists(QString tenantUid) const;
    QCoro::Task<ServiceSavedList> createServiceSavedList(ServiceSavedListCreate create, QString tenantUid) const;
    // The uid travels beside the update, not as part of the argument list of the create. The
    // returned list is the one to keep.
    QCoro::Task<ServiceSavedList> updateServiceSavedList(ServiceSavedListUpdate update, QString savedListUid,
                                                         QString tenantUid) const;
    QCoro::Task<void> deleteServiceSavedList(QString savedListUid, QString tenantUid) const;
    // Covers one year per call and has no pages. A period that runs from December into January
    // needs two calls, one for each year.
    QCoro::Task<QList<ServiceHoliday>> listServiceHolidays(QString tenantUid, int year) const;
    // The filter has three states: absent for no filter, true, and false. Testing the optional
    // itself only asks whether it holds a value, so one that holds false still counts as true in a
    // condition.
    QCoro::Task<InsuranceCompanyListResponse> listInsuranceCompanies(std::optional<bool> deprecated, qint64 pageNumber,
                                                                     QString tenantUid) const;
    // Here the filter comes last and defaults to absent, so a call with the tenant alone gets
    // deprecated companies as well as current ones.
    QCoro::Task<QList<InsuranceCompany>> listAllInsuranceCompanies(QString tenantUid,
                                                                   std::optional<bool> deprecated = {}) const;
    // One page of one workshop, active or not.
    QCoro::Task<bool> hasExternalWorkshops(QString tenantUid) const;
    // Pages of 100 of the active ones.
    QCoro::Task<QList<ServiceExternalWorkshop>> listAllActiveExternalWorkshops(QString tenantUid) const;
    // This class only reads the settings, both these and the store's below. The two are different
    // types fetched by separate calls, so a caller that needs both awaits both and combines them
    // itself.
    QCoro::Task<ServiceSettings> getServiceSettings(QString tenantUid) const;
    QCoro::Task<ServiceStoreSettings> getStoreServiceSettings(QString storeUid, QString tenantUid) const;
    // Returns a list response but takes no page number, so a caller cannot ask for a further page.
    QCoro::Task<ServiceStoreListResponse> listServiceOrderStores(QString tenantUid) const;
    // The first page of 100 only, however many match.
    QCoro::Task<ServiceAssigneeListResponse>
    listServiceOrderAssignees(std::optional<QString> query, QString storeUid, QString tenantUid,
                              std::optional<QString> serviceOrderUid = {}) const;
    QCoro::Task<ServiceTypeTurnaround> getServiceTypeTurnaround(QString serviceTypeUid, QString storeUid,
                                                                QString tenantUid) const;
    // Takes a service type and a store, not the uid of a case, so it can be called before a case
    // exists. The result is a ServiceFormResolved, which is not interchangeable with the
    // ServiceForm entries of the form lists.
    QCoro::Task<ServiceFormResolved> getServiceOrderIntakeForm(QString serviceTypeUid, QString storeUid,
                                                               QString tenantUid) const;

    // Boxes of cases between stores and workshops.
    // Unknown statuses are dropped; the rest, possibly none, are sent.
    QCoro::Task<ServiceShipmentListResponse>
    listServiceShipments(ServiceShipmentDirectionENUM direction, qint64 pageNumber, qint64 pageSize,
                         std::optional<ServiceShipmentReceiverKindENUM> receiverKind,
                         QList<ServiceShipmentStatusENUM> statuses, QString storeUid, QString tenantUid) const;
    // Pages of 100.
    QCoro::Task<QList<ServiceShipment>>
    listAllServiceShipments(ServiceShipmentDirectionENUM direction,
                            std::optional<ServiceShipmentReceiverKindENUM> receiverKind,
                            QList<ServiceShipmentStatusENUM> statuses, QString storeUid, QString tenantUid) const;
    QCoro::Task<ServiceShipment> getServiceShipment(QString serviceShipmentUid, QString storeUid,
                                                    QString tenantUid) const;
    // A new, empty box under the uid the caller made.
    QCoro::Task<ServiceShipment>
    createServiceShipment(QString serviceShipmentUid, std::optional<QString> receiverStoreUid,
                          std::optional<QString> receiverExternalWorkshopUid, std::optional<QString> trackingNumber,
                          std::optional<QString> note, QString storeUid, QString tenantUid) const;
    // Absent fields are not changed.
    QCoro::Task<ServiceShipment> updateServiceShipment(QString serviceShipmentUid, QString storeUid, QString tenantUid,
                                                       std::optional<QString> receiverStoreUid = {},
                                                       std::optional<QString> receiverExternalWorkshopUid = {},
                                                       std::optional<QString> trackingNumber = {},
                                                       std::optional<QString> note = {}) const;
    QCoro::Task<void> deleteServiceShipment(QString serviceShipmentUid, QString storeUid, QString tenantUid) const;
    // Takes several cases in one call and returns the box, so filling a box needs no call per
    // case.
    QCoro::Task<ServiceShipment> addServiceShipmentItems(QList<QString> serviceOrderUids, QString serviceShipmentUid,
                                                         QString storeUid, QString tenantUid) const;
    // The case's uid comes before the box's. This method and takeBackServiceShipmentItem have the
    // same parameters and result, so the compiler will not notice if one is called in place of the
    // other.
    QCoro::Task<ServiceShipment> removeServiceShipmentItem(QString serviceOrderUid, QString serviceShipmentUid,
                                                           QString storeUid, QString tenantUid) const;
    QCoro::Task<ServiceShipment> takeBackServiceShipmentItem(QString serviceOrderUid, QString serviceShipmentUid,
                                                             QString storeUid, QString tenantUid) const;
    QCoro::Task<ServiceShipment> sendServiceShipment(ServiceShipmentCustomerMessage message, QString serviceShipmentUid,
                                                     QString storeUid, QString tenantUid) const;
    // The caller lists the cases received: with five in the box and three uids passed, the call
    // names only those three. createSales has no default, so each caller has to decide. The answer
    // is a result of its own type, not the ServiceShipment that sending returns.
    QCoro::Task<ServiceShipmentReceiveResult>
    receiveServiceShipment(bool createSales, ServiceShipmentCustomerMessage message, QList<QString> serviceOrderUids,
                           QString serviceShipmentUid, QString storeUid, QString tenantUid) const;
    // Base64 turns every 3 bytes into 4 characters, so a PDF of 300,000 bytes arrives as 400,000
    // characters. Decode it before writing it to disk or opening it.
    QCoro::Task<Base64EncodedFile> getServiceShipmentPackingListAsPdf(QString serviceShipmentUid, QString storeUid,
                                                                      QString tenantUid) const;
    // Looks from the case to its boxes. The entries are ServiceOrderShipment, not ServiceShipment;
    // getServiceShipment fetches a box itself.
    QCoro::Task<ServiceOrderShipmentListResponse> listServiceOrderShipments(qint64 pageNumber, QString serviceOrderUid,
                                                                            QString storeUid, QString tenantUid) const;
    QCoro::Task<QList<ServiceOrderShipment>> listAllServiceOrderShipments(QString serviceOrderUid, QString storeUid,
                                                                          QString tenantUid) const;

    // The signed-in user's inbox.
    QCoro::Task<ServiceUserNotificationListResponse> listServiceUserNotifications(qint64 pageNumber,
                                                                                  QString tenantUid) const;
    // The count is a read of its own, separate from the listed pages, so the two can differ if
    // something arrives in between.
    QCoro::Task<qint64> getServiceUserNotificationUnreadCount(QString tenantUid) const;
    // No user is passed: the inbox belongs to whoever the API object is signed in as. The answer
    // is the changed entry without a new count, so a shown count must be adjusted or read again.
    // The same holds for marking an entry unread.
    QCoro::Task<ServiceUserNotification> markServiceUserNotificationRead(QString serviceUserNotificationUid,
                                                                         QString tenantUid) const;
    QCoro::Task<ServiceUserNotification> markServiceUserNotificationUnread(QString serviceUserNotificationUid,
                                                                           QString tenantUid) const;
    // Delivers neither entries nor a count, so entries the caller already holds keep their old
    // state until they are loaded again.
    QCoro::Task<void> markAllServiceUserNotificationsRead(QString tenantUid) const;
};

} // namespace tallyra
