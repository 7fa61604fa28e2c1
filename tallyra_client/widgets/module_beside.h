#pragma once

#include <QLoggingCategory>

namespace tallyra {

// The entry function of a module the build puts beside the library holding `anchor` (a function of
// that library): `file` is the module's file name, `entry` its exported entry. None when the library's
// folder, the module or its entry cannot be had; `what` names the module in the warning then.
void* moduleEntryBeside(const void* anchor, const char* file, const char* entry, const QLoggingCategory& category,
                        const char* what);

} // namespace tallyra
