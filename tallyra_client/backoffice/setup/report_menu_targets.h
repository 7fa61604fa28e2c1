#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;
enum class TurnoverReportBasisENUM;

// The turnover report of the basis; completes when its dialog closes.
QCoro::Task<void> openTurnoverReportDialog(TallyraSalesApp& root, QWidget* context, TurnoverReportBasisENUM basis);

// The reads and document dialogs of the serial and the stock history, from the root context.
void registerHistoryReportOpeners(TallyraSalesApp& root);

// The menu rows of the store reports: the turnover of sales and of order intake, the X/Z and
// the cash control report, the stock and the serial history. The root context outlives the targets.
void registerReportMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
