#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;
struct PurchaseOrdersPageRepositories;

// Registers the back office's purchase order dialogs with the counter features' openers, reading
// their repositories from the root context while the root lives.
void registerPurchaseOrderOpeners(TallyraSalesApp& root);

// The purchases and the receiving pages of the main menu.
void registerPurchaseOrderMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

// The repositories of the purchase order pages and dialogs, from the root context.
PurchaseOrdersPageRepositories purchaseOrdersPageRepositories(TallyraSalesApp& root);

} // namespace tallyra
