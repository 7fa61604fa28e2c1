#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;
struct CounterRootParts;
struct CustomerFeatureContext;
struct SaleRootParts;

// Rows of the main menu that an area adds when the menu targets are first built.
using MenuTargetsSetup = std::function<void(AppMenuTargets& targets)>;

// The composition of the areas, called once from registerRootObjects: each area's setup fills the
// opener sets of the screens it builds now and adds its rows of the main menu to menus. The setups
// live in the areas' setup/ folders and never see the root: a slot or a page reads the run's
// repositories at each call through rootRepositories() (data/repository/root_repositories.h), and
// what only the root makes (the sale, the till, the app-wide controllers) or another area that the
// setup cannot include is handed in from here.

// ---- Counter features
// The counter's customers, products, orders, deliveries, messages and payment.
void setupFeatures(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// Its screens: features/setup/counter_screens.h and features/setup/customer_menu_targets.h.
// What they take of the root (the sale, the till, bringing an order into the sale), while it lives.
CounterRootParts counterRootParts(TallyraSalesApp& root);
// What the customer views reach: the root's repositories and sale.
CustomerFeatureContext customerFeatureContext(TallyraSalesApp& root);
// ----

// ---- Back office
// Reports, campaigns, purchasing, receiving and returns to suppliers.
void setupBackoffice(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// Its screens: backoffice/setup/backoffice_screens.h, backoffice/setup/purchase_order_openers.h
// and backoffice/setup/report_menu_targets.h. The joins of its histories with the workshop are
// made here.
// ----

// ---- Workshop
// The workshop: service orders, intake, shipments and the cases' sales.
void setupService(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// Its screens: service/setup/workshop_setup.h.
// The app-wide unread count of the service inbox, started and stopped by signing in and out,
// and what the inbox dialog is opened with.
void registerServiceInboxObjects(TallyraSalesApp& root);
// ----

// ---- Sale
// The sale page in keyboard and touch mode and the sale's own dialogs.
void setupSale(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus);
// Its screens: pages/setup/sale_menu_targets.h. What they take of the root (the counter's parts, the
// pages, the app's life cycle) and of the back office, the workshop and the shell, while it lives.
SaleRootParts saleRootParts(TallyraSalesApp& root);
// Whether the sale page holds this order now: false before the sale is made and once the root is
// gone. For the screens that do not offer to open that order again.
std::function<bool(const QString& orderUid)> isOpenInSaleOf(TallyraSalesApp& root);
// ----

} // namespace tallyra
