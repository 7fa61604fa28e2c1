/*
 * Sends messages for a store and searches the message log through the core API. A send goes
 * through `createUnderKeptUid`, which gets one closure that sends under a given uid and one that
 * looks the message up by that uid. The lookup uses this class's own search, so the two methods
 * must agree on which organisation and store a message is logged under.
 */
#include "data/repository/notification_repository.h"

#include <nlohmann/json.hpp>

#include "data/device/device_manager.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/notification/notification_search_schema.h"
#include "data/repository/repository_frame.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"

namespace tallyra {

QCoro::Task<Notification> NotificationRepository::sendNotification(NotificationCreateRequest request, QString storeUid,
                                                                   QString tenantUid) const
{
    // The store is joined to the request text, so `s1` and text `r` give `s1|r`; the same message
    // from another store is thereby a different input.
    const QString input = storeUid + u'|' + inputOf(request);
    return createUnderKeptUid<Notification>(
        "sendNotification", input,
        [self = *this, request, storeUid, tenantUid](QString uid) {
            // Captures are const inside the closure, so the uid is set on a copy, replacing one
            // the caller may have set.
            NotificationCreateRequest sent = request;
            sent.notificationUid = std::move(uid);
            return self.sendWrite<Notification>("sendNotification", &api::CoreApi::sendNotification, sent, tenantUid,
                                                storeUid);
        },
        [self = *this, request, storeUid, tenantUid](QString uid) {
            // The store's messages about what the message is tied to, newest first.
            NotificationSearchSchema search;
            // The organisation is not a parameter and comes from the device context at the time of
            // the lookup.
            search.organizationUid = DeviceManager::instance().organizationUid();
            search.storeUid = storeUid;
            search.customerUid = request.customerUid;
            search.orderUid = request.orderUid;
            // Reads page 1 alone: a message just sent is expected among the newest, and one
            // further back counts as not found.
            return pickFromRead<Notification>(
                self.searchNotifications(search, 1, std::nullopt, tenantUid), [uid](const NotificationListResponse& l) {
                    return elementOfUid(l.items, uid, [](const Notification& n) { return n.notificationUid; });
                });
        });
}

QCoro::Task<NotificationListResponse> NotificationRepository::searchNotifications(NotificationSearchSchema search,
                                                                                  qint64 pageNumber,
                                                                                  std::optional<QString> sortBy,
                                                                                  QString tenantUid) const
{
    // The closure is generic because `guardedConvertedBody` hands it the search already converted
    // to the wire type.
    return guardedConvertedBody<NotificationListResponse>(
        search, [coreApi = m_api, pageNumber, sortBy, tenantUid](const auto& body) {
            return coreApi->searchNotifications(tenantUid, body, pageNumber, sortBy);
        });
}

} // namespace tallyra
