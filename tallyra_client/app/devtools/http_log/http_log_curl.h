#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "app/devtools/http_log/http_log_entry.h"

namespace tallyra {

// The logged request as one curl command line, masks included.
QString httpLogCurlCommand(const HTTPLogEntry& entry);
// What in the command is masked or left out, in a fixed order.
QStringList httpLogCurlWarnings(const HTTPLogEntry& entry);
// Request headers whose value is the mask, in header order.
QStringList httpLogMaskedHeaderNames(const HTTPLogEntry& entry);
// A path segment or a query value is the mask.
bool httpLogUrlIsMasked(const QUrl& url);

} // namespace tallyra
