#pragma once

// What Tab and Shift+Tab reach on a shown view, for the table tests of whole dialogs: the walk of
// the focus from control to control as the key router moves it, and the controls a user can take
// with the mouse that the walk never reaches. Each finding is one line naming the control.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include "support/keys.h"
#include "support/pump.h"
#include "widgets/date_field.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"

namespace tallyra::test {

// The stops of Tab (or Shift+Tab) from the focused control, each once, in the order reached, until the
// focus comes back to a control already reached, leaves root or stays where it is.
inline QList<QWidget*> tabChainFrom(QWidget* root, bool forward, int maxSteps = 200)
{
    QList<QWidget*> stops;
    QWidget* at = QApplication::focusWidget();
    if (!at || !root->isAncestorOf(at))
        return stops;
    stops << at;
    for (int i = 0; i < maxSteps; ++i) {
        tap(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        pumpEvents(5);
        QWidget* next = QApplication::focusWidget();
        if (!next || next == at || !root->isAncestorOf(next) || stops.contains(next))
            break;
        stops << next;
        at = next;
    }
    return stops;
}

// A control the user can work with the mouse: buttons, fields, lists and boxes that are shown and
// enabled under root and take room. Not: the dialog's close cross (Escape does what it does), scroll
// bars, and what a list's header holds (its tick-all box is not focusable by the list's rule, the
// rows are ticked one by one; its action buttons are room kept free, of no height).
inline bool isTakenByMouse(const QWidget* w, const QWidget* root)
{
    if (qobject_cast<const QScrollBar*>(w) || dynamic_cast<const GlobalDialogCloseButtonWidget*>(w))
        return false;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->width() == 0 || p->height() == 0 || dynamic_cast<const GlobalListHeaderWidget*>(p))
            return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

inline QString tabChainName(const QWidget* w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(b->text());
    // The nearest named place around it that is not one of the shared frames.
    static const QStringList frames = {QStringLiteral("tallyraFieldBox"), QStringLiteral("globalFormScope"),
                                       QStringLiteral("globalDropDownButton"), QStringLiteral("dropdownFace")};
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !frames.contains(p->objectName())) {
            name += QStringLiteral(" in ") + p->objectName();
            break;
        }
    return name;
}

// The controls under root that a user can take with the mouse and that none of the stops reaches: a
// control counts as reached when it, its focus proxy or a control around it (a field and its clear
// button, a dropdown and its arrow) is a stop, and a part of a date field when the field is entered
// (Shift+Tab enters it at its day part).
inline QStringList controlsOutOfTabsReach(QWidget* root, const QList<QWidget*>& stops)
{
    const QSet<QWidget*> reached(stops.begin(), stops.end());
    QSet<QWidget*> enteredDates;
    for (QWidget* stop : stops)
        for (QWidget* p = stop; p && p != root; p = p->parentWidget())
            if (qobject_cast<GlobalDateFieldWidget*>(p))
                enteredDates.insert(p);
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !w->isEnabledTo(root) || !isTakenByMouse(w, root))
            continue;
        bool ok = false;
        for (QWidget* p = w; p && p != root && !ok; p = p->parentWidget())
            ok = reached.contains(p) || (p->focusProxy() && reached.contains(p->focusProxy()))
                || enteredDates.contains(p);
        if (!ok)
            out << tabChainName(w);
    }
    return out;
}

// The stops of both walks, each from the control that had the focus.
struct TabWalks {
    QList<QWidget*> forward;
    QList<QWidget*> backward;
};

inline TabWalks walkTabBothWays(QWidget* root)
{
    TabWalks walks;
    QWidget* start = QApplication::focusWidget();
    walks.forward = tabChainFrom(root, true);
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    pumpEvents(5);
    walks.backward = tabChainFrom(root, false);
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    return walks;
}

inline QStringList tabChainNames(const QList<QWidget*>& stops)
{
    QStringList out;
    for (const QWidget* w : stops)
        out << tabChainName(w);
    return out;
}

} // namespace tallyra::test
