#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/till/cubit/till_backend.h"

namespace tallyra {

class TillCubit;

// Actions of other parts of the app that the till views start; the root context installs them.
struct TillActions {
    // Shows the onboarding page and completes when it has closed.
    std::function<QCoro::Task<void>(QWidget* context)> openOnboarding;
    // Parks or confirms the open sale before the device is linked anew.
    std::function<QCoro::Task<void>(QWidget* context)> parkOrConfirmOrder;
};

// What the till views need: the app-wide till controller, the till operations and the actions.
struct TillContext {
    std::shared_ptr<TillCubit> cubit;
    TillBackend backend;
    TillActions actions;
};

} // namespace tallyra
