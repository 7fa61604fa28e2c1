#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tallyra {

class CustomerSectionWidget;
class GlobalDialog;
class OrderTableHeaderWidget;
class OrderTableInputRowWidget;
class OrderTableRowsWidget;
class OrderViewFocus;
class SettlementSectionWidget;
class SelectedOrderItemsActions;
struct SaleState;

// The shortcuts of the whole open sale view.
ShortcutBindings newSaleShortcutBindings(QWidget* view, const KeyboardSaleContext& context, OrderViewFocus* focus,
                                         std::function<void()> closeView);

// The keyboard-mode sale: customer, notes, chips and order number on top, the order table with
// its input row in the middle, the settlement at the bottom right. It follows every published
// sale state.
class OpenSaleView : public QWidget {
    Q_OBJECT
public:
    OpenSaleView(KeyboardSaleContext context, OrderViewFocus* focus, std::function<void()> closeView,
                 QWidget* parent = nullptr);
    ~OpenSaleView() override;

    OrderViewFocus* focus() const { return m_focus; }
    CustomerSectionWidget* customerSection() const { return m_customer; }
    OrderTableHeaderWidget* header() const { return m_header; }
    OrderTableInputRowWidget* inputRow() const { return m_inputRow; }
    // Null while the sale has no lines.
    OrderTableRowsWidget* rows() const { return m_rows; }
    // Null while the sale cannot be parked.
    SettlementSectionWidget* settlement() const { return m_settlement; }
    SelectedOrderItemsActions* selectedActions() const { return m_selectedActions; }
    QLabel* orderChip() const { return m_orderChip; }
    // The holder of the billed service cases, and their list under the order chip; null without.
    const std::shared_ptr<CubitBase>& billedCasesHolder() const { return m_billedHolder; }
    QWidget* billedCasesList() const { return m_billedList; }
    QWidget* chipsRow() const { return m_chips; }

private:
    void render(const SaleState& state);
    void renderChips(const SaleState& state);
    void renderHints(const SaleState& state);
    void renderBilledCases(const SaleState& state);

    KeyboardSaleContext m_context;
    OrderViewFocus* m_focus;
    std::function<void()> m_closeView;
    CustomerSectionWidget* m_customer = nullptr;
    QWidget* m_notesColumn = nullptr;
    QWidget* m_customerNote = nullptr;
    QWidget* m_chips = nullptr;
    QHBoxLayout* m_chipsLayout = nullptr;
    QLabel* m_orderChip = nullptr;
    QVBoxLayout* m_orderColumn = nullptr;
    std::shared_ptr<CubitBase> m_billedHolder;
    std::optional<QString> m_billedUid;
    QWidget* m_billedList = nullptr;
    QWidget* m_hints = nullptr;
    QHBoxLayout* m_hintsLayout = nullptr;
    OrderTableHeaderWidget* m_header = nullptr;
    OrderTableInputRowWidget* m_inputRow = nullptr;
    QVBoxLayout* m_middle = nullptr;
    OrderTableRowsWidget* m_rows = nullptr;
    QHBoxLayout* m_bottom = nullptr;
    SettlementSectionWidget* m_settlement = nullptr;
    SelectedOrderItemsActions* m_selectedActions = nullptr;
    QWidget* m_loyalty = nullptr;
    std::optional<std::tuple<bool, bool, bool, bool, QString>> m_chipsShown;
    std::optional<std::tuple<bool, bool>> m_hintsShown;
    QString m_customerNoteShown;
    bool m_rendered = false;
    // The state of the last render, for what changed since.
    std::unique_ptr<SaleState> m_previous;
};

// The open sale as a full-width dialog titled "Sale". Its close control and Escape close it while
// no order is open and open the exit choices while one is.
class OpenSaleDialog {
public:
    // Shows the dialog; completes when it closes.
    static QCoro::Task<void> open(QWidget* context, KeyboardSaleContext sale);
    // The dialog shown now, null when none.
    static GlobalDialog* current();
    static OpenSaleView* currentView();
};

} // namespace tallyra
