#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;
class OrderRepository;
struct KeyboardSaleContext;
struct MoreDialogActions;
struct SaleOpening;
struct TouchSaleContext;
struct UnlinkedPaymentDeps;

// What the keyboard-mode sale reaches, from the root context.
KeyboardSaleContext keyboardSaleContext(TallyraSalesApp& root);
// What the touch-mode sale reaches, from the root context.
TouchSaleContext touchSaleContext(TallyraSalesApp& root);
// The tiles of the sale's more-actions dialog.
MoreDialogActions moreDialogActions(TallyraSalesApp& root);
// What the actions that bring an order into the sale reach, from the root context.
SaleOpening saleOpening(TallyraSalesApp& root);

// An unlinked payment's steps: the customer search, the payment entry's contact choice, the
// single-line text dialog, the payment entry and the order repository, which outlives them.
UnlinkedPaymentDeps unlinkedPaymentDeps(const OrderRepository& orders);

// The sale page of the main menu: the keyboard-mode sale page; in touch mode the menu page stays
// until the touch sale is built.
void registerSaleMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

// Opening an order in the sale, starting a new one and making room for another.
void registerKeyboardSaleOpeners(TallyraSalesApp& root);

} // namespace tallyra
