#include "widgets/global_assets.h"

#include <QFile>

namespace tallyra {

QStringList GlobalAssets::images()
{
    return {QStringLiteral("assets/images/bg--woman-in-messy-store.jpg"),
            QStringLiteral("assets/images/bg--fancy-appleish-store.jpg"),
            QStringLiteral("assets/images/bg--modern-appleish-store-seaview.jpg"),
            QStringLiteral("assets/images/bg--wooden-store-alternate.jpg"),
            QStringLiteral("assets/images/bg--wooden-store.jpg"),
            QStringLiteral("assets/images/bg--onboarding-colors.png"),
            QStringLiteral("assets/images/chain-theme.png")};
}

QStringList GlobalAssets::animations()
{
    return {QStringLiteral("assets/lottie/impatient_bird_animation.json"),
            QStringLiteral("assets/lottie/checkmark_animation.json"),
            QStringLiteral("assets/lottie/hourglass_animation.json"),
            QStringLiteral("assets/lottie/phone_notification_animation.json"),
            QStringLiteral("assets/lottie/mascot_typing_username.json"),
            QStringLiteral("assets/lottie/mascot_typing_password.json"),
            QStringLiteral("assets/lottie/mascot_watching.json"),
            QStringLiteral("assets/lottie/mascot_knocking.json"),
            QStringLiteral("assets/rive/shapes.riv")};
}

QStringList GlobalAssets::svg()
{
    return {logoMark(), logoHorizontal(), variantsIcon(), dinteroLogoBlue(), serviceTypeGuitar()};
}

QString GlobalAssets::logoMark() { return QStringLiteral("assets/svg/tallyra-logo-mark.svg"); }
QString GlobalAssets::logoHorizontal() { return QStringLiteral("assets/svg/tallyra-logo-horizontal.svg"); }
QString GlobalAssets::variantsIcon() { return QStringLiteral("assets/svg/variants-icon.svg"); }
QString GlobalAssets::dinteroLogoBlue() { return QStringLiteral("assets/svg/dintero-logo-blue.svg"); }
QString GlobalAssets::serviceTypeGuitar() { return QStringLiteral("assets/svg/service_type_guitar.svg"); }

QString GlobalAssets::resourcePath(const QString& assetPath) { return QStringLiteral(":/") + assetPath; }

bool GlobalAssets::isCarried(const QString& assetPath) { return QFile::exists(resourcePath(assetPath)); }

} // namespace tallyra
