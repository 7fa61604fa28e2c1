#pragma once

namespace tallyra {

// Loads the system's font configuration, registers the default theme's font faces and fills Qt's
// font database on a worker thread, so that the theme's first use of the fonts finds them ready
// (it waits for the worker when it comes earlier). Only once per process.
void warmUpFontsInBackground();

} // namespace tallyra
