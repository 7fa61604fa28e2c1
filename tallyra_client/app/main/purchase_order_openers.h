#pragma once

namespace tallyra {

class TallyraSalesApp;
class RepositoryHolder;
struct AppMenuTargets;
struct PurchaseOrdersPageRepositories;

// Registers the back office's purchase order dialogs with the counter features' openers, reading
// the run's repositories at each opening.
void registerPurchaseOrderOpeners(TallyraSalesApp& root);

// The purchases and the receiving pages of the main menu.
void registerPurchaseOrderMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

// The repositories of the purchase order pages and dialogs, the messages from the root context.
PurchaseOrdersPageRepositories purchaseOrdersPageRepositories(TallyraSalesApp& root, RepositoryHolder& repositories);

} // namespace tallyra
