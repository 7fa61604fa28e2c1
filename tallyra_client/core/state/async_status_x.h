#pragma once

#include <QString>

#include "core/state/async_status.h"

namespace tallyra {

// "AsyncStatus." and the member's name.
QString toString(AsyncStatus status);

namespace AsyncStatusX {

inline bool isInProgress(AsyncStatus status) { return status == AsyncStatus::inProgress; }
inline bool isError(AsyncStatus status) { return status == AsyncStatus::error; }

// Calls onError when the status is error; does nothing otherwise.
template <class OnError>
void when(AsyncStatus status, OnError&& onError)
{
    if (status == AsyncStatus::error)
        onError();
}

} // namespace AsyncStatusX

} // namespace tallyra
