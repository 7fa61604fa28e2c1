#pragma once

#include <QWidget>
#include <type_traits>

#include "core/state/async_status.h"

namespace tallyra {

namespace AsyncStatusX {

// The size 50 working indicator, centred in a box that takes the space it is given.
QWidget* loadingIndicator();

// The view for a status: onComplete's for complete, onError's for error; for idle and inProgress
// onLoading is called, what it gives is dropped (a view it made is deleted) and the working
// indicator is returned.
template <class OnComplete, class OnError, class OnLoading>
QWidget* map(AsyncStatus status, OnComplete&& onComplete, OnError&& onError, OnLoading&& onLoading)
{
    switch (status) {
    case AsyncStatus::complete:
        return onComplete();
    case AsyncStatus::error:
        return onError();
    case AsyncStatus::idle:
    case AsyncStatus::inProgress:
        break;
    }
    if constexpr (std::is_void_v<std::invoke_result_t<OnLoading>>) {
        onLoading();
    } else if constexpr (std::is_convertible_v<std::invoke_result_t<OnLoading>, QObject*>) {
        QObject* dropped = onLoading();
        if (dropped && !dropped->parent())
            delete dropped;
    } else {
        (void)onLoading();
    }
    return loadingIndicator();
}

} // namespace AsyncStatusX

} // namespace tallyra
