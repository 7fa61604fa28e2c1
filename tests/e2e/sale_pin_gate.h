#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "core/keyboard/scan_detector.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {

// After Enter on Sale: the sale opens, or first the PIN gate when the sign-in PIN is more than ten
// seconds old (a slow run). The PIN's Enter comes a second after the digits: the gate does not take
// a scanner's Enter. True once the sale is open.
inline bool passSalePinGate(QWidget& window)
{
    if (!pumpUntil(
            [&] { return OpenSaleDialog::currentView() != nullptr || DialogHost::of(&window)->top() != nullptr; },
            10000))
        return false;
    if (!OpenSaleDialog::currentView()) {
        typeText(QStringLiteral("1234"));
        tap(Qt::Key_Return, {}, 1000);
        // The closed dialog goes, as the app's event loop deletes it; until then it holds back the
        // scanner's Enter. A slow run takes longer than a few turns of the loop for that.
        pumpEvents(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!pumpUntil([] { return ScanDetector::instance().suppressorCount() == 0; }, 10000))
            return false;
    }
    return pumpUntil([&] { return OpenSaleDialog::currentView() != nullptr; }, 10000);
}

} // namespace tallyra::test
