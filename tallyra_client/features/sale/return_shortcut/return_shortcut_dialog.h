#pragma once

#include <qcoro/qcorotask.h>

#include "features/sale/return_shortcut/return_shortcut_dialog_cubit.h"

class QWidget;

namespace tallyra {

// The quickest way from the sale to a return: the earlier order's number scanned or typed leads
// to its return dialog; a number that finds nothing leads to the settled-order search.
class ReturnShortcutDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, OrderByNumberRead read);
};

} // namespace tallyra
