/*
 * Carries out the user's actions on a case's images and files, between the view and the shared
 * images controller. An action asks its question first where it needs one, hands the work to the
 * controller and then shows the outcome in a banner. The view may disappear during any wait, so it
 * is held in a QPointer and tested again before a banner or dialog uses it. The controller is held
 * by shared pointer, which keeps it alive until the action ends.
 */
#include "service/service_order_case/images/on_open_service_order_case_images.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/files/base64_encoded_file.h"
#include "core/files/download_file.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "service/service_order_case/images/service_order_case_images_rules.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_viewer_dialog.h"

namespace tallyra {

namespace {

// Has three outcomes: a path gives the success banner, an exception gives the error banner, and no
// path without an exception ends silently. Parameters are taken by value because the coroutine
// outlives the caller's expressions.
QCoro::Task<void> saveServiceOrderCaseFile(QPointer<QWidget> view, ServiceOrderAsset asset, QByteArray bytes)
{
    std::optional<QString> path;
    try {
        auto saving = downloadBytes(std::move(bytes), asset.mimeType, asset.name);
        path = co_await std::move(saving);
    } catch (...) {
        if (view)
            GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
        co_return;
    }
    if (path && view)
        GlobalBanner::showSuccessBanner(AppLocalizations::current().fileWasDownloaded(asset.name));
}

int caseFileViewerWidth(const QWidget* context)
{
    // Uses the context's screen, else the primary one, else a width of 808, which gives exactly
    // the upper limit: 808 - 48 = 760. A screen 1024 wide also gives 760, while one 600 wide gives
    // 552.
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 808;
    return std::min(width - 48, 760);
}

} // namespace

QCoro::Task<void> onAddServiceOrderCaseImages(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                              QList<PickedFile> files)
{
    Q_UNUSED(context);
    // Nothing is reported from here, unlike the other actions, whose controller calls return a
    // message to show.
    auto adding = cubit->onFilesAdded(std::move(files));
    co_await std::move(adding);
}

QCoro::Task<void> onRemoveServiceOrderCaseImage(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                ServiceOrderAsset asset)
{
    QPointer<QWidget> view(context);
    // Tested before the dialog opens, so the user is not asked about a removal that cannot start
    // now.
    if (cubit->readOnly() || cubit->state().isWriting())
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.title = l.serviceOrderCaseImageRemoveTitle(asset.name);
    options.bodyText = l.serviceOrderCaseImageRemoveBody();
    auto asking = GlobalConfirmDialog::open(view, GlobalConfirmDialogType::delete_, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // Only an explicit yes goes on; a no and a dialog closed without an answer both stop here.
    if (!view || answer != std::optional<bool>(true))
        co_return;
    auto removing = cubit->onRemoved(asset);
    const std::optional<QString> message = co_await std::move(removing);
    // A returned message is the error text to show; an absent one means there is nothing to
    // report. If the view has gone, the removal has still been run and only the banner is dropped.
    if (message && view)
        GlobalBanner::showErrorBanner(*message);
}

QCoro::Task<void> onRenameServiceOrderCaseImage(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                ServiceOrderAsset asset)
{
    QPointer<QWidget> view(context);
    if (cubit->readOnly() || cubit->state().isWriting())
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    GlobalTextareaDialogOptions options;
    options.initialValue = asset.name;
    options.singleLine = true;
    options.required = true;
    options.confirmLabel = l.save();
    options.fieldLabel = l.name();
    options.requiredMessage = l.serviceOrderCaseImageNameRequired();
    options.maxLength = 255;
    options.maxLengthMessage = l.serviceOrderCaseImageNameTooLong();
    auto asking = GlobalTextareaDialog::open(view, l.changeName(), options);
    const std::optional<TextareaDialogResult> result = co_await std::move(asking);
    // An unchanged name causes no write. The comparison is exact, so changing "front" to "Front"
    // still goes to the controller.
    if (!view || !result || result->text == asset.name)
        co_return;
    auto renaming = cubit->onRenamed(asset, result->text);
    const std::optional<QString> message = co_await std::move(renaming);
    if (message && view)
        GlobalBanner::showErrorBanner(*message);
}

QCoro::Task<void> onChangeServiceOrderCaseImageVisibility(QWidget* context,
                                                          std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                          ServiceOrderAsset asset, bool visible)
{
    QPointer<QWidget> view(context);
    // Goes straight to the controller without a question, as the choice already arrives in
    // visible.
    auto changing = cubit->onCustomerVisibleChanged(asset, visible);
    const std::optional<QString> message = co_await std::move(changing);
    if (message && view)
        GlobalBanner::showErrorBanner(*message);
}

QCoro::Task<void> onDownloadServiceOrderCaseImage(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                  ServiceOrderAsset asset)
{
    QPointer<QWidget> view(context);
    // A copy of the held download, so its bytes stay available whatever the state becomes during
    // the save. When they are present the file is saved without another read; otherwise the open
    // path below reads it first.
    const AsyncData<ServiceOrderCaseImageBytes> held = cubit->state().downloadOf(asset.assetUid);
    if (held.isComplete() && held.data) {
        auto saving = saveServiceOrderCaseFile(view, asset, held.data->bytes());
        co_await std::move(saving);
        co_return;
    }
    auto opening = onOpenServiceOrderCaseFile(context, cubit, asset);
    co_await std::move(opening);
}

QCoro::Task<void> onOpenServiceOrderCaseFile(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                             ServiceOrderAsset asset)
{
    QPointer<QWidget> view(context);
    if (!serviceOrderAssetHasFile(asset) || cubit->state().isWriting())
        co_return;
    AsyncData<ServiceOrderCaseImageBytes> read;
    {
        // The hold lives only in this block, so the overlay is released before an error banner,
        // the viewer or a save follows. Without an overlay around the context, an empty hold
        // stands in and the read runs the same way.
        GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context);
        LoadingOverlayHold hold = overlay ? overlay->hold() : LoadingOverlayHold();
        auto reading = cubit->onFileRead(asset);
        read = co_await std::move(reading);
    }
    if (!view)
        co_return;
    // Completion and data are both required, so the code below can use the bytes without testing
    // them again.
    if (!read.isComplete() || !read.data) {
        GlobalBanner::showErrorBanner(failureText(read.error));
        co_return;
    }
    if (serviceOrderAssetIsPdf(asset)) {
        Base64EncodedFile file;
        // The viewer takes its content as Base64 text, which is pure ASCII, so the Latin-1
        // conversion loses nothing. The text is a third longer than the file: 300 bytes become 400
        // characters.
        file.content = QString::fromLatin1(read.data->bytes().toBase64());
        file.contentType = asset.mimeType;
        file.filename = asset.name;
        auto showing = GlobalPdfViewerDialog::open(view, file, std::nullopt, caseFileViewerWidth(view));
        co_await std::move(showing);
        co_return;
    }
    // Any type other than PDF has no viewer here and is saved to the device instead.
    auto saving = saveServiceOrderCaseFile(view, asset, read.data->bytes());
    co_await std::move(saving);
}

} // namespace tallyra
