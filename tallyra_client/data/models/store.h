#pragma once

#include <QList>
#include <QString>

#include "core/enums/tenant_enums.h"
#include "data/base_list_response.h"
#include "data/models/tenant.h"
#include "tallyra_api/gen/StoreResponseSchema.h"

namespace tallyra::api {
struct StoreListResponse;
}

namespace tallyra {

struct StoreAppSettings {
    bool enableUnlinkedPayments = false;
    bool requireGtinScanBeforeDeliverOut = false;

    static StoreAppSettings fromTallyraCore(const api::StoreAppSettingResponseSchema& wire);
    bool operator==(const StoreAppSettings&) const = default;
};

struct BankInfo {
    QString accountNumber;
    QString bankName;
    QString iban;
    QString swift;

    static BankInfo fromTallyraCore(const api::BankInfoResponseSchema& wire);
    bool operator==(const BankInfo&) const = default;
};

// One store of the tenant.
struct Store {
    QString address;
    QString city;
    QString countryCode;
    QString defaultReturnWarehouseUid;
    QString defaultDeliveryWarehouseUid;
    QString defaultWarehouseUid;
    QString email;
    QString externalId;
    bool isActive = false;
    double latitude = 0;
    double longitude = 0;
    QString name;
    QString postalCode;
    QString phone;
    QString purchaseNumberSeriesUid;
    QString quicksaleCategoryUid;
    QString receiptMessage;
    QString emailReceiptMessage;
    QString exchangenoteMessage;
    qint64 exchangenoteValidDays = 0;
    QString salesPriceUid;
    StoreAppSettings appSettings;
    QString storeUid;
    QString vatNumber;
    QString voucherNumberSeriesUid;
    bool hasWorkShop = false;
    QString organizationUid;
    BankInfo bankInfo;
    bool enableStoreCashReconciliation = false;
    QList<AvailableExtension> availableExtensions;
    QList<WeekDayENUM> openDays;

    static Store fromTallyraCore(const api::StoreResponseSchema& wire);
    bool hasTwoInvoiceExtension() const;
    bool hasExtension(ExtensionCodeENUM code) const;
    bool operator==(const Store&) const = default;
};

// One page of the tenant's stores.
struct StoreListResponse : BaseListResponse<Store> {
    static StoreListResponse fromTallyraCore(const api::StoreListResponse& wire);
};

} // namespace tallyra
