/*
 * Builds the device's picture of its store, tenant, till, printers and reasons from one wire
 * answer, then answers questions about it. DeviceInfo::fromTallyraCore runs the conversions of the
 * parts. The query methods change nothing: those for touch mode, logout and sale stop look up a
 * text setting by key and interpret it on each call, and the printer queries share anyPrinter.
 */
#include "data/models/device_info.h"
#include "data/models/customer/customer.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/wire_enum_table.h"

#include <stdexcept>

namespace tallyra {

namespace {
using WPrinter = api::PrinterTypeENUM;
using CPrinter = PrinterTypeENUM;
// A printer type added to the wire needs a pair here to be recognised by the client.
constexpr WireEnumPair<WPrinter, CPrinter> kPrinterTypes[] = {
    {WPrinter::label, CPrinter::label}, {WPrinter::receipt, CPrinter::receipt}, {WPrinter::general, CPrinter::general}};
} // namespace

PrinterTypeENUM printerTypeFromTallyraCore(api::PrinterTypeENUM type)
{
    // The last argument is the fallback for a wire type that the table doesn't list.
    return fromWire(kPrinterTypes, type, CPrinter::unknown);
}

namespace {

// No type means that a printer of whatever type will do. An empty printer list gives false.
bool anyPrinter(const QList<BasicPrinter>& printers, std::optional<PrinterTypeENUM> type,
                AvailablePrintActionENUM action)
{
    for (const auto& p : printers) {
        // One printer must meet both conditions: a label printer without the action beside a
        // receipt printer with it doesn't count as a label printer for that action.
        if ((!type || p.type == *type) && p.supports(action))
            return true;
    }
    return false;
}

} // namespace

BasicPrinter BasicPrinter::fromTallyraCore(const api::BasicPrinterResponseSchema& wire)
{
    BasicPrinter p{wire.printerUid, wire.name, printerTypeFromTallyraCore(wire.type), {}};
    for (const auto a : wire.availablePrintActions)
        p.availablePrintActions.append(toClientEnum(a));
    return p;
}

CurrencyDenomination CurrencyDenomination::fromTallyraCore(const api::DeviceCurrencyDenominationSchema& wire)
{
    CurrencyDenomination model;
    TALLYRA_FIELDS_FROM_WIRE(currencyCode, denomination, material);
    return model;
}

DeviceReason DeviceReason::fromTallyraCore(const api::AvailableReasonResponseSchema& wire)
{
    // Starts as discount, which is what a reason without a behaviour on the wire keeps.
    DeviceReason r{wire.code, wire.description, wire.reasonUid, wire.requiresReference,
                   DiscountReasonBehaviorENUM::discount};
    if (wire.discountBehavior) {
        switch (*wire.discountBehavior) {
        case api::DiscountReasonBehaviorENUM::discount:
            r.discountBehavior = DiscountReasonBehaviorENUM::discount;
            break;
        case api::DiscountReasonBehaviorENUM::pricereduction:
            r.discountBehavior = DiscountReasonBehaviorENUM::priceReduction;
            break;
        // A behaviour given but not recognised becomes unknown, unlike an absent one.
        default:
            r.discountBehavior = DiscountReasonBehaviorENUM::unknown;
            break;
        }
    }
    return r;
}

DeviceReasons DeviceReasons::fromTallyraCore(const api::AvailableReasonsSchema& wire)
{
    // The wire field carries an underscore because return is a C++ keyword.
    return {listFromTallyraCore<DeviceReason>(wire.discount), listFromTallyraCore<DeviceReason>(wire.return_)};
}

QList<DeviceReason> DeviceReasons::discountActingAsDiscount() const
{
    QList<DeviceReason> out;
    for (const auto& r : discount) {
        // Leaves out price reductions only, so reasons with an unknown behaviour stay in the list,
        // in their original order.
        if (r.discountBehavior != DiscountReasonBehaviorENUM::priceReduction)
            out.append(r);
    }
    return out;
}

DeviceInfo DeviceInfo::fromTallyraCore(const api::DeviceInfoResponseSchema& wire)
{
    // Checked before the optional is dereferenced below; a device without a store gives an
    // exception, not a half-filled value.
    if (!wire.storeInfo)
        throw std::runtime_error("Device has no store");
    DeviceInfo d;
    d.storeInfo = Store::fromTallyraCore(*wire.storeInfo);
    d.tenantInfo = Tenant::fromTallyraCore(wire.tenantInfo);
    d.tillInfo = Till::fromTallyraCore(wire.tillInfo);
    d.currencyDenominations = listFromTallyraCore<CurrencyDenomination>(wire.currencyDenominations);
    d.deviceIdentifier = wire.deviceIdentifier;
    d.name = wire.name;
    d.printers = listFromTallyraCore<BasicPrinter>(wire.printers);
    d.settings = listFromTallyraCore<GeneralParameterResponse>(wire.settings);
    d.availableReasons = DeviceReasons::fromTallyraCore(wire.availableReasons);
    return d;
}

QString DeviceInfo::currencyCode() const
{
    // Takes the first denomination's currency, so the order of the list matters; without
    // denominations the code is empty.
    return currencyDenominations.isEmpty() ? QString() : currencyDenominations.first().currencyCode;
}

// The first match wins if a key occurs twice. The pointer leads into the settings list, so it must
// not outlive this object or a change to that list.
const GeneralParameterResponse* DeviceInfo::setting(const QString& key) const
{
    for (const auto& s : settings) {
        if (s.key == key)
            return &s;
    }
    return nullptr;
}

std::optional<DeviceTouchModeENUM> DeviceInfo::deviceTouchMode() const
{
    const auto* s = setting(QStringLiteral("TOUCH_MODE"));
    if (!s)
        return std::nullopt;
    // A setting without a value reads as empty text and ends as unavailable, whereas a missing
    // setting has already returned none.
    const QString v = s->value.value_or(QString());
    if (v == u"ALWAYS")
        return DeviceTouchModeENUM::always;
    if (v == u"OPTIONAL_OFF")
        return DeviceTouchModeENUM::optionalOff;
    if (v == u"OPTIONAL_ON")
        return DeviceTouchModeENUM::optionalOn;
    return DeviceTouchModeENUM::unavailable;
}

bool DeviceInfo::isTouchModeEnabled() const
{
    const auto mode = deviceTouchMode();
    // A missing setting equals neither mode, so it gives false.
    return mode == DeviceTouchModeENUM::always || mode == DeviceTouchModeENUM::optionalOn;
}

bool DeviceInfo::isTouchModeAlwaysSet() const
{
    const auto mode = deviceTouchMode();
    // Unavailable counts here too, so a value such as "always" in small letters gives true, while
    // a missing setting gives false.
    return mode == DeviceTouchModeENUM::always || mode == DeviceTouchModeENUM::unavailable;
}

std::optional<qint64> DeviceInfo::autoLogoutDurationOnDevice() const
{
    const auto* s = setting(QStringLiteral("AUTO_LOGOUT"));
    if (!s || !s->value)
        return std::nullopt;
    bool ok = false;
    // Spaces around the number are accepted: " 300 " gives 300. Empty or other text fails to parse
    // and gives none.
    const qint64 seconds = s->value->trimmed().toLongLong(&ok);
    // The value -1 counts as not set on the device, so the tenant's value applies.
    if (!ok || seconds == -1)
        return std::nullopt;
    return seconds;
}

qint64 DeviceInfo::autoLogoutDurationInSeconds() const
{
    // A device value of 0 is still a value and wins over the tenant's.
    return autoLogoutDurationOnDevice().value_or(tenantInfo.autoLogout);
}

bool DeviceInfo::saleStopAtDelivery() const
{
    const auto* s = setting(QStringLiteral("APP_SALE_STOP_AT_DELIVERY"));
    // Only the exact text "true" counts; a missing setting, a missing value or "TRUE" gives false.
    return s && s->value == QStringLiteral("true");
}

bool DeviceInfo::hasPrinterForAction(AvailablePrintActionENUM action) const
{
    return anyPrinter(printers, std::nullopt, action);
}

bool DeviceInfo::hasPickupLabelPrinter() const
{
    return anyPrinter(printers, PrinterTypeENUM::label, AvailablePrintActionENUM::pickupLabel);
}

bool DeviceInfo::hasShortageNotePrinter() const
{
    return anyPrinter(printers, PrinterTypeENUM::receipt, AvailablePrintActionENUM::shortageNote);
}

bool DeviceInfo::hasPickNotePrinter() const
{
    return anyPrinter(printers, PrinterTypeENUM::receipt, AvailablePrintActionENUM::pickNote);
}

QString DeviceInfo::tenantHasCentralWarehouseExtensionUid() const
{
    for (const auto& e : tenantInfo.extensions) {
        if (e.extensionCode == ExtensionCodeENUM::centralWarehouse)
            return e.tenantExtensionUid;
    }
    // An empty uid tells the caller that the tenant doesn't have the extension.
    return {};
}

bool DeviceInfo::isManualSendingOfInvoiceDisabled(std::optional<bool> customerEhfEnabled) const
{
    // Comes first because the tenant's setting disables manual sending whatever the customer or
    // store says.
    if (tenantInfo.settings.sendInvoicesExternally)
        return true;
    // The customer's flag decides only when it is given and the store has the extension; otherwise
    // manual sending stays enabled.
    if (customerEhfEnabled && storeHasEHFExtension())
        return *customerEhfEnabled;
    return false;
}

bool DeviceInfo::isManualSendingOfInvoiceDisabled(const Customer& customer) const
{
    return isManualSendingOfInvoiceDisabled(std::optional<bool>(customer.ehf.enabled));
}

} // namespace tallyra
