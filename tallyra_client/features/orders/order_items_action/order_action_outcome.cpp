/*
 * Turns the status changes of one order operation into a held loading overlay, an error banner or
 * the completion callback. Two free functions read the tenant and store uids from the device
 * context.
 */
#include "features/orders/order_items_action/order_action_outcome.h"

#include "core/diagnostics/failure_text.h"
#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

void OrderActionOutcome::react(AsyncStatus status, const std::optional<QString>& error, const QWidget* context)
{
    // Only a repeat of the latest status is dropped: error, inProgress, error shows two banners.
    if (status == m_seen)
        return;
    // Stored before acting, so a react with the same status made from inside m_onComplete returns
    // at once.
    m_seen = status;
    switch (status) {
    case AsyncStatus::idle:
        return;
    case AsyncStatus::inProgress:
        if (!m_overlay.isHeld())
            if (GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context))
                m_overlay = overlay->hold();
        return;
    case AsyncStatus::error: {
        m_overlay.release();
        GlobalBanner::showErrorBanner(failureText(error));
        return;
    }
    case AsyncStatus::complete:
        m_overlay.release();
        if (m_onComplete)
            m_onComplete();
        return;
    }
}

QString orderActionTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

QString orderActionStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
}

} // namespace tallyra
