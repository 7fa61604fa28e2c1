#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/state/async_status.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

class SaleCubit;
struct SaleState;

// Follows one operation state of the open sale for a dialog: the loading overlay shows while it
// is in progress, a failure shows the error banner with its text ("Something went wrong" when it
// has none), and a completion calls onComplete. It reacts only when the status changes.
class SaleOperationWatch {
public:
    struct Outcome {
        AsyncStatus status = AsyncStatus::idle;
        std::optional<QString> error;
        // The success banner's text, when the operation gives one.
        std::optional<QString> text;
    };
    using Read = std::function<Outcome(const SaleState&)>;

    // Starts watching; the connection ends with the dialog.
    SaleOperationWatch(std::shared_ptr<SaleCubit> sale, QWidget* dialog, Read read,
                       std::function<void(const Outcome&)> onComplete);
    ~SaleOperationWatch() { QObject::disconnect(m_connection); }
    SaleOperationWatch(const SaleOperationWatch&) = delete;
    SaleOperationWatch& operator=(const SaleOperationWatch&) = delete;

    bool isInProgress() const { return m_last.status == AsyncStatus::inProgress; }

private:
    void update();

    std::shared_ptr<SaleCubit> m_sale;
    QPointer<QWidget> m_dialog;
    Read m_read;
    std::function<void(const Outcome&)> m_onComplete;
    Outcome m_last;
    LoadingOverlayHold m_overlay;
    QMetaObject::Connection m_connection;
};

} // namespace tallyra
