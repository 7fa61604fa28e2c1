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

NotificationRepository::NotificationRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<Notification> NotificationRepository::sendNotification(NotificationCreateRequest request, QString storeUid,
                                                                   QString tenantUid) const
{
    return guarded<Notification>([coreApi = m_api, request, storeUid, tenantUid]() -> QCoro::Task<Notification> {
        const auto body = request.toTallyraCore();
        auto call = coreApi->sendNotification(tenantUid, storeUid, body);
        const auto wire = co_await std::move(call);
        co_return Notification::fromTallyraCore(wire);
    });
}

QCoro::Task<NotificationListResponse> NotificationRepository::searchNotifications(NotificationSearchSchema search,
                                                                                  qint64 pageNumber,
                                                                                  std::optional<QString> sortBy,
                                                                                  QString tenantUid) const
{
    return guarded<NotificationListResponse>(
        [coreApi = m_api, search, pageNumber, sortBy, tenantUid]() -> QCoro::Task<NotificationListResponse> {
            const auto body = search.toTallyraCore();
            auto call = coreApi->searchNotifications(tenantUid, body, pageNumber, sortBy);
            const auto wire = co_await std::move(call);
            co_return NotificationListResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
