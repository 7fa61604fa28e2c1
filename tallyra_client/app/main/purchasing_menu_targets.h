#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The purchase requests and the suppliers pages of the main menu. The root context outlives the targets.
void registerPurchasingMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
