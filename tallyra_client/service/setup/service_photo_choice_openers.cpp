/*
 * Fills the return order's slot for choosing service photos: it converts the caller's groups and
 * texts into those of the paper photos dialog, opens that dialog and hands back the chosen list.
 * Without repositories the answer is an empty optional and no dialog opens.
 */
#include "service/setup/workshop_setup.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/rma_orders/rma_order_openers.h"
#include "service/service_order_case/papers/service_order_paper_photos_dialog.h"

namespace tallyra {

void registerServicePhotoChoiceOpeners()
{
    RMAOrderOpeners& openers = openerSet<RMAOrderOpeners>();
    openers.chooseServicePhotos = [](const QWidget* context, QList<ServicePhotoChoiceGroup> groups,
                                     ServicePhotoChoiceTexts texts) -> QCoro::Task<std::optional<QList<QString>>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        QList<ServiceOrderPaperPhotoGroup> paperGroups;
        // The groups arrived by value, so their contents can be moved out. Their order is kept,
        // and the three fields are matched by position.
        for (ServicePhotoChoiceGroup& g : groups)
            paperGroups.append({std::move(g.heading), std::move(g.detail), std::move(g.photos)});
        const DeviceManager& device = DeviceManager::instance();
        // Without device info the dialog is still opened, with a null tenant uid.
        const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
        auto choosing = ServiceOrderPaperPhotosDialog::openGroups(
            context, held->assetRepository(), tenantUid, std::move(paperGroups),
            {texts.title, texts.photosTitle, texts.confirmLabel, texts.confirmIcon, texts.overLimitText});
        std::optional<QList<QString>> chosen = co_await std::move(choosing);
        co_return chosen;
    };
}

} // namespace tallyra
