#pragma once

namespace tallyra {

class RepositoryHolder;
struct AppMenuTargets;
struct PurchaseOrdersPageRepositories;

// Registers the back office's purchase order dialogs with the counter features' openers, reading
// the run's repositories at each opening.
void registerPurchaseOrderOpeners();

// The purchases and the receiving pages of the main menu.
void registerPurchaseOrderMenuTargets(AppMenuTargets& targets);

// The purchase requests and the suppliers pages of the main menu.
void registerPurchasingMenuTargets(AppMenuTargets& targets);

// The repositories of the purchase order pages and dialogs.
PurchaseOrdersPageRepositories purchaseOrdersPageRepositories(RepositoryHolder& repositories);

} // namespace tallyra
