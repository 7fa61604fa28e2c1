/*
 * Fetches a service order's paper as a PDF under a loading overlay, then shows it in a viewer
 * dialog, or an error banner if the reading throws.
 */
#include "service/widgets/service_order_paper_viewer.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <exception>

#include "core/diagnostics/exception_message.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

// Leaves 48 pixels of the screen free, up to a width of 760: a screen of 800 gives 752, one of
// 1920 gives 760.
int serviceOrderPaperViewerWidth(int screenWidth) { return std::min(screenWidth - 48, 760); }

namespace {

int paperViewerWidthFor(const QWidget* context)
{
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    // With no screen known, 808 is used because 808 - 48 is exactly the full 760.
    return serviceOrderPaperViewerWidth(screen ? screen->availableGeometry().width() : 808);
}

} // namespace

QCoro::Task<void> onOpenServiceOrderPaper(QWidget* context, ServiceRepository service, QString serviceOrderUid,
                                          QString storeUid, QString tenantUid, ServiceOrderDocumentTypeENUM type,
                                          std::optional<QList<QString>> assetUids,
                                          std::optional<GlobalPdfViewerEmailAction> emailAction)
{
    // The widget can be destroyed while the coroutine waits, so it is watched and checked again
    // before the viewer opens.
    QPointer<QWidget> view(context);
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context);
    LoadingOverlayHold hold = overlay ? overlay->hold() : LoadingOverlayHold();
    std::optional<Base64EncodedFile> file;
    std::exception_ptr failure;
    try {
        auto reading = service.getServiceOrderReportAsPdf(assetUids, serviceOrderUid, storeUid, tenantUid, type);
        file = co_await std::move(reading);
    } catch (...) {
        // The exception is kept so that the overlay is released before the banner appears.
        failure = std::current_exception();
    }
    // Released by hand, since the hold would otherwise last until the viewer closes.
    hold.release();
    if (failure) {
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return;
    }
    if (!view)
        co_return;
    // The file is present here, as a failed reading has already returned.
    auto showing = GlobalPdfViewerDialog::open(view, *file, emailAction, paperViewerWidthFor(view));
    co_await std::move(showing);
}

} // namespace tallyra
