#include "data/models/store.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/StoreListResponse.h"

namespace tallyra {

namespace {
std::optional<WeekDayENUM> weekDay(api::WeekDayENUM day)
{
    using W = api::WeekDayENUM;
    switch (day) {
    case W::monday:
        return WeekDayENUM::monday;
    case W::tuesday:
        return WeekDayENUM::tuesday;
    case W::wednesday:
        return WeekDayENUM::wednesday;
    case W::thursday:
        return WeekDayENUM::thursday;
    case W::friday:
        return WeekDayENUM::friday;
    case W::saturday:
        return WeekDayENUM::saturday;
    case W::sunday:
        return WeekDayENUM::sunday;
    default:
        return std::nullopt;
    }
}
} // namespace

StoreAppSettings StoreAppSettings::fromTallyraCore(const api::StoreAppSettingResponseSchema& wire)
{
    return {wire.enableUnlinkedPayments, wire.requireGtinScanBeforeDeliverOut};
}

BankInfo BankInfo::fromTallyraCore(const api::BankInfoResponseSchema& wire)
{
    BankInfo model;
    TALLYRA_FIELDS_FROM_WIRE(accountNumber, bankName, iban, swift);
    return model;
}

Store Store::fromTallyraCore(const api::StoreResponseSchema& wire)
{
    Store model;
    TALLYRA_FIELDS_FROM_WIRE(address, city, countryCode, defaultReturnWarehouseUid, defaultDeliveryWarehouseUid,
                             defaultWarehouseUid, email, externalId, isActive, latitude, longitude, name, postalCode,
                             phone, purchaseNumberSeriesUid, quicksaleCategoryUid, receiptMessage, emailReceiptMessage,
                             exchangenoteMessage, exchangenoteValidDays, salesPriceUid, appSettings, storeUid,
                             vatNumber, voucherNumberSeriesUid, hasWorkShop, organizationUid, bankInfo,
                             enableStoreCashReconciliation, availableExtensions);
    for (const auto& day : wire.openingHours.openDays) {
        if (const auto d = weekDay(day.weekday))
            model.openDays.append(*d);
    }
    return model;
}

bool Store::hasExtension(ExtensionCodeENUM code) const
{
    for (const auto& e : availableExtensions) {
        if (e.extensionCode == code)
            return true;
    }
    return false;
}

bool Store::hasTwoInvoiceExtension() const { return hasExtension(ExtensionCodeENUM::twoInvoice); }

StoreListResponse StoreListResponse::fromTallyraCore(const api::StoreListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Store::fromTallyraCore)};
}

} // namespace tallyra
