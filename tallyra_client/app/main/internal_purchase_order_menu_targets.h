#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The menu row "Internal order" (the transfers between stores) and the opener of one transfer
// for the stock history. The root context outlives the targets.
void registerInternalPurchaseOrderMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
