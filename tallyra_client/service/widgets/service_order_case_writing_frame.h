#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/failure_text.h"
#include "core/state/async_data.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

class GlobalButton;

struct ServiceOrderCaseWritingFrameOptions {
    QString title;
    int width = 560;
    // The stem of the frame's and the layer's object names: <name>Frame, <name>Layer.
    QString name;
    // What has the focus when the dialog opens.
    QWidget* initialFocus = nullptr;
    // A press outside the dialog asks it to close.
    bool barrierDismissible = true;
};

// The frame of one of the case's writing dialogs around its view. The view owns the close: Escape
// and the close button ask its requestClose(), which waits while it writes, and it pops its
// `frame` (where it has one) with true once it has written. Returns the layer to open.
template <class View>
DialogLayer* serviceOrderCaseWritingFrame(View* view, ServiceOrderCaseWritingFrameOptions options)
{
    QPointer<View> guard(view);
    GlobalDialogOptions frame;
    frame.dialogTitle = options.title;
    frame.width = options.width;
    frame.onClose = [guard] {
        if (guard)
            guard->requestClose();
    };
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(options.name + QStringLiteral("Frame"));
    if constexpr (requires { view->frame = dialog; })
        view->frame = dialog;
    DialogLayer* layer = dialog->makeLayer(options.barrierDismissible);
    layer->setObjectName(options.name + QStringLiteral("Layer"));
    if (options.initialFocus)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(options.initialFocus));
    return layer;
}

// Whether a writing dialog ended with its write done.
inline bool serviceOrderCaseWritten(const std::optional<QVariant>& ended)
{
    return ended && ended->isValid() && ended->toBool();
}

// A writing dialog's end once its write is done: `done` as a success banner, `frame` popped with true.
void serviceOrderCaseWriteDone(const QString& done, const QPointer<GlobalDialog>& frame);

// Whether a writing dialog's write has moved on since `last` (which then takes it) and is not done:
// once it is done, `done` shows as a success banner and `frame` is popped with true.
template <class Write>
bool serviceOrderCaseWriteMovedOn(const Write& write, QString& last, const QString& done,
                                  const QPointer<GlobalDialog>& frame)
{
    const QString key = QStringLiteral("%1/%2").arg(int(write.status)).arg(write.error.value_or(QString()));
    if (key == last)
        return false;
    last = key;
    if (!write.isComplete())
        return true;
    serviceOrderCaseWriteDone(done, frame);
    return false;
}

// The box a writing view shows its write's failure in: an empty column without margins.
QWidget* serviceOrderCaseWritingErrorBox();

// The Cancel button of a writing view: `cancel` runs unless the view says it is busy.
GlobalButton* serviceOrderCaseWritingCancel(std::function<bool()> busy, std::function<void()> cancel,
                                            const QString& objectName);

// The Close or Cancel button of a case dialog, as wide as its row: presses ask the view to close
// (its requestClose() decides) while it lives.
GlobalButton* serviceOrderCaseCloseButton(const QString& text, std::function<void()> close, const QString& objectName,
                                          bool autofocus = false);
template <class View>
GlobalButton* serviceOrderCaseCloseButton(View* view, const QString& text, const QString& objectName,
                                          bool autofocus = false)
{
    QPointer<View> self(view);
    return serviceOrderCaseCloseButton(
        text,
        [self] {
            if (self)
                self->requestClose();
        },
        objectName, autofocus);
}

// Runs one write of a writing view (its m_saving, m_saveError, m_onSaved and render(), so the view
// befriends it): busy while `start`'s write runs, the saved end once written, else the failure's text
// and the view free again. Nothing of the view is touched once it has gone.
template <class View, class Start>
QCoro::Task<void> runServiceOrderCaseWrite(View* view, Start start)
{
    QPointer<View> self(view);
    view->m_saving = true;
    view->m_saveError.reset();
    view->render();
    auto writing = start();
    const AsyncState<> written = co_await std::move(writing);
    if (!self)
        co_return;
    if (!written.isError()) {
        if (self->m_onSaved)
            self->m_onSaved();
        co_return;
    }
    self->m_saving = false;
    self->m_saveError = failureText(written.error).trimmed();
    self->render();
}

// The frame of a writing dialog whose view is made once the frame is there, so that the view's
// ends can pop it: Escape and the close button wait while the placed view says it is busy, and
// Ctrl+Enter runs its submit.
class ServiceOrderCaseWritingShell {
public:
    ServiceOrderCaseWritingShell(QString title, int width);

    // The frame, for the view's ends.
    QPointer<GlobalDialog> frame() const { return m_frame; }
    // An end that pops the frame with `end`; nothing is a close.
    std::function<void()> ender(std::optional<QVariant> end = std::nullopt) const;
    void place(QWidget* view, std::function<bool()> busy, std::function<void()> submit);
    // place() for a view that answers busy itself; submit (a member or a function of the view) runs
    // while the view lives.
    template <class View, class Submit>
    void placeView(View* view, bool (View::*busy)() const, Submit submit)
    {
        QPointer<View> guard(view);
        place(
            view, [guard, busy] { return guard && (guard.data()->*busy)(); },
            [guard, submit] {
                if (guard)
                    std::invoke(submit, *guard);
            });
    }
    // Opens the frame and resolves to what it was popped with.
    QCoro::Task<std::optional<QVariant>> open(const QWidget* context, QWidget* initialFocus,
                                              bool barrierDismissible = true);
    // open() for a dialog that its view pops with true once it has written: true then, none when
    // it was closed.
    QCoro::Task<std::optional<bool>> openWritten(const QWidget* context, QWidget* initialFocus,
                                                 bool barrierDismissible = true);

private:
    QPointer<GlobalDialog> m_frame;
    QWidget* m_holder = nullptr;
    std::shared_ptr<std::function<bool()>> m_busy;
};

} // namespace tallyra
