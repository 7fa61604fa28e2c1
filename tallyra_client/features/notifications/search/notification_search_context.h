#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

class NotificationRepository;
class StoreRepository;
struct NotificationListResponse;
struct NotificationSearchSchema;

// The message search the lists call; the repository's by default, a fake in tests.
using SearchNotificationsFn = std::function<QCoro::Task<NotificationListResponse>(
    NotificationSearchSchema search, qint64 pageNumber, std::optional<QString> sortBy, QString tenantUid)>;
SearchNotificationsFn searchNotificationsOf(const NotificationRepository& repository);

// What the message lists reach: the search and, for the filter's store choice, the stores.
struct NotificationSearchContext {
    SearchNotificationsFn search;
    const StoreRepository* stores = nullptr;
};

} // namespace tallyra
