#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The campaigns page of the main menu. The root context outlives the targets.
void registerCampaignMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
