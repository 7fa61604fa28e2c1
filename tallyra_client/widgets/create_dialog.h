#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <vector>

#include "core/diagnostics/failure_text.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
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

// The dialog frame around content, or null.
inline GlobalDialog* dialogAround(QWidget* content)
{
    for (QWidget* w = content; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<GlobalDialog*>(w))
            return dialog;
    return nullptr;
}

// Ends the dialog frame around content with none (a write dialog that has nothing to write).
inline void closeDialogOf(QWidget* content)
{
    if (GlobalDialog* dialog = dialogAround(content))
        dialog->pop();
}

// After a write whose answer was lost and which the read-back did not find: asks whether to send
// it again, since the earlier try may still land. True only on the user's yes.
inline QCoro::Task<bool> askToSendAgain(QPointer<QWidget> context, QString title, QString question)
{
    GlobalConfirmDialogOptions o;
    o.title = std::move(title);
    o.bodyText = std::move(question);
    auto asking = GlobalConfirmDialog::open(context.data(), GlobalConfirmDialogType::yesNo, std::move(o));
    const std::optional<bool> yes = co_await std::move(asking);
    co_return yes.value_or(false) && context;
}

inline QCoro::Task<void> askThenSendAgainTask(QPointer<QWidget> context, QString title, QString question,
                                              std::function<QCoro::Task<void>()> send)
{
    auto asking = askToSendAgain(context, std::move(title), std::move(question));
    const bool yes = co_await std::move(asking);
    if (context)
        context->setProperty("tallyraAskingToSendAgain", false);
    if (!yes || !context || !send)
        co_return;
    auto sending = send();
    co_await std::move(sending);
}

// The same, then send on the yes; a second call while it asks does nothing.
inline void askThenSendAgain(QWidget* context, QString title, QString question, std::function<QCoro::Task<void>()> send)
{
    if (!context || context->property("tallyraAskingToSendAgain").toBool())
        return;
    context->setProperty("tallyraAskingToSendAgain", true);
    spawn(askThenSendAgainTask(context, std::move(title), std::move(question), std::move(send)),
          QStringLiteral("askThenSendAgain"));
}

// A further write of a write dialog's cubit that its frame follows as it follows the first:
// whether it runs, and how the frame starts following it (made by followedWrite).
struct FollowedWrite {
    std::function<bool()> running;
    std::function<std::shared_ptr<std::unique_ptr<LoadingOverlayHold>>(GlobalDialog*)> follow;
};

// What a write dialog's frame takes besides its cubit and content.
struct WriteDialogOptions {
    // Title and width; the frame's onClose is the write dialog's own.
    GlobalDialogOptions frame;
    QString objectName;
    // The success banner's text, read when the write is done; no banner when null.
    QString (AppLocalizations::*successText)() const = nullptr;
    // The success banner's text where it depends on what was written; read when the write is
    // done, in place of successText.
    std::function<QString()> successMessage{};
    // Closes the cubit when the dialog has gone; a cubit shared with the view that opened the
    // dialog stays open.
    bool closeCubit = true;
    // Further writes that also keep the dialog open while they run.
    std::function<bool()> alsoWriting{};
    // A close asked for while nothing is written that the dialog takes over (it asks first, say):
    // true when it did; the frame closes otherwise.
    std::function<bool()> closeTakenOver{};
    // A press outside the dialog asks it to close.
    bool barrierDismissible = true;
    // What has the focus when the dialog opens; the layer's own choice when null.
    QWidget* initialFocus = nullptr;
    // Shows the write's failure in place of the failure banner.
    std::function<void()> onFailed{};
    // Builds the frame around the content from the frame's options (a panel of its own, say); a
    // plain GlobalDialog when null.
    std::function<GlobalDialog*(GlobalDialogOptions, QWidget* content)> makeFrame{};
    // A success shows its banner and leaves the dialog open (a record dialog that goes on); the
    // dialog then resolves to the last value written.
    bool staysOpen = false;
    // Called when the write is done, before the dialog closes or goes on.
    std::function<void()> onWritten{};
    // The cubit's other writes, followed the same way: each keeps the dialog open while it runs.
    std::vector<FollowedWrite> furtherWrites{};
    // The loading overlay covers the dialog while it writes; false where the content shows the
    // write itself (a working button), and the focus stays where the content puts it.
    bool overlay = true;
};
using CreateDialogOptions = WriteDialogOptions;

// How an open write dialog follows one more of its cubit's writes.
struct WriteFollowOptions {
    QString (AppLocalizations::*successText)() const = nullptr;
    std::function<QString()> successMessage{};
    // Called when the write is done, before the dialog closes.
    std::function<void()> onWritten{};
    // Shows a failure in place of the failure banner (a write whose error is not a text).
    std::function<void()> onFailed{};
    // A success leaves the dialog open.
    bool staysOpen = false;
    // The loading overlay covers the dialog while the write runs.
    bool overlay = true;
};

// What a write's state holds once it is done: an operation's result or a loaded value.
template <class T, class E>
const std::optional<T>& writtenValue(const AsyncState<T, E>& s)
{
    return s.result;
}
template <class T, class E>
const std::optional<T>& writtenValue(const AsyncData<T, E>& s)
{
    return s.data;
}
template <class W>
struct WrittenType;
template <class T, class E>
struct WrittenType<AsyncState<T, E>> {
    using type = T;
};
template <class T, class E>
struct WrittenType<AsyncData<T, E>> {
    using type = T;
};

// Follows one of the cubit's writes in an open write dialog: the loading overlay covers the dialog
// while it runs, a failure shows the failure text and keeps the dialog open, a success shows the
// success banner and closes the dialog. The state the write has now is not an outcome of it. The
// overlay's hold, to end it early.
template <class Cubit, class State, class W>
std::shared_ptr<std::unique_ptr<LoadingOverlayHold>> followWrite(GlobalDialog* dialog, std::shared_ptr<Cubit> cubit,
                                                                 W State::*writeState, WriteFollowOptions options)
{
    auto hold = std::make_shared<std::unique_ptr<LoadingOverlayHold>>();
    auto previous = std::make_shared<W>(cubit->state().*writeState);
    std::weak_ptr<Cubit> weak = cubit;
    QPointer<GlobalDialog> dialogRef = dialog;
    QObject::connect(cubit.get(), &CubitBase::changed, dialog,
                     [weak, writeState, options = std::move(options), dialogRef, hold, previous] {
                         auto c = weak.lock();
                         if (!c)
                             return;
                         const W& s = c->state().*writeState;
                         if (s == *previous)
                             return;
                         *previous = s;
                         if (s.isInProgress()) {
                             if (options.overlay && !*hold && dialogRef)
                                 *hold = std::make_unique<LoadingOverlayHold>(
                                     GlobalLoadingOverlayWidget::of(dialogRef)->hold());
                             return;
                         }
                         hold->reset();
                         if (s.isError()) {
                             if (options.onFailed)
                                 options.onFailed();
                             else if constexpr (std::is_convertible_v<decltype(s.error), std::optional<QString>>)
                                 GlobalBanner::showErrorBanner(failureText(s.error));
                         }
                         if (s.isComplete() && writtenValue(s)) {
                             if (options.successMessage)
                                 GlobalBanner::showSuccessBanner(options.successMessage());
                             else if (options.successText)
                                 GlobalBanner::showSuccessBanner((AppLocalizations::current().*options.successText)());
                             if (options.onWritten)
                                 options.onWritten();
                             if (dialogRef && !options.staysOpen)
                                 dialogRef->pop(true);
                         }
                     });
    return hold;
}

// A further write of the cubit for WriteDialogOptions::furtherWrites.
template <class Cubit, class State, class W>
FollowedWrite followedWrite(const std::shared_ptr<Cubit>& cubit, W State::*writeState, WriteFollowOptions options)
{
    std::weak_ptr<Cubit> weak = cubit;
    FollowedWrite w;
    w.running = writesRunning(weak, writeState);
    w.follow = [weak, writeState, options = std::move(options)](GlobalDialog* dialog) {
        if (auto c = weak.lock())
            return followWrite(dialog, std::move(c), writeState, options);
        return std::make_shared<std::unique_ptr<LoadingOverlayHold>>();
    };
    return w;
}

// Runs `content` in a dialog around one of the cubit's writes, followed through its `writeState`:
// closing is refused while the write runs, the loading overlay covers the dialog meanwhile, a
// failure shows its error banner and keeps the dialog open, a success shows the success banner
// and closes the dialog (or leaves it open, staysOpen). Resolves to the write's result, or nothing
// when the dialog was closed without one. The state the write has when the dialog opens is not an
// outcome of it.
template <class Cubit, class State, class W, class T = typename WrittenType<W>::type>
QCoro::Task<std::optional<T>> openWriteDialog(const QWidget* context, std::shared_ptr<Cubit> cubit, QWidget* content,
                                              W State::*writeState, WriteDialogOptions options)
{
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto written = std::make_shared<std::optional<T>>();
    std::weak_ptr<Cubit> weak = cubit;
    GlobalDialogOptions frame = std::move(options.frame);
    std::function<bool()> writing = writesRunning(weak, writeState);
    if (options.alsoWriting)
        writing = [own = std::move(writing), also = options.alsoWriting] { return own() || also(); };
    for (const FollowedWrite& further : options.furtherWrites)
        writing = [own = std::move(writing), also = further.running] { return own() || also(); };
    frame.onClose = closeUnlessWriting(std::move(writing), [dialogRef, takenOver = options.closeTakenOver] {
        if (takenOver && takenOver())
            return;
        if (*dialogRef)
            (*dialogRef)->pop();
    });
    GlobalDialog* dialog =
        options.makeFrame ? options.makeFrame(std::move(frame), content) : new GlobalDialog(frame, content);
    dialog->setObjectName(options.objectName);
    *dialogRef = dialog;

    WriteFollowOptions follow;
    follow.successText = options.successText;
    follow.successMessage = std::move(options.successMessage);
    follow.onFailed = std::move(options.onFailed);
    follow.staysOpen = options.staysOpen;
    follow.overlay = options.overlay;
    follow.onWritten = [weak, writeState, written, onWritten = std::move(options.onWritten)] {
        if (auto c = weak.lock())
            *written = *writtenValue(c->state().*writeState);
        if (onWritten)
            onWritten();
    };
    std::vector<std::shared_ptr<std::unique_ptr<LoadingOverlayHold>>> holds{
        followWrite(dialog, cubit, writeState, std::move(follow))};
    for (const FollowedWrite& further : options.furtherWrites)
        holds.push_back(further.follow(dialog));

    DialogLayer* layer = dialog->makeLayer(options.barrierDismissible);
    if (options.initialFocus)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(options.initialFocus));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    for (const auto& hold : holds)
        hold->reset();
    if (options.closeCubit)
        cubit->close();
    if (!ended && !options.staysOpen)
        co_return std::nullopt;
    co_return *written;
}

// A write dialog whose write creates a record; resolves to the record.
template <class Cubit, class State, class T>
QCoro::Task<std::optional<T>> openCreateDialog(const QWidget* context, std::shared_ptr<Cubit> cubit, QWidget* content,
                                               AsyncState<T> State::*createState, CreateDialogOptions options)
{
    return openWriteDialog(context, std::move(cubit), content, createState, std::move(options));
}

} // namespace tallyra
