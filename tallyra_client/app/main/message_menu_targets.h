#pragma once

namespace tallyra {

class TallyraSalesApp;
struct AppMenuTargets;
struct NotificationSearchContext;

// What the message lists reach, from the root context.
NotificationSearchContext notificationSearchContext(TallyraSalesApp& root);

// The message history of the main menu. The root context outlives the targets.
void registerMessageMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root);

} // namespace tallyra
