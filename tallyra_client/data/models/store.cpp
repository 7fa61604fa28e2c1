#include "data/models/store.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/StoreListResponse.h"

namespace tallyra {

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
        if (const auto d = toClientEnum(day.weekday); d != WeekDayENUM::unknown)
            model.openDays.append(d);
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
