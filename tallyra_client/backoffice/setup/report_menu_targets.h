#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

struct AppMenuTargets;
enum class TurnoverReportBasisENUM;

// The turnover report of the basis; completes when its dialog closes (at once once the run's
// repositories are gone).
QCoro::Task<void> openTurnoverReportDialog(QWidget* context, TurnoverReportBasisENUM basis);

// The reads and document dialogs of the serial and the stock history that the back office fills;
// the ways into the workshop are the composition's.
void registerHistoryReportOpeners();

// The menu rows of the store reports: the turnover of sales and of order intake, the X/Z and
// the cash control report, the stock and the serial history.
void registerReportMenuTargets(AppMenuTargets& targets);

} // namespace tallyra
