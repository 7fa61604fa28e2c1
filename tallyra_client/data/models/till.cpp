/*
 * Turns the backend's till records into the client's models. Enum values go through the two pair
 * tables, the remaining fields are copied, and a list response passes the single-till conversion
 * to the base class for its rows.
 */
#include "data/models/till.h"
#include "data/models/model_fields.h"
#include "data/models/wire_enum_table.h"
#include "tallyra_api/gen/TillListResponse.h"

namespace tallyra {

namespace {
using WTerminal = api::TillPaymentTerminalENUM;
using CTerminal = TillPaymentTerminalENUM;
using WKey = api::TillSettingKeyENUM;
using CKey = TillSettingKeyENUM;

constexpr WireEnumPair<WTerminal, CTerminal> kTerminals[] = {
    {WTerminal::none, CTerminal::none}, {WTerminal::adyen, CTerminal::adyen}, {WTerminal::payex, CTerminal::payex}};

constexpr WireEnumPair<WKey, CKey> kSettingKeys[] = {{WKey::adyenPosTerminalId, CKey::adyenPosTerminalId},
                                                     {WKey::payexTerminalIp, CKey::payexTerminalIp},
                                                     {WKey::payexTerminalPort, CKey::payexTerminalPort},
                                                     {WKey::payexCommandQueue, CKey::payexCommandQueue}};
} // namespace

TillSetting TillSetting::fromTallyraCore(const api::TillSettingSchema& wire)
{
    // A key the table lacks becomes unknown while its value is kept, so a newer backend key does
    // not fail the whole till.
    return {fromWire(kSettingKeys, wire.key, CKey::unknown), wire.value};
}

Till Till::fromTallyraCore(const api::TillResponseSchema& wire)
{
    Till model;
    TALLYRA_FIELDS_FROM_WIRE(cashDrawer, createdAt, settings, lastModifiedAt, lastOrderUid, lastOrderNumber, name,
                             tillUid);
    // An unlisted terminal gives unknown, not the member's default none.
    model.paymentTerminal = fromWire(kTerminals, wire.paymentTerminal, CTerminal::unknown);
    // Set by hand because the two field names differ.
    model.tlllNumber = wire.tillNumber;
    return model;
}

TillListResponse TillListResponse::fromTallyraCore(const api::TillListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Till::fromTallyraCore)};
}

// Number 3 and name "Counter" give "3 - Counter".
QString Till::displayName() const { return QString::number(tlllNumber) + QStringLiteral(" - ") + name; }

} // namespace tallyra
