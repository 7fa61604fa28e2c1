#include "core/ui/accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace tallyra {

namespace {

QHash<const QObject*, AccessibleAs>& registry()
{
    static QHash<const QObject*, AccessibleAs> all;
    return all;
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

} // namespace

QString accessibleTextsIn(const QWidget* w)
{
    QStringList texts;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(w))
            continue;
        // A static text, or a widget that paints its text and is named by it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
        const bool staticText = iface && iface->role() == QAccessible::StaticText;
        const QString text = (staticText ? iface->text(QAccessible::Name) : child->accessibleName()).simplified();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

namespace {

class AccessibleWidgetAs : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    AccessibleWidgetAs(QWidget* w, const AccessibleAs& as) : QAccessibleWidget(w, as.role) {}

    // What the widget says of itself now: a later setAccessibleAs holds for this interface too.
    const AccessibleAs& as() const
    {
        static const AccessibleAs none;
        const auto it = registry().constFind(object());
        return it == registry().cend() ? none : *it;
    }

    QAccessible::Role role() const override { return as().role; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface && as().rows)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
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
            const std::optional<bool> value = as().checked();
            s.checkable = true;
            s.checked = value.value_or(false);
            s.checkStateMixed = !value.has_value();
        }
        return s;
    }

    int childCount() const override
    {
        if (as().leaf)
            return 0;
        if (as().rows)
            return int(as().rows().size());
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
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (as().leaf)
            return -1;
        if (as().rows)
            return child ? int(as().rows().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (as().leaf)
            return nullptr;
        return QAccessibleWidget::childAt(x, y);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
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
};

QAccessibleInterface* accessibleAsFactory(const QString&, QObject* object)
{
    const auto it = registry().constFind(object);
    if (it == registry().cend() || !object->isWidgetType())
        return nullptr;
    return new AccessibleWidgetAs(static_cast<QWidget*>(object), *it);
}

} // namespace

void setAccessibleAs(QWidget* w, AccessibleAs as)
{
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleAsFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (!registry().contains(w))
        QObject::connect(w, &QObject::destroyed, [w] { registry().remove(w); });
    registry().insert(w, std::move(as));
    // An interface asked for before (a name or tip set while a reader runs makes one) stays in
    // Qt's cache and would hide this one: it goes, and the next ask makes this one.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(w);
    if (cached && !dynamic_cast<AccessibleWidgetAs*>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

} // namespace tallyra
