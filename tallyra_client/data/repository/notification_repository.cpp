#include "data/repository/notification_repository.h"

#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/notification/notification_search_schema.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"

namespace tallyra {

QCoro::Task<Notification> NotificationRepository::sendNotification(NotificationCreateRequest request, QString storeUid,
                                                                   QString tenantUid) const
{
    return sendWrite<Notification>("sendNotification", &api::CoreApi::sendNotification, request, tenantUid, storeUid);
}

QCoro::Task<NotificationListResponse> NotificationRepository::searchNotifications(NotificationSearchSchema search,
                                                                                  qint64 pageNumber,
                                                                                  std::optional<QString> sortBy,
                                                                                  QString tenantUid) const
{
    return guardedConvertedBody<NotificationListResponse>(
        search, [coreApi = m_api, pageNumber, sortBy, tenantUid](const auto& body) {
            return coreApi->searchNotifications(tenantUid, body, pageNumber, sortBy);
        });
}

} // namespace tallyra
