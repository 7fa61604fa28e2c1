#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The order lists of the main menu (a handling's list, the customer orders). The root context
// outlives the targets.
void registerOrderSearchMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

// What the order lists reach, and the settled list the return shortcut opens.
void registerOrderSearchOpeners(TallyraSalesApp& root);

} // namespace tallyra
