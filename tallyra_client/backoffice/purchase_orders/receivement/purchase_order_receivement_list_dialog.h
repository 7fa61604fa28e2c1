#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_state.h"
#include "data/models/purchasing/receivement.h"

namespace tallyra {

// The chosen confirmed delivery, or none with newReceivement set when a new one is wanted.
struct PurchaseOrderReceivementListDialogResult {
    std::optional<Receivement> receivement;
    bool newReceivement = false;
    bool operator==(const PurchaseOrderReceivementListDialogResult&) const = default;
};

// One confirmed delivery: when and by whom it was made, its reference and expected dates.
class ReceivementListTileWidget : public QWidget {
    Q_OBJECT
public:
    ReceivementListTileWidget(bool autofocus, Receivement receivement, std::function<void(const Receivement&)> onChosen,
                              QWidget* parent = nullptr);
    // The supplier's reference, else the packing list, else none.
    static std::optional<QString> referenceOf(const Receivement& receivement);
    QWidget* rowButton() const { return m_button; }

private:
    QWidget* m_button = nullptr;
};

// The supplier's confirmed deliveries of a purchase order, to receive against or edit, and a last
// entry for a new one. None when closed otherwise.
class PurchaseOrderReceivementListDialog {
public:
    static QCoro::Task<std::optional<PurchaseOrderReceivementListDialogResult>>
    open(QWidget* context, QList<Receivement> receivements, ReceivementModeENUM mode);
};

// Why purchase order lines cannot be received, one row each.
class UnallowedReceivementItemsDialog {
public:
    static QCoro::Task<void> open(const QWidget* context, QList<PurchaseOrderItem> lines);
};

} // namespace tallyra
