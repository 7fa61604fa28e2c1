#pragma once

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "app/confirm_password/confirm_password_dialog.h"
#include "core/keyboard/scan_detector.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {

// How many times the PIN was typed into the confirmation, for a test that counts sign-ins.
inline int& pinsAnswered()
{
    static int answered = 0;
    return answered;
}

// The PIN typed into the confirmation on screen; true once it has gone. The PIN's Enter comes a
// second after the digits: the gate does not take a scanner's Enter.
inline bool answerThePin()
{
    ++pinsAnswered();
    QList<QPointer<ConfirmPasswordView>> asking;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (ConfirmPasswordView* view : top->findChildren<ConfirmPasswordView*>())
            asking << view;
    }
    typeText(QStringLiteral("1234"));
    tap(Qt::Key_Return, {}, 1000);
    // The closed dialog goes, as the app's event loop deletes it; until then it holds back the
    // scanner's Enter. A slow run takes longer than a few turns of the loop for that. What the
    // confirmed PIN opens next (an add-on's choice) may hold back the Enter in its turn.
    pumpEvents(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pumpUntil(
        [&] {
            return std::all_of(asking.cbegin(), asking.cend(),
                               [](const QPointer<ConfirmPasswordView>& view) { return view.isNull(); });
        },
        10000);
}

// After Enter on Sale: the sale opens, or first the PIN gate when the sign-in PIN is more than ten
// seconds old (a slow run). The PIN's Enter comes a second after the digits: the gate does not take
// a scanner's Enter. True once the sale is open.
inline bool passSalePinGate(QWidget& window)
{
    if (!pumpUntil(
            [&] { return OpenSaleDialog::currentView() != nullptr || DialogHost::of(&window)->top() != nullptr; },
            10000))
        return false;
    if (!OpenSaleDialog::currentView() && !answerThePin())
        return false;
    return pumpUntil([&] { return OpenSaleDialog::currentView() != nullptr; }, 10000);
}

// The PIN confirmation on screen, if it is.
inline ConfirmPasswordView* shownPinConfirmation(QWidget& window)
{
    for (ConfirmPasswordView* view : window.findChildren<ConfirmPasswordView*>()) {
        if (view->isVisible())
            return view;
    }
    return nullptr;
}

// The first line of a sale asks for the PIN again once ten seconds have passed since it was last
// given, which a slow run can take between opening the sale and its first scan. Waits until done
// holds, answering the PIN when it is asked for first; true once done holds.
template <class Done>
bool untilDoneAnsweringThePin(QWidget& window, Done done, int ms)
{
    if (!pumpUntil([&] { return done() || shownPinConfirmation(window); }, ms))
        return false;
    if (done())
        return true;
    ConfirmPasswordView* pin = shownPinConfirmation(window);
    if (!pumpUntil([&] { return pin->pinField()->isAncestorOf(QApplication::focusWidget()); }, 5000))
        return false;
    return answerThePin() && pumpUntil(done, ms);
}

} // namespace tallyra::test
