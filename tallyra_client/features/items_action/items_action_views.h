#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "features/items_action/items_action_state.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalCheckboxListTileWidget;
class GlobalListItem;

enum class GlobalItemsActionDialogFocusType { none, itemRowUnselected, itemRowSelected };

// Where the keyboard focus of an items-action dialog is, as far as the dialog tracks it. The
// typed focus manager keeps the line itself.
struct ItemsActionFocusPlace {
    GlobalItemsActionDialogFocusType type = GlobalItemsActionDialogFocusType::itemRowUnselected;
    // The focused line's uid, none for no line.
    std::optional<QString> itemUid;
    bool operator==(const ItemsActionFocusPlace&) const = default;
};

// The focus nodes of an items-action dialog and where focus is: three fixed nodes and one node
// per unfinished line, in the order of the lines. Tells its listeners of every change of the
// focused place.
class ItemsActionFocusManagerBase : public QObject {
    Q_OBJECT
public:
    // How long focusing the line actions waits for the rebuild.
    static constexpr int kActionsFocusDelayMs = 20;

    explicit ItemsActionFocusManagerBase(bool hasRightSideSection, QObject* parent = nullptr);
    ~ItemsActionFocusManagerBase() override;

    bool hasRightSideSection() const { return m_hasRightSideSection; }
    const ItemsActionFocusPlace& focusedPlace() const { return m_place; }
    FocusNode* hideFinishedFocusNode() const { return m_hideFinished; }
    FocusNode* selectedActionInitialFocusNode() const { return m_selectedAction; }
    FocusNode* rightSideSectionInitialFocusNode() const { return m_rightSide; }
    // The uids with a node, in node order.
    QStringList itemNodeUids() const { return m_order; }
    // The line's node; none for a line without one (a finished line: its field uses a node of
    // its own).
    FocusNode* getItemFocusNode(const QString& itemUid) const { return m_nodes.value(itemUid); }
    bool isAnyItemsFocused() const;
    // Focus on the first line's node once the current frame is done; nothing without nodes.
    void focusFirstItem();
    void onNoneFocused();
    // Focus on the first action (or the right-hand panel's first field) after 20 ms.
    void focusLineActions();

Q_SIGNALS:
    void changed();

protected:
    // Makes the fixed nodes and one node per uid; a second call is a programming error.
    void initNodes(const QStringList& uids);
    void updateNodes(const QStringList& uids);
    void setPlace(ItemsActionFocusPlace place);

private:
    bool m_hasRightSideSection;
    bool m_initialised = false;
    ItemsActionFocusPlace m_place;
    FocusNode* m_hideFinished = nullptr;
    FocusNode* m_selectedAction = nullptr;
    FocusNode* m_rightSide = nullptr;
    QHash<QString, FocusNode*> m_nodes;
    QStringList m_order;
    TimerHandle m_actionsTimer;
    // The first line's focus waiting for a dialog over this one to close.
    QMetaObject::Connection m_waitForTop;
};

struct GlobalItemsActionDialogActionItemOptions {
    bool autofocus = false;
    bool isSelected = false;
    bool isAllowed = true;
    bool isFinished = false;
    bool isHighlighted = false;
    bool isShaded = false;
    FocusNode* focusNode = nullptr;
    std::function<void(QWidget*)> onFocused;
    std::function<void(QWidget*)> onFocusNext;
    std::function<void(QWidget*)> onToggle;
    std::function<void(QWidget*)> onPressed;
    // The row's columns; the row takes them over.
    QWidget* child = nullptr;
};

// One line's row: a selectable list row around the feature's columns. Space (or the check box)
// picks, first moving focus on when the line was not picked; Arrow Down moves focus on, Arrow Up
// to the nearest control above.
class GlobalItemsActionDialogActionItemWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit GlobalItemsActionDialogActionItemWidget(GlobalItemsActionDialogActionItemOptions options,
                                                     QWidget* parent = nullptr);
    ~GlobalItemsActionDialogActionItemWidget() override;
    GlobalListItem* listItem() const { return m_item; }
    const GlobalItemsActionDialogActionItemOptions& options() const { return m_options; }
    // Mark or unmark the row, and allow or refuse marking, without building it again.
    void setSelected(bool selected);
    void setAllowed(bool allowed);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    GlobalItemsActionDialogActionItemOptions m_options;
    GlobalListItem* m_item = nullptr;
};

// The buttons for the picked lines in one centred row. Arrow Up inside moves one step up, then
// one step left.
class GlobalItemsActionDialogSelectedActionsWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    GlobalItemsActionDialogSelectedActionsWidget(QList<QWidget*> views, std::function<void()> onFocused,
                                                 QWidget* parent = nullptr);
    ~GlobalItemsActionDialogSelectedActionsWidget() override;
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    std::function<void()> m_onFocused;
};

// The shortcut hints under the rows: "Mark" for Space while an allowed line has focus, that
// line's own hints, and always "Mark all" for Ctrl+A.
class GlobalItemsActionDialogSelectionShortcutHintsWidget : public QWidget {
    Q_OBJECT
public:
    // lineAllowed: the focused line exists and may be picked.
    GlobalItemsActionDialogSelectionShortcutHintsWidget(bool lineAllowed, QList<ItemsActionShortcutHint> lineHints,
                                                        QWidget* parent = nullptr);
    QStringList hintTexts() const { return m_texts; }

private:
    QStringList m_texts;
};

struct GlobalItemsActionDialogHideFinished {
    QString label;
    bool isVisible = false;
    bool value = false;
    int finishedCount = 0;
    std::function<void()> onToggle;
    FocusNode* focusNode = nullptr;
    std::function<void()> onFocused;
};

struct GlobalItemsActionDialogTopOptions {
    // "Order" or "Purchase" and the number.
    QString kindLabel;
    QString number;
    QString partyLabel;
    QString partyName;
    QString note;
    QString internalNote;
    QList<QWidget*> orderSuffixes;
    QWidget* stateChip = nullptr;
    QString referenceLabel;
    QString reference;
    QString information;
    std::optional<GlobalItemsActionDialogHideFinished> hideFinished;
};

// The top of the dialog: notes, an information box, the order or purchase order with its party
// and reference, a state chip and the hide-finished check box.
class GlobalItemsActionDialogTopWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    static GlobalItemsActionDialogTopWidget* saleOrder(const QString& orderNumber, const QString& customerName,
                                                       std::optional<GlobalItemsActionDialogHideFinished> hideFinished,
                                                       QString note = {}, QString internalNote = {},
                                                       QList<QWidget*> orderSuffixes = {},
                                                       QWidget* stateChip = nullptr);
    static GlobalItemsActionDialogTopWidget*
    purchaseOrder(const QString& purchaseOrderNumber, const QString& supplierName,
                  std::optional<GlobalItemsActionDialogHideFinished> hideFinished, QString reference = {},
                  QString information = {});
    explicit GlobalItemsActionDialogTopWidget(GlobalItemsActionDialogTopOptions options, QWidget* parent = nullptr);
    GlobalCheckboxListTileWidget* hideFinishedBox() const { return m_hideFinished; }
    // The label's parts as shown: the count in bold where its digits stand alone.
    static QList<std::pair<QString, bool>> hideFinishedLabelParts(const QString& label, int finishedCount);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    GlobalItemsActionDialogTopOptions m_options;
    GlobalCheckboxListTileWidget* m_hideFinished = nullptr;
};

} // namespace tallyra
