#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "data/base_list_response.h"
#include "tallyra_api/gen/TillResponseSchema.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct TillListResponse;
}

namespace tallyra {

enum class TillPaymentTerminalENUM { unknown, none, adyen, payex };
enum class TillSettingKeyENUM { unknown, adyenPosTerminalId, payexTerminalIp, payexTerminalPort, payexCommandQueue };

struct TillSetting {
    TillSettingKeyENUM key = TillSettingKeyENUM::unknown;
    QString value;

    static TillSetting fromTallyraCore(const api::TillSettingSchema& wire);
    bool operator==(const TillSetting&) const = default;
};

// A point of sale in a store.
struct Till {
    std::optional<QString> cashDrawer;
    std::optional<api::DateTime> createdAt;
    QList<TillSetting> settings;
    std::optional<api::DateTime> lastModifiedAt;
    QString lastOrderUid;
    QString lastOrderNumber;
    QString name;
    TillPaymentTerminalENUM paymentTerminal = TillPaymentTerminalENUM::none;
    QString tillUid;
    qint64 tlllNumber = 0;

    static Till fromTallyraCore(const api::TillResponseSchema& wire);

    // "3 - Counter"
    QString displayName() const;
    // A drawer text of only blanks is no drawer.
    bool hasCashDrawer() const { return cashDrawer && !cashDrawer->trimmed().isEmpty(); }
    // A drawer the system opens itself (not of kind external).
    bool hasCashDrawerWithControl() const
    {
        return hasCashDrawer() && cashDrawer->toLower() != QLatin1String("external");
    }

    bool operator==(const Till&) const = default;
};

// One page of a store's tills.
struct TillListResponse : BaseListResponse<Till> {
    static TillListResponse fromTallyraCore(const api::TillListResponse& wire);
};

} // namespace tallyra
