#pragma once

// The workshop's hand-out of service cases a sale bills, for the counter features that end a sale
// or a delivery; registered by the code that builds the workshop. Not registered, the sale shows
// no hand-out and a delivery offers none.

#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/order/order.h"

namespace tallyra {

// What the settlement completed view hears of its hand-out block.
struct ServiceHandOutBlockHooks {
    // A hand-out started or the last one ended: the payment may not be left while one runs.
    std::function<void(bool running)> onRunningChanged{};
    // The seller acts in the block (a hand-out starts).
    std::function<void()> onActionStarted{};
    // A case was handed out and the view is still shown.
    std::function<void()> onHandedOut{};
    // An intake for the sale ended with no single case to open, and the view is still shown.
    std::function<void()> onIntakeEnded{};
    // The payment was of the whole order, so the way back to the case the sale came from is offered.
    bool offersBackToCase = false;
    // Leaves the payment, then runs the action with the main window once the dialog has closed.
    std::function<void(std::function<void(QWidget* root)> action)> exitThen{};
};

struct ServiceHandOutBlock {
    // Null when the order offers no hand-out here.
    QWidget* view = nullptr;
    // Hands out the first case not handed out yet (Ctrl+U); nothing while there is none.
    std::function<void()> handOutShortcut{};
    // Goes back to the case the sale came from (Ctrl+J); nothing until that case is known.
    std::function<void()> backToCaseShortcut{};
};

struct ServiceHandOutOpeners {
    // The hand-out offers of a fully settled sale, read once and kept for the view's life.
    OpenerSlot<ServiceHandOutBlock(QWidget* parent, Order order, ServiceHandOutBlockHooks hooks)> makeSettlementBlock;
    // After an order was handed out: the hand-out dialog when a billed case waits.
    OpenerSlot<QCoro::Task<void>(QWidget* context, Order order)> offerHandOut;
};

} // namespace tallyra
