/*
 * Keeps the marks, open branches and search of a product group tree, with the tree itself in a
 * shared, immutable index. The state answers questions by walking that index by uid, and the cubit
 * copies the state, changes the copy and emits it. Marks are stored group by group, so toggling
 * writes the whole subtree and then adjusts the ancestors; full and partial selection are worked
 * out from the marks on demand. The constructor puts the tree in place before onInit, which
 * completes the marks and opens the way to them.
 */
#include "features/product_groups/product_group_selection_cubit.h"

namespace tallyra {

namespace {

QSet<QString> uidsOf(const QList<ProductGroup>& groups)
{
    QSet<QString> out;
    for (const ProductGroup& g : groups)
        out.insert(g.productGroupUid);
    return out;
}

} // namespace

ProductGroupTreeIndex::ProductGroupTreeIndex(QList<ProductGroup> all) : groups(std::move(all))
{
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // insert() replaces an earlier entry: for a uid at positions 0 and 3 this pass leaves 3,
        // and the backward pass below ends on 0.
        byUid.insert(groups[i].productGroupUid, i);
        if (!groups[i].parentUid.isEmpty())
            children[groups[i].parentUid].append(i);
    }
    // The first group of a uid is the one a child finds as its parent.
    for (qsizetype i = groups.size() - 1; i >= 0; --i)
        byUid.insert(groups[i].productGroupUid, i);
}

std::optional<ProductGroup> ProductGroupSelectionState::getParent(const ProductGroup& group) const
{
    if (group.parentUid.isEmpty())
        return std::nullopt;
    const auto it = tree->byUid.constFind(group.parentUid);
    if (it == tree->byUid.constEnd())
        return std::nullopt;
    return tree->groups[*it];
}

QList<ProductGroup> ProductGroupSelectionState::getChildren(const ProductGroup& group) const
{
    QList<ProductGroup> out;
    for (qsizetype i : tree->children.value(group.productGroupUid))
        out.append(tree->groups[i]);
    return out;
}

bool ProductGroupSelectionState::hasChildren(const ProductGroup& group) const
{
    return tree->children.contains(group.productGroupUid);
}

QList<ProductGroup> ProductGroupSelectionState::getAllDescendants(const ProductGroup& group) const
{
    QList<ProductGroup> out;
    // Starting with the group itself keeps it out of its own descendants: links from A to B and
    // back to A give just B for A.
    QSet<QString> seen{group.productGroupUid};
    // Children first, then the descendants of each child in turn; a loop in the links ends here.
    std::function<void(const ProductGroup&)> walk = [&](const ProductGroup& g) {
        const QList<ProductGroup> kids = getChildren(g);
        QList<ProductGroup> fresh;
        for (const ProductGroup& k : kids)
            if (!seen.contains(k.productGroupUid)) {
                seen.insert(k.productGroupUid);
                fresh.append(k);
            }
        out.append(fresh);
        for (const ProductGroup& k : fresh)
            walk(k);
    };
    walk(group);
    return out;
}

bool ProductGroupSelectionState::isMarked(const ProductGroup& group) const
{
    for (const ProductGroup& g : selectedGroups)
        if (g.productGroupUid == group.productGroupUid)
            return true;
    return false;
}

bool ProductGroupSelectionState::isFullySelected(const ProductGroup& group) const
{
    const QList<ProductGroup> descendants = getAllDescendants(group);
    const QSet<QString> marked = uidsOf(selectedGroups);
    bool all = true;
    for (const ProductGroup& d : descendants)
        all = all && marked.contains(d.productGroupUid);
    if (marked.contains(group.productGroupUid))
        return all;
    // A group without its own mark counts as full when it has descendants and all are marked; an
    // unmarked leaf does not.
    return !descendants.isEmpty() && all;
}

// Compares the descendants' marks with the group's own. An unmarked parent whose two children are
// both marked is therefore partial here and also full in isFullySelected, so the order in which
// callers ask matters.
bool ProductGroupSelectionState::isPartiallySelected(const ProductGroup& group) const
{
    const QSet<QString> marked = uidsOf(selectedGroups);
    const bool self = marked.contains(group.productGroupUid);
    for (const ProductGroup& d : getAllDescendants(group))
        if (marked.contains(d.productGroupUid) != self)
            return true;
    return false;
}

QList<ProductGroup> ProductGroupSelectionState::visibleRootGroups() const
{
    QList<ProductGroup> out;
    for (const ProductGroup& g : tree->groups)
        if (g.parentUid.isEmpty() && (!isSearching() || searchMatchingUids.contains(g.productGroupUid)))
            out.append(g);
    return out;
}

QList<ProductGroup> ProductGroupSelectionState::getVisibleChildren(const ProductGroup& group) const
{
    QList<ProductGroup> out;
    for (const ProductGroup& g : getChildren(group))
        if (!isSearching() || searchMatchingUids.contains(g.productGroupUid))
            out.append(g);
    return out;
}

QList<ProductGroup> ProductGroupSelectionState::selectedGroupNodes() const
{
    QList<ProductGroup> out;
    for (const ProductGroup& g : selectedGroups) {
        // With B and C under A, all three marked give A alone; if C is unmarked, A drops out here
        // and B is returned.
        if (!isFullySelected(g))
            continue;
        const std::optional<ProductGroup> parent = getParent(g);
        if (parent && isMarked(*parent) && isFullySelected(*parent))
            continue;
        out.append(g);
    }
    return out;
}

ProductGroupSelectionCubit::ProductGroupSelectionCubit(QList<ProductGroup> groups, const QList<QString>& selectedUids)
    : Cubit([&] {
          ProductGroupSelectionState s;
          s.tree = std::make_shared<const ProductGroupTreeIndex>(std::move(groups));
          // Walking the tree gives the marks list order and drops uids that match no group.
          for (const ProductGroup& g : s.tree->groups)
              if (selectedUids.contains(g.productGroupUid))
                  s.selectedGroups.append(g);
          return s;
      }())
{
    onInit();
}

QList<ProductGroup> ProductGroupSelectionCubit::ancestorsOf(const ProductGroup& group) const
{
    QList<ProductGroup> out;
    // The seen set ends the climb when parent links form a loop.
    QSet<QString> seen{group.productGroupUid};
    std::optional<ProductGroup> parent = state().getParent(group);
    while (parent && !seen.contains(parent->productGroupUid)) {
        seen.insert(parent->productGroupUid);
        out.append(*parent);
        parent = state().getParent(*parent);
    }
    return out;
}

void ProductGroupSelectionCubit::onInit()
{
    if (state().selectedGroups.isEmpty())
        return;
    ProductGroupSelectionState s = state();
    for (const ProductGroup& g : state().selectedGroups)
        for (const ProductGroup& a : ancestorsOf(g))
            if (!s.expandedGroups.contains(a.productGroupUid))
                s.expandedGroups.append(a.productGroupUid);
    // Marks on a parent extend to its descendants, while the ancestors of a marked group are
    // opened without being marked.
    QSet<QString> marked = uidsOf(state().selectedGroups);
    QList<ProductGroup> selected = state().selectedGroups;
    for (const ProductGroup& g : state().selectedGroups)
        for (const ProductGroup& d : state().getAllDescendants(g))
            if (!marked.contains(d.productGroupUid)) {
                marked.insert(d.productGroupUid);
                selected.append(d);
            }
    s.selectedGroups = std::move(selected);
    emit(std::move(s));
}

void ProductGroupSelectionCubit::toggleSelection(const ProductGroup& group)
{
    ProductGroupSelectionState s = state();
    const QList<ProductGroup> descendants = state().getAllDescendants(group);
    // Neither full nor partial means that nothing in this subtree is marked, so the appends below
    // don't repeat a marked group. Descendants hidden by a search are marked too.
    if (!state().isFullySelected(group) && !state().isPartiallySelected(group)) {
        s.selectedGroups.append(group);
        s.selectedGroups.append(descendants);
        // Goes from the parent up, since an ancestor is full only once the ones below it are
        // marked: in A over B over C, marking C marks B, which lets A be marked.
        for (const ProductGroup& a : ancestorsOf(group))
            if (!s.isMarked(a) && s.isFullySelected(a))
                s.selectedGroups.append(a);
    } else {
        QSet<QString> gone = uidsOf(descendants);
        gone.insert(group.productGroupUid);
        s.selectedGroups.removeIf([&](const ProductGroup& g) { return gone.contains(g.productGroupUid); });
        // An ancestor keeps its mark while something below it is marked. With A and its children B
        // and C marked, clearing B leaves A partial; clearing C next removes A too. Going upwards
        // lets a parent that lost its mark count for its own parent.
        for (const ProductGroup& a : ancestorsOf(group)) {
            if (!s.isMarked(a))
                continue;
            const QSet<QString> marked = uidsOf(s.selectedGroups);
            bool anyMarked = false;
            for (const ProductGroup& d : s.getAllDescendants(a))
                anyMarked = anyMarked || marked.contains(d.productGroupUid);
            if (!anyMarked)
                s.selectedGroups.removeIf(
                    [&](const ProductGroup& g) { return g.productGroupUid == a.productGroupUid; });
        }
    }
    emit(std::move(s));
}

void ProductGroupSelectionCubit::toggleExpansion(const ProductGroup& group)
{
    ProductGroupSelectionState s = state();
    if (!s.expandedGroups.removeOne(group.productGroupUid))
        s.expandedGroups.append(group.productGroupUid);
    emit(std::move(s));
}

void ProductGroupSelectionCubit::onSearchTextChanged(const QString& text)
{
    const QString trimmed = text.trimmed();
    ProductGroupSelectionState s = state();
    if (trimmed.isEmpty()) {
        s.searchText.clear();
        s.searchMatchingUids.clear();
        // Brings back the branches open before the search; without a search under way the current
        // ones stay.
        s.expandedGroups = m_expandedGroupsBeforeSearch.value_or(state().expandedGroups);
        m_expandedGroupsBeforeSearch.reset();
        emit(std::move(s));
        return;
    }
    // Saved at the first search text alone, so going from "a" to "ab" doesn't replace the user's
    // branches with those the search opened.
    if (!m_expandedGroupsBeforeSearch)
        m_expandedGroupsBeforeSearch = state().expandedGroups;
    const QString needle = trimmed.toLower();
    QSet<QString> matches;
    QList<QString> matchOrder;
    for (const ProductGroup& g : state().productGroups()) {
        if (!g.name.toLower().contains(needle))
            continue;
        if (!matches.contains(g.productGroupUid)) {
            matches.insert(g.productGroupUid);
            matchOrder.append(g.productGroupUid);
        }
        for (const ProductGroup& a : ancestorsOf(g)) {
            // An ancestor already in the set was added with its own ancestors, so the rest of the
            // path is there.
            if (matches.contains(a.productGroupUid))
                break;
            matches.insert(a.productGroupUid);
            matchOrder.append(a.productGroupUid);
        }
    }
    // Opens the path to a match, not the match itself: in Drinks over Beer over Stout, "beer"
    // matches Beer, adds Drinks and opens Drinks alone.
    QList<QString> opened;
    for (const QString& uid : matchOrder) {
        // The uids in matchOrder come from the tree's own groups, so the lookup finds an entry and
        // needs no check.
        const auto it = state().tree->byUid.constFind(uid);
        for (const ProductGroup& a : ancestorsOf(state().productGroups()[*it]))
            if (!opened.contains(a.productGroupUid))
                opened.append(a.productGroupUid);
    }
    s.searchText = trimmed;
    s.searchMatchingUids = std::move(matches);
    s.expandedGroups = std::move(opened);
    emit(std::move(s));
}

} // namespace tallyra
