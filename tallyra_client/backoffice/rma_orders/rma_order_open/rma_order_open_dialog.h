#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/repository/service_repository.h"
#include "data/repository/warehouse_repository.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class RMAOrderItemsTableWidget;

struct RmaOrderOpenDialogRepositories {
    RMAOrderOpenRepositories open;
    // The cases that lines come from, for their photos.
    ServiceRepository services;
    WarehouseRepository warehouses;
};

// The parts of the dialog that the code adding products registers.
struct RMAOrderDialogParts {
    // The add-product button of an order that is new, holding the main action's focus node; none:
    // the row has no such button and the first general action is the main action.
    OpenerSlot<QWidget*(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit, FocusNode* mainAction)>
        addProductButton;
};

// One banner of the listener; shown in order.
struct RMAOrderListenerBanner {
    bool error = false;
    QString text;
    bool operator==(const RMAOrderListenerBanner&) const = default;
};

// What the dialog does with one published state.
struct RMAOrderOpenListenerReaction {
    QList<RMAOrderListenerBanner> banners{};
    // The follow-up of the new status, then the dialog closes.
    bool followUpThenClose = false;
    bool closes = false;
    std::optional<Base64EncodedFile> showPdf{};
    bool operator==(const RMAOrderOpenListenerReaction&) const = default;
};

RMAOrderOpenListenerReaction rmaOrderOpenListenerReaction(const RMAOrderOpenState& state);

// The width of the PDF viewer on a screen this wide.
int rmaOrderPdfViewerWidth(int screenWidth);

// All work on one existing return to a supplier: its progress, from where to whom, the
// references, the note, the lines, and moving it on. Every change is saved as it is made.
class RmaOrderOpenDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog has closed.
    static QCoro::Task<void> open(QWidget* context, RmaOrderOpenDialogRepositories repositories, QString rmaOrderUid);
    // Over a controller made by the caller (tests).
    static QCoro::Task<void> open(QWidget* context, RmaOrderOpenDialogRepositories repositories,
                                  std::shared_ptr<RMAOrderOpenCubit> cubit);
    // The dialog around context.
    static RmaOrderOpenDialog* of(const QWidget* context);

    RmaOrderOpenDialog(RmaOrderOpenDialogRepositories repositories, std::shared_ptr<RMAOrderOpenCubit> cubit,
                       std::function<void()> close, QWidget* parent = nullptr);
    ~RmaOrderOpenDialog() override;

    const std::shared_ptr<RMAOrderOpenCubit>& cubit() const { return m_cubit; }
    const RmaOrderOpenDialogRepositories& repositories() const { return m_repositories; }
    // A close asked for while nothing is written: asks to save and close once the order is read
    // (true), else leaves the close to the frame (false).
    bool takeOverClose();
    // Closes without a question.
    void closeNow();

private:
    void render();
    void follow();
    QCoro::Task<void> followUpThenClose();
    RmaOrderOpenDialogRepositories m_repositories;
    std::shared_ptr<RMAOrderOpenCubit> m_cubit;
    std::function<void()> m_close;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_view;
    int m_shownView = -1;
    bool m_asking = false;
};

// The content of a loaded order; rebuilt in parts as the order changes.
class RMAOrderOpenDialogBodyWidget : public QWidget {
    Q_OBJECT
public:
    RMAOrderOpenDialogBodyWidget(RmaOrderOpenDialog* dialog, QWidget* parent = nullptr);
    ~RMAOrderOpenDialogBodyWidget() override;

    FocusNode* mainActionFocusNode() const { return m_mainAction.get(); }
    RMAOrderItemsTableWidget* itemsTable() const { return m_table; }
    QWidget* actionsRow() const { return m_actions; }
    QWidget* noteBox() const { return m_note; }
    // The continue action (the button and Ctrl+Enter).
    void onContinue();
    // The lines scroll to the top and the first line's first cell takes the focus.
    void onItemsFocused();

private:
    void render();
    void buildTop();
    void buildTable();
    void buildActions();
    QCoro::Task<void> runContinue();
    QPointer<RmaOrderOpenDialog> m_dialog;
    std::shared_ptr<RMAOrderOpenCubit> m_cubit;
    std::unique_ptr<FocusNode> m_mainAction;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_note = nullptr;
    QWidget* m_actionsSlot = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_tableSlot = nullptr;
    RMAOrderItemsTableWidget* m_table = nullptr;
    std::optional<RMAOrder> m_shownTop;
    std::optional<std::pair<QList<RMAOrderItem>, bool>> m_shownItems;
    std::optional<std::pair<bool, bool>> m_shownActions;
    bool m_firstBuild = true;
    bool m_continuing = false;
};

} // namespace tallyra
