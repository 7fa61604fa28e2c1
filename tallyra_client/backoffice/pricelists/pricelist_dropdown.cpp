/*
 * Fills a dropdown with the pricelists of the device's tenant and passes on the one picked. The
 * constructor hands its base two things: a coroutine that reads the list, and the options that say
 * how an entry is labelled and what a choice does.
 */
#include "backoffice/pricelists/pricelist_dropdown.h"

#include "data/device/device_manager.h"
#include "data/repository/price_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Takes the repository by value, so the coroutine has its own copy while it is suspended and
// doesn't depend on the reference given to the constructor. Without device info the tenant uid is
// empty.
QCoro::Task<QList<Pricelist>> loadPricelistChoices(PriceRepository prices)
{
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    auto read = prices.listPricelists(tenantUid);
    const PricelistListResponse page = co_await std::move(read);
    co_return page.items;
}

GlobalFutureDropDownButtonOptions<Pricelist> pricelistFieldOptions(std::function<void(const Pricelist&)> onChanged)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<Pricelist> o;
    o.itemLabel = [](const Pricelist& p) { return p.name; };
    o.label = l.pricelist() + QStringLiteral(" *");
    o.isRequired = true;
    o.searchHintText = l.pricelistSearchHintLabel();
    o.variant = DropdownVariant::outlined;
    // A cleared selection arrives as an empty optional and isn't reported.
    o.onChanged = [onChanged = std::move(onChanged)](const std::optional<Pricelist>& p) {
        if (p && onChanged)
            onChanged(*p);
    };
    return o;
}

} // namespace

FuturePricelistDropdownWidget::FuturePricelistDropdownWidget(const PriceRepository& prices,
                                                             std::function<void(const Pricelist&)> onChanged,
                                                             QWidget* parent)
    : GlobalFutureDropDownButtonWidget<Pricelist>(loadPricelistChoices(prices),
                                                  pricelistFieldOptions(std::move(onChanged)), parent)
{
    setObjectName(QStringLiteral("pricelistDropdown"));
}

} // namespace tallyra
