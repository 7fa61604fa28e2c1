#pragma once

#include <QString>
#include <QStringList>

namespace tallyra {

// The registries of the program's pictures and animations by asset path. Only some of them are
// built into the program; resourcePath gives where a carried one is read from.
struct GlobalAssets {
    static QStringList images();
    static QStringList animations();
    static QStringList svg();

    static QString logoMark();
    static QString logoHorizontal();
    static QString variantsIcon();
    static QString dinteroLogoBlue();
    static QString serviceTypeGuitar();

    // The resource path of an asset path (":/assets/…").
    static QString resourcePath(const QString& assetPath);
    // Whether the program carries the asset.
    static bool isCarried(const QString& assetPath);
};

} // namespace tallyra
