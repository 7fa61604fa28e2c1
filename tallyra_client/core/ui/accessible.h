#pragma once

// What assistive technology reads of a widget that paints itself: its role, its name, its press
// and, for a table, its rows. Given where the widget is made, once; Qt asks for it when a reader
// (or a test) first looks at the widget.

#include <QAccessible>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tallyra {

struct AccessibleAs {
    QAccessible::Role role = QAccessible::Client;
    // Asked each time a reader reads the name; none: the widget's accessible name.
    std::function<QString()> name{};
    // A reader's press (its "press" action); none: no press.
    std::function<void()> press{};
    // A reader's "show menu" action: what a gesture other than the press opens; none: none.
    std::function<void()> showMenu{};
    // A check box or radio mark: whether it is ticked, none for mixed; none at all: not checkable.
    std::function<std::optional<bool>()> checked{};
    // Read as one thing: the widgets inside (a button's label) are not read on their own.
    bool leaf = false;
    // A table: its rows as they are now (their widgets, in order), and how many rows and columns
    // the table has in all (rows out of sight may have no widget).
    std::function<QList<QWidget*>()> rows{};
    std::function<int()> rowCount{};
    int columnCount = 0;
};

// Makes w read as `as` says, also when its interface was asked for before.
void setAccessibleAs(QWidget* w, AccessibleAs as);

// The texts of the static texts shown inside w, in the order of its widgets, joined by ", ".
QString accessibleTextsIn(const QWidget* w);

} // namespace tallyra
