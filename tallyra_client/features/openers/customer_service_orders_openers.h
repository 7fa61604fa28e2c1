#pragma once

// The customer's service orders, for the customer information dialog's tab; registered by the
// code that builds the workshop. Not registered, the dialog shows no service orders tab.

#include <QString>
#include <QWidget>
#include <functional>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"

namespace tallyra {

class FocusNode;

struct CustomerServiceOrdersTableArgs {
    QString customerUid;
    // The first row's focus node, owned by the tab.
    FocusNode* firstRowFocusNode = nullptr;
    // A case opened from the table changed.
    std::function<void()> onServiceOrderChanged;
    // Left on a row of the first page.
    std::function<void()> onArrowLeft;
};

struct CustomerServiceOrdersOpeners {
    // The paged table of the customer's service orders, reading its stores and statuses itself.
    OpenerSlot<QWidget*(CustomerServiceOrdersTableArgs args)> makeTable;
};

} // namespace tallyra
