#pragma once

#include <QList>

namespace tallyra {

class RepositoryHolder;
struct AppMenuTargets;
struct CreateRMAOrderDialogRepositories;
struct OpenerSlotState;

// The back office's screens that join no other area. Each fills its opener sets or adds its rows
// of the main menu; each opening reads the run's repositories (rootRepositories()) and opens
// nothing once they are gone.

// The campaigns page of the main menu, and the campaign dialog it opens.
void registerCampaignMenuTargets(AppMenuTargets& targets);
// The menu row "Internal order" (the transfers between stores) and the opener of one transfer
// for the stock history.
void registerInternalPurchaseOrderMenuTargets(AppMenuTargets& targets);
// The add products button of the active purchase order.
void registerPurchaseOrderAddProductsOpeners();
// The create dialog of a return (the case's way in too), the products of an open return and the
// purchase order's "Create RMA".
void registerCreateRMAOrderOpeners();
// The list page of returns in the main menu.
void registerRMAOrderMenuTargets(AppMenuTargets& targets);
// The products and the price lists pages of the main menu.
void registerProductMenuTargets(AppMenuTargets& targets);
CreateRMAOrderDialogRepositories createRMAOrderDialogRepositories(RepositoryHolder& r);

// The slots of the back office's sets that the start-up check requires filled
// (backoffice/setup/opener_slots.cpp): a slot added to a set of backoffice/ is named there.
QList<OpenerSlotState> backofficeOpenerSlots();

} // namespace tallyra
