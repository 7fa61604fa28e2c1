#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The products page of the main menu. The root context outlives the targets.
void registerProductMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
