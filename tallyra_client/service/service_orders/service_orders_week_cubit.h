#pragma once

// The week view of the workspace: one week, Monday to Sunday in the tenant's zone, and the cases
// whose ready estimate falls in it, under the list's filter and search text.

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/service/service_order.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_orders/service_orders_filter.h"

namespace tallyra {

struct ServiceOrdersWeekState {
    // The Monday of the shown week.
    QDate weekStart;
    AsyncData<QList<ServiceOrder>, QString> serviceOrders;
    // What the backend counts for the week's search; may exceed what was read.
    qint64 totalCount = 0;

    QList<QDate> days() const;
    QDate weekEnd() const { return weekStart.addDays(6); }
    int shownCount() const { return serviceOrders.data ? int(serviceOrders.data->size()) : 0; }
    bool isTruncated() const { return serviceOrders.isComplete() && shownCount() < totalCount; }

    bool operator==(const ServiceOrdersWeekState&) const = default;
};

class ServiceOrdersWeekCubit final : public Cubit<ServiceOrdersWeekState> {
public:
    using SearchForbidden = std::function<void(const QString& message)>;
    static constexpr int kPageSize = 50;
    static constexpr int kMaxPages = 20;

    // Reads nothing until the page hands over a filter.
    static std::shared_ptr<ServiceOrdersWeekCubit>
    create(SearchForbidden onSearchForbidden, ServiceRepository repository, QTimeZone zone, TallyraUser user);
    ServiceOrdersWeekCubit(SearchForbidden onSearchForbidden, ServiceRepository repository, QTimeZone zone,
                           TallyraUser user);

    // Today's date on the tenant's wall clock.
    QDate today() const;
    static QDate weekStartOf(const QDate& date) { return date.addDays(1 - date.dayOfWeek()); }
    const QTimeZone& zone() const { return m_zone; }
    // The week's first and last instant in the tenant's zone.
    ServiceTimeWindow weekWindow(const QDate& weekStart) const;

    // The week of today, read with the filter and text.
    QCoro::Task<void> onThisWeekOpened(ServiceOrdersFilter filter, QString query);
    // The shown week read again with the filter and text.
    QCoro::Task<void> onSearchChanged(ServiceOrdersFilter filter, QString query);
    // Back to the week of today, without a read.
    void onWeekReset();
    QCoro::Task<void> onPreviousWeekPressed();
    QCoro::Task<void> onNextWeekPressed();
    QCoro::Task<void> onTodayPressed();
    QCoro::Task<void> onRetried();
    // The shown week read again (after a case changed).
    QCoro::Task<void> onRefreshed();

    void close() override;

private:
    struct WeekRead {
        QList<ServiceOrder> serviceOrders;
        qint64 totalCount = 0;
    };
    QCoro::Task<void> changeWeek(QDate weekStart);
    QCoro::Task<void> fetch();
    QCoro::Task<WeekRead> fetchWeek(ServiceOrdersFilter filter, QString query, ServiceTimeWindow window);

    SearchForbidden m_onSearchForbidden;
    ServiceRepository m_repository;
    QTimeZone m_zone;
    TallyraUser m_user;
    std::optional<ServiceOrdersFilter> m_filter;
    QString m_query;
    quint64 m_generation = 0;
};

} // namespace tallyra
