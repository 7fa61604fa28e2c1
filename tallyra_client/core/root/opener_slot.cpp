/*
 * Handles the call of an empty opener slot: it logs the place of the call, then shows the user a
 * notice if one is set.
 */
#include "core/root/opener_slot.h"

#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "l10n/app_localizations.h"

namespace tallyra {

void reportEmptySlot(const std::source_location& where)
{
    namedLog(lcApp(), QStringLiteral("openerSlots"),
             QStringLiteral("an empty slot was called at %1:%2 (%3)")
                 .arg(QString::fromUtf8(where.file_name()))
                 .arg(where.line())
                 .arg(QString::fromUtf8(where.function_name())));
    // show is a plain std::function and not a slot, so finding it empty here cannot lead back into
    // this function.
    const EmptySlotNotice& notice = openerSet<EmptySlotNotice>();
    if (notice.show)
        notice.show(AppLocalizations::current().screenNotAvailable());
}

} // namespace tallyra
