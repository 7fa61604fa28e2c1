#include "core/state/requests_in_flight.h"

namespace tallyra {

RequestsInFlight& RequestsInFlight::instance()
{
    static RequestsInFlight counter;
    return counter;
}

void RequestsInFlight::end()
{
    if (m_count > 0 && --m_count == 0)
        Q_EMIT allEnded();
}

} // namespace tallyra
