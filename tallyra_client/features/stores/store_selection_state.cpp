/*
 * Keeps the store selection as a plain value. The toggles return a changed copy, which lets the
 * caller compare old and new. The shown list is worked out afresh from the stores, search text and
 * organisation switch, while ticks are kept apart by uid, so hiding a store does not untick it.
 */
#include "features/stores/store_selection_state.h"

#include <algorithm>

namespace tallyra {

StoreSelectionState StoreSelectionState::initial(QList<Store> offered, QList<QString> selectedStoreUids,
                                                 QString currentOrganizationUid)
{
    StoreSelectionState s;
    s.selectedStoreUids = std::move(selectedStoreUids);
    s.currentOrganizationUid = std::move(currentOrganizationUid);
    const QList<QString>& ticked = s.selectedStoreUids;
    // Ticked stores come first, then by name: A, B, C with C ticked gives C, A, B. Sorting happens
    // only here, so rows do not jump when ticked later.
    std::stable_sort(offered.begin(), offered.end(), [&ticked](const Store& a, const Store& b) {
        const bool aTicked = ticked.contains(a.storeUid);
        const bool bTicked = ticked.contains(b.storeUid);
        if (aTicked != bTicked)
            return aTicked;
        // Plain code-unit order, case-sensitive.
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    s.stores = std::move(offered);
    return s;
}

QList<Store> StoreSelectionState::shownStores() const
{
    // Spaces alone count as no search; " Nor " finds "North".
    const QString search = searchText.trimmed().toLower();
    QList<Store> out;
    for (const Store& store : stores) {
        if (onlyCurrentOrganization && store.organizationUid != currentOrganizationUid)
            continue;
        if (!search.isEmpty() && !store.name.toLower().contains(search))
            continue;
        out.append(store);
    }
    return out;
}

bool StoreSelectionState::isAllShownSelected() const
{
    const QList<Store> shown = shownStores();
    // all_of is true for an empty list, so without this check tick-all would appear ticked when
    // nothing is shown.
    return !shown.isEmpty()
        && std::all_of(shown.begin(), shown.end(), [this](const Store& s) { return isSelected(s.storeUid); });
}

QList<Store> StoreSelectionState::selectedStores() const
{
    QList<Store> out;
    // Walks all stores, not just the shown ones, so ticked stores hidden by a filter are included,
    // in list order.
    for (const Store& store : stores)
        if (isSelected(store.storeUid))
            out.append(store);
    return out;
}

StoreSelectionState StoreSelectionState::toggled(const QString& storeUid) const
{
    StoreSelectionState s = *this;
    if (s.selectedStoreUids.contains(storeUid))
        s.selectedStoreUids.removeAll(storeUid);
    else
        s.selectedStoreUids.append(storeUid);
    return s;
}

StoreSelectionState StoreSelectionState::toggledAllShown() const
{
    const QList<Store> shown = shownStores();
    if (shown.isEmpty())
        return *this;
    StoreSelectionState s = *this;
    if (isAllShownSelected()) {
        // Only shown uids go: with A and B shown and A, B, C ticked, C remains.
        for (const Store& store : shown)
            s.selectedStoreUids.removeAll(store.storeUid);
    } else {
        for (const Store& store : shown)
            if (!s.selectedStoreUids.contains(store.storeUid))
                s.selectedStoreUids.append(store.storeUid);
    }
    return s;
}

} // namespace tallyra
