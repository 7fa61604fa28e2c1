/*
 * Stores a non-blank sale text, trimmed, as the asked one and then starts the open-case check
 * without waiting; blank input changes nothing.
 */
#include "core/state/spawn.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"

namespace tallyra {

void ServiceOrderIntakeCubit::onSaleLookupAsked(const QString& text)
{
    const QString asked = text.trimmed();
    if (asked.isEmpty())
        return;
    emit(state().copyWith({.askedSaleText = Wrapped<QString>{asked}}));
    spawn(checkOpenCases(), QStringLiteral("ServiceOrderIntakeCubit::checkOpenCases"));
}

} // namespace tallyra
