#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/store.h"
#include "features/stores/store_selection_state.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalCheckboxListTileWidget;
class GlobalTextFieldSearchWidget;
class GlobalTouchSwitchWidget;

// Ticking any number of stores out of the offered ones: the optional campaign store warning, the
// Confirm button (while something is ticked) with the switch that keeps to the device store's
// organisation, a search by name and the rows under a tick-all row. Ctrl+Enter submits too.
class StoreSelectionView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<Store> stores;
        QList<QString> selectedStoreUids;
        bool showCampaignStoreWarning = false;
        std::function<void(QList<Store>)> onSubmitted;
    };

    explicit StoreSelectionView(Options options, QWidget* parent = nullptr);

    const StoreSelectionState& state() const { return m_state; }
    void submit();

    // Null while nothing is ticked.
    GlobalButton* confirmButton() const { return m_confirm; }
    GlobalTouchSwitchWidget* organizationSwitch() const { return m_switch; }
    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    GlobalCheckboxListTileWidget* tickAllRow() const { return m_tickAll; }
    // The store rows shown, top to bottom.
    QList<GlobalCheckboxListTileWidget*> storeRows() const { return m_rows; }
    QWidget* warning() const { return m_warning; }

private:
    void setState(StoreSelectionState next);
    void rebuildRows();
    void renderTicks();
    void renderConfirm();

    Options m_options;
    StoreSelectionState m_state;
    QWidget* m_warning = nullptr;
    QVBoxLayout* m_confirmSlot = nullptr;
    QPointer<GlobalButton> m_confirm;
    GlobalTouchSwitchWidget* m_switch = nullptr;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    GlobalCheckboxListTileWidget* m_tickAll = nullptr;
    QList<GlobalCheckboxListTileWidget*> m_rows;
    QList<QString> m_shownUids;
    int m_confirmCount = -1;
};

// The store selection in a dialog 600 wide with the title; completes with the ticked stores, or
// none when closed without submitting.
QCoro::Task<std::optional<QList<Store>>> openStoreSelectionDialog(QWidget* context, QList<QString> selectedStoreUids,
                                                                  QList<Store> stores, QString title,
                                                                  bool showCampaignStoreWarning = false);

} // namespace tallyra
