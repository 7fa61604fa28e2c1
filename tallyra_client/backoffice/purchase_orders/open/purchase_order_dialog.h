#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_list_dialog.h"
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_dialog.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "features/notifications/search/notification_search_context.h"
#include "features/products/label_print/product_label_print_cubit.h"
#include "features/purchase_orders/purchase_order_dialog_result.h"
#include "widgets/buttons.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class PurchaseOrderOpenCubitListener;

// What the purchase order dialog and the dialogs it opens read and write through.
struct PurchaseOrderDialogRepositories {
    PurchaseOrderOpenRepositories open;
    PurchaseOrderReceivementRepositories receiving;
    PurchaseOrderReceivementNotifyCustomersRepositories notify;
    PurchaseOrderReservationsRepositories reservations;
    ProductLabelPrintCubit::Repositories labels;
    NotificationSearchContext messages{};
};

// The dialogs the purchase order dialog opens that live in other folders; the process-wide ones
// are the real dialogs. Tests install their own.
struct PurchaseOrderDialogParts {
    // The real dialogs, which the root starts with.
    static PurchaseOrderDialogParts defaults();

    OpenerSlot<QCoro::Task<std::optional<PurchaseOrderReceivementListDialogResult>>(
        QWidget* context, QList<Receivement> receivements, ReceivementModeENUM mode)>
        openReceivementList;
    OpenerSlot<QCoro::Task<std::optional<PurchaseOrderReceivementDialogResult>>(
        QWidget* context, const PurchaseOrderDialogRepositories& repositories, std::optional<QString> receivementUid,
        ReceivementModeENUM mode, PurchaseOrder purchaseOrder)>
        openReceivement;
    OpenerSlot<QCoro::Task<std::optional<PurchaseOrder>>(
        QWidget* context, const PurchaseOrderDialogRepositories& repositories, PurchaseOrder purchaseOrder,
        QList<PurchaseOrderReservationsActionTypeENUM> initialSelectedActionTypes)>
        openReservations;
    OpenerSlot<QCoro::Task<bool>(QWidget* context, const PurchaseOrderDialogRepositories& repositories,
                                 std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrder purchaseOrder,
                                 Receivement receivement)>
        openCreatedOptions;
    // The return to supplier of received goods; empty: no "Create RMA" entry.
    OpenerSlot<QCoro::Task<void>(QWidget* context, PurchaseOrder purchaseOrder)> createRma;
};

// Shared by the parts of one purchase order dialog: the focus node of its main action.
class PurchaseOrderFocusManager : public QObject {
    Q_OBJECT
public:
    explicit PurchaseOrderFocusManager(QObject* parent = nullptr);
    ~PurchaseOrderFocusManager() override;
    FocusNode* mainActionFocusNode() const { return m_mainAction.get(); }

private:
    std::unique_ptr<FocusNode> m_mainAction;
};

// "Purchase order", its number in semi-bold, "|", "Store", the store in semi-bold and the status
// chip; "Purchase order" alone until the order is read.
class PurchaseOrderDialogHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrderDialogHeaderWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit, QWidget* parent = nullptr);
    QString text() const;

private:
    void render();
    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    QLabel* m_title = nullptr;
    QWidget* m_chipSlot = nullptr;
    QWidget* m_chip = nullptr;
    std::optional<PurchaseOrderStatusENUM> m_shownStatus;
    QString m_shownNumber;
};

// The panel at the top of the body: supplier and delivery address, the order's facts, its totals.
class PurchaseOrderDialogInfoRowWidget : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderDialogInfoRowWidget(const PurchaseOrderOpenState& state, QWidget* parent = nullptr);
};

// One address panel of the info row.
struct PurchaseOrderAddressInfo {
    QString title;
    QString name;
    QString address;
    QString postalCode;
    QString city;
    std::optional<QString> shownPhoneText{}; // as a person reads it (shownPhoneNumber)
    std::optional<QString> email{};
};
QWidget* purchaseOrderAddressInfoWidget(const PurchaseOrderAddressInfo& info);

class PurchaseOrderDialog;

// Everything below the header: info row, actions, details hint, inter-store banner and the lines.
// The active shell (orders that can change) gives the primary action and the add button; the
// finished shell gives neither.
class PurchaseOrderDialogBodyWidget : public QWidget {
    Q_OBJECT
public:
    // The items area: (table key, lines, scroll area, main action node, primary action node).
    using ItemsBuilder = std::function<QWidget*(int tableKey, const QList<PurchaseOrderItem>& items,
                                                QScrollArea* scroll, FocusNode* mainAction, FocusNode* primaryAction)>;
    using ActionsBuilder = std::function<QList<QWidget*>(FocusNode* mainAction)>;

    PurchaseOrderDialogBodyWidget(PurchaseOrderDialog* dialog, bool active, QWidget* parent = nullptr);
    ~PurchaseOrderDialogBodyWidget() override;

    bool isActive() const { return m_active; }
    GlobalButton* primaryButton() const { return m_primary; }
    QWidget* actionsRow() const { return m_actions; }
    QWidget* itemsArea() const { return m_items; }
    QLabel* detailsHint() const { return m_hint; }
    int tableKey() const { return m_tableKey; }

    void onPrimaryActionPressed();
    QCoro::Task<void> openContinueDialog();
    QCoro::Task<void> openReceiveDialog();
    QCoro::Task<void> openSetReceivedDialog();
    void openMoreMenu();
    // The menu entries as the state now allows them.
    QList<GlobalButtonOptionsItem> moreEntries();

    // The items builders of the two shells (tests); empty, the shells show the active or the finished
    // lines table.
    static ItemsBuilder& activeItemsBuilder();
    static ItemsBuilder& finishedItemsBuilder();
    // The active shell's leading controls (the add products button).
    static ActionsBuilder& activeActionsBuilder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void rebuildInfo();
    void rebuildActions();
    void rebuildItems();
    void rebuildBanner();
    void updateHint();
    void runSequence(std::function<QCoro::Task<void>(QPointer<PurchaseOrderDialogBodyWidget>)> sequence);
    bool enterItems();

    QPointer<PurchaseOrderDialog> m_dialog;
    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    bool m_active;
    std::unique_ptr<FocusNode> m_primaryNode;
    QVBoxLayout* m_infoSlot = nullptr;
    QVBoxLayout* m_actionsSlot = nullptr;
    QVBoxLayout* m_bannerSlot = nullptr;
    QWidget* m_info = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_banner = nullptr;
    QWidget* m_items = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_itemsScope = nullptr;
    QLabel* m_hint = nullptr;
    GlobalButton* m_primary = nullptr;
    int m_tableKey = 0;
    bool m_busy = false;
    std::optional<QList<PurchaseOrderItem>> m_shownItems;
    std::optional<std::optional<InterStoreSalesOrder>> m_shownBanner;
    std::optional<std::pair<std::optional<PurchaseOrder>, std::optional<Supplier>>> m_shownInfo;
    std::optional<QList<qint64>> m_shownActions;
    PurchaseOrderOpenCubitListener* m_listener = nullptr;
};

// The content of the purchase order dialog: loading, refusal, or one of the two bodies.
class PurchaseOrderDialog : public QWidget {
    Q_OBJECT
public:
    // Completes with the result the dialog closed with. Not closed by a press outside.
    static QCoro::Task<std::optional<PurchaseOrderDialogResult>>
    open(QWidget* context, PurchaseOrderDialogRepositories repositories, QString purchaseOrderUid, QString storeUid);
    // The same over a controller already made (tests).
    static QCoro::Task<std::optional<PurchaseOrderDialogResult>>
    open(QWidget* context, PurchaseOrderDialogRepositories repositories, std::shared_ptr<PurchaseOrderOpenCubit> cubit);

    PurchaseOrderDialog(PurchaseOrderDialogRepositories repositories, std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                        std::function<void(PurchaseOrderDialogResult)> close, QWidget* parent = nullptr);
    ~PurchaseOrderDialog() override;

    const std::shared_ptr<PurchaseOrderOpenCubit>& cubit() const { return m_cubit; }
    const PurchaseOrderDialogRepositories& repositories() const { return m_repositories; }
    PurchaseOrderFocusManager* focusManager() const { return m_focus; }
    PurchaseOrderDialogBodyWidget* body() const { return qobject_cast<PurchaseOrderDialogBodyWidget*>(m_view); }
    // Closes with a refresh result holding the order, or none.
    void close(std::optional<PurchaseOrder> order = std::nullopt);
    // The nearest purchase order dialog at or above context, else null.
    static PurchaseOrderDialog* of(const QWidget* context);

private:
    enum class View { loading, refusal, active, finished };
    View viewFor() const;
    void render();

    PurchaseOrderDialogRepositories m_repositories;
    std::shared_ptr<PurchaseOrderOpenCubit> m_cubit;
    std::function<void(PurchaseOrderDialogResult)> m_close;
    PurchaseOrderFocusManager* m_focus = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_view = nullptr;
    std::optional<View> m_shownView;
    QString m_shownError;
};

// The choice after Continue on an active order; none when closed.
class PurchaseOrderActiveContinueDialog {
public:
    static QCoro::Task<std::optional<PurchaseOrderActiveActionENUM>>
    open(QWidget* context, QList<PurchaseOrderActiveActionENUM> choices, int confirmedReceivementsCount);
};

// The receiving sequence of the open dialog: confirmed deliveries, the receiving dialog, the
// reservations follow-up and the options after receiving. True when goods were received.
QCoro::Task<bool> onOpenCreateReceivementDialog(QWidget* context, PurchaseOrder purchaseOrder);

} // namespace tallyra
