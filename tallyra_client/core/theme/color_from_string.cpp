#include "core/theme/color_from_string.h"

#include <cmath>

namespace tallyra {

QColor calculateColorFromString(const QString& text)
{
    if (text.isEmpty())
        return QColor(0, 0, 0, 0);
    // A plain sum of code units: no seeded hash, so the colour never changes between runs.
    qint64 sum = 0;
    for (QChar c : text)
        sum += c.unicode();
    int red = int((sum * 23) % 255);
    int green = int((sum * 47) % 255);
    int blue = int((sum * 89) % 255);
    const double darkness = 1.0 - (0.299 * red + 0.587 * green + 0.114 * blue) / 255.0;
    if (darkness < 0.5) {
        red = int(std::lround(red * 0.8));
        green = int(std::lround(green * 0.8));
        blue = int(std::lround(blue * 0.8));
    }
    return QColor(red, green, blue);
}

} // namespace tallyra
