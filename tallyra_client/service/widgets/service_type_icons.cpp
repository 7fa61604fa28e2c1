/*
 * Maps a service type's key to a glyph and, for some keys, to a picture's asset path. The two
 * lookups are independent, and a caller that prefers pictures asks for the path first and uses the
 * glyph when no picture can be loaded.
 */
#include "service/widgets/service_type_icons.h"

#include <QHash>

namespace tallyra {

SymbolIcon serviceTypeIconForKey(const QString& key)
{
    // Built at the first call and shared after that. Only the truck entry sets a second field; the
    // others leave it at its default.
    static const QHash<QString, SymbolIcon> icons{
        {QStringLiteral("wrench"), {63693}},      {QStringLiteral("hammer"), {59993}},
        {QStringLiteral("drill"), {59964}},       {QStringLiteral("saw"), {61944}},
        {QStringLiteral("water"), {59288}},       {QStringLiteral("gear"), {59576}},
        {QStringLiteral("battery"), {57765}},     {QStringLiteral("plug"), {58940}},
        {QStringLiteral("key"), {59196}},         {QStringLiteral("lightbulb"), {59663}},
        {QStringLiteral("shield"), {59872}},      {QStringLiteral("package"), {57761}},
        {QStringLiteral("recycle"), {59232}},     {QStringLiteral("truck"), {58712, true}},
        {QStringLiteral("bike"), {60201}},        {QStringLiteral("phone"), {0xE32C}}, // smartphone
        {QStringLiteral("laptop"), {0xE31E}},                                          // laptop
        {QStringLiteral("computer"), {0xE30A}},                                        // computer
        {QStringLiteral("tv"), {0xE333}},                                              // tv
        {QStringLiteral("watch"), {0xE334}},                                           // watch
        {QStringLiteral("headphones"), {0xF01F}},                                      // headphones
        {QStringLiteral("camera"), {0xE412}},                                          // photo_camera
        {QStringLiteral("printer"), {0xE8AD}},                                         // print
        {QStringLiteral("car"), {0xE531}},                                             // directions_car
        {QStringLiteral("ebike"), {0xEB1B}},                                           // electric_bike
        {QStringLiteral("ski"), {0xE509}},                                             // downhill_skiing
    };
    // Keys are compared exactly, so Wrench with a capital gets the general icon. So does guitar,
    // which has no entry above: that is what shows if its picture cannot be loaded.
    return icons.value(key, SymbolIcon{58882});
}

std::optional<QString> serviceTypePictureForKey(const QString& key)
{
    // A new picture needs its key here and a file that resolveAssetPath can find under this path.
    if (key == u"guitar")
        return QStringLiteral("assets/svg/service_type_guitar.svg");
    return std::nullopt;
}

} // namespace tallyra
