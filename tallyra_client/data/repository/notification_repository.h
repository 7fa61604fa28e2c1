#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct Notification;
struct NotificationCreateRequest;
struct NotificationListResponse;
struct NotificationSearchSchema;

// Messages to customers and the message log.
class NotificationRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // Sent on behalf of the store; the logged message comes back.
    QCoro::Task<Notification> sendNotification(NotificationCreateRequest request, QString storeUid,
                                               QString tenantUid) const;
    // 30 a page, newest first by the sort key, whatever the caller wants.
    QCoro::Task<NotificationListResponse> searchNotifications(NotificationSearchSchema search, qint64 pageNumber,
                                                              std::optional<QString> sortBy, QString tenantUid) const;
};

} // namespace tallyra
