#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/debouncer.h"
#include "features/product_groups/product_group_selection_cubit.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalListItem;
class GlobalSingleChildScrollViewWidget;
class GlobalTextFieldSearchWidget;

// The group tree to mark: the confirm button while something is marked, the name search (run
// 200 ms after the last key) and the groups with three-state marks. Space marks a row, Enter or a
// click opens and closes it, Ctrl+Enter confirms.
class ProductGroupSelectionView : public QWidget {
    Q_OBJECT
public:
    ProductGroupSelectionView(std::shared_ptr<ProductGroupSelectionCubit> cubit,
                              std::function<void(QList<ProductGroup>)> onConfirmed, QWidget* parent = nullptr);
    ~ProductGroupSelectionView() override;

    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    GlobalButton* confirmButton() const { return m_confirm; }
    // The row of a group shown now, or null.
    GlobalListItem* rowOf(const QString& groupUid) const { return m_rows.value(groupUid); }
    // The groups shown now, top to bottom, with their depth.
    QList<std::pair<QString, int>> shownRows() const;

private:
    void render();
    void rebuildTree();
    QWidget* makeNode(const ProductGroup& group, int depth);
    void confirm();
    std::optional<bool> markOf(const ProductGroup& group) const;

    std::shared_ptr<ProductGroupSelectionCubit> m_cubit;
    std::function<void(QList<ProductGroup>)> m_onConfirmed;
    SearchDebouncer m_debouncer;
    GlobalButton* m_confirm = nullptr;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QVBoxLayout* m_treeColumn = nullptr;
    QPointer<QWidget> m_tree;
    QHash<QString, GlobalListItem*> m_rows;
    QList<std::pair<QString, int>> m_order;
    std::optional<ProductGroupSelectionState> m_shown;
};

// Lets the user mark groups of the tree, starting with those of selectedUids; completes with the
// fewest groups that cover the marks when confirmed, none when closed.
QCoro::Task<std::optional<QList<ProductGroup>>> openProductGroupSelectionDialog(QWidget* context, QString title,
                                                                                QList<QString> selectedUids,
                                                                                QList<ProductGroup> productGroups);

} // namespace tallyra
