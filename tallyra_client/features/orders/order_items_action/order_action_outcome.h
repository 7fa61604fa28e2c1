#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "core/state/async_status.h"
#include "widgets/loading_overlay.h"

class QWidget;

namespace tallyra {

// Follows one operation of an order dialog: the loading overlay while it runs, an error banner
// when it fails, and the completion handed to the caller. Each status change is acted on once,
// and the overlay is released on every path, the watcher's end included.
class OrderActionOutcome {
public:
    explicit OrderActionOutcome(std::function<void()> onComplete = {}) : m_onComplete(std::move(onComplete)) {}

    // Feed every state; context is where the overlay is looked up.
    void react(AsyncStatus status, const std::optional<QString>& error, const QWidget* context);
    template <class State>
    void react(const State& state, const QWidget* context)
    {
        react(state.status, state.error, context);
    }
    bool isHeld() const { return m_overlay.isHeld(); }
    void release() { m_overlay.release(); }

private:
    std::function<void()> m_onComplete;
    AsyncStatus m_seen = AsyncStatus::idle;
    LoadingOverlayHold m_overlay;
};

// The device context's tenant and store, empty before it is read.
QString orderActionTenantUid();
QString orderActionStoreUid();

} // namespace tallyra
