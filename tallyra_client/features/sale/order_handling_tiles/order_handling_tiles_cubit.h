#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/tallyra_user.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_widget.h"

namespace tallyra {

class HandlingRepository;
class OrderRepository;
class SaleCubit;

// One count query per handling (orders not started in it, to be delivered from the store), then
// the deviation list's query when asked for.
OrderCountsRequest orderHandlingCountsRequest(const QList<QString>& handlingUids, bool includeDeviations,
                                              const QString& storeUid);

// The reads of the tiles.
struct OrderHandlingTilesBackend {
    std::function<QCoro::Task<QList<Handling>>(QString tenantUid)> listHandlings;
    std::function<QCoro::Task<OrderCounts>(OrderCountsRequest request, QString tenantUid)> countOrders;

    static OrderHandlingTilesBackend of(const HandlingRepository& handlings, const OrderRepository& orders);
};

// The counts of the order handling tiles: the active handlings read at start, then one count
// request every 60 seconds, restarted by every forced refresh; paused while a sale is open or
// the window is hidden; skipped while offline or signed out.
class OrderHandlingTilesCubit final : public Cubit<OrderHandlingTilesState> {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 60 * 1000;

    // Starts reading at once.
    static std::shared_ptr<OrderHandlingTilesCubit> create(OrderHandlingTilesBackend backend, TallyraUser user);

    OrderHandlingTilesCubit(OrderHandlingTilesBackend backend, TallyraUser user);
    ~OrderHandlingTilesCubit() override;

    // Refreshes now and starts a new 60 seconds; nothing while closed or paused.
    void onForceRefreshData();
    void onPausedChanged(bool paused);
    bool canRefreshData() const;
    bool isPaused() const { return m_paused; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    void close() override;

private:
    QCoro::Task<void> onInit();
    QCoro::Task<void> loadHandlingList();
    QCoro::Task<void> refreshData();
    void resetRefreshDataTimer();

    OrderHandlingTilesBackend m_backend;
    TallyraUser m_user;
    TimerHandle m_timer;
    bool m_paused = false;
    // Only the newest count request's answer is published.
    quint64 m_countGeneration = 0;
};

// Tells the tiles' controller when to pause: while the window is hidden or a sale is open (its
// order loading or held). Reports once when made and again on every change of either.
class OrderHandlingTilesPauseListener : public QObject {
    Q_OBJECT
public:
    struct Args {
        std::shared_ptr<OrderHandlingTilesCubit> tiles;
        // None: no sale pauses.
        std::shared_ptr<SaleCubit> sale;
        // The app's life cycle controller and whether the window is shown; none: always shown.
        CubitBase* app = nullptr;
        std::function<bool()> isAppVisible;
    };
    explicit OrderHandlingTilesPauseListener(Args args, QObject* parent = nullptr);

    static bool isSaleOpen(const SaleCubit& sale);

private:
    void report();

    Args m_args;
    bool m_visible = true;
    bool m_saleOpen = false;
};

} // namespace tallyra
