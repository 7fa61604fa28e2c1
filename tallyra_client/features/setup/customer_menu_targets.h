#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;
struct CustomerFeatureContext;

// What the customer views reach, from the root context.
CustomerFeatureContext customerFeatureContext(TallyraSalesApp& root);

// The customers page of the main menu. The root context outlives the targets.
void registerCustomerMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

// The customer dialogs the shared views open (customer choice, customer information).
void registerCustomerDialogOpeners(TallyraSalesApp& root);

} // namespace tallyra
