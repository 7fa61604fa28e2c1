#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tallyra {

// The program's own picture files.
namespace ImageAssets {
inline constexpr const char* bgWomanInMessyStore = "assets/images/bg--woman-in-messy-store.jpg";
inline constexpr const char* bgFancyAppleishStore = "assets/images/bg--fancy-appleish-store.jpg";
inline constexpr const char* bgModernAppleishStoreSeaview = "assets/images/bg--modern-appleish-store-seaview.jpg";
inline constexpr const char* bgWoodenStoreAlternate = "assets/images/bg--wooden-store-alternate.jpg";
inline constexpr const char* bgWoodenStore = "assets/images/bg--wooden-store.jpg";
inline constexpr const char* bgOnboardingColors = "assets/images/bg--onboarding-colors.png";
inline constexpr const char* vikmoRip = "assets/images/vikmo_rip.png";

// Every path, in order.
QStringList all();
} // namespace ImageAssets

// The sign-in page's fallback backgrounds: the first five pictures.
QStringList loginBackgroundImages();

// The store name without the first "<tenant name> " in it: a store named after its tenant
// ("Tallyra Oslo") shows as the town alone.
QString formatStoreName(const QString& storeName, const QString& tenantName);

// The label followed by " *" when required; none stays none.
std::optional<QString> requiredFieldLabel(const std::optional<QString>& label, bool required = true);

} // namespace tallyra
