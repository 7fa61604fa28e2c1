#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class RepositoryHolder;
class SaleCubit;
class TillCubit;
struct AppMenuTargets;
class FeatureDialogOpeners;
struct NotificationSearchContext;
struct OpenOrderOptions;
struct OpenerSlotState;
struct Order;
struct TillContext;

// What the counter's screens take of the run's root, which alone makes them; the composition
// hands it in. Each gives none once the root is gone.
struct CounterRootParts {
    std::function<std::shared_ptr<SaleCubit>()> sale;
    std::function<std::shared_ptr<TillCubit>()> till;
    std::function<std::optional<TillContext>()> tillContext;
    // Whether the sale page holds this order now.
    std::function<bool(const QString& orderUid)> isOpenInSale;
    // Brings the order into the sale; completes when it is being opened or the seller stopped.
    std::function<QCoro::Task<void>(QWidget* context, Order order, OpenOrderOptions options)> openOrder;
};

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
// The order details dialog of the feature openers, with the sale's extras on a sold order's line.
void registerOrderDetailsOpeners(CounterRootParts parts);
// The sale, the till and the real dialogs of the payment entry; the dialogs are made at the first
// payment.
void registerPaymentEntry(CounterRootParts parts);
// The sale's action dialogs and the feature openers that act on the open sale.
void registerSaleOpeners(CounterRootParts parts);

// The slots of the counter features' sets and the main menu's targets that the start-up check
// requires filled (features/setup/opener_slots.cpp): a slot added to a set of features/ is named there.
QList<OpenerSlotState> featuresOpenerSlots(const AppMenuTargets& targets);

} // namespace tallyra
