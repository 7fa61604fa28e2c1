#pragma once

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/setup/counter_screens.h"

class QWidget;

namespace tallyra {

class AppPageCubit;
class CubitBase;
class OrderRepository;
class RepositoryHolder;
struct AppMenuTargets;
struct KeyboardSaleContext;
struct MoreDialogActions;
struct SaleBilledCases;
struct SaleOpening;
struct TouchSaleContext;
struct UnlinkedPaymentDeps;
enum class TurnoverReportBasisENUM;

// The app's life cycle controller and whether the window is shown (which holds the controller).
struct SaleAppWatch {
    std::shared_ptr<CubitBase> app;
    std::function<bool()> isAppVisible;
};

// What the sale page takes of the run's root and of the other areas; the composition hands it in.
struct SaleRootParts {
    CounterRootParts counter;
    std::function<std::shared_ptr<AppPageCubit>()> pages;
    std::function<SaleAppWatch()> appWatch;
    // The service cases the open order bills, from the workshop.
    std::function<SaleBilledCases(RepositoryHolder& held)> billedCases;
    // The back office's turnover report and stock history; each completes when its dialog closes.
    std::function<QCoro::Task<void>(QWidget* context, TurnoverReportBasisENUM basis)> turnoverReport;
    std::function<QCoro::Task<void>(QWidget* context)> stockHistory;
    // The shell's sign-out and the chain theme's offer.
    std::function<void(QWidget* context)> logOut;
    std::function<void(QWidget* context)> openChainThemeDialog;
};

// What the keyboard-mode sale reaches.
KeyboardSaleContext keyboardSaleContext(const SaleRootParts& parts, RepositoryHolder& held);
// What the touch-mode sale reaches.
TouchSaleContext touchSaleContext(const SaleRootParts& parts, RepositoryHolder& held);
// The tiles of the sale's more-actions dialog.
MoreDialogActions moreDialogActions(const SaleRootParts& parts);
// What the actions that bring an order into the sale reach.
SaleOpening saleOpening(const SaleRootParts& parts);

// An unlinked payment's steps: the customer search, the payment entry's contact choice, the
// single-line text dialog, the payment entry and the order repository, which outlives them.
UnlinkedPaymentDeps unlinkedPaymentDeps(const OrderRepository& orders);

// The sale page of the main menu: the keyboard-mode sale page; in touch mode the menu page stays
// until the touch sale is built. None once the run's repositories are gone.
void registerSaleMenuTargets(AppMenuTargets& targets, SaleRootParts parts);

// Opening an order in the sale, starting a new one and making room for another.
void registerKeyboardSaleOpeners(SaleRootParts parts);

} // namespace tallyra
