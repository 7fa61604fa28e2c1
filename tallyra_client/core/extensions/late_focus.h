#pragma once

#include <cstdint>
#include <functional>

#include <Qt>

class QWidget;

namespace tallyra::FocusNodeX {

// Whether a move asked for earlier (next turn, after a delay) may still give widget the focus now:
// false while a dialog opened meanwhile lies over it, so the keys stay with that dialog.
bool mayTakeLateFocus(const QWidget* widget);
// Gives widget the focus asked for earlier if it still may. One turned away is kept by the gate,
// which gives it the focus once the dialog it is on is on top again.
bool takeLateFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason);

// What answers the two above; the dialog layers set it. None: every widget may.
struct LateFocusGate {
    std::function<bool(const QWidget*)> mayTake;
    std::function<void(QWidget*)> keep;
    // Told of each move a view made that left widget with the keys, also one onto the control Qt
    // had already given them to.
    std::function<void(QWidget*)> chosen;
};
void setLateFocusGate(LateFocusGate gate);

// The moves takeLateFocus and requestFocus made so far; a widget they moved the keys to keeps the
// number of that move (0: none), so a dialog can tell which of its controls asked for them as it
// was made and shown.
std::uint64_t lateFocusMoves();
std::uint64_t lateFocusMoveOf(const QWidget* widget);

} // namespace tallyra::FocusNodeX
