#pragma once

namespace tallyra {

// Loads the system's font configuration on a worker thread, so that the first text the window
// draws finds it ready instead of scanning the fonts on the UI thread, and registers the default
// theme's font faces on another. Only once per process.
void warmUpFontsInBackground();

} // namespace tallyra
