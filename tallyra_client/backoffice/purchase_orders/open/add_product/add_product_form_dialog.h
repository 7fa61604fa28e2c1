#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/add_product/purchase_order_add_product_form_cubit.h"
#include "features/purchase_orders/purchase_order_items_for_product_result.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class GlobalTextFieldWidget;
class PurchaseOrderOpenCubit;
struct PurchaseOrderOpenState;

// The line the form saves into and what it reads through.
struct AddProductFormDialogArgs {
    std::shared_ptr<PurchaseOrderOpenCubit> cubit;
    PurchaseOrderAddProductFormRepositories repositories;
    StoreProduct product;
    // Set: that line is edited.
    std::optional<PurchaseOrderItem> purchaseOrderItem;
};

// The form made from the open order: its store, supplier, discount, represented store and the
// date last set in the dialog.
PurchaseOrderAddProductFormSetup addProductFormSetupOf(const PurchaseOrderOpenState& state, StoreProduct product,
                                                       std::optional<PurchaseOrderItem> purchaseOrderItem,
                                                       QString tenantUid);

// The content of the add product form dialog: the working indicator, the error view with retry, or
// the form for the product (its row, the represented store's stock with the reservation, packs,
// quantity, price, item code, note, totals and the save button).
class AddProductFormView : public QWidget {
    Q_OBJECT
public:
    // The picker of another store's purchase order line (tests replace it).
    using ReservationPicker = std::function<QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>>(
        QWidget* context, PurchaseRepository purchases, StoreProduct product, QString storeUid,
        QList<InterStorePurchaseAvailability> availabilities)>;
    static ReservationPicker& reservationPicker();

    AddProductFormView(AddProductFormDialogArgs args, std::function<void()> onSaved, QWidget* parent = nullptr);
    ~AddProductFormView() override;

    const std::shared_ptr<PurchaseOrderAddProductFormCubit>& formCubit() const { return m_form; }
    GlobalTextFieldWidget* packsField() const { return m_packs; }
    GlobalTextFieldWidget* quantityField() const { return m_quantity; }
    GlobalTextFieldWidget* unitPriceField() const { return m_unitPrice; }
    GlobalButton* saveButton() const { return m_save; }
    void submit();

private:
    void render();
    void buildForm();
    void rebuildStock();
    void rebuildReservation();
    void rebuildTotals();
    void resolvePercentage();
    void openReservationPicker();
    void clearReservation();
    void followSave();
    qint64 availableHundredths() const;

    AddProductFormDialogArgs m_args;
    std::function<void()> m_onSaved;
    std::shared_ptr<PurchaseOrderAddProductFormCubit> m_form;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_shown = nullptr;
    std::optional<AsyncStatus> m_shownStatus;
    QWidget* m_stockSlot = nullptr;
    std::optional<ProductSearchStockDetails> m_shownStock;
    bool m_stockShown = false;
    QWidget* m_reservationSlot = nullptr;
    QWidget* m_reservation = nullptr;
    QWidget* m_totalsSlot = nullptr;
    QWidget* m_totals = nullptr;
    QWidget* m_errorBox = nullptr;
    GlobalTextFieldWidget* m_packs = nullptr;
    GlobalTextFieldWidget* m_quantity = nullptr;
    GlobalTextFieldWidget* m_unitPrice = nullptr;
    GlobalButton* m_save = nullptr;
    qint64 m_initialUnitPrice = 0;
    bool m_hadInterStoreReservation = false;
    qint64 m_heldByEditedLine = 0;
    std::optional<PurchaseOrderItemWithOrderInfo> m_shownSelection;
    bool m_selectionShown = false;
    bool m_saving = false;
    struct Outcomes;
    std::unique_ptr<Outcomes> m_outcomes;
};

// Adds one product to an open purchase order or edits its line. True when the line was saved,
// none when closed otherwise.
class AddProductFormDialog {
public:
    static QCoro::Task<std::optional<bool>> open(QWidget* context, AddProductFormDialogArgs args);
};

} // namespace tallyra
