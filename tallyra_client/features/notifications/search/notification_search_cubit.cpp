#include "features/notifications/search/notification_search_cubit.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/notification_repository.h"

namespace tallyra {

namespace {

const QString kNotificationSearchSortKey = QStringLiteral("createdAt");

} // namespace

SearchNotificationsFn searchNotificationsOf(const NotificationRepository& repository)
{
    return
        [&repository](NotificationSearchSchema search, qint64 page, std::optional<QString> sortBy, QString tenantUid) {
            return repository.searchNotifications(std::move(search), page, std::move(sortBy), std::move(tenantUid));
        };
}

NotificationInfinitePaginationSearchCubit::NotificationInfinitePaginationSearchCubit(NotificationSearchFilter filter,
                                                                                     const QString& initialSearchText,
                                                                                     SearchNotificationsFn search)
    : InfinitePaginationSearchCubit([](const Notification& n) { return n.notificationUid; }, std::move(filter),
                                    [](const Notification& a, const Notification& b) { return a == b; },
                                    kNotificationSearchSortKey, SortDirectionENUM::desc, initialSearchText),
      m_search(std::move(search))
{}

std::shared_ptr<NotificationInfinitePaginationSearchCubit>
NotificationInfinitePaginationSearchCubit::create(NotificationSearchFilter filter, const QString& initialSearchText,
                                                  SearchNotificationsFn search)
{
    return std::make_shared<NotificationInfinitePaginationSearchCubit>(std::move(filter), initialSearchText,
                                                                       std::move(search));
}

void NotificationInfinitePaginationSearchCubit::onCustomerFilterChanged(const std::optional<Customer>& customer)
{
    onFilterChanged(state().filter.copyWith(std::nullopt, std::nullopt, Wrapped<Customer>{customer}));
}

void NotificationInfinitePaginationSearchCubit::onStoreFilterChanged(const std::optional<QString>& storeUid)
{
    onFilterChanged(state().filter.copyWith(std::nullopt, std::nullopt, std::nullopt, Wrapped<QString>{storeUid}));
}

void NotificationInfinitePaginationSearchCubit::onMessageTypeFilterChanged(MessageTypeENUM type)
{
    const auto& current = state().filter.messageType.value.value;
    const std::optional<MessageTypeENUM> next = current == type ? std::nullopt : std::optional<MessageTypeENUM>(type);
    onFilterChanged(state().filter.copyWith(Wrapped<MessageTypeENUM>{next}));
}

void NotificationInfinitePaginationSearchCubit::onCreatedAtFilterChanged(const std::optional<DateRange>& range)
{
    onFilterChanged(state().filter.copyWith(std::nullopt, Wrapped<DateRange>{range}));
}

QCoro::Task<NotificationListResponse>
NotificationInfinitePaginationSearchCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    const QString text = query.value_or(state().searchText);
    NotificationSearchSchema search = state().filter.toSearchSchema(
        device.organizationUid(), text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    auto task = m_search(std::move(search), page, state().sortBy, device.deviceInfo().tenantInfo.tenantUid);
    co_return co_await std::move(task);
}

} // namespace tallyra
