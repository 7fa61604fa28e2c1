#pragma once

#include <QApplication>
#include <QWidget>

#include "support/keys.h"
#include "support/pump.h"
#include "widgets/dropdown_button.h"

namespace tallyra::test {

// Opens a drop-down's menu with Return, as staff do, and waits until a row (or the menu's search)
// has the focus. The menu itself has it when it opens and gives it to its row a moment later: keys
// sent before that are lost, and a focus set by the test is taken back. A fixed pause is not
// enough on a loaded machine.
inline bool openMenuByKeys(GlobalDropDownButtonBase* box, int timeoutMs = 5000)
{
    box->focusTarget()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    return pumpUntil(
        [&] {
            QWidget* focused = QApplication::focusWidget();
            QWidget* menu = box->menu();
            return box->isMenuOpen() && menu && focused && focused != menu && menu->isAncestorOf(focused);
        },
        timeoutMs);
}

} // namespace tallyra::test
