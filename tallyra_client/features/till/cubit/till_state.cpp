#include "features/till/cubit/till_state.h"

#include "core/theme/color_theme.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {
TillOperationState keptIfRunning(const TillOperationState& current, const std::optional<TillOperationState>& given)
{
    if (given)
        return *given;
    return current.isInProgress() ? current : TillOperationState::idle();
}
} // namespace

TillState TillState::copyWith(Change change) const
{
    TillState next;
    next.tillData = change.tillData ? std::move(*change.tillData) : tillData;
    next.closeTillState = keptIfRunning(closeTillState, change.closeTillState);
    next.updateCashReportState = keptIfRunning(updateCashReportState, change.updateCashReportState);
    next.openTillState = keptIfRunning(openTillState, change.openTillState);
    next.openCashdrawerState = keptIfRunning(openCashdrawerState, change.openCashdrawerState);
    next.closedElsewhere = change.closedElsewhere && next.closeTillState.isComplete();
    return next;
}

QString tillClosedBannerText(const TillState& state)
{
    const AppLocalizations& l = AppLocalizations::current();
    return state.closedElsewhere ? l.tillWasClosedElsewhere() : l.tillWasClosed();
}

QString tillNotFoundKey() { return QStringLiteral("tillNotFound"); }

bool isTillOpen(const TillState& state)
{
    return state.tillData.data && state.tillData.data->cashReport.status == TillStatusENUM::open;
}

QColor tillStatusColor(std::optional<TillStatusENUM> status)
{
    if (status == TillStatusENUM::open)
        return tillOpenColor();
    if (status == TillStatusENUM::closedNotCounted)
        return tillClosedNotCountedColor();
    return tillClosedColor();
}

QColor tillStatusDotColor(const TillState& state)
{
    const auto& data = state.tillData.data;
    return tillStatusColor(data ? std::optional(data->cashReport.status) : std::nullopt);
}

} // namespace tallyra
