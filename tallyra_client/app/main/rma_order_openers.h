#pragma once

namespace tallyra {

class RepositoryHolder;
struct RmaOrderOpenDialogRepositories;

// Registers the return-to-supplier order dialog and the workshop's photo choice that it offers,
// reading the run's repositories at each opening; with it the back office's own ways into a
// return (registerCreateRMAOrderOpeners).
void registerRMAOrderOpeners();

// The repositories of the return-to-supplier order dialog.
RmaOrderOpenDialogRepositories rmaOrderOpenDialogRepositories(RepositoryHolder& r);

} // namespace tallyra
