#pragma once

namespace tallyra {

class TallyraSalesApp;
class RepositoryHolder;
struct AppMenuTargets;
struct CreateRMAOrderDialogRepositories;
struct RmaOrderOpenDialogRepositories;

// Registers the return-to-supplier order dialog and the workshop's photo choice that it offers,
// reading the run's repositories at each opening.
void registerRMAOrderOpeners(TallyraSalesApp& root);

// The create dialog of a return (the case's way in too), the products of an open return and the
// purchase order's "Create RMA".
void registerCreateRMAOrderOpeners(TallyraSalesApp& root);
// The list page of returns in the main menu. The root context outlives the targets.
void registerRMAOrderMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);
CreateRMAOrderDialogRepositories createRMAOrderDialogRepositories(RepositoryHolder& r);

// The repositories of the return-to-supplier order dialog.
RmaOrderOpenDialogRepositories rmaOrderOpenDialogRepositories(RepositoryHolder& r);

} // namespace tallyra
