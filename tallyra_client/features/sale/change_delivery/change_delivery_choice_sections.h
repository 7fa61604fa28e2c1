#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

#include "data/models/order/order_item.h"
#include "features/sale/sale_cubit/order_line.h"

class QAbstractButton;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class OrderItemChangeDeliveryCubit;
class SaleCubit;
struct OrderItemChangeDeliveryState;

// A section of the change-delivery dialog: rebuilt from the dialog's state whenever the part of it
// that the section shows changes.
class ChangeDeliverySectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChangeDeliverySectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                         QWidget* parent = nullptr);
    ~ChangeDeliverySectionWidget() override;

    // Builds at once (for the owner's first layout); later on every state change.
    void refresh();

protected:
    // What the section shows of the state; a new key rebuilds it.
    virtual QByteArray keyOf(const OrderItemChangeDeliveryState& state) const = 0;
    virtual void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) = 0;
    // The same key: a section may still pass small changes to its controls.
    virtual void update(const OrderItemChangeDeliveryState&) {}

    std::shared_ptr<OrderItemChangeDeliveryCubit> m_cubit;

private:
    QVBoxLayout* m_column = nullptr;
    QByteArray m_key;
    bool m_built = false;
};

// "Delivery" ("Receivement" with a return line): at payment, pickup later or delivered to an
// address, with the notes about a different choice of the lines or a hand-out that is not allowed.
// Arrow Down goes to the item source when it is shown.
class DeliverOutOptionsSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    DeliverOutOptionsSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, FocusNode* itemSourceNode,
                                   QWidget* parent = nullptr);
    QWidget* group() const { return m_group; }
    QStringList infoTexts() const { return m_infos; }

    // Why the first line that may not be handed out now cannot; prefixed by its name with several lines.
    static QString notAllowedText(const OrderItem& line, bool severalLines);

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;

private:
    void arrowDown();
    QPointer<FocusNode> m_itemSource;
    QWidget* m_group = nullptr;
    QStringList m_infos;
    bool m_focusedOnce = false;
};

// "From": Warehouse or Order. Order opens the purchase choice; the source changes only when a
// purchase is chosen there.
class ItemSourceSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    ItemSourceSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, std::shared_ptr<SaleCubit> sale,
                            FocusNode* focusNode, QWidget* parent = nullptr);
    QWidget* group() const { return m_group; }

    // The purchase-order-lines choice for the purchasable lines, handed to the controller.
    static QCoro::Task<void> onSelectPurchase(QPointer<QWidget> context,
                                              std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                              std::shared_ptr<SaleCubit> sale);

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;

private:
    std::shared_ptr<SaleCubit> m_sale;
    QPointer<FocusNode> m_focusNode;
    QWidget* m_group = nullptr;
};

// "Purchase": the chosen purchase and a "Change" button.
class PurchaseOrderSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    PurchaseOrderSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, std::shared_ptr<SaleCubit> sale,
                               QWidget* parent = nullptr);
    // Key and value texts of the chosen purchase.
    QList<std::pair<QString, QString>> rows() const { return m_rows; }

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;

private:
    std::shared_ptr<SaleCubit> m_sale;
    QList<std::pair<QString, QString>> m_rows;
};

// The warehouses with stock of the order's store and the other stores, or the read's progress or failure.
class WarehouseSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    explicit WarehouseSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QWidget* parent = nullptr);

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;
};

// The ship-from warehouse of an address delivery, or the note that the tile chooses it.
class FraWarehouseDropdownWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    explicit FraWarehouseDropdownWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QWidget* parent = nullptr);

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;
};

class GlobalTextFieldWidget;

// "Serial number": one field per line that needs one; nothing when none does.
class SerialnumberSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    explicit SerialnumberSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QWidget* parent = nullptr);
    // The field of a line; null when it has none.
    GlobalTextFieldWidget* field(const QString& orderItemUid) const;

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;
    void update(const OrderItemChangeDeliveryState& state) override;

private:
    QList<std::pair<QString, QPointer<GlobalTextFieldWidget>>> m_fields;
};

// The central warehouse's stock and the estimated date to the store.
class CentralWarehouseInfoWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    explicit CentralWarehouseInfoWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QWidget* parent = nullptr);

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;
};

// "n of the selected items can't have item flow and are not included", opening to the lines and why.
class ExcludedItemsNoteWidget : public QWidget {
    Q_OBJECT
public:
    explicit ExcludedItemsNoteWidget(QList<std::pair<OrderItem, DeliveryNotAllowedReason>> items,
                                     QWidget* parent = nullptr);
    bool isExpanded() const { return m_expanded; }
    QAbstractButton* toggle() const { return m_toggle; }

private:
    void render();
    QList<std::pair<OrderItem, DeliveryNotAllowedReason>> m_items;
    bool m_expanded = false;
    QAbstractButton* m_toggle = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// "n items", opening to the lines, each with a remove button when lines may be removed.
class OrderItemsSectionWidget : public QWidget {
    Q_OBJECT
public:
    OrderItemsSectionWidget(QList<OrderItem> items, std::function<void(const OrderItem&)> onRemove,
                            QWidget* parent = nullptr);
    bool isExpanded() const { return m_expanded; }
    QAbstractButton* toggle() const { return m_toggle; }
    // The remove buttons in line order; empty without a remove action or while collapsed.
    QList<QAbstractButton*> removeButtons() const { return m_removes; }
    void setItems(QList<OrderItem> items, std::function<void(const OrderItem&)> onRemove);

private:
    void render();
    QList<OrderItem> m_items;
    std::function<void(const OrderItem&)> m_onRemove;
    bool m_expanded = false;
    QAbstractButton* m_toggle = nullptr;
    QList<QAbstractButton*> m_removes;
    QVBoxLayout* m_column = nullptr;
};

} // namespace tallyra
