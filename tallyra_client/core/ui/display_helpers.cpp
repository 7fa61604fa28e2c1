#include "core/ui/display_helpers.h"

namespace tallyra {

QStringList ImageAssets::all()
{
    return {QLatin1String(bgWomanInMessyStore),
            QLatin1String(bgFancyAppleishStore),
            QLatin1String(bgModernAppleishStoreSeaview),
            QLatin1String(bgWoodenStoreAlternate),
            QLatin1String(bgWoodenStore),
            QLatin1String(bgOnboardingColors),
            QLatin1String(vikmoRip)};
}

QStringList loginBackgroundImages() { return ImageAssets::all().mid(0, 5); }

QString formatStoreName(const QString& storeName, const QString& tenantName)
{
    if (tenantName.isEmpty())
        return storeName; // no name to drop (a lone space would be removed otherwise)
    const QString prefix = tenantName + QLatin1Char(' ');
    const qsizetype at = storeName.indexOf(prefix);
    if (at < 0)
        return storeName;
    QString name = storeName;
    return name.remove(at, prefix.size());
}

std::optional<QString> requiredFieldLabel(const std::optional<QString>& label, bool required)
{
    if (!label)
        return std::nullopt;
    return required ? *label + QStringLiteral(" *") : *label;
}

} // namespace tallyra
