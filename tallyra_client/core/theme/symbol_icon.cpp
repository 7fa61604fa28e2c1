#include "core/theme/symbol_icon.h"

namespace tallyra {

QString symbolIconFontFamily() { return QStringLiteral("Material Symbols Outlined"); }

} // namespace tallyra
