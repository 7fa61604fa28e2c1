/*
 * Ties the generic paginated search to messages: the base class is given the row type, the list
 * response and NotificationSearchFilter, and fetchQuery is the hook that supplies one page. The
 * filter dialog calls the change handlers, while the view reads the filter and the total from the
 * state. The request itself comes in as a function, so this class holds no repository.
 */
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/notification/notification.h"
#include "data/models/notification/notification_search_schema.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/notifications/search/notification_search_context.h"
#include "features/notifications/search/notification_search_filter.h"

namespace tallyra {

// Every message list: 30 a page, newest first, through one filter preset. Every request names
// the organisation of the device's store.
class NotificationInfinitePaginationSearchCubit final
    : public InfinitePaginationSearchCubit<Notification, NotificationListResponse, NotificationSearchFilter> {
public:
    // The view and an open filter dialog share the result, which is why it is a shared pointer.
    static std::shared_ptr<NotificationInfinitePaginationSearchCubit>
    create(NotificationSearchFilter filter, const QString& initialSearchText, SearchNotificationsFn search);

    NotificationInfinitePaginationSearchCubit(NotificationSearchFilter filter, const QString& initialSearchText,
                                              SearchNotificationsFn search);

    void onCustomerFilterChanged(const std::optional<Customer>& customer);
    void onStoreFilterChanged(const std::optional<QString>& storeUid);
    // The chosen type again clears it.
    void onMessageTypeFilterChanged(MessageTypeENUM type);
    // Either end of the range may be absent; toSearchSchema sends just the ends that are set.
    void onCreatedAtFilterChanged(const std::optional<DateRange>& range);

protected:
    QCoro::Task<NotificationListResponse> fetchQuery(int page, std::optional<QString> query,
                                                     HttpRequestAbortContext abort) override;

private:
    SearchNotificationsFn m_search;
};

} // namespace tallyra
