/*
 * Collects the opener slots that are still empty and either throws one error for all of them or
 * logs a line for each.
 */
#include "core/root/opener_slot_check.h"

#include <stdexcept>

#include "core/diagnostics/named_log.h"

namespace tallyra {

QStringList emptyOpenerSlots(const QList<OpenerSlotState>& slots)
{
    QStringList empty;
    for (const OpenerSlotState& slot : slots)
        if (!slot.filled)
            empty.append(slot.name);
    return empty;
}

void checkOpenerSlots(const QList<OpenerSlotState>& slots, bool strict)
{
    const QStringList empty = emptyOpenerSlots(slots);
    if (empty.isEmpty())
        return;
    // The names are joined into one message, so a single failed start shows every slot that still
    // has to be filled.
    if (strict)
        throw std::logic_error(
            QStringLiteral("opener slots nobody filled: %1").arg(empty.join(QStringLiteral(", "))).toStdString());
    for (const QString& name : empty)
        namedLog(lcApp(), QStringLiteral("openerSlots"), QStringLiteral("nobody filled %1").arg(name));
}

// Follows NDEBUG, the same macro that switches assert off.
bool openerSlotCheckIsStrict()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

} // namespace tallyra
