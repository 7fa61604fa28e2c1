#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;
struct CreateRMAOrderDialogRepositories;
struct RmaOrderOpenDialogRepositories;

// Registers the return-to-supplier order dialog and the workshop's photo choice that it offers,
// reading their repositories from the root context while the root lives.
void registerRMAOrderOpeners(TallyraSalesApp& root);

// The create dialog of a return (the case's way in too), the products of an open return and the
// purchase order's "Create RMA".
void registerCreateRMAOrderOpeners(TallyraSalesApp& root);
// The list page of returns in the main menu. The root context outlives the targets.
void registerRMAOrderMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);
CreateRMAOrderDialogRepositories createRMAOrderDialogRepositories(TallyraSalesApp& root);

// The repositories of the return-to-supplier order dialog, from the root context.
RmaOrderOpenDialogRepositories rmaOrderOpenDialogRepositories(TallyraSalesApp& root);

} // namespace tallyra
