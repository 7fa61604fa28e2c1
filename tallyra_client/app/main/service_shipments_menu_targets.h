#pragma once

namespace tallyra {

struct AppMenuTargets;
class TallyraSalesApp;

// The shipments page for the service folder's row, and the ways into it from the service inbox
// and a case's trips.
void registerServiceShipmentsMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
