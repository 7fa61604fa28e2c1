#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The service workspace page of the main menu, and the case dialog that every screen opens cases
// in. The root context outlives the targets.
void registerServiceMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);
// The app-wide unread count of the service inbox, started and stopped by signing in and out,
// and what the inbox dialog is opened with.
void registerServiceInboxObjects(TallyraSalesApp& root);

} // namespace tallyra
