#pragma once

#include <QDateTime>

namespace tallyra::standin {

struct StandinStore;

// The workspace's demo cases (standin/demo/service_workspace_cases.json) are written for the day
// of their seed row; this moves their dates to the day `now` falls on in the tenant's zone, so
// that overdue, today and this week stay what they are on any day: created, changed, finished
// and needed dates by whole days, weekly ready estimates by whole weeks (the same weekday), on
// the zone's wall clock. A case some write has changed since is left as it is.
bool anchorServiceWorkspaceCases(StandinStore& store, const QDateTime& now);

} // namespace tallyra::standin
