#pragma once

// What assistive technology reads of a widget that paints itself: its role, its name, its press
// and, for a table, its rows. Given where the widget is made, once; Qt asks for it when a reader
// (or a test) first looks at the widget.

#include <QAccessible>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace tallyra {

class AppLocalizations;

// A cell of a row that draws its cells without widgets of their own: what a reader reads of it and
// what a reader's press does.
struct AccessiblePaintedCell {
    QString name;
    // Its column's title.
    QString description{};
    // Where it stands in the row; empty: the whole row.
    QRect rect{};
    // A mark: whether it is ticked; none: no mark.
    std::optional<bool> checked{};
    bool disabled = false;
    // None: no press.
    std::function<void()> press{};
};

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
    // A row that draws its cells: its cells as they are now, read as its children in place of its
    // widgets. None, or no cells now: its widgets.
    std::function<QList<AccessiblePaintedCell>()> cells{};
};

// Puts the program's own reader interfaces (the scroll panes, what setAccessibleAs says) before
// Qt's; once, with the application made, before the first window. setAccessibleAs does it too.
void installAccessibleInterfaces();

// Makes w read as `as` says, also when its interface was asked for before.
void setAccessibleAs(QWidget* w, AccessibleAs as);

// Names w for a reader by a message of the catalogue: now, and again after every language change
// for as long as w lives. A later call replaces the message.
void nameByCatalogue(QWidget* w, std::function<QString(const AppLocalizations&)> message);

// A view that holds the keys while it loads, waits or is empty: read as a text, by the texts it
// shows, else by the name of what it shows (a working indicator), else by otherwise's message.
void setAccessibleHolder(QWidget* holder, std::function<QString(const AppLocalizations&)> otherwise = {});

// A widget that paints its texts (a list row's cells) reads as a static text of them, as they are
// when read: the texts that say something, in order, joined by ", ".
void setAccessiblePaintedTexts(QWidget* w, std::function<QStringList()> texts);

// A value shown beside its label (an amount and what it is): the value reads as a static text of
// the label and itself, "Betalt, NOK 700,00", as both read when read. A value that is no label (a
// rich text) keeps what else it says of itself, its press among it.
void setAccessibleValueOf(QWidget* value, const QWidget* label);

// A button repeated in every row of a table or list reads what it does and its row, "Delete,
// Sykkelhjelm Pro", both as they are when read; a row text too long for a name is cut there and
// read whole as the button's description. A reader's press clicks a plain button.
void nameRowButton(QWidget* button, std::function<QString(const AppLocalizations&)> action,
                   std::function<QString()> row);

// The first text a reader finds beside w, in the boxes around it a few up, that is not leftOut
// (the value a copy button copies): what the row w stands in is about, "Ordrenummer".
QString accessibleLabelBeside(const QWidget* w, const QString& leftOut = {});

// What w shows to a reader: the texts inside it, else the name of a picture or animation it
// shows (a working indicator's "Loading").
QString accessibleShownIn(const QWidget* w);

// The texts of the static texts shown inside w, in the order of its widgets, joined by ", ".
QString accessibleTextsIn(const QWidget* w);
// What a reader reads of w: its text when it is a static text, else the texts inside it.
QString accessibleTextOf(const QWidget* w);

// The label a form shows for w in w's row: the text right before it in its row, or right above it,
// where w (or a box that holds w first) stands; empty when the item before it is no text.
QString formRowLabelOf(const QWidget* w);

// Marks header as a table's header with its column cells, left to right, and the column that
// names a row.
void markTableHeader(QWidget* header, const QList<QWidget*>& columns, int keyColumn);
// What a reader calls a control of a table cell that shows no text (a field, a mark, an image, a
// symbol): its column's title and its row, "Quantity, Bicycle helmet", found by where it stands
// under the nearest marked header; empty when it stands under none.
QString tableColumnNameOf(const QWidget* control);

// Names the controls of a table row that say nothing to a reader by themselves (a field, a mark,
// a picture, a symbol) by their column's title and the row: "Quantity, Bicycle helmet". cells and
// titles go in column order; the row is named by the text of its cell at keyColumn, or by its
// first text. Called again, it renames what it named before.
void nameCellControls(const QList<QWidget*>& cells, const QStringList& titles, int keyColumn);

} // namespace tallyra
