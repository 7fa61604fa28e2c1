#pragma once

#include <QList>
#include <QString>

#include "data/models/store.h"

namespace tallyra {

// What the store selection holds: the stores offered (sorted once: those ticked at the start
// first, then by name), the ticked uids in tick order, the search text and the switch that keeps
// to the device store's organisation.
struct StoreSelectionState {
    QList<Store> stores;
    QList<QString> selectedStoreUids;
    QString searchText;
    bool onlyCurrentOrganization = false;
    // The device store's organisation, read when the selection starts.
    QString currentOrganizationUid;

    static StoreSelectionState initial(QList<Store> offered, QList<QString> selectedStoreUids,
                                       QString currentOrganizationUid);

    bool isSelected(const QString& storeUid) const { return selectedStoreUids.contains(storeUid); }
    // The offered stores that pass the switch and the search, in their sorted order.
    QList<Store> shownStores() const;
    // At least one store shown and every shown store ticked.
    bool isAllShownSelected() const;
    // The offered stores whose uid is ticked, in their sorted order, hidden ones too.
    QList<Store> selectedStores() const;

    StoreSelectionState toggled(const QString& storeUid) const;
    // Acts on the shown stores only.
    StoreSelectionState toggledAllShown() const;

    bool operator==(const StoreSelectionState&) const = default;
};

} // namespace tallyra
