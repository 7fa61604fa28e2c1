#pragma once

#include <QString>
#include <functional>

namespace tallyra {

class RepositoryHolder;
struct AppMenuTargets;
class FeatureDialogOpeners;
struct NotificationSearchContext;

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
// What the message lists reach.
NotificationSearchContext notificationSearchContext(RepositoryHolder& repositories);
// The message history of the main menu.
void registerMessageMenuTargets(AppMenuTargets& targets);
// The order lists of the main menu (a handling's list, the customer orders).
void registerOrderSearchMenuTargets(AppMenuTargets& targets);
// What the order lists reach (whether the sale holds an order now), and the settled list the
// return shortcut opens.
void registerOrderSearchOpeners(std::function<bool(const QString& orderUid)> isOpenInSale);

} // namespace tallyra
