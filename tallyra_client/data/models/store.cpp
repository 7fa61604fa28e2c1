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
    Store s;
    s.address = wire.address;
    s.city = wire.city;
    s.countryCode = wire.countryCode;
    s.defaultReturnWarehouseUid = wire.defaultReturnWarehouseUid;
    s.defaultDeliveryWarehouseUid = wire.defaultDeliveryWarehouseUid;
    s.defaultWarehouseUid = wire.defaultWarehouseUid;
    s.email = wire.email;
    s.externalId = wire.externalId;
    s.isActive = wire.isActive;
    s.latitude = wire.latitude;
    s.longitude = wire.longitude;
    s.name = wire.name;
    s.postalCode = wire.postalCode;
    s.phone = wire.phone;
    s.purchaseNumberSeriesUid = wire.purchaseNumberSeriesUid;
    s.quicksaleCategoryUid = wire.quicksaleCategoryUid;
    s.receiptMessage = wire.receiptMessage;
    s.emailReceiptMessage = wire.emailReceiptMessage;
    s.exchangenoteMessage = wire.exchangenoteMessage;
    s.exchangenoteValidDays = wire.exchangenoteValidDays;
    s.salesPriceUid = wire.salesPriceUid;
    s.appSettings = StoreAppSettings::fromTallyraCore(wire.appSettings);
    s.storeUid = wire.storeUid;
    s.vatNumber = wire.vatNumber;
    s.voucherNumberSeriesUid = wire.voucherNumberSeriesUid;
    s.hasWorkShop = wire.hasWorkShop;
    s.organizationUid = wire.organizationUid;
    s.bankInfo = BankInfo::fromTallyraCore(wire.bankInfo);
    s.enableStoreCashReconciliation = wire.enableStoreCashReconciliation;
    s.availableExtensions = listFromTallyraCore<AvailableExtension>(wire.availableExtensions);
    for (const auto& day : wire.openingHours.openDays) {
        if (const auto d = weekDay(day.weekday))
            s.openDays.append(*d);
    }
    return s;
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
