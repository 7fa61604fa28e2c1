#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <coroutine>

namespace tallyra {

// Awaits a non-modal dialog: completes with its result when it finishes, or as rejected when the
// dialog goes away first (its parent window closed). Resumes from the event loop, not inside the
// signal. Keep it in a named variable: no temporary inside the co_await.
struct DialogFinished {
    QPointer<QDialog> dialog;
    int result = QDialog::Rejected;
    QMetaObject::Connection finished = {};
    QMetaObject::Connection destroyed = {};

    bool await_ready() const noexcept { return !dialog; }
    void await_suspend(std::coroutine_handle<> h)
    {
        auto done = [this, h](int r) {
            QObject::disconnect(finished);
            QObject::disconnect(destroyed);
            result = r;
            QTimer::singleShot(0, [h]() { h.resume(); });
        };
        finished = QObject::connect(dialog.data(), &QDialog::finished, done);
        destroyed = QObject::connect(dialog.data(), &QObject::destroyed, [done]() { done(QDialog::Rejected); });
    }
    int await_resume() const noexcept { return result; }
};

} // namespace tallyra
