#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/sales_reservation_details.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/repository/purchase_repository.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_tables.h"
#include "features/purchase_orders/items_for_product/purchase_order_line_allocation.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

class GlobalButton;
class GlobalHoldShortcutHint;
class GlobalTouchSwitchWidget;
class GlobalSegmentedRadioButtonsBase;
class PurchaseOrderItemsForProductCubit;
struct PurchaseOrderItemsForProductState;

struct PurchaseOrderItemsForProductViewArgs {
    QString storeUid;
    // At least one.
    QList<PurchaseOrderProductEntry> products;
    std::optional<SalesReservationDetails> reservationDetails;
    std::optional<bool> defaultOnlyShowAvailable;
    std::optional<QList<InterStorePurchaseAvailability>> forceInterStoreAvailabilities;
    // Required.
    PurchaseOrderItemsForProductResultCallback onResult;
    // With it the action bar shows.
    std::function<void(QWidget* context)> onRequest;
    std::function<void(QWidget* context)> onCreatePurchaseOrder;
    std::function<void(QWidget* context)> onAddToExistingPurchaseOrder;
};

// The purchase order lines of a product (or the coverage of several products by the store's purchase
// orders), with the source toggle, the display options and an optional action bar. It owns its
// state holder. Holding C with the activator shows the cost until release or until the window
// loses the focus.
class PurchaseOrderItemsForProductView : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderItemsForProductView(PurchaseRepository purchases, PurchaseOrderItemsForProductViewArgs args,
                                     QWidget* parent = nullptr);
    ~PurchaseOrderItemsForProductView() override;

    const std::shared_ptr<PurchaseOrderItemsForProductCubit>& cubit() const { return m_cubit; }
    // Replaces the result callback.
    void setResultHandler(PurchaseOrderItemsForProductResultCallback onResult)
    {
        m_args.onResult = std::move(onResult);
    }
    bool isSourceToggleShown() const;
    QWidget* body() const { return m_body; }
    GlobalTouchSwitchWidget* onlyAvailableSwitch() const { return m_onlyAvailable; }
    QList<GlobalButton*> actionButtons() const { return m_actionButtons; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void rebuildBody();
    QWidget* buildHeader();
    QWidget* buildActions();

    PurchaseOrderItemsForProductViewArgs m_args;
    std::shared_ptr<PurchaseOrderItemsForProductCubit> m_cubit;
    QWidget* m_bodyHolder = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_rows = nullptr;
    GlobalSegmentedRadioButtonsBase* m_toggle = nullptr;
    GlobalTouchSwitchWidget* m_onlyAvailable = nullptr;
    GlobalHoldShortcutHint* m_costHint = nullptr;
    QList<GlobalButton*> m_actionButtons;
    LoadingOverlayHold m_overlay;
    std::unique_ptr<PurchaseOrderItemsForProductState> m_shown;
};

struct PurchaseOrderItemsForProductDialogOptions {
    std::optional<SalesReservationDetails> reservationDetails;
    std::optional<bool> defaultOnlyShowAvailable;
    std::optional<QList<InterStorePurchaseAvailability>> forceInterStoreAvailabilities;
    // "Create purchase order" and "Add to an existing purchase order" in the action bar.
    bool showPurchaseOrderActions = false;
};

// The picker: the view in a dialog 70 % of the window each way, titled "Reservation against
// purchase". Completes with the choice, or none when it is closed without one.
class PurchaseOrderItemsForProductDialog {
public:
    static QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>>
    open(QWidget* context, PurchaseRepository purchases, QList<PurchaseOrderProductEntry> products, QString storeUid,
         PurchaseOrderItemsForProductDialogOptions options = {});
};

} // namespace tallyra
