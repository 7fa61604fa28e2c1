#pragma once

// Puts the workspace toolbar on the service orders page: the user's saved lists with their
// controller, the switch and manage dialog, the download, and the service number lookup of the
// search field.

#include <memory>

namespace tallyra {

class ServiceOrdersPage;
class ServiceOrdersSavedListsCubit;

// The controller lives and closes with the page; the list follows its lists, and they are counted
// again after every read of page 1.
std::shared_ptr<ServiceOrdersSavedListsCubit> installServiceOrdersToolbar(ServiceOrdersPage* page);

} // namespace tallyra
