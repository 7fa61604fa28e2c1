#include "core/ui/reduced_motion.h"

#include <QByteArray>
#include <QtGlobal>

namespace tallyra {

namespace {
std::optional<bool>& chosen()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

bool appReducedMotion()
{
    if (chosen())
        return *chosen();
    return qgetenv("TALLYRA_REDUCED_MOTION") == "1";
}

void setAppReducedMotion(std::optional<bool> reduced) { chosen() = reduced; }

} // namespace tallyra
