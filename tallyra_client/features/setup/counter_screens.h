#pragma once

namespace tallyra {

struct AppMenuTargets;
class FeatureDialogOpeners;

// The counter's screens that join no other area. Each fills its opener sets or adds its rows of
// the main menu; each opening reads the run's repositories (rootRepositories()) and opens nothing
// once they are gone.

// The delivery dialog of the feature openers.
void registerDeliveryOpeners();
// The deliveries, pickups and sold-not-delivered pages of the main menu.
void registerDeliveryMenuTargets(AppMenuTargets& targets);
// The return of a found order's lines (the credit dialog) of the feature openers.
void registerOrderCreditOpeners(FeatureDialogOpeners& openers);
// The product information dialog of the feature openers, and its reservations tab.
void registerProductInfoOpeners();

} // namespace tallyra
