#pragma once

// The controls a picture may still show without a name a reader can say, each kind with why. Every
// picture of the suite checks the rest (screenshot): a new nameless control fails the test that
// pictures it.

#include <QAccessibleInterface>
#include <QColor>

class QWidget;

namespace tallyra::test {

struct NamelessAllowance {
    // The control's class or a class it inherits ("QScrollArea"); empty: an interface of no
    // object of its own (a cell of Qt's item views).
    const char* className;
    // How its object name starts ("" : it has none); null: any name.
    const char* objectName;
    // How the name of its nearest named parent starts, for an unnamed control ("": it has
    // none); null: any.
    const char* inParent;
    const char* why;
};

// Whether a control namelessControls finds is of an allowed kind.
bool namelessAllowed(QAccessibleInterface* iface);

// Whether a button rowButtonsReadAlike finds is of a kind allowed to read as the same button of
// another row, by its object name's start.
bool rowButtonAlikeAllowed(QAccessibleInterface* iface);

// Whether a control misplacedControls finds is of a kind allowed to stand where it stands.
bool misplacedAllowed(const QWidget* control);

// Whether a view whose text unreadableInPicture finds below 4.5:1, in the colour ink at ratio to
// its fill, is of a kind allowed: readable by design, or not mended yet.
bool unreadableAllowed(const QWidget* view, const QColor& ink, double ratio);

} // namespace tallyra::test
