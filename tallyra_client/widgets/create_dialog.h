#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/diagnostics/failure_text.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

// True while any of the cubit's writes (states with isInProgress) runs; false once the cubit has gone.
template <class Cubit, class State, class... W>
std::function<bool()> writesRunning(std::weak_ptr<Cubit> cubit, W State::*... writes)
{
    return [cubit, writes...] {
        auto c = cubit.lock();
        return c && ((c->state().*writes).isInProgress() || ...);
    };
}

// The frame's close for a dialog that writes: refused while writing says a write runs, else close.
inline std::function<void()> closeUnlessWriting(std::function<bool()> writing, std::function<void()> close)
{
    return [writing = std::move(writing), close = std::move(close)] {
        if (writing && writing())
            return;
        if (close)
            close();
    };
}

// What a write dialog's frame takes besides its cubit and content.
struct WriteDialogOptions {
    // Title and width; the frame's onClose is the write dialog's own.
    GlobalDialogOptions frame;
    QString objectName;
    // The success banner's text, read when the write is done; no banner when null.
    QString (AppLocalizations::*successText)() const = nullptr;
    // Closes the cubit when the dialog has gone; a cubit shared with the view that opened the
    // dialog stays open.
    bool closeCubit = true;
    // Further writes that also keep the dialog open while they run.
    std::function<bool()> alsoWriting{};
};
using CreateDialogOptions = WriteDialogOptions;

// Runs `content` in a dialog around one of the cubit's writes, followed through its `writeState`:
// closing is refused while the write runs, the loading overlay covers the dialog meanwhile, a
// failure shows its error banner and keeps the dialog open, a success shows the success banner
// and closes the dialog. Resolves to the write's result, or nothing when the dialog was closed
// without one. The state the write has when the dialog opens is not an outcome of it.
template <class Cubit, class State, class T>
QCoro::Task<std::optional<T>> openWriteDialog(QWidget* context, std::shared_ptr<Cubit> cubit, QWidget* content,
                                              AsyncState<T> State::*writeState, WriteDialogOptions options)
{
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto written = std::make_shared<std::optional<T>>();
    std::weak_ptr<Cubit> weak = cubit;
    GlobalDialogOptions frame = std::move(options.frame);
    std::function<bool()> writing = writesRunning(weak, writeState);
    if (options.alsoWriting)
        writing = [own = std::move(writing), also = options.alsoWriting] { return own() || also(); };
    frame.onClose = closeUnlessWriting(std::move(writing), [dialogRef] {
        if (*dialogRef)
            (*dialogRef)->pop();
    });
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(options.objectName);
    *dialogRef = dialog;

    auto hold = std::make_shared<std::unique_ptr<LoadingOverlayHold>>();
    auto previous = std::make_shared<AsyncState<T>>(cubit->state().*writeState);
    const auto successText = options.successText;
    QObject::connect(
        cubit.get(), &CubitBase::changed, dialog, [weak, writeState, successText, dialogRef, written, hold, previous] {
            auto c = weak.lock();
            if (!c)
                return;
            const AsyncState<T>& s = c->state().*writeState;
            if (s == *previous)
                return;
            *previous = s;
            if (s.isInProgress()) {
                if (!*hold && *dialogRef)
                    *hold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(*dialogRef)->hold());
                return;
            }
            hold->reset();
            if (s.isError())
                GlobalBanner::showErrorBanner(failureText(s.error));
            if (s.isComplete() && s.result) {
                if (successText)
                    GlobalBanner::showSuccessBanner((AppLocalizations::current().*successText)());
                *written = *s.result;
                if (*dialogRef)
                    (*dialogRef)->pop(true);
            }
        });

    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    hold->reset();
    if (options.closeCubit)
        cubit->close();
    if (!ended)
        co_return std::nullopt;
    co_return *written;
}

// A write dialog whose write creates a record; resolves to the record.
template <class Cubit, class State, class T>
QCoro::Task<std::optional<T>> openCreateDialog(QWidget* context, std::shared_ptr<Cubit> cubit, QWidget* content,
                                               AsyncState<T> State::*createState, CreateDialogOptions options)
{
    return openWriteDialog(context, std::move(cubit), content, createState, std::move(options));
}

} // namespace tallyra
