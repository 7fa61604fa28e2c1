#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "core/state/cubit.h"
#include "data/models/product_group/product_group.h"

namespace tallyra {

// The group tree's links, built once from the given groups.
struct ProductGroupTreeIndex {
    QList<ProductGroup> groups;
    // The first group of each uid.
    QHash<QString, qsizetype> byUid;
    // Children by parent uid, in list order.
    QHash<QString, QList<qsizetype>> children;

    explicit ProductGroupTreeIndex(QList<ProductGroup> all);
};

// The marks, openings and search of the product group picker.
struct ProductGroupSelectionState {
    std::shared_ptr<const ProductGroupTreeIndex> tree;
    QList<ProductGroup> selectedGroups;
    QList<QString> expandedGroups;
    QString searchText;
    QSet<QString> searchMatchingUids;

    const QList<ProductGroup>& productGroups() const { return tree->groups; }

    std::optional<ProductGroup> getParent(const ProductGroup& group) const;
    QList<ProductGroup> getChildren(const ProductGroup& group) const;
    bool hasChildren(const ProductGroup& group) const;
    QList<ProductGroup> getAllDescendants(const ProductGroup& group) const;
    bool isExpanded(const ProductGroup& group) const { return expandedGroups.contains(group.productGroupUid); }
    bool isMarked(const ProductGroup& group) const;
    bool isFullySelected(const ProductGroup& group) const;
    bool isPartiallySelected(const ProductGroup& group) const;
    bool isSearching() const { return !searchText.trimmed().isEmpty(); }
    QList<ProductGroup> visibleRootGroups() const;
    QList<ProductGroup> getVisibleChildren(const ProductGroup& group) const;
    // The fewest groups that cover the marks: a fully selected group stands for its subtree only
    // when it is marked itself, so descendants marked under an unmarked group come back one by one.
    QList<ProductGroup> selectedGroupNodes() const;

    bool operator==(const ProductGroupSelectionState& o) const
    {
        return tree == o.tree && selectedGroups == o.selectedGroups && expandedGroups == o.expandedGroups
            && searchText == o.searchText && searchMatchingUids == o.searchMatchingUids;
    }
};

// Marks a group with its subtree and keeps the ancestors in step; opens, closes and searches.
class ProductGroupSelectionCubit : public Cubit<ProductGroupSelectionState> {
    Q_OBJECT
public:
    // Marks the groups of the given uids and runs onInit.
    ProductGroupSelectionCubit(QList<ProductGroup> groups, const QList<QString>& selectedUids);

    void onInit();
    void toggleSelection(const ProductGroup& group);
    void toggleExpansion(const ProductGroup& group);
    void onSearchTextChanged(const QString& text);

private:
    // The ancestors from the parent up, stopping where a parent is missing.
    QList<ProductGroup> ancestorsOf(const ProductGroup& group) const;

    std::optional<QList<QString>> m_expandedGroupsBeforeSearch;
};

} // namespace tallyra
