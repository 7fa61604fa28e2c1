#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The service workspace page of the main menu, and the case dialog that every screen opens cases
// in. The root context outlives the targets.
void registerServiceMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
