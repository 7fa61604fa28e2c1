#include "core/state/installed_instance.h"

namespace tallyra {

namespace {
QList<InstalledSlot>& noticedInstalledSlots()
{
    static QList<InstalledSlot> all;
    return all;
}
} // namespace

void detail::noteInstalledSlot(const InstalledSlot& slot) { noticedInstalledSlots().append(slot); }

QList<InstalledSlot> installedSlots() { return noticedInstalledSlots(); }

} // namespace tallyra
