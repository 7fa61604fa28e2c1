/*
 * Reads the service cases behind a return's lines, then lets the user pick from their photos.
 * Reading runs under a loading overlay and its failure is kept until the overlay is released, so
 * the banner and the photo choice appear without it. The choice itself is made by a function that
 * another feature registers in the opener set. An empty result means going on without photos,
 * while no result means stopping.
 */
#include "backoffice/rma_orders/rma_order_open/ui_functions/on_choose_rma_order_photos.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include "backoffice/rma_orders/rma_order_open/rules/rma_order_photos.h"
#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/log_areas.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/exceptions.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

constexpr int kRmaOrderPhotoLimit = 12;

// An exception pointer shows its type only when rethrown, so it is thrown and caught again here.
// Anything other than an API error with status 403 gives false.
bool rmaPhotoReadForbidden(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        return e.statusCode() == 403;
    } catch (...) {
        return false;
    }
}

// The case, or none when the user may not see it.
QCoro::Task<std::optional<ServiceOrder>> readServiceOrderUnlessForbidden(ServiceRepository services, QString uid,
                                                                         QString storeUid, QString tenantUid)
{
    std::exception_ptr failure;
    try {
        auto read = services.getServiceOrder(uid, storeUid, tenantUid);
        ServiceOrder serviceOrder = co_await std::move(read);
        co_return serviceOrder;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a refused case turns into no value. Other failures, such as a lost connection, go on to
    // the caller unchanged and end the whole read.
    if (rmaPhotoReadForbidden(failure))
        co_return std::nullopt;
    std::rethrow_exception(failure);
}

} // namespace

QCoro::Task<std::optional<QList<QString>>> onChooseRMAOrderPhotos(QWidget* context, RMAOrder order, char32_t icon,
                                                                  QString actionLabel, ServiceRepository services)
{
    // Without linked cases the call ends before an overlay appears or a request is made.
    if (rmaOrderLinkedServiceOrderUids(order.items).isEmpty())
        co_return QList<QString>{};
    // The widget can be destroyed while the reads are awaited, so after that it is reached only
    // through this guarded pointer.
    QPointer<QWidget> view(context);
    QList<RMAOrderPhotoGroup> groups;
    std::exception_ptr failure;
    {
        LoadingOverlayHold hold = GlobalLoadingOverlayWidget::of(context)->hold();
        try {
            const DeviceManager& device = DeviceManager::instance();
            const QString tenantUid = device.deviceInfo().tenantInfo.tenantUid;
            const QString storeUid = device.storeUid();
            // The lambda hands copies to the coroutine's value parameters, so the running read
            // does not depend on the lambda's own lifetime.
            RMAOrderServiceOrderReader reader = [services, storeUid, tenantUid](QString uid) {
                return readServiceOrderUnlessForbidden(services, std::move(uid), storeUid, tenantUid);
            };
            auto reading = readRMAOrderPhotoGroups(order.items, std::move(reader));
            groups = co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        if (view)
            GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return std::nullopt;
    }
    // This is also the result when the user may see none of the linked cases.
    if (groups.isEmpty())
        co_return QList<QString>{};
    if (!view)
        co_return std::nullopt;
    const auto& choose = openerSet<RMAOrderOpeners>().chooseServicePhotos;
    if (!choose) {
        qCWarning(lcPurchasing) << "No photo choice of service cases is registered";
        co_return std::nullopt;
    }
    const AppLocalizations& l = AppLocalizations::current();
    QList<ServicePhotoChoiceGroup> choiceGroups;
    for (const RMAOrderPhotoGroup& g : groups)
        choiceGroups.append({g.productName, l.rmaOrderPhotosServiceNumber(g.serviceNumber), g.photos});
    ServicePhotoChoiceTexts texts;
    texts.title = l.rmaOrder() + u' ' + order.rmaNumber;
    texts.photosTitle = l.rmaOrderPhotosTitle();
    texts.confirmLabel = std::move(actionLabel);
    texts.confirmIcon = icon;
    texts.overLimitText = l.rmaOrderPhotosOverLimit(kRmaOrderPhotoLimit);
    auto choosing = choose(view, std::move(choiceGroups), std::move(texts));
    std::optional<QList<QString>> chosen = co_await std::move(choosing);
    co_return chosen;
}

} // namespace tallyra
