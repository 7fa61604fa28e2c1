#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;

// The menu rows of the store reports: the turnover of sales and of order intake, the X/Z and
// the cash control report. The root context outlives the targets.
void registerReportMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
