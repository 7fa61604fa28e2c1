#pragma once

#include <QColor>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/till.h"
#include "data/models/till/till_cash_report.h"

namespace tallyra {

// The device's till and its current cash report.
struct TillData {
    Till till;
    TillCashReport cashReport;

    TillData copyWith(TillCashReport report) const { return {till, std::move(report)}; }
    bool operator==(const TillData&) const = default;
};

using TillOperationState = AsyncState<>;

// The device's till as last read, and the four till operations.
struct TillState {
    // The error is a user text or the key tillNotFoundKey().
    AsyncData<TillData> tillData;
    TillOperationState closeTillState;
    TillOperationState updateCashReportState;
    TillOperationState openTillState;
    TillOperationState openCashdrawerState;
    // The close that completed found the till closed already, by another PC.
    bool closedElsewhere = false;

    struct Change {
        std::optional<AsyncData<TillData>> tillData{};
        std::optional<TillOperationState> closeTillState{};
        std::optional<TillOperationState> updateCashReportState{};
        std::optional<TillOperationState> openTillState{};
        std::optional<TillOperationState> openCashdrawerState{};
        bool closedElsewhere = false;
    };
    // Data not given is kept; an operation state not given becomes idle, unless it is still in
    // progress (its request runs on and publishes its own end).
    TillState copyWith(Change change) const;

    bool operator==(const TillState&) const = default;
};

// The error of tillData when the device has no till.
QString tillNotFoundKey();

// The banner of a close that completed: closed, or found closed by another PC.
QString tillClosedBannerText(const TillState& state);

// Whether a payment may start: the till data is there and its cash report is open.
bool isTillOpen(const TillState& state);

// The colour of a till status dot: green when open, orange when closed without counting, red for
// any other status and for none.
QColor tillStatusColor(std::optional<TillStatusENUM> status);
// The dot of the sale's bottom bar and rail.
QColor tillStatusDotColor(const TillState& state);

} // namespace tallyra
