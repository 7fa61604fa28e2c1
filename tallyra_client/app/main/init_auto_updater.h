#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/config/env_variables.h"

namespace tallyra {

// The feed of a build stage: the update host, "/dist/tallyra/", the stage in lower case and
// "/appcast.xml".
QString autoUpdateFeedUrl(const QString& updateHost, BuildStageENUM stage);

// Gives the updater its feed, checks once and then every 3600 seconds; nothing for a developer
// build, when the marker file "disable_auto_update" exists, or when the build has no update host.
QCoro::Task<void> initAutoUpdater(BuildStageENUM stage = buildStage());
QCoro::Task<void> initAutoUpdater(BuildStageENUM stage, QString updateHost);

} // namespace tallyra
