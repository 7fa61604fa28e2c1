#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// Rows of the main menu that an area adds when the menu targets are first built.
using MenuTargetsSetup = std::function<void(AppMenuTargets& targets, TallyraSalesApp& root)>;
// The rows of an area's own setup folder, which takes no root.
inline MenuTargetsSetup ownMenuTargets(void (*registerTargets)(AppMenuTargets& targets))
{
    return [registerTargets](AppMenuTargets& targets, TallyraSalesApp&) { registerTargets(targets); };
}

// Each area's one setup, called once from registerRootObjects: it fills the opener sets of the
// screens it builds now and adds its rows of the main menu to menus. Below each, the parts it
// calls.
// A slot or a page reads the run's repositories at each call through rootRepositories()
// (data/repository/root_repositories.h), never through a captured root; the root it is given
// serves only what the root alone makes (the sale, the till, the app-wide controllers).

// ---- Counter features
// The counter's customers, products, orders, deliveries, messages and payment.
void setupFeatures(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// Its screens that join no other area: features/setup/counter_screens.h.
// Registers the order details dialog with the feature openers, reading the run's repositories and
// the sale at each opening.
void registerOrderDetailsOpeners(TallyraSalesApp& root);
// Installs the sale, the till and the real dialogs of the payment entry, read from the root
// context while the root lives.
void registerPaymentEntry(TallyraSalesApp& root);
// ----

// ---- Back office
// Reports, campaigns, purchasing, receiving and returns to suppliers.
void setupBackoffice(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// Its screens that join no other area: backoffice/setup/backoffice_screens.h and
// backoffice/setup/purchase_order_openers.h.
// ----

// ---- Workshop
// The workshop: service orders, intake, shipments and the cases' sales.
void setupService(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// The intake of a new service order: what every intake is made with, and the openers of the
// workspace, the overview and a finished sale that lead into it.
void registerServiceIntakeMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);
// The service workspace page of the main menu, and the case dialog that every screen opens cases
// in. The root context outlives the targets.
void registerServiceMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);
// The app-wide unread count of the service inbox, started and stopped by signing in and out,
// and what the inbox dialog is opened with.
void registerServiceInboxObjects(TallyraSalesApp& root);
// ----

// ---- Sale
// The sale page in keyboard and touch mode and the sale's own dialogs.
void setupSale(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// Whether the sale page holds this order now: false before the sale is made and once the root is
// gone. For the screens that do not offer to open that order again.
std::function<bool(const QString& orderUid)> isOpenInSaleOf(TallyraSalesApp& root);
// Registers the sale's actions with the feature openers, and the dialogs of the other features
// that the sale's actions open; the sale and the repositories are the root's, none once it is gone.
void registerSaleOpeners(TallyraSalesApp& root);
// ----

} // namespace tallyra
