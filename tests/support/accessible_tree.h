#pragma once

// What a screen reader finds on a shown window: the accessibility tree walked from the window's
// interface down, as an assistive technology walks it, and the controls it could not tell.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace tallyra::test {

// The roles a control that takes the keys may have: a reader says what it is by them. A control
// that only says "filler", "pane" or nothing cannot be told.
inline bool isControlRole(QAccessible::Role role)
{
    static const QSet<QAccessible::Role> roles = {
        QAccessible::Button,    QAccessible::CheckBox,   QAccessible::RadioButton, QAccessible::EditableText,
        QAccessible::ComboBox,  QAccessible::SpinBox,    QAccessible::Slider,      QAccessible::Dial,
        QAccessible::List,      QAccessible::ListItem,   QAccessible::Table,       QAccessible::Row,
        QAccessible::Cell,      QAccessible::Tree,       QAccessible::TreeItem,    QAccessible::PageTab,
        QAccessible::MenuItem,  QAccessible::Link,       QAccessible::ButtonMenu,  QAccessible::ButtonDropDown,
        QAccessible::ScrollBar, QAccessible::StaticText,
    };
    return roles.contains(role);
}

// The control of an interface by its class and object name; an unnamed widget also by its nearest
// parent with an object name: `QToolButton "" in "customerLoyaltyPoints"`.
inline QString controlOf(QAccessibleInterface* iface)
{
    QString what;
    if (QObject* o = iface->object()) {
        what = QStringLiteral("%1 \"%2\"").arg(QLatin1String(o->metaObject()->className()), o->objectName());
        QObject* at = o->parent();
        while (at && at->objectName().isEmpty())
            at = at->parent();
        if (o->objectName().isEmpty() && at)
            what += QStringLiteral(" in \"%1\"").arg(at->objectName());
    }
    return what;
}

inline QString describe(QAccessibleInterface* iface)
{
    return QStringLiteral("%1 (role 0x%2, name \"%3\")")
        .arg(controlOf(iface))
        .arg(int(iface->role()), 0, 16)
        .arg(iface->text(QAccessible::Name));
}

// Calls visit for every shown interface under root, root included, parents before children.
inline void walkAccessible(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit)
{
    if (!root || !root->isValid() || root->state().invisible)
        return;
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        walkAccessible(root->child(i), visit);
}

inline void walkAccessible(QWidget* top, const std::function<void(QAccessibleInterface*)>& visit)
{
    walkAccessible(QAccessible::queryAccessibleInterface(top), visit);
}

// Every shown control under top that takes the keys and that a reader cannot tell: without a name
// (an editable field may take its name from the label it is labelled by), or without a control's
// role. One line each.
inline QStringList untoldControls(QWidget* top)
{
    QStringList found;
    walkAccessible(top, [&](QAccessibleInterface* iface) {
        const QAccessible::State state = iface->state();
        if (!state.focusable || state.disabled)
            return;
        if (!isControlRole(iface->role()))
            found << QStringLiteral("no control role: ") + describe(iface);
        const bool labelled = !iface->relations(QAccessible::Label).isEmpty();
        if (iface->text(QAccessible::Name).trimmed().isEmpty() && !labelled)
            found << QStringLiteral("no name: ") + describe(iface);
    });
    return found;
}

// Whether a name says something to a listener: a glyph alone ("?", "↶", a cross) is read as the
// name of its character, or not at all.
inline bool namesSomething(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The controls a reader names whether or not they take the keys: a button that takes only the
// mouse is still read and pressed.
inline bool isNamedControlRole(QAccessible::Role role)
{
    static const QSet<QAccessible::Role> roles = {
        QAccessible::Button,         QAccessible::CheckBox,     QAccessible::RadioButton, QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::EditableText, QAccessible::ComboBox,    QAccessible::SpinBox,
        QAccessible::Slider,         QAccessible::PageTab,
    };
    return roles.contains(role);
}

// The placeholder of a text field, empty for anything else.
inline QString placeholderOf(const QObject* o)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(o))
        return line->placeholderText();
    if (const auto* text = qobject_cast<const QTextEdit*>(o))
        return text->placeholderText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(o))
        return plain->placeholderText();
    return {};
}

// What a reader cannot name of one control, empty when it can: a control that takes the keys, or
// a button or field of any kind, without a name that says something (a glyph is none) and without
// a label it is labelled by; or a text field whose only name is its placeholder, which is gone once
// something is typed.
inline QString namelessFinding(QAccessibleInterface* iface)
{
    const QAccessible::State state = iface->state();
    if (!state.focusable && !isNamedControlRole(iface->role()))
        return {};
    if (!iface->relations(QAccessible::Label).isEmpty())
        return {};
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (!namesSomething(name))
        return QStringLiteral("no name: ") + describe(iface);
    const auto* widget = qobject_cast<const QWidget*>(iface->object());
    const QString placeholder = placeholderOf(iface->object()).trimmed();
    if (widget && widget->accessibleName().isEmpty() && !placeholder.isEmpty() && name == placeholder)
        return QStringLiteral("named only by its placeholder: ") + describe(iface);
    return {};
}

// Every shown control under top that a reader cannot name (namelessFinding), one line each;
// allowed, when given, leaves out the controls it holds.
inline QStringList namelessControls(QWidget* top, const std::function<bool(QAccessibleInterface*)>& allowed = {})
{
    QStringList found;
    walkAccessible(top, [&](QAccessibleInterface* iface) {
        if (allowed && allowed(iface))
            return;
        const QString finding = namelessFinding(iface);
        if (!finding.isEmpty())
            found << finding;
    });
    return found;
}

// The dialog a widget stands in (dialogs shown over each other each have their own close
// button), else its window.
inline const QObject* dialogOf(const QObject* o)
{
    for (const QObject* at = o; at; at = at->parent())
        if (at->inherits("tallyra::GlobalDialog")
            || (at->isWidgetType() && static_cast<const QWidget*>(at)->isWindow()))
            return at;
    return nullptr;
}

// Every shown button under top that is repeated in rows (buttons of one object name in different
// parents of one dialog) and reads the same as another of them: a reader cannot tell which row it
// acts on. A button that reads its row ("Delete, Helmet") is told by it, also where a test's rows
// read alike. allowed, when given, leaves out the buttons it holds. One line each.
inline QStringList rowButtonsReadAlike(QWidget* top, const std::function<bool(QAccessibleInterface*)>& allowed = {})
{
    QHash<QString, QList<QAccessibleInterface*>> byNameAndRead;
    walkAccessible(top, [&](QAccessibleInterface* iface) {
        const QObject* o = iface->object();
        if (iface->role() != QAccessible::Button || !o || o->objectName().isEmpty())
            return;
        if (iface->text(QAccessible::Name).contains(QLatin1String(", ")) || (allowed && allowed(iface)))
            return;
        const QString dialog = QString::number(quintptr(dialogOf(o)), 16);
        byNameAndRead[dialog + QLatin1Char('\n') + o->objectName() + QLatin1Char('\n') + iface->text(QAccessible::Name)]
            << iface;
    });
    QStringList found;
    for (const QList<QAccessibleInterface*>& alike : std::as_const(byNameAndRead)) {
        QSet<const QObject*> parents;
        for (QAccessibleInterface* iface : alike)
            parents.insert(iface->object()->parent());
        if (parents.size() > 1)
            found << QStringLiteral("%1 × %2").arg(describe(alike.first())).arg(alike.size());
    }
    found.sort();
    return found;
}

// The shown interfaces under top of a role.
inline QList<QAccessibleInterface*> accessibleOfRole(QWidget* top, QAccessible::Role role)
{
    QList<QAccessibleInterface*> out;
    walkAccessible(top, [&](QAccessibleInterface* iface) {
        if (iface->role() == role)
            out << iface;
    });
    return out;
}

} // namespace tallyra::test
