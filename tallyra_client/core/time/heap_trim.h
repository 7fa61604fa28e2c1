#pragma once

namespace tallyra {

// A while from now, the heap gives its free pages back to the system: glibc keeps them otherwise,
// and widgets let go of many at once would leave their megabytes with the process. Calls close
// together trim once.
void trimHeapSoon();

} // namespace tallyra
