#pragma once

namespace tallyra {

class RepositoryHolder;
struct RmaOrderOpenDialogRepositories;

// Registers the return-to-supplier order dialog, reading the run's repositories at each opening;
// with it the back office's own ways into a return (registerCreateRMAOrderOpeners). The workshop's
// photo choice that it offers is the workshop's to fill (registerServicePhotoChoiceOpeners).
void registerRMAOrderOpeners();

// The repositories of the return-to-supplier order dialog.
RmaOrderOpenDialogRepositories rmaOrderOpenDialogRepositories(RepositoryHolder& r);

} // namespace tallyra
