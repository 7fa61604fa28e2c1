#pragma once

#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace tallyra {

struct AppMenuTargets;
struct CustomerDialogsContext;
class ServiceInboxCountCubit;
class ServiceShipmentTicksCubit;
struct OpenerSlotState;

// The workshop's screens that the counter's features open: the hand-out of billed cases after a
// sale or a delivery, the customer's service orders, the cases linked to an order and the intake
// for a finished sale. Fills their opener sets; each opening reads the run's repositories from the
// root (RootRepositories) and the signed-in user and the device as they are then, and opens
// nothing once the repositories are gone.
void setupWorkshop();

// The repositories that sending and receiving shipment boxes go through: the run's, none once
// they are gone.
void registerShipmentActOpeners();

// The workshop's photo choice that a return to a supplier offers for a case's photos.
void registerServicePhotoChoiceOpeners();

// The customer editor that the intake's sale lookup opens for an external order's unknown
// customer, with the customer dialogs it is handed at each opening (none once the run is gone).
void registerServiceIntakeSaleLookupOpeners(std::function<std::optional<CustomerDialogsContext>()> customerDialogs);

// The shipments page for the service folder's row, and the ways into it from the service inbox
// and a case's trips; the page's tick counts are handed at each opening (none once the run is gone).
void registerServiceShipmentsMenuTargets(AppMenuTargets& targets,
                                         std::function<std::shared_ptr<ServiceShipmentTicksCubit>()> ticksOf);

// The intake of a new service order: what every intake is made with (the customer dialogs handed
// at each opening, none once the run is gone), and the openers of the overview and the customer's
// cases that lead into it.
void registerServiceIntakeOpeners(std::function<std::optional<CustomerDialogsContext>()> customerDialogs);

// The service workspace page of the main menu, the bell with the inbox's unread count beside the
// service folder, and the case dialog that every screen opens cases in.
void registerServiceMenuTargets(AppMenuTargets& targets,
                                std::function<std::shared_ptr<ServiceInboxCountCubit>()> inboxCount);

// What the service inbox dialog is opened with: the unread count handed at each opening (none once
// the run is gone).
void registerServiceInboxOpeners(std::function<std::shared_ptr<ServiceInboxCountCubit>()> inboxCount);

// The slots of the workshop's sets that the start-up check requires filled
// (service/setup/opener_slots.cpp): a slot added to a set of service/ is named there.
QList<OpenerSlotState> serviceOpenerSlots();

} // namespace tallyra
