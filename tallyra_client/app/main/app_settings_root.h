#pragma once

namespace tallyra {

class TallyraSalesApp;

// The settings controller and form calls, the menu rows and intents of the settings, the chain
// theme and my page, and the settings calls that follow a change of the authentication status.
void registerAppSettingsObjects(TallyraSalesApp& root);

} // namespace tallyra
