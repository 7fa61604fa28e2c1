#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "features/deliveries/delivery_rows.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class DeliveriesInfinitePaginationSearchCubit;
class FocusNode;
class GlobalFilterDialog;
class InfinitePaginationListFrame;
class LoadingOverlayHold;
class OrderSearchView;
class ProductRepository;
class StoreRepository;
class TenantRepository;
class TimeslotRepository;
class UpdateDeliveriesCubit;
struct UpdateDeliveriesState;

// What a deliveries page reaches besides its own controllers.
struct DeliveriesPageContext {
    DeliveryRepository deliveries{nullptr};
    OrderRepository orders{nullptr};
    const TimeslotRepository* timeslots = nullptr;
    const StoreRepository* stores = nullptr;
    // Shows one delivery with the page's bulk controller; completes when it closes.
    std::function<QCoro::Task<void>(QWidget* context, QString deliveryUid, QString orderUid, QString storeUid,
                                    std::shared_ptr<UpdateDeliveriesCubit> updates)>
        openDelivery;
};

// The paged, filterable, multi-select list of one kind of deliveries with the bulk actions.
class DeliveriesSearchView : public QWidget {
    Q_OBJECT
public:
    DeliveriesSearchView(OrderDeliveryTypeENUM type, DeliveriesPageContext context,
                         std::shared_ptr<UpdateDeliveriesCubit> updates, QWidget* parent = nullptr);
    ~DeliveriesSearchView() override;

    const std::shared_ptr<DeliveriesInfinitePaginationSearchCubit>& cubit() const { return m_cubit; }
    InfinitePaginationListFrame* list() const { return m_list; }
    OrderDeliveryTypeENUM deliveryType() const { return m_type; }

    void onChangeTimes();
    void onChangeMethod();
    void onPrintPackingList();
    void onFilterPressed();
    void onRowChosen(const OrderDeliverySearchResponse& row);

private:
    static QCoro::Task<void> changeTimes(QPointer<DeliveriesSearchView> self);
    static QCoro::Task<void> changeMethod(QPointer<DeliveriesSearchView> self);
    static QCoro::Task<void> openRow(QPointer<DeliveriesSearchView> self, OrderDeliverySearchResponse row);
    QCoro::Task<void> printPackingList(QByteArray pdf);
    void refetch();
    void onUpdatesChanged();
    QWidget* makeRow(QWidget* context, const OrderDeliverySearchResponse& row, bool selected);
    QList<QWidget*> selectionActions();

    OrderDeliveryTypeENUM m_type;
    DeliveriesPageContext m_context;
    std::shared_ptr<UpdateDeliveriesCubit> m_updates;
    std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
    std::unique_ptr<LoadingOverlayHold> m_hold;
    std::unique_ptr<UpdateDeliveriesState> m_lastUpdates;
    bool m_busy = false;
};

// A deliveries page of the main menu: the providers are read first, then the list shows.
class DeliveriesPage : public QWidget {
    Q_OBJECT
public:
    DeliveriesPage(OrderDeliveryTypeENUM type, DeliveriesPageContext context, QWidget* parent = nullptr);
    ~DeliveriesPage() override;

    const std::shared_ptr<UpdateDeliveriesCubit>& updates() const { return m_updates; }
    // The list once the providers are read, else null.
    DeliveriesSearchView* searchView() const { return m_view; }

private:
    void render();

    OrderDeliveryTypeENUM m_type;
    DeliveriesPageContext m_context;
    std::shared_ptr<UpdateDeliveriesCubit> m_updates;
    QVBoxLayout* m_slot = nullptr;
    QWidget* m_body = nullptr;
    QPointer<DeliveriesSearchView> m_view;
    int m_shownStatus = -1;
};

// The filter side sheet of a deliveries list. It holds no filter: every tick is one change of the
// list's controller.
class DeliveriesFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the sheet closes.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> cubit,
                                  std::shared_ptr<UpdateDeliveriesCubit> updates, const StoreRepository* stores);

    DeliveriesFilterDialog(std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> cubit,
                           std::shared_ptr<UpdateDeliveriesCubit> updates, const StoreRepository* stores,
                           QWidget* parent = nullptr);
    ~DeliveriesFilterDialog() override;

    void setFrame(GlobalFilterDialog* frame);
    FocusNode* dateRangeFocusNode() const { return m_dateRangeFocusNode; }
    // The "Earliest" field unless a custom earliest range is set.
    QWidget* initialFocus() const;
    void onResetFilter();

private:
    void build();
    void render();

    std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> m_cubit;
    std::shared_ptr<UpdateDeliveriesCubit> m_updates;
    const StoreRepository* m_stores;
    GlobalFilterDialog* m_frame = nullptr;
    QVBoxLayout* m_column = nullptr;
    FocusNode* m_dateRangeFocusNode;
    QList<std::function<void()>> m_refreshers;
};

// The store's orders that are sold but not yet delivered; a row opens the order's details.
class OrderHandlingSoldNotDeliveredPage : public QWidget {
    Q_OBJECT
public:
    OrderHandlingSoldNotDeliveredPage(const OrderRepository& orders, const ProductRepository& products,
                                      QWidget* parent = nullptr);
    OrderSearchView* searchView() const { return m_view; }

private:
    OrderSearchView* m_view = nullptr;
};

} // namespace tallyra
