#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "support/pump.h"

// Exported by Qt Gui; QTest uses it the same way.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace tallyra::test {

// The text a key produces on a plain keyboard (letters, digits, space, Enter, Tab), none with Ctrl.
inline QString keyText(Qt::Key key, Qt::KeyboardModifiers mods)
{
    if (mods & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar c(char16_t(u'a' + (key - Qt::Key_A)));
        return (mods & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c);
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space || key == Qt::Key_Minus || key == Qt::Key_Slash)
        return QString(QChar(char16_t(key)));
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    return {};
}

// Delivers a key-down as the platform does: Qt's shortcut override first (where shortcuts are
// matched), then the key press to the widget with focus; timestampMs is the event's time stamp.
inline void keyDown(Qt::Key key, Qt::KeyboardModifiers mods = {}, quint64 timestampMs = 0, bool repeat = false,
                    QString text = QString(), QWidget* target = nullptr)
{
    if (text.isNull())
        text = keyText(key, mods);
    QWidget* to = target ? target : QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        return;
    if (qt_sendShortcutOverrideEvent(to, ulong(timestampMs), key, mods, text, repeat, 1))
        return;
    // The override may have moved focus (a button press opened or closed something).
    QWidget* now = target ? target : QApplication::focusWidget();
    if (!now)
        now = QApplication::activeWindow();
    if (!now)
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text, repeat);
    press.setTimestamp(timestampMs);
    QApplication::sendEvent(now, &press);
}

inline void keyUp(Qt::Key key, Qt::KeyboardModifiers mods = {}, quint64 timestampMs = 0, QWidget* target = nullptr)
{
    QWidget* to = target ? target : QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, keyText(key, mods), false);
    release.setTimestamp(timestampMs);
    QApplication::sendEvent(to, &release);
}

inline void tap(Qt::Key key, Qt::KeyboardModifiers mods = {}, quint64 timestampMs = 0)
{
    keyDown(key, mods, timestampMs);
    keyUp(key, mods, timestampMs);
}

// Types text key by key into the focused control, as a keyboard does (digits, letters, "," "."
// "-" " " "%" "*").
inline void typeText(const QString& text)
{
    for (const QChar ch : text) {
        Qt::Key key = Qt::Key_unknown;
        if (ch.isDigit())
            key = Qt::Key(Qt::Key_0 + ch.digitValue());
        else if (ch.isLetter())
            key = Qt::Key(Qt::Key_A + (ch.toLower().unicode() - u'a'));
        else if (ch == u',')
            key = Qt::Key_Comma;
        else if (ch == u'.')
            key = Qt::Key_Period;
        else if (ch == u'-')
            key = Qt::Key_Minus;
        else if (ch == u' ')
            key = Qt::Key_Space;
        else if (ch == u'%')
            key = Qt::Key_Percent;
        else if (ch == u'*')
            key = Qt::Key_Asterisk;
        keyDown(key, {}, 0, false, QString(ch));
        keyUp(key);
    }
}

// Shows a top-level widget and makes it the active window, so that focus works offscreen.
inline void showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    settle();
}

} // namespace tallyra::test

#include "support/qstring_printer.h"
