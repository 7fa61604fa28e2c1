#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/state/async_data.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

class CubitBase;

// Watches one operation state of a controller for a view: the app-wide loading overlay shows once
// when the operation starts and hides once when it ends; a change to complete or error calls its
// callback. It ends with the view.
class TillOperationListener : public QObject {
    Q_OBJECT
public:
    using Selector = std::function<AsyncState<>()>;
    struct Callbacks {
        std::function<void()> onComplete;
        std::function<void(const QString& error)> onError;
    };

    // The listener belongs to view; cubit emits changed().
    TillOperationListener(QWidget* view, CubitBase* cubit, Selector selector, Callbacks callbacks);
    ~TillOperationListener() override;

    // Looks at the operation now (a listener made while an operation runs).
    void apply();

    bool isHoldingOverlay() const { return m_hold.isHeld(); }

    // The error banner with the text, or the generic text when there is none.
    static void showError(const std::optional<QString>& error);

private:
    QPointer<QWidget> m_view;
    Selector m_selector;
    Callbacks m_callbacks;
    AsyncState<> m_previous;
    LoadingOverlayHold m_hold;
};

} // namespace tallyra
