#pragma once

// What the return's dialog decides without input or output: tooltip lines, the progress step and
// the continue choices of a status.

#include <QList>
#include <QString>

#include "core/enums/product_enums.h"

namespace tallyra {

// Lines of about 20 characters broken at spaces (the space at a break is dropped); a word longer
// than that is cut, losing no character.
QString splitStringIntoLines(const QString& text);

// The statuses of the progress stepper, in order.
QList<RMAOrderStatusResponseENUM> rmaOrderProgressSteps();
// The step of the status; -1 for one not on the stepper.
int rmaOrderProgressStepOf(RMAOrderStatusResponseENUM status);

enum class RMAOrderContinueActionENUM {
    close,
    sendForApproval,
    sendToSupplier,
    setAsDeclined,
    adjustStock,
    setAsComplete
};

QString label(RMAOrderContinueActionENUM action);
// Close first, then the actions of the status.
QList<RMAOrderContinueActionENUM> rmaOrderContinueActionsOf(RMAOrderStatusResponseENUM status);

} // namespace tallyra
