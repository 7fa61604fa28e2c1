#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"
#include "core/state/debouncer.h"
#include "features/items_action/items_action_dialog.h"
#include "widgets/lazy_rows_column.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tallyra {

class GlobalCheckboxWidget;
class GlobalListItemNumberFieldWidget;

// The receivement as written and the purchase order read after it; both none after a deletion.
struct PurchaseOrderReceivementDialogResult {
    std::optional<Receivement> receivement;
    std::optional<PurchaseOrder> purchaseOrder;
    bool operator==(const PurchaseOrderReceivementDialogResult&) const = default;
};

// Package lines take no focus: only the other unfinished rows get a node.
class PurchaseOrderReceivementFocusManager : public GlobalItemsActionDialogFocusManager<PurchaseOrderReceivementCubit> {
    Q_OBJECT
public:
    using GlobalItemsActionDialogFocusManager::GlobalItemsActionDialogFocusManager;
    void init(const QList<PurchaseOrderReceivementActionItem>& lines);
    void updateItems(const QList<PurchaseOrderReceivementActionItem>& lines);

private:
    static QList<PurchaseOrderReceivementActionItem>
    withoutPackages(const QList<PurchaseOrderReceivementActionItem>& l);
};

// The quantity to take in of one row. A value that may open the serial number prompt or the
// reservation choice waits for a 500 ms pause while it is shorter than the unfinished quantity.
class QuantityInputCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 500;
    QuantityInputCell(std::shared_ptr<PurchaseOrderReceivementCubit> cubit,
                      const PurchaseOrderReceivementActionItem& row, PurchaseOrderReceivementFocusManager* focus,
                      QWidget* parent = nullptr);
    GlobalListItemNumberFieldWidget* field() const { return m_field; }
    bool isWaiting() const { return m_debouncer.isRunning(); }
    // The row as the state now holds it; the field shows its quantity unless its text already means it.
    void setRow(const PurchaseOrderReceivementActionItem& row);
    // Typed and pasted values land here, in hundredths.
    void onChangeQuantity(qint64 value);
    // Whole units of the number, as digits: 1200 has 2.
    static int wholeUnitDigits(qint64 hundredths);

private:
    QCoro::Task<void> onQuantityChanged(qint64 value);
    std::shared_ptr<PurchaseOrderReceivementCubit> m_cubit;
    PurchaseOrderReceivementActionItem m_row;
    GlobalListItemNumberFieldWidget* m_field = nullptr;
    CustomDebouncer m_debouncer{kDebounceMs};
};

using PurchaseOrderReceivementRowsColumn = GlobalLazyRowsColumn;

// The header, the rows in a scrolling area and the shortcut hints of the focused row. A row whose
// line is unchanged is updated in place: its mark and quantity, and only the cells that show
// something else. A row is made again only when its line changed.
class PurchaseOrderReceivementTableBody : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderReceivementTableBody(std::shared_ptr<PurchaseOrderReceivementCubit> cubit,
                                      PurchaseOrderReceivementFocusManager* focus, QWidget* parent = nullptr);
    // Mode receive with a line needing serial numbers on receive.
    bool showsSerialColumn() const { return m_serialColumn; }
    int columnCount() const;
    GlobalCheckboxWidget* markAll() const { return m_markAll; }
    QWidget* rowWidget(const QString& uid) const { return m_rowWidgets.value(uid); }
    QStringList rowUids() const { return m_uids; }
    const std::shared_ptr<PurchaseOrderReceivementCubit>& cubit() const { return m_cubit; }
    // How many rows were made since the body was built, and how many of them were made again.
    int rowsMade() const { return m_rowsMade; }
    int rowsMadeAgain() const { return m_rowsMadeAgain; }
    // The row of the line, made now when it waits out of sight; null for a line not shown.
    QWidget* ensureRowWidget(const QString& uid);

    // The distinct order numbers of the chosen lines sorted as text, two at most and " +n".
    static QString reservationLabel(const QList<OrderItemReservation>& selected);

private:
    void render();
    void renderHeader();
    struct RowParts;
    QWidget* makeRow(const PurchaseOrderReceivementActionItem& row);
    // Makes the row of a shown line that has none and keeps it.
    QWidget* makeShownRow(const QString& uid);
    QList<QWidget*> cells(const PurchaseOrderReceivementActionItem& row);
    QWidget* noteCell(const PurchaseOrderReceivementActionItem& row);
    QWidget* reservationCell(const PurchaseOrderReceivementActionItem& row);
    QWidget* serialCell(const PurchaseOrderReceivementActionItem& row);
    // False when the row must be made again.
    bool updateRow(const PurchaseOrderReceivementActionItem& was, const PurchaseOrderReceivementActionItem& row);
    void checkAutomaticChoice(const PurchaseOrderReceivementActionItem& row);
    void rebuildHints();

    struct RowMemory {
        std::optional<qint64> lastQuantity;
        bool chosenAutomatically = false;
    };

    std::shared_ptr<PurchaseOrderReceivementCubit> m_cubit;
    QPointer<PurchaseOrderReceivementFocusManager> m_focus;
    ReceivementModeENUM m_mode;
    bool m_serialColumn = false;
    int m_receivedWidth = 70;
    GlobalCheckboxWidget* m_markAll = nullptr;
    QHBoxLayout* m_titles = nullptr;
    PurchaseOrderReceivementRowsColumn* m_rowsView = nullptr;
    QVBoxLayout* m_hintsSlot = nullptr;
    QPointer<QWidget> m_hints;
    QString m_headerKey;
    QStringList m_uids;
    QHash<QString, QWidget*> m_rowWidgets;
    QHash<QString, std::shared_ptr<RowParts>> m_parts;
    QHash<QString, PurchaseOrderReceivementActionItem> m_lines;
    QHash<QString, RowMemory> m_memory;
    // The lines as shown, in order: the rows are made from them.
    QList<PurchaseOrderReceivementActionItem> m_shown;
    int m_rowsMade = 0;
    int m_rowsMadeAgain = 0;
};

struct PurchaseOrderReceivementDialogArgs {
    PurchaseOrderReceivementRepositories repositories;
    PurchaseOrderReceivementNotifyCustomersRepositories notifyRepositories;
    std::optional<QString> receivementUid;
    ReceivementModeENUM mode = ReceivementModeENUM::receive;
    PurchaseOrder purchaseOrder;
    // The notify-customers dialog; empty: the feature's own.
    std::function<QCoro::Task<void>(QWidget* context, PurchaseOrder purchaseOrder, Receivement receivement)>
        notifyCustomers;
};

// Receives goods against a purchase order or registers the supplier's delivery confirmation.
// Completes with the result after a write (empty after a deletion), none when closed.
class PurchaseOrderReceivementDialog {
public:
    static QCoro::Task<std::optional<PurchaseOrderReceivementDialogResult>>
    open(QWidget* context, PurchaseOrderReceivementDialogArgs args);
};

} // namespace tallyra
