#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The intake of a new service order: what every intake is made with, and the openers of the
// workspace, the overview and a finished sale that lead into it.
void registerServiceIntakeMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
