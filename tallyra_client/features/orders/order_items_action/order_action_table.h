#pragma once

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/items_action/items_action_views.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"

namespace tallyra {

struct OrderItem;

// One column of an order line table: a fixed width, or a share of what is left.
struct OrderActionColumn {
    int width = 0;
    int flex = 0;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// Lays the cells out in the columns (a missing cell leaves its column empty).
void orderActionColumns(QHBoxLayout* row, const QList<OrderActionColumn>& columns, const QList<QWidget*>& cells);
// Names the controls of a row laid out by orderActionColumns that say nothing by themselves by the
// titles of the header row laid out the same way; the widest column names the row.
void orderActionNameCells(const QHBoxLayout* row, const QWidget* titles, const QList<OrderActionColumn>& columns);
// A plain-text cell of at most the given lines.
QLabel* orderActionText(const QString& text, const char* objectName = nullptr, int maxLines = 2,
                        bool secondary = false);
QLabel* orderActionBoldText(const QString& text);
// Hundredths as a number grouped as amounts are: "2", "1,5", "1 000".
QString orderActionQuantityText(qint64 hundredths);
// The green check of a finished line.
QWidget* orderActionFinishedMark();
// The amber "Required" chip of a missing serial number.
QWidget* orderActionRequiredChip();
// The line's name with the SKU (and note) below it.
QWidget* orderActionItemCell(const OrderItem& line, bool withNote);
// The old warehouse struck through in red above the new choice.
QWidget* orderActionChangedWarehouse(const QString& oldName, QWidget* choice);
// The cover image of the line, or an empty square of the same size.
QWidget* orderActionImageCell(const OrderItem& line);
// The line's price as the order views show it.
QWidget* orderActionPriceCell(const OrderItem& line);

// The "mark all" box of a table's header on cubit.
template <class Cubit>
GlobalCheckboxWidget* orderActionMarkAll(const std::shared_ptr<Cubit>& cubit, const QString& objectName)
{
    std::weak_ptr<Cubit> weak = cubit;
    auto* box = new GlobalCheckboxWidget({.value = cubit->state().isAllSelected(), .onChanged = [weak](bool) {
                                              if (auto c = weak.lock())
                                                  spawn(c->onItemSelectionToggledAll(), QStringLiteral("mark all"));
                                          }});
    box->setObjectName(objectName);
    nameByCatalogue(box->box(), &AppLocalizations::markAll);
    return box;
}

// A table's header: the mark-all box, then the titles.
QWidget* orderActionHeader(const QString& objectName, QWidget* markAll, QWidget* titles);

// The frame of a table's body in column: the header, the scrolling rows, then the slot the shortcut
// hints go in (returned).
QVBoxLayout* orderActionBodyFrame(QVBoxLayout* column, QWidget* header, QWidget* scroll);

// What a line's row is made from: its cells, its marks, and the focus and marking it reports to
// cubit and focus. held is the widget the line's focus node had before its cells were made: a cell
// that took the node keeps it, else the row has it.
template <class Cubit, class Focus, class Line>
GlobalItemsActionDialogActionItemOptions orderActionLineOptions(const std::shared_ptr<Cubit>& cubit,
                                                                Focus* focusManager, const Line& line, FocusNode* node,
                                                                QWidget* held, QWidget* cells, const QString& toggleLog)
{
    const QString uid = line.itemUid();
    std::weak_ptr<Cubit> weak = cubit;
    QPointer<Focus> focus = focusManager;
    GlobalItemsActionDialogActionItemOptions o;
    o.isSelected = line.isSelected();
    o.isFinished = line.isFinished();
    const bool cellHoldsFocus = node && node->widget() && node->widget() != held;
    o.focusNode = cellHoldsFocus ? nullptr : node;
    o.child = cells;
    o.onFocused = [weak, focus, uid](QWidget*) {
        if (auto c = weak.lock(); c && focus)
            if (const auto current = c->state().getItem(uid))
                focus->onItemFocused(*current);
    };
    o.onFocusNext = [focus](QWidget* from) {
        if (focus)
            focus->onFocusNext(from);
    };
    o.onToggle = [weak, uid, toggleLog](QWidget*) {
        if (auto c = weak.lock())
            spawn(c->onItemSelectionToggled(uid), toggleLog);
    };
    return o;
}

// The shortcut hints of the line focus has (as cubit has it now), with what extra gives for it.
template <class Cubit, class Focus, class Line = typename Cubit::LineType>
QWidget* orderActionHints(const std::shared_ptr<Cubit>& cubit, Focus* focus, const QString& objectName,
                          const std::function<QList<ItemsActionShortcutHint>(const Line&)>& extra = {})
{
    std::optional<Line> line = focus ? focus->focusedLine() : std::nullopt;
    if (line)
        if (auto current = cubit->state().getItem(line->itemUid()))
            line = current;
    QList<ItemsActionShortcutHint> more;
    if (line && extra)
        more = extra(*line);
    auto* hints = new GlobalItemsActionDialogSelectionShortcutHintsWidget(line && line->isAllowed(), more);
    hints->setObjectName(objectName);
    return hints;
}

// How one dialog's table is made: its columns and titles, the cells of a line and the row's
// flags.
template <class Cubit, class Focus>
struct OrderActionTableSetup {
    using Line = typename Cubit::LineType;
    using State = typename Cubit::StateType;
    QString name;
    QList<OrderActionColumn> columns;
    QList<QWidget*> (*titles)() = nullptr;
    std::function<QList<QWidget*>(const Line& line, const State& state, Focus* focus)> cells;
    // What a row depends on besides its line (stock rows, other orders); rows are rebuilt when it
    // changes.
    std::function<QString(const Line& line, const State& state)> rowKey;
    // True when the two versions of a line differ only in what the row shows itself (its mark
    // and whether it may be marked): the row is then changed in place, not made again.
    std::function<bool(const Line& before, const Line& after)> marksOnly;
    std::function<QWidget*(const Line& line, const State& state)> below;
    // A view above the row (a group heading), part of the row's scope.
    std::function<QWidget*(const Line& line, const State& state)> above;
    // A click on the row marks or unmarks it (the row then takes focus like any tappable row).
    bool tapToggles = false;
    // The row takes the focus when it is first shown.
    std::function<bool(const Line& line, const State& state)> autofocus;
    // Keys of the row's scope, the heading above it included.
    std::function<ShortcutBindings(const Line& line)> bindings;
    std::function<QList<ItemsActionShortcutHint>(const Line& line)> hints;
    // The dialog's own "anything marked" (changed warehouses count in some dialogs).
    std::function<bool(const State& state)> anySelected;
};

// The header, the rows in a scrolling area and the shortcut hints of the focused line. A row is
// made again only when its line (or its key) changes.
template <class Cubit, class Focus>
class OrderActionTableBody : public QWidget {
public:
    using Line = typename Cubit::LineType;
    using State = typename Cubit::StateType;
    using Setup = OrderActionTableSetup<Cubit, Focus>;

    OrderActionTableBody(std::shared_ptr<Cubit> cubit, Focus* focus, Setup setup, QWidget* above = nullptr,
                         QWidget* parent = nullptr)
        : QWidget(parent), m_cubit(std::move(cubit)), m_focus(focus), m_setup(std::move(setup))
    {
        setObjectName(m_setup.name + QStringLiteral("Body"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (above) {
            column->addWidget(above);
            column->addSpacing(12);
        }
        QWidget* header = makeHeader();
        auto* rows = new QWidget;
        rows->setObjectName(m_setup.name + QStringLiteral("Rows"));
        m_rows = new QVBoxLayout(rows);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(4);
        m_rows->addStretch(1);
        m_scroll = new GlobalSingleChildScrollViewWidget(rows);
        m_hintsSlot = orderActionBodyFrame(column, header, m_scroll);
        QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        if (m_focus)
            QObject::connect(m_focus, &ItemsActionFocusManagerBase::changed, this, [this] { rebuildHints(); });
        render();
        rebuildHints();
    }

    GlobalCheckboxWidget* markAll() const { return m_markAll; }
    GlobalItemsActionDialogActionItemWidget* row(const QString& uid) const { return m_rowItems.value(uid); }
    QWidget* rowWidget(const QString& uid) const { return m_rowWidgets.value(uid); }
    QStringList rowUids() const { return m_uids; }
    GlobalSingleChildScrollViewWidget* scroll() const { return m_scroll; }

    void render()
    {
        const State& state = m_cubit->state();
        if (m_markAll->value() != state.isAllSelected())
            m_markAll->setValue(state.isAllSelected());
        const QList<Line> visible = state.visibleItems();
        QStringList uids;
        for (const Line& l : visible)
            uids << l.itemUid();
        QString focusedUid;
        QString focusedName;
        if (QWidget* focused = QApplication::focusWidget())
            for (auto it = m_rowWidgets.cbegin(); it != m_rowWidgets.cend(); ++it)
                if (it.value()->isAncestorOf(focused)) {
                    focusedUid = it.key();
                    focusedName = focused->objectName();
                }
        if (uids != m_uids) {
            for (QWidget* w : std::as_const(m_rowWidgets)) {
                m_rows->removeWidget(w);
                w->hide();
                w->deleteLater();
            }
            m_rowWidgets.clear();
            m_rowItems.clear();
            m_lines.clear();
            m_keys.clear();
            m_uids = uids;
        }
        int at = 0;
        for (const Line& line : visible) {
            const QString uid = line.itemUid();
            const QString key = m_setup.rowKey ? m_setup.rowKey(line, state) : QString();
            const auto had = m_lines.constFind(uid);
            if (had != m_lines.cend() && *had == line && m_keys.value(uid) == key) {
                ++at;
                continue;
            }
            if (had != m_lines.cend() && m_keys.value(uid) == key && markedInPlace(uid, *had, line)) {
                m_lines.insert(uid, line);
                ++at;
                continue;
            }
            // Out of the column at once: a row waiting for deletion would shift where the next ones go.
            if (QWidget* old = m_rowWidgets.value(uid)) {
                m_rows->removeWidget(old);
                old->hide();
                old->deleteLater();
            }
            QWidget* made = makeRow(line, state);
            m_rowWidgets.insert(uid, made);
            m_lines.insert(uid, line);
            m_keys.insert(uid, key);
            m_rows->insertWidget(at++, made);
            if (uid == focusedUid)
                restoreFocus(made, uid, focusedName);
        }
    }

private:
    bool markedInPlace(const QString& uid, const Line& before, const Line& after)
    {
        GlobalItemsActionDialogActionItemWidget* item = m_rowItems.value(uid);
        if (!item || !m_setup.marksOnly || before.isFinished() != after.isFinished()
            || !m_setup.marksOnly(before, after))
            return false;
        item->setSelected(after.isSelected());
        item->setAllowed(after.isAllowed() && !after.isFinished());
        return true;
    }

    // Back to the same control of the new row (a field keeps its caret at the end), else the row.
    void restoreFocus(QWidget* made, const QString& uid, const QString& name)
    {
        if (!name.isEmpty())
            for (QWidget* w : made->findChildren<QWidget*>(name))
                if (w->focusPolicy() != Qt::NoFocus) {
                    FocusNodeX::requestFocus(w);
                    if (auto* edit = qobject_cast<QLineEdit*>(w))
                        edit->end(false);
                    return;
                }
        if (GlobalItemsActionDialogActionItemWidget* item = m_rowItems.value(uid))
            FocusNodeX::requestFocus(item->listItem()->rowButton());
    }

    QWidget* makeHeader()
    {
        m_markAll = orderActionMarkAll(m_cubit, m_setup.name + QStringLiteral("MarkAll"));
        auto* titles = new QWidget;
        auto* columns = new QHBoxLayout(titles);
        orderActionColumns(columns, m_setup.columns, m_setup.titles ? m_setup.titles() : QList<QWidget*>{});
        m_titles = titles;
        return orderActionHeader(m_setup.name + QStringLiteral("Header"), m_markAll, titles);
    }

    QWidget* makeRow(const Line& line, const State& state)
    {
        const QString uid = line.itemUid();
        FocusNode* node = m_focus ? m_focus->getItemFocusNode(uid) : nullptr;
        QWidget* held = node ? node->widget() : nullptr;
        auto* cells = new QWidget;
        auto* cellRow = new QHBoxLayout(cells);
        orderActionColumns(cellRow, m_setup.columns, m_setup.cells(line, state, m_focus));
        orderActionNameCells(cellRow, m_titles, m_setup.columns);
        GlobalItemsActionDialogActionItemOptions o =
            orderActionLineOptions(m_cubit, m_focus.data(), line, node, held, cells, QStringLiteral("mark line"));
        o.isAllowed = line.isAllowed() && !line.isFinished();
        o.autofocus = m_setup.autofocus && m_setup.autofocus(line, state);
        if (m_setup.tapToggles)
            o.onPressed = o.onToggle;
        auto* item = new GlobalItemsActionDialogActionItemWidget(o);
        item->setObjectName(m_setup.name + QStringLiteral("Row"));
        item->setProperty("orderItemUid", uid);
        markFocusRecord(item, uid);
        m_rowItems.insert(uid, item);
        QWidget* below = m_setup.below ? m_setup.below(line, state) : nullptr;
        QWidget* above = m_setup.above ? m_setup.above(line, state) : nullptr;
        if (!below && !above && !m_setup.bindings)
            return item;
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        if (above)
            column->addWidget(above);
        column->addWidget(item);
        if (below)
            column->addWidget(below);
        if (m_setup.bindings)
            GlobalCallbackShortcuts::attach(holder, m_setup.bindings(line));
        return holder;
    }

    void rebuildHints()
    {
        if (m_hints) {
            m_hints->hide();
            m_hints->deleteLater();
        }
        m_hints = orderActionHints(m_cubit, m_focus.data(), m_setup.name + QStringLiteral("Hints"), m_setup.hints);
        m_hintsSlot->addWidget(m_hints);
    }

    std::shared_ptr<Cubit> m_cubit;
    QPointer<Focus> m_focus;
    Setup m_setup;
    GlobalCheckboxWidget* m_markAll = nullptr;
    QWidget* m_titles = nullptr;
    QVBoxLayout* m_rows = nullptr;
    GlobalSingleChildScrollViewWidget* m_scroll = nullptr;
    QVBoxLayout* m_hintsSlot = nullptr;
    QPointer<QWidget> m_hints;
    QStringList m_uids;
    QHash<QString, QWidget*> m_rowWidgets;
    QHash<QString, GlobalItemsActionDialogActionItemWidget*> m_rowItems;
    QHash<QString, Line> m_lines;
    QHash<QString, QString> m_keys;
};

} // namespace tallyra

namespace tallyra {

// An information dialog, 700 wide, listing rows of texts under bold titles in flex columns; the
// rows scroll within 500. Completes when it is closed.
QCoro::Task<void> openOrderActionInfoTable(const QWidget* context, const QString& title, const QList<int>& flex,
                                           const QStringList& titles, const QList<QList<QWidget*>>& rows,
                                           const QString& objectName);

} // namespace tallyra
