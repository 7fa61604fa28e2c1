#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_add_product_form_data.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/repository/product_repository.h"
#include "data/repository/warehouse_repository.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalEditableTableCellWidget;
class InternalPurchaseOrderOpenFormCubit;
class StoreProductSearchFilter;

// The checks of the quantity cells: whole pieces only; a typed fraction is refused before
// anything is sent. Zero only where allowed; none is no upper limit.
std::optional<QString> internalPurchaseOrderQuantityError(const QString& text, bool allowZero,
                                                          std::optional<qint64> maxPieces = std::nullopt);

// The widest figure of the order's lines in the quantity columns and in the cost and total
// columns, as shown: the header's and the lines' cells of those columns are as wide as it needs.
struct InternalPurchaseOrderWidestAmounts {
    QString quantity = QStringLiteral("0");
    QString amount = QStringLiteral("0,00");
    static InternalPurchaseOrderWidestAmounts of(const QList<InternalPurchaseOrderItem>& items);
};

// One line of the order's table; its cells follow the order's status.
class InternalPurchaseOrderOpenItemTableRowWidget : public QWidget {
    Q_OBJECT
public:
    InternalPurchaseOrderOpenItemTableRowWidget(std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit,
                                                InternalPurchaseOrderItem item, const WarehouseRepository* warehouses,
                                                std::function<void(bool)> onFocusChange, std::function<void()> onNext,
                                                InternalPurchaseOrderWidestAmounts widest = {},
                                                QWidget* parent = nullptr);
    const InternalPurchaseOrderItem& item() const { return m_item; }
    // The cell the row's focus starts in; none when nothing can take it.
    QWidget* firstFocusable() const;
    QWidget* sendQuantityCell() const { return m_sendQuantity; }
    bool hasRowFocus() const { return m_hasFocus; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> m_cubit;
    InternalPurchaseOrderItem m_item;
    std::function<void()> m_onNext;
    QList<QPointer<QWidget>> m_focusables;
    QPointer<QWidget> m_sendQuantity;
    bool m_hasFocus = false;
};

// The order's lines (newest first) below their header; arrows move between lines and, while the
// order is new, up into the add-product row's search field; Ctrl+X removes the focused new line.
class InternalPurchaseOrderOpenItemsTableWidget : public QWidget {
    Q_OBJECT
public:
    InternalPurchaseOrderOpenItemsTableWidget(std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit,
                                              FocusNode* searchFocus, QList<InternalPurchaseOrderItem> items,
                                              const WarehouseRepository* warehouses, QWidget* parent = nullptr);
    ~InternalPurchaseOrderOpenItemsTableWidget() override;

    QList<InternalPurchaseOrderOpenItemTableRowWidget*> rows() const { return m_rows; }
    QScrollArea* scroll() const { return m_scroll; }
    // The first line's first cell; false without lines.
    bool focusFirstLine();
    std::optional<QString> focusedItemUid() const { return m_focusedItemUid; }
    QWidget* hintBar() const { return m_hintBar; }

private:
    void moveFrom(int index, int step);
    void onRowFocus(int index, bool hasFocus);
    void updateHintBar();
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> m_cubit;
    QPointer<FocusNode> m_searchFocus;
    QList<InternalPurchaseOrderOpenItemTableRowWidget*> m_rows;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rowsBox = nullptr;
    std::optional<QString> m_focusedItemUid;
    QPointer<QWidget> m_hintBar;
};

struct InternalPurchaseOrderOpenAddProductFormState {
    internal_purchase_orders::AddProductFormData formData;
    AsyncState<> addProductState;
    bool operator==(const InternalPurchaseOrderOpenAddProductFormState&) const = default;
};

// The add-product row's state: the product and quantity being put together.
class InternalPurchaseOrderOpenAddProductFormCubit : public Cubit<InternalPurchaseOrderOpenAddProductFormState> {
    Q_OBJECT
public:
    InternalPurchaseOrderOpenAddProductFormCubit() : Cubit(InternalPurchaseOrderOpenAddProductFormState{}) {}
    void onProductChanged(std::optional<StoreProduct> product);
    void onQuantityChanged(qint64 quantity);
    void onResetState() { emit(InternalPurchaseOrderOpenAddProductFormState{}); }
};

// The one-line form above the lines of a new order: product, whole quantity, Add.
class InternalPurchaseOrderOpenAddProductFormTableWidget : public QWidget {
    Q_OBJECT
public:
    // The form's state is the dialog's when it gives one, so that a row built again over a changed
    // order keeps what was typed; a chosen product's quantity takes the focus when takeFocus is set.
    InternalPurchaseOrderOpenAddProductFormTableWidget(
        std::shared_ptr<InternalPurchaseOrderOpenFormCubit> order, ProductRepository products, FocusNode* searchFocus,
        std::function<void()> openActions, QWidget* parent = nullptr,
        std::shared_ptr<InternalPurchaseOrderOpenAddProductFormCubit> form = nullptr, bool takeFocus = true);
    ~InternalPurchaseOrderOpenAddProductFormTableWidget() override;

    const std::shared_ptr<InternalPurchaseOrderOpenAddProductFormCubit>& cubit() const { return m_cubit; }
    GlobalButton* addButton() const { return m_add; }
    GlobalEditableTableCellWidget* quantityCell() const { return m_quantity; }
    // A configurable product with variants asks for the variant first; none chosen leaves the row.
    void onProductAdded(const StoreProduct& product, std::shared_ptr<const StoreProductSearchFilter> filter = nullptr);
    // A product whose last add may still land asks before it is sent again.
    void onSubmitted();

private:
    void build(bool takeFocus = true);
    void sendAdd(const internal_purchase_orders::AddProductFormData& f);
    static QCoro::Task<void> addVariantOf(QPointer<InternalPurchaseOrderOpenAddProductFormTableWidget> self,
                                          StoreProduct product, std::shared_ptr<const StoreProductSearchFilter> filter);
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> m_order;
    std::shared_ptr<InternalPurchaseOrderOpenAddProductFormCubit> m_cubit;
    ProductRepository m_products;
    QPointer<FocusNode> m_searchFocus;
    std::function<void()> m_openActions;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_row;
    GlobalButton* m_add = nullptr;
    GlobalEditableTableCellWidget* m_quantity = nullptr;
    std::optional<QString> m_shownProductUid;
    // The form's state is closed here only when this row made it.
    bool m_ownsForm = true;
};

} // namespace tallyra
