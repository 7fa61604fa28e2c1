/*
 * Gives widgets the names, roles, states and actions that Qt's accessibility layer passes to
 * screen readers. What callers say of a widget is kept in maps keyed by its pointer, and an
 * interface factory wraps registered widgets in a class that looks the entry up again for each
 * question, so texts follow the current language and data. Most texts are found by walking the
 * widget tree for visible static texts, and labels, form rows, table columns and cells build their
 * names on that walk. The maps have no lock and the walks touch widgets, so all of this belongs on
 * the GUI thread.
 */
#include "core/ui/accessible.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

#include "l10n/localization_scope.h"

namespace tallyra {

namespace {

// Filled by setAccessibleAs and keyed by raw pointer, so an entry has to go when its widget is
// destroyed: otherwise a later object at the same address would take it over. An insert may move
// the entries, so no reference into the map may be held across one.
QHash<const QObject*, AccessibleAs>& registry()
{
    static QHash<const QObject*, AccessibleAs> all;
    return all;
}

// Needs at least one letter or digit: "5 %" passes, while "…", "-" and an empty text do not, since
// a reader would speak nothing useful for them.
bool saysSomethingOf(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

const QString& pressActionName()
{
    static const QString name = QAccessibleActionInterface::pressAction();
    return name;
}

const QString& showMenuActionName()
{
    static const QString name = QAccessibleActionInterface::showMenuAction();
    return name;
}

// Both parts are functions, so the name follows a language change or an edited row without a new
// call. The row may be left empty, but the action must be set: rowButtonName calls it without a
// check.
struct RowButton {
    std::function<QString(const AppLocalizations&)> action;
    std::function<QString()> row;
};

// Looked up before the registry's own name in AccessibleWidgetAs::text, so a button named here
// keeps that name whatever its AccessibleAs entry says.
QHash<const QObject*, RowButton>& rowButtons()
{
    static QHash<const QObject*, RowButton> all;
    return all;
}

// As much of a row's text as a button's name holds; more goes to its description.
constexpr qsizetype kRowInName = 40;

// Whitespace is simplified before anything is measured, so line breaks and double spaces do not
// use up the name's length. A row of punctuation alone counts as no row.
QString rowTextOf(const RowButton& b)
{
    const QString row = b.row ? b.row().simplified() : QString();
    return saysSomethingOf(row) ? row : QString();
}

QString rowButtonName(const RowButton& b)
{
    const QString action = b.action(AppLocalizations::current());
    QString row = rowTextOf(b);
    if (row.isEmpty())
        return action;
    if (row.size() > kRowInName) {
        // Cuts at the last space at or before index 40, so whole words stay, unless that space
        // lies in the first half. A space at 33 leaves 33 characters and the ellipsis; with the
        // last one at 12, or none (-1), the cut falls at 40, inside a word.
        const qsizetype space = row.lastIndexOf(QLatin1Char(' '), kRowInName);
        row = row.left(space > kRowInName / 2 ? space : kRowInName) + QStringLiteral("…");
    }
    return action + QStringLiteral(", ") + row;
}

// Uses the same limit as rowButtonName: a row the name holds whole gives no description, so it
// isn't read twice, and a shortened one can be heard in full here.
QString rowButtonDescription(const RowButton& b)
{
    const QString row = rowTextOf(b);
    return row.size() > kRowInName ? row : QString();
}

// The current message of each widget named by nameByCatalogue. The rename step reads it from here
// instead of holding its own copy, so replacing the entry is enough to change what later renames
// use.
QHash<const QObject*, std::function<QString(const AppLocalizations&)>>& catalogueNames()
{
    static QHash<const QObject*, std::function<QString(const AppLocalizations&)>> all;
    return all;
}

} // namespace

// May be called again for the same widget: the new message replaces the old one and is applied at
// once, while the connections of the first call stay in use and are not doubled.
void nameByCatalogue(QWidget* w, std::function<QString(const AppLocalizations&)> message)
{
    // Has to be read before the insert below, after which the widget would look known on its first
    // call too.
    const bool known = catalogueNames().contains(w);
    catalogueNames().insert(w, std::move(message));
    const auto rename = [w] {
        const auto it = catalogueNames().constFind(w);
        if (it != catalogueNames().cend())
            w->setAccessibleName((*it)(AppLocalizations::current()));
    };
    if (known) {
        rename();
        return;
    }
    QObject::connect(w, &QObject::destroyed, [w] { catalogueNames().remove(w); });
    retranslateOnLanguageChange(w, rename);
}

namespace {
// A dynamic property that setAccessibleValueOf puts on a label and accessibleTextsIn checks. A
// widget without it gives an invalid variant, which reads as false.
const char* const readWithItsValue = "tallyraReadWithItsValue";
} // namespace

// Joins the texts found at any depth below w, in the order of the object tree and not by position
// on screen. Visibility is judged relative to w, so this also works before w's window is shown. w
// must not be null, and its own name is not included.
QString accessibleTextsIn(const QWidget* w)
{
    QStringList texts;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        // A label its value reads with is read there.
        if (!child->isVisibleTo(w) || child->property(readWithItsValue).toBool())
            continue;
        // A static text, or a widget that paints its text and is named by it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        // A static text gives the name its interface reports; any other widget counts by its
        // explicitly set accessible name alone. A button that merely shows "Save" therefore adds
        // nothing.
        const bool staticText = iface && iface->role() == QAccessible::StaticText;
        const QString text = (staticText ? iface->text(QAccessible::Name) : child->accessibleName()).simplified();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

// Falls back to pictures when there is no text: the first visible animation, graphic or progress
// bar whose name says something is taken. A holder that swaps a spinner for a message is thus read
// by whichever it shows.
QString accessibleShownIn(const QWidget* w)
{
    const QString texts = accessibleTextsIn(w);
    if (!texts.isEmpty())
        return texts;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(w))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        if (!iface)
            continue;
        const QAccessible::Role role = iface->role();
        if (role != QAccessible::Animation && role != QAccessible::Graphic && role != QAccessible::ProgressBar)
            continue;
        const QString name = iface->text(QAccessible::Name);
        if (saysSomethingOf(name))
            return name;
    }
    return {};
}

// Makes holder read as one text, worked out at each ask, with the optional message used while
// nothing in it can be read. Being a leaf hides its children, whose texts would otherwise be heard
// a second time. The raw pointer is held by holder's own registry entry, which is removed when
// holder is destroyed.
void setAccessibleHolder(QWidget* holder, std::function<QString(const AppLocalizations&)> otherwise)
{
    setAccessibleAs(holder,
                    {.role = QAccessible::StaticText,
                     .name =
                         [holder, otherwise] {
                             const QString shown = accessibleShownIn(holder);
                             if (!shown.isEmpty() || !otherwise)
                                 return shown;
                             return otherwise(AppLocalizations::current());
                         },
                     .leaf = true});
}

namespace {

// The texts that say something, in order, joined by ", ".
QString joinedSaying(const QStringList& texts)
{
    QStringList shown;
    for (const QString& text : texts)
        if (saysSomethingOf(text))
            shown << text.simplified();
    return shown.join(QStringLiteral(", "));
}

} // namespace

// The function is called each time the name is asked for, so it should return what is painted now
// and must not be empty. Entries without a letter or digit are dropped: {"Rent", "-", "500"} reads
// "Rent, 500".
void setAccessiblePaintedTexts(QWidget* w, std::function<QStringList()> texts)
{
    setAccessibleAs(
        w, {.role = QAccessible::StaticText, .name = [texts = std::move(texts)] { return joinedSaying(texts()); }});
}

// Makes the value read together with its label, as in "Total, 12", and marks the label so that
// accessibleTextsIn doesn't read it again on its own. Neither pointer may be null.
void setAccessibleValueOf(QWidget* value, const QWidget* label)
{
    // The label may be destroyed before the value; the name then consists of the value's text
    // alone.
    QPointer<const QWidget> labelOf(label);
    const_cast<QWidget*>(label)->setProperty(readWithItsValue, true);
    // A label read with two values (an amount and the same in another currency) names the first.
    if (auto* shownLabel = qobject_cast<QLabel*>(const_cast<QWidget*>(label)); shownLabel && !shownLabel->buddy())
        shownLabel->setBuddy(value);
    // What the value says of itself stays (a rich text's press); only its text is joined to the label.
    const auto before = registry().constFind(value);
    // A copy, because setAccessibleAs below inserts into the same map. It carries over the press,
    // menu and other fields; just the role and the name are replaced.
    AccessibleAs as = before != registry().cend() ? *before : AccessibleAs{};
    std::function<QString()> shown;
    // A QLabel is read from its text at each ask, with markup stripped, even if it had a name
    // function before. Any other widget keeps an earlier name function as its text, so calling
    // this again with a second label puts that label in front of the already joined name.
    if (auto* text = qobject_cast<QLabel*>(value))
        shown = [text] {
            return Qt::mightBeRichText(text->text()) ? QTextDocumentFragment::fromHtml(text->text()).toPlainText()
                                                     : text->text();
        };
    else if (as.name)
        shown = as.name;
    else
        shown = [value] { return accessibleTextsIn(value); };
    as.role = QAccessible::StaticText;
    as.name = [labelOf, shown = std::move(shown)] {
        return joinedSaying({labelOf ? accessibleTextOf(labelOf) : QString(), shown()});
    };
    setAccessibleAs(value, std::move(as));
}

// Finds a static text near w by searching up to three parents, the closest first, and stopping
// short of the window. A null w gives an empty text. Texts containing leftOut are passed over, so
// with "Rent" both "Rent" and "Rent due" are skipped.
QString accessibleLabelBeside(const QWidget* w, const QString& leftOut)
{
    const QString left = leftOut.simplified();
    const QWidget* at = w ? w->parentWidget() : nullptr;
    for (int level = 0; at && !at->isWindow() && level < 3; ++level, at = at->parentWidget())
        for (QWidget* child : at->findChildren<QWidget*>()) {
            // Leaves out w and what it contains, so that a control is not labelled by its own
            // content.
            if (child == w || w->isAncestorOf(child) || !child->isVisibleTo(at))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
            if (!iface || iface->role() != QAccessible::StaticText)
                continue;
            const QString text = iface->text(QAccessible::Name).simplified();
            if (saysSomethingOf(text) && (left.isEmpty() || !text.contains(left)))
                return text;
        }
    return {};
}

// A static text answers with its own name, anything else with the texts of its descendants; an
// accessible name set on w itself isn't used in the second case. Null is allowed and gives an
// empty text, which nameCellControls relies on for missing cells.
QString accessibleTextOf(const QWidget* w)
{
    if (!w)
        return {};
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    if (iface && iface->role() == QAccessible::StaticText)
        return iface->text(QAccessible::Name).simplified();
    return accessibleTextsIn(w);
}

namespace {

// The box layout inside layout that holds w as one of its items, with w's place in it.
std::pair<QBoxLayout*, int> boxHolding(QLayout* layout, const QWidget* w)
{
    if (!layout)
        return {nullptr, -1};
    // Goes through nested layouts but not into the layouts of child widgets; formRowLabelOf covers
    // those by climbing from parent to parent. If the layout that directly holds w is not a box,
    // such as a grid, the result is null and -1.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            auto* box = qobject_cast<QBoxLayout*>(layout);
            return {box, box ? i : -1};
        }
        if (QLayout* inner = item->layout()) {
            const auto found = boxHolding(inner, w);
            if (found.first)
                return found;
        }
    }
    return {nullptr, -1};
}

} // namespace

// Looks for the label in front of a field: at each level it finds the box layout that holds the
// widget and goes back from there to the nearest visible widget. If nothing comes before it in
// that box, the search goes on with the parent.
QString formRowLabelOf(const QWidget* w)
{
    // A few boxes up at most: a field in its frame, the frame in the row.
    const QWidget* at = w;
    for (int level = 0; at && level < 4; ++level, at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        if (!parent || at->isWindow())
            return {};
        const auto [box, index] = boxHolding(parent->layout(), at);
        if (!box)
            continue;
        // Spacers, nested layouts and hidden widgets are stepped over. In a box of label, spacing
        // and field, the field has index 2, item 1 is skipped and item 0 gives the label.
        for (int i = index - 1; i >= 0; --i) {
            QLayoutItem* item = box->itemAt(i);
            if (item->spacerItem())
                continue;
            QWidget* before = item->widget();
            if (!before || before->isHidden())
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(before);
            if (iface && iface->role() == QAccessible::StaticText)
                return iface->text(QAccessible::Name).simplified();
            // A visible neighbour that is no static text ends the search. With a label and two
            // fields in one box, the second field gets nothing rather than the label that belongs
            // to the first.
            return {};
        }
    }
    return {};
}

namespace {

// The first property marks a header and holds its key column, the second gives a column title its
// index. Readers test isValid, since 0 is a proper value for both and cannot mean "not set".
const char kHeaderKeyProperty[] = "tallyraTableKeyColumn";
const char kColumnProperty[] = "tallyraTableColumn";
// How far up a control's header is looked for: a list's rows stand deep in its scroll area.
constexpr int kHeaderLevels = 16;

// The span of w across the screen.
std::pair<int, int> acrossOf(const QWidget* w)
{
    // Screen coordinates make widgets under different parents comparable. The right end is
    // exclusive, so of two adjoining columns just one covers a shared border.
    const int left = w->mapToGlobal(QPoint(0, 0)).x();
    return {left, left + w->width()};
}

// Rebuilds the list of column titles from the indexes stored on them. Unmarked places stay null,
// which callers have to check: marks 0 and 2 give three entries with a null in the middle.
QList<QWidget*> columnsOf(const QWidget* header)
{
    QList<QWidget*> columns;
    for (QWidget* w : header->findChildren<QWidget*>())
        if (w->property(kColumnProperty).isValid()) {
            const int at = w->property(kColumnProperty).toInt();
            if (columns.size() <= at)
                columns.resize(at + 1);
            columns[at] = w;
        }
    return columns;
}

} // namespace

// Columns must be descendants of header, since columnsOf searches for them there. A null entry is
// skipped but keeps its number, so later titles still match their columns. A negative keyColumn
// means that rows have no key.
void markTableHeader(QWidget* header, const QList<QWidget*>& columns, int keyColumn)
{
    header->setProperty(kHeaderKeyProperty, keyColumn);
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i))
            columns.at(i)->setProperty(kColumnProperty, i);
}

// Works out the column by geometry: the title whose horizontal span covers the control's centre,
// followed by the text in the same line under the key column, as in "Amount, Rent". Positions must
// be laid out for this, hence the empty answer for a control that isn't visible.
QString tableColumnNameOf(const QWidget* control)
{
    if (!control || !control->isVisible())
        return {};
    // The nearest header shown above the control: among what its ancestors hold, a few up.
    const QWidget* header = nullptr;
    const QWidget* at = control->parentWidget();
    // The inner break leaves one loop and the test for header ends the other. A header that
    // contains the control is passed over, so a button inside a header isn't treated as a cell
    // below it.
    for (int level = 0; at && !header && level < kHeaderLevels; ++level, at = at->parentWidget())
        for (const QWidget* h : at->findChildren<QWidget*>())
            if (h->property(kHeaderKeyProperty).isValid() && h->isVisible() && !h->isAncestorOf(control)) {
                header = h;
                break;
            }
    if (!header)
        return {};
    const QList<QWidget*> heads = columnsOf(header);
    const QPoint middle = control->mapToGlobal(control->rect().center());
    int column = -1;
    for (int i = 0; i < heads.size() && column < 0; ++i) {
        if (!heads.at(i))
            continue;
        const auto [left, right] = acrossOf(heads.at(i));
        if (middle.x() >= left && middle.x() < right)
            column = i;
    }
    const QString title = column < 0 ? QString() : accessibleTextOf(heads.at(column));
    if (title.isEmpty())
        return {};
    // The row by the text of its key column: the cell beside the control's cell in its line.
    const int key = header->property(kHeaderKeyProperty).toInt();
    // Without a usable key column, or for a control in the key column itself, the title stands
    // alone; otherwise the key cell's text would be repeated as the row.
    if (key == column || key < 0 || key >= heads.size() || !heads.at(key))
        return title;
    const auto [keyLeft, keyRight] = acrossOf(heads.at(key));
    const int keyMiddle = (keyLeft + keyRight) / 2;
    // Climbs from the control and looks at the siblings on each level, because the control may be
    // nested several widgets deep in its cell while the key cell stands beside an outer one.
    for (const QWidget* cell = control; cell && cell->parentWidget(); cell = cell->parentWidget()) {
        for (QObject* o : cell->parentWidget()->children()) {
            auto* beside = qobject_cast<QWidget*>(o);
            if (!beside || beside == cell || !beside->isVisible())
                continue;
            // A sibling is the key cell if it covers the middle of the key title across and the
            // control's centre down, and is narrower than half the header. With a key title from
            // 100 to 300 it must cover x 200; under a header 800 wide, a widget of 400 or more is
            // taken for something other than a cell.
            const auto [left, right] = acrossOf(beside);
            const int top = beside->mapToGlobal(QPoint(0, 0)).y();
            if (keyMiddle >= left && keyMiddle < right && middle.y() >= top && middle.y() < top + beside->height()
                && right - left < header->width() / 2) {
                const QString row = accessibleTextOf(beside);
                return row.isEmpty() ? title : title + QStringLiteral(", ") + row;
            }
        }
        // Past the level where the header itself is a sibling, widgets no longer belong to this
        // table's rows.
        if (cell->parentWidget() == header->parentWidget())
            break;
    }
    return title;
}

namespace {

// Remembers the name nameCellControls gave a control. A later call can then tell its own name from
// one set elsewhere, and renew it when the row's text has changed.
const char kCellNameProperty[] = "tallyraCellName";

// The three field classes share no base class that offers placeholderText, so each is tried in
// turn.
QString placeholderOf(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return line->placeholderText();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return text->placeholderText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->placeholderText();
    return {};
}

// A control a reader stops at: it takes the keys, or it is a button or a field.
bool isReaderControl(const QWidget* w)
{
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// Whether a reader can name w by itself: a name that says something that is not only its
// placeholder, or a label it is labelled by. A name this table gave counts as none.
bool namedByItself(QWidget* w)
{
    // The remembered name is discounted just while it is still in place. If other code has renamed
    // the control since, that name is judged like any other and may be kept.
    const QString given = w->property(kCellNameProperty).toString();
    if (!given.isEmpty() && w->accessibleName() == given)
        return false;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // With no interface there is nothing to judge, so the control counts as named and
    // nameCellControls leaves it alone.
    if (!iface)
        return true;
    if (!iface->relations(QAccessible::Label).isEmpty())
        return true;
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (!saysSomethingOf(name))
        return false;
    // An explicitly set name counts even when it equals the placeholder. Without one, Qt may offer
    // the placeholder of an empty field as its name, and that doesn't tell which cell the field is
    // in.
    return !w->accessibleName().isEmpty() || name != placeholderOf(w).trimmed();
}

} // namespace

// Names unnamed controls by column title and row text. With titles "Item" and "Price", key column
// 0 and "Milk" in cell 0, a field in column 1 becomes "Price, Milk" and one in column 0 just
// "Item". Null cells and empty titles are skipped, and the shorter list sets the end.
void nameCellControls(const QList<QWidget*>& cells, const QStringList& titles, int keyColumn)
{
    // The row is known by its key cell; if that is out of range or has no text, the first cell
    // with a text stands for the row.
    QString row = keyColumn >= 0 && keyColumn < cells.size() ? accessibleTextOf(cells.at(keyColumn)) : QString();
    for (qsizetype i = 0; row.isEmpty() && i < cells.size(); ++i)
        row = accessibleTextOf(cells.at(i));
    for (qsizetype i = 0; i < cells.size() && i < titles.size(); ++i) {
        QWidget* cell = cells.at(i);
        const QString title = titles.at(i).simplified();
        if (!cell || title.isEmpty())
            continue;
        const QString name = row.isEmpty() || i == keyColumn ? title : title + QStringLiteral(", ") + row;
        // The innermost first: a cell that holds a named field is named by it.
        QList<QWidget*> inside = cell->findChildren<QWidget*>();
        // findChildren lists a parent before its children, so the reversed list has the children
        // first, and the cell itself is added last.
        std::reverse(inside.begin(), inside.end());
        inside.append(cell);
        for (QWidget* control : std::as_const(inside)) {
            if (!isReaderControl(control) || namedByItself(control))
                continue;
            control->setProperty(kCellNameProperty, name);
            control->setAccessibleName(name);
        }
    }
}

namespace {

// Calls the row's function anew each time. No entry and an entry without such a function both give
// an empty list.
QList<AccessiblePaintedCell> paintedCellsOf(const QObject* row)
{
    const auto it = registry().constFind(row);
    return it != registry().cend() && it->cells ? it->cells() : QList<AccessiblePaintedCell>{};
}

// One drawn cell of a row to a reader: read from what the row says of its cells when asked, so it
// follows the row's line; it lives as long as the row's interface.
class AccessiblePaintedCellIface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessiblePaintedCellIface(QWidget* row, int index) : m_row(row), m_index(index) {}

    // Gives a copy of the cell as drawn now, or nothing if the row is gone or currently draws
    // fewer cells. The interface is then invalid, but becomes valid again if the row later has a
    // cell at this index.
    std::optional<AccessiblePaintedCell> cell() const
    {
        if (!m_row)
            return std::nullopt;
        const QList<AccessiblePaintedCell> cells = paintedCellsOf(m_row);
        if (m_index >= cells.size())
            return std::nullopt;
        return cells.at(m_index);
    }

    bool isValid() const override { return cell().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_row ? m_row->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_row ? QAccessible::queryAccessibleInterface(m_row.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const std::optional<AccessiblePaintedCell> c = cell();
        if (!c)
            return {};
        if (t == QAccessible::Name)
            return c->name;
        if (t == QAccessible::Description)
            return c->description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // A cell with an empty rectangle takes up the whole row. The rectangle is relative to the row
    // and is moved to the screen: for a row at 200, 300, a cell at 10, 0 is reported at 210, 300.
    QRect rect() const override
    {
        const std::optional<AccessiblePaintedCell> c = cell();
        if (!c)
            return {};
        const QRect within = c->rect.isEmpty() ? m_row->rect() : c->rect;
        return QRect(m_row->mapToGlobal(within.topLeft()), within.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QAccessibleInterface* row = parent();
        if (row) {
            const QAccessible::State rowState = row->state();
            s.invisible = rowState.invisible;
            s.offscreen = rowState.offscreen;
        }
        const std::optional<AccessiblePaintedCell> c = cell();
        if (!c)
            return s;
        s.disabled = c->disabled;
        // Three cases: no value means the cell can't be checked, while true and false make it a
        // checkable cell in that state.
        if (c->checked) {
            s.checkable = true;
            s.checked = *c->checked;
        }
        return s;
    }
    // The cast matters because the result is a void pointer: with two base classes, the action
    // part has a different address from the object, and Qt reads the pointer as exactly that part.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        const std::optional<AccessiblePaintedCell> c = cell();
        if (!c || !c->press || c->disabled)
            return {};
        return c->checked ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
    }
    // Tests everything again, since the row may have changed after the actions were listed. Toggle
    // and press run the same function. The cell is a local copy, so the press may change the row
    // while it runs.
    void doAction(const QString& action) override
    {
        const std::optional<AccessiblePaintedCell> c = cell();
        if (c && c->press && !c->disabled && (action == pressAction() || (c->checked && action == toggleAction())))
            c->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> m_row;
    int m_index;
};

class AccessibleWidgetAs : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // The entry passed in is used for the base class's role alone; answers come from as(), which
    // reads the registry.
    AccessibleWidgetAs(QWidget* w, const AccessibleAs& as) : QAccessibleWidget(w, as.role) {}
    // The drawn cells are registered with Qt, which holds them by id; they must be deleted here,
    // as no widget of their own would end them.
    ~AccessibleWidgetAs() override
    {
        for (const QAccessible::Id id : std::as_const(m_paintedCells))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cells the row draws now; none while its widgets are its cells.
    int paintedCellCount() const { return as().cells ? int(paintedCellsOf(object()).size()) : 0; }
    QAccessibleInterface* paintedCell(int index) const
    {
        if (index < 0 || index >= paintedCellCount())
            return nullptr;
        // Makes missing cell interfaces in order up to the index, so a position in the list equals
        // the cell's index. Asking for cell 2 first makes 0, 1 and 2. Later asks get the same
        // interfaces back, which lets a reader keep its place.
        while (m_paintedCells.size() <= index) {
            auto* cell = new AccessiblePaintedCellIface(widget(), int(m_paintedCells.size()));
            m_paintedCells << QAccessible::registerAccessibleInterface(cell);
        }
        return QAccessible::accessibleInterface(m_paintedCells.at(index));
    }

    // What the widget says of itself now: a later setAccessibleAs holds for this interface too.
    const AccessibleAs& as() const
    {
        // Used when the entry is already gone, as after the widget's destroyed signal, so callers
        // need no check. Otherwise the result refers into the map and must not be kept across
        // setAccessibleAs.
        static const AccessibleAs none;
        const auto it = registry().constFind(object());
        return it == registry().cend() ? none : *it;
    }

    QAccessible::Role role() const override { return as().role; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The table part is offered just while rows is set. The table methods that call rows()
        // without testing it depend on this.
        if (type == QAccessible::TableInterface && as().rows)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // A row button's entry decides both name and description. After it comes the name
        // function, whose result is final even if empty, then Qt's own name, and last the texts
        // inside the widget.
        const auto rowButton = rowButtons().constFind(object());
        if (rowButton != rowButtons().cend() && t == QAccessible::Name)
            return rowButtonName(*rowButton);
        if (rowButton != rowButtons().cend() && t == QAccessible::Description)
            return rowButtonDescription(*rowButton);
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (as().name)
            return as().name();
        const QString own = QAccessibleWidget::text(t);
        return own.isEmpty() ? accessibleTextsIn(widget()) : own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (as().checked) {
            // No value means partly checked: checkable and mixed are set while checked stays
            // false.
            const std::optional<bool> value = as().checked();
            s.checkable = true;
            s.checked = value.value_or(false);
            s.checkStateMixed = !value.has_value();
        }
        return s;
    }

    // Leaf comes first, then row widgets, drawn cells and finally Qt's child widgets. child and
    // indexOfChild must keep this order too, or counts and indexes would describe different trees.
    int childCount() const override
    {
        if (as().leaf)
            return 0;
        if (as().rows)
            return int(as().rows().size());
        if (const int painted = paintedCellCount())
            return painted;
        return QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        if (as().leaf)
            return nullptr;
        if (as().rows) {
            const QList<QWidget*> rows = as().rows();
            return index >= 0 && index < rows.size() ? QAccessible::queryAccessibleInterface(rows.at(index)) : nullptr;
        }
        if (paintedCellCount())
            return paintedCell(index);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (as().leaf)
            return -1;
        if (as().rows)
            return child ? int(as().rows().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
        if (const int painted = paintedCellCount()) {
            // Compares with the interfaces made so far, without making new ones: a cell that
            // hasn't been made can't be the one passed in.
            for (int i = 0; i < painted && i < m_paintedCells.size(); ++i)
                if (QAccessible::accessibleInterface(m_paintedCells.at(i)) == child)
                    return i;
            return -1;
        }
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (as().leaf)
            return nullptr;
        // Drawn cells have no widget for Qt to find at a point, so they are tested first by their
        // screen rectangles; the first match wins.
        for (int i = 0, painted = paintedCellCount(); i < painted; ++i)
            if (QAccessibleInterface* cell = paintedCell(i); cell && cell->rect().contains(x, y))
                return cell;
        return QAccessibleWidget::childAt(x, y);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The menu is put in front before the press is, so with both set the press ends up first
        // in the list. A name that Qt already offers isn't added twice.
        if (as().showMenu && !names.contains(showMenuActionName()))
            names.prepend(showMenuActionName());
        if (as().press && !names.contains(pressActionName()))
            names.prepend(pressActionName());
        return names;
    }
    void doAction(const QString& action) override
    {
        // Copies: what a press does may set what the widget says of itself again.
        const std::function<void()> press = as().press;
        const std::function<void()> showMenu = as().showMenu;
        if (action == pressActionName() && press)
            press();
        else if (action == showMenuActionName() && showMenu)
            showMenu();
        else
            QAccessibleWidget::doAction(action);
    }

    // The table: rows are the row widgets; a cell of its own is not offered.
    QAccessibleInterface* cellAt(int, int) const override { return nullptr; }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int row) const override
    {
        const QList<QWidget*> rows = as().rows();
        if (row < 0 || row >= rows.size())
            return {};
        QAccessibleInterface* r = QAccessible::queryAccessibleInterface(rows.at(row));
        return r ? r->text(QAccessible::Name) : QString();
    }
    int columnCount() const override { return as().columnCount; }
    // A given row count wins over the number of row widgets, so a list can report more rows than
    // it has widgets for. rowDescription covers just those with a widget.
    int rowCount() const override { return as().rowCount ? as().rowCount() : int(as().rows().size()); }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Mutable because Qt's child functions are const while cells are made on demand. Ids are kept
    // instead of pointers, as Qt's cache holds the interfaces.
    mutable QList<QAccessible::Id> m_paintedCells;
};

// A scroll area takes the keys by Qt's default, to scroll by them: a reader hears it as a pane of
// the view it scrolls, named by its own name, else by the nearest name around it (a dialog's
// title), else by the first text it shows (its heading), else by its window's title or the
// program's name.
class AccessibleScrollPane : public QAccessibleWidget {
public:
    explicit AccessibleScrollPane(QWidget* w) : QAccessibleWidget(w, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // Stops short of the window, whose title is considered at the end, after the texts inside
        // the pane.
        for (const QWidget* at = widget(); at && !at->isWindow(); at = at->parentWidget())
            if (saysSomethingOf(at->accessibleName()))
                return at->accessibleName();
        for (QWidget* inside : widget()->findChildren<QWidget*>()) {
            if (!inside->isVisibleTo(widget()))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(inside);
            const QString text =
                iface && iface->role() == QAccessible::StaticText ? iface->text(QAccessible::Name) : QString();
            if (saysSomethingOf(text))
                return text.simplified();
        }
        // A window without a title is read by the program's name.
        const QString title = widget()->window()->windowTitle();
        return saysSomethingOf(title) ? title : QGuiApplication::applicationDisplayName();
    }
};

QAccessibleInterface* accessibleAsFactory(const QString& className, QObject* object)
{
    // A registered widget is taken whatever class name is asked for, so its entry comes before the
    // scroll pane. Returning null lets Qt go on to the next class name or to its own interfaces.
    const auto it = registry().constFind(object);
    if (it != registry().cend() && object->isWidgetType())
        return new AccessibleWidgetAs(static_cast<QWidget*>(object), *it);
    // Asked for each class of the object's from its own up: a scroll area of any kind.
    if (className == QLatin1String("QScrollArea") && object->isWidgetType())
        return new AccessibleScrollPane(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    // The initializer of a local static runs once, so repeated calls leave a single factory
    // installed.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleAsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Replaces the whole entry instead of merging into it, so a caller that wants to keep earlier
// fields has to copy them first, as setAccessibleValueOf does. The destroyed connection is made on
// the first call alone.
void setAccessibleAs(QWidget* w, AccessibleAs as)
{
    installAccessibleInterfaces();
    if (!registry().contains(w))
        QObject::connect(w, &QObject::destroyed, [w] { registry().remove(w); });
    registry().insert(w, std::move(as));
    // An interface asked for before (a name or tip set while a reader runs makes one) stays in
    // Qt's cache and would hide this one: it goes, and the next ask makes this one.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(w);
    // The entry had to be inserted before this query: if no interface existed, the query has just
    // made one through the factory, and the cast lets it stay. Just an interface of another class
    // is deleted.
    if (cached && !dynamic_cast<AccessibleWidgetAs*>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

// Names a button by its action and its row, as in "Delete, Milk". The name applies even if the
// button already has a registry entry, because AccessibleWidgetAs::text looks among the row
// buttons first.
void nameRowButton(QWidget* button, std::function<QString(const AppLocalizations&)> action,
                   std::function<QString()> row)
{
    if (!rowButtons().contains(button))
        QObject::connect(button, &QObject::destroyed, [button] { rowButtons().remove(button); });
    rowButtons().insert(button, {std::move(action), std::move(row)});
    // A cell that reads as a button already keeps its press; a plain button is pressed by a click.
    if (registry().contains(button))
        return;
    // As a leaf, the button hides any icon or label inside it from a reader, which hears one
    // button with one name.
    AccessibleAs as{.role = QAccessible::Button, .leaf = true};
    if (auto* plain = qobject_cast<QAbstractButton*>(button))
        as.press = [clicked = QPointer<QAbstractButton>(plain)] {
            // The press goes through click(), so it sends the same signals as a user's click; a
            // button that is gone or disabled is left alone.
            if (clicked && clicked->isEnabled())
                clicked->click();
        };
    setAccessibleAs(button, std::move(as));
}

} // namespace tallyra
