#include "data/models/till.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/TillListResponse.h"

namespace tallyra {

namespace {
TillPaymentTerminalENUM terminal(api::TillPaymentTerminalENUM t)
{
    using W = api::TillPaymentTerminalENUM;
    switch (t) {
    case W::none:
        return TillPaymentTerminalENUM::none;
    case W::adyen:
        return TillPaymentTerminalENUM::adyen;
    case W::payex:
        return TillPaymentTerminalENUM::payex;
    default:
        return TillPaymentTerminalENUM::unknown;
    }
}

TillSettingKeyENUM settingKey(api::TillSettingKeyENUM k)
{
    using W = api::TillSettingKeyENUM;
    switch (k) {
    case W::adyenPosTerminalId:
        return TillSettingKeyENUM::adyenPosTerminalId;
    case W::payexTerminalIp:
        return TillSettingKeyENUM::payexTerminalIp;
    case W::payexTerminalPort:
        return TillSettingKeyENUM::payexTerminalPort;
    case W::payexCommandQueue:
        return TillSettingKeyENUM::payexCommandQueue;
    default:
        return TillSettingKeyENUM::unknown;
    }
}
} // namespace

TillSetting TillSetting::fromTallyraCore(const api::TillSettingSchema& wire)
{
    return {settingKey(wire.key), wire.value};
}

Till Till::fromTallyraCore(const api::TillResponseSchema& wire)
{
    Till model;
    TALLYRA_FIELDS_FROM_WIRE(cashDrawer, createdAt, settings, lastModifiedAt, lastOrderUid, lastOrderNumber, name,
                             tillUid);
    model.paymentTerminal = terminal(wire.paymentTerminal);
    model.tlllNumber = wire.tillNumber;
    return model;
}

TillListResponse TillListResponse::fromTallyraCore(const api::TillListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Till::fromTallyraCore)};
}

QString Till::displayName() const { return QString::number(tlllNumber) + QStringLiteral(" - ") + name; }

} // namespace tallyra
