#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/payment_enums.h"
#include "core/enums/product_enums.h"
#include "data/models/store.h"
#include "data/models/tenant.h"
#include "data/models/till.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"

namespace tallyra {

struct Customer;

enum class PrinterTypeENUM { unknown, label, receipt, general };
// label, receipt and general by name; anything else unknown.
PrinterTypeENUM printerTypeFromTallyraCore(api::PrinterTypeENUM type);
enum class DiscountReasonBehaviorENUM { unknown, discount, priceReduction };
enum class DeviceTouchModeENUM { always, optionalOff, optionalOn, unavailable };

// A printer the device may print on.
struct BasicPrinter {
    QString printerUid;
    QString name;
    PrinterTypeENUM type = PrinterTypeENUM::unknown;
    QList<AvailablePrintActionENUM> availablePrintActions;

    static BasicPrinter fromTallyraCore(const api::BasicPrinterResponseSchema& wire);
    bool supports(AvailablePrintActionENUM action) const { return availablePrintActions.contains(action); }
    bool operator==(const BasicPrinter&) const = default;
};

// A coin or note of the device's currency; the face value in minor units.
struct CurrencyDenomination {
    QString currencyCode;
    qint64 denomination = 0;
    CurrencyDenominationMaterialENUM material = CurrencyDenominationMaterialENUM::unknown;

    static CurrencyDenomination fromTallyraCore(const api::DeviceCurrencyDenominationSchema& wire);
    bool operator==(const CurrencyDenomination&) const = default;
};

struct DeviceReason {
    QString code;
    QString description;
    QString reasonUid;
    bool requiresReference = false;
    DiscountReasonBehaviorENUM discountBehavior = DiscountReasonBehaviorENUM::discount;

    static DeviceReason fromTallyraCore(const api::AvailableReasonResponseSchema& wire);
    bool operator==(const DeviceReason&) const = default;
};

// The reason codes offered on this device.
struct DeviceReasons {
    QList<DeviceReason> discount;
    QList<DeviceReason> return_;

    static DeviceReasons fromTallyraCore(const api::AvailableReasonsSchema& wire);
    // Discount reasons that do not act as a price reduction, in list order.
    QList<DeviceReason> discountActingAsDiscount() const;
    bool operator==(const DeviceReasons&) const = default;
};

// The device context of the current registration as the backend tells it.
struct DeviceInfo {
    Store storeInfo;
    Tenant tenantInfo;
    Till tillInfo;
    QList<CurrencyDenomination> currencyDenominations;
    QString deviceIdentifier;
    QString name;
    QList<BasicPrinter> printers;
    QList<GeneralParameterResponse> settings;
    DeviceReasons availableReasons;

    // The device context not read yet: everything empty, false or 0.
    static DeviceInfo empty() { return DeviceInfo{}; }
    // Throws std::runtime_error("Device has no store") for an answer without a store.
    static DeviceInfo fromTallyraCore(const api::DeviceInfoResponseSchema& wire);

    QString storeName() const { return storeInfo.name; }
    QString storeUid() const { return storeInfo.storeUid; }
    bool hasStoreInfo() const { return !storeInfo.storeUid.isEmpty() && !storeInfo.name.isEmpty(); }
    bool hasTenantInfo() const { return !tenantInfo.tenantUid.isEmpty() && !tenantInfo.name.isEmpty(); }
    bool hasTillInfo() const { return !tillInfo.tillUid.isEmpty(); }
    QString currencyCode() const;

    // The first setting with the key.
    const GeneralParameterResponse* setting(const QString& key) const;
    std::optional<DeviceTouchModeENUM> deviceTouchMode() const;
    bool isTouchModeEnabled() const;
    bool isTouchModeAlwaysSet() const;
    std::optional<qint64> autoLogoutDurationOnDevice() const;
    qint64 autoLogoutDurationInSeconds() const;
    bool saleStopAtDelivery() const;

    bool hasPrinterForAction(AvailablePrintActionENUM action) const;
    bool hasReceiptPrinter() const { return hasPrinterForAction(AvailablePrintActionENUM::receipt); }
    bool hasExchangeNotePrinter() const { return hasPrinterForAction(AvailablePrintActionENUM::exchangenote); }
    bool hasGiftcardBarcodePrinter() const { return hasPrinterForAction(AvailablePrintActionENUM::giftcardBarcode); }
    bool hasProductLabelPrinter() const { return hasPrinterForAction(AvailablePrintActionENUM::product); }
    bool hasPickupLabelPrinter() const;
    bool hasShortageNotePrinter() const;
    bool hasPickNotePrinter() const;

    bool tenantHasServiceExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::serviceWorkshop); }
    bool tenantHasCampaignExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::campaign); }
    bool tenantHasOrderDeviationExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::orderDeviation);
    }
    bool tenantHasSMSExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::sms); }
    bool tenantHasBrannexDirectExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::brannexDirect);
    }
    bool tenantHasCentralWarehouseExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::centralWarehouse);
    }
    bool tenantHasEHFExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::ehf); }
    bool tenantHasOmniumExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::omnium); }
    bool tenantHasCompanyRegistryExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::companyRegistry);
    }
    bool tenantHasB2BExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::b2b); }
    bool tenantHasLoyaltyPointsExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::loyaltyPoints);
    }
    bool tenantHasExternalCustomerSearchExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::externalCustomerSearch);
    }
    bool tenantHasExternalOrderSearchExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::externalOrderSearch);
    }
    bool tenantHasPayExGiftcardExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::payexGiftcard);
    }
    bool tenantHasBritanniaExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::britannia); }
    bool tenantHasTallyraGiftCardExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::tallyragiftcard);
    }
    bool tenantHasInterStoreTradeExtension() const
    {
        return tenantInfo.hasActiveExtension(ExtensionCodeENUM::interStoreTrade);
    }
    bool tenantHasStoreCreditExtension() const { return tenantInfo.hasActiveExtension(ExtensionCodeENUM::storeCredit); }
    // The uid of the first central warehouse extension, active or not; "" when there is none.
    QString tenantHasCentralWarehouseExtensionUid() const;

    bool storeHasEHFExtension() const { return storeInfo.hasExtension(ExtensionCodeENUM::ehf); }
    // customerEhfEnabled: the EHF setting of the customer at hand, when there is one.
    bool isManualSendingOfInvoiceDisabled(std::optional<bool> customerEhfEnabled = std::nullopt) const;
    // With the customer's own EHF setting.
    bool isManualSendingOfInvoiceDisabled(const Customer& customer) const;

    bool operator==(const DeviceInfo&) const = default;
};

} // namespace tallyra
