/*
 * Builds what a record dialog shows until its record is there, and swaps one body for the next.
 * dialogReadFrame chooses between the failed frame, the loading frame and none from two flags,
 * while recordLoadBody makes the like choice from an AsyncStatus for a body inside a standing
 * dialog. Both hand the caller's retry on to the error view's button, and replaceDialogBody puts
 * the next body into the column once the state has moved on.
 */
#include "widgets/dialog_load_frames.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

DialogLoadFrame dialogLoadingFrame(DialogLayer* layer, const QString& objectName, int indicatorSize)
{
    auto* box = new QWidget;
    box->setObjectName(objectName);
    box->setFixedSize(120, 120);
    KeyboardHandlerOptions keys;
    keys.focusable = true;
    keys.autofocus = true;
    keys.onEscape = [layer] {
        layer->finish();
        return KeyResult::handled;
    };
    auto* handler = new GlobalKeyboardHandlerWidget(keys, new GlobalWorkingIndicatorWidget(indicatorSize));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(handler, 0, Qt::AlignCenter);
    return {box, handler};
}

DialogLoadFrame dialogLoadFailedFrame(std::function<void()> retry, const std::optional<QString>& error,
                                      const QString& objectName)
{
    auto* view = GlobalErrorWidget::retry(std::move(retry), AppLocalizations::current().somethingWentWrong(), true,
                                          error.value_or(QString()));
    view->setObjectName(objectName);
    GlobalDialog* dialog = view->asDialog();
    dialog->setObjectName(objectName + QStringLiteral("Dialog"));
    // The focus is null when the view has no buttons, so a caller checks it before using it.
    return {dialog, view->buttons().isEmpty() ? nullptr : view->buttons().first()};
}

std::optional<DialogLoadFrame> dialogReadFrame(DialogLayer* layer, bool failed, bool read,
                                               const std::optional<QString>& error, std::function<void()> retry,
                                               const QString& objectName)
{
    // A failure wins over read: an error after an earlier good read still gives the failed frame.
    if (failed)
        return dialogLoadFailedFrame(std::move(retry), error, objectName + QStringLiteral("Error"));
    if (!read)
        return dialogLoadingFrame(layer, objectName + QStringLiteral("Loading"));
    return std::nullopt;
}

QWidget* recordLoadBody(AsyncStatus status, const std::optional<QString>& error, std::function<void()> retry,
                        const RecordLoadBodyOptions& options, const std::function<QWidget*()>& loaded)
{
    if (status == AsyncStatus::complete)
        return loaded();
    if (status == AsyncStatus::error) {
        auto* view = GlobalErrorWidget::retry(std::move(retry), AppLocalizations::current().somethingWentWrong(), true,
                                              error.value_or(QString()));
        view->setObjectName(options.objectName + QStringLiteral("Error"));
        return view;
    }
    // Every status but complete and error lands here, so a read that has not begun shows the
    // indicator too.
    auto* box = new QWidget;
    auto* center = new QHBoxLayout(box);
    center->addStretch(1);
    center->addWidget(new GlobalWorkingIndicatorWidget(options.indicatorSize), 0, options.indicatorAlignment);
    center->addStretch(1);
    if (options.minimumHeight > 0)
        box->setMinimumHeight(options.minimumHeight);
    box->setObjectName(options.objectName + QStringLiteral("Loading"));
    return box;
}

void replaceDialogBody(QVBoxLayout* column, QWidget*& body, const std::function<QWidget*()>& next, int stretch)
{
    // The old body may hold the very button whose click led here, so it is deleted only later;
    // hiding it frees its room in the column at once.
    if (body) {
        body->hide();
        body->deleteLater();
    }
    // Cleared before next runs, so a builder that looks at body does not find the widget that is
    // on its way out.
    body = nullptr;
    body = next();
    column->addWidget(body, stretch);
}

} // namespace tallyra
