#pragma once

#include <QApplication>
#include <QMetaObject>
#include <type_traits>

namespace tallyra {

// Calls fn at each of the application's focus changes while receiver is whole. QWidget's destructor
// still moves the focus when the receiver held it, after the receiver's own members are gone and
// before the connection ends; qobject_cast then sees a plain QWidget and fn is not called.
// fn takes the old and the new focus widget, or nothing.
template <class Receiver, class Fn>
QMetaObject::Connection onApplicationFocusChange(Receiver* receiver, Fn fn)
{
    return QObject::connect(qApp, &QApplication::focusChanged, receiver,
                            [receiver, fn = std::move(fn)](QWidget* old, QWidget* now) mutable {
                                if (!qobject_cast<Receiver*>(static_cast<QObject*>(receiver)))
                                    return;
                                if constexpr (std::is_invocable_v<Fn&, QWidget*, QWidget*>)
                                    fn(old, now);
                                else
                                    fn();
                            });
}

} // namespace tallyra
