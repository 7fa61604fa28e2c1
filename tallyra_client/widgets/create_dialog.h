#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

// What a create dialog's frame takes besides its cubit and content.
struct CreateDialogOptions {
    // Title and width; the frame's onClose is the create dialog's own.
    GlobalDialogOptions frame;
    QString objectName;
    // The success banner's text, read when the record is created; no banner when null.
    QString (AppLocalizations::*successText)() const = nullptr;
};

// Runs `content` in a dialog around the cubit's create, followed through its `createState`:
// closing waits while the create runs, the loading overlay covers the dialog meanwhile, a failure
// shows its error banner and keeps the dialog open, a success shows the success banner and closes
// the dialog. Resolves to the created record, or nothing when the dialog was closed without one.
// The cubit is closed when the dialog has gone.
template <class Cubit, class State, class T>
QCoro::Task<std::optional<T>> openCreateDialog(QWidget* context, std::shared_ptr<Cubit> cubit, QWidget* content,
                                               AsyncState<T> State::*createState, CreateDialogOptions options)
{
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto created = std::make_shared<std::optional<T>>();
    std::weak_ptr<Cubit> weak = cubit;
    GlobalDialogOptions frame = std::move(options.frame);
    frame.onClose = [dialogRef, weak, createState] {
        auto c = weak.lock();
        if (c && (c->state().*createState).isInProgress())
            return;
        if (*dialogRef)
            (*dialogRef)->pop();
    };
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(options.objectName);
    *dialogRef = dialog;

    auto hold = std::make_shared<std::unique_ptr<LoadingOverlayHold>>();
    auto previous = std::make_shared<AsyncState<T>>();
    const auto successText = options.successText;
    QObject::connect(
        cubit.get(), &CubitBase::changed, dialog, [weak, createState, successText, dialogRef, created, hold, previous] {
            auto c = weak.lock();
            if (!c)
                return;
            const AsyncState<T>& s = c->state().*createState;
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
                GlobalBanner::showErrorBanner(s.error.value_or(AppLocalizations::current().somethingWentWrong()));
            if (s.isComplete() && s.result) {
                if (successText)
                    GlobalBanner::showSuccessBanner((AppLocalizations::current().*successText)());
                *created = *s.result;
                if (*dialogRef)
                    (*dialogRef)->pop(true);
            }
        });

    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    hold->reset();
    cubit->close();
    if (!ended)
        co_return std::nullopt;
    co_return *created;
}

} // namespace tallyra
