#pragma once

// The return-to-supplier line of a case's unit tile: "RMA order <number> · <status>" of the order
// the case is linked to, read when the line starts and again after each reread of the case, with
// the failure of the last read in red under it. Only the latest read lands.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/rma_order.h"
#include "data/repository/rma_order_repository.h"

class QVBoxLayout;

namespace tallyra {

class GlobalElidedLabel;
class RichTextView;
class ServiceOrderCaseCubit;

struct ServiceOrderCaseRmaLineState {
    std::optional<RMAOrder> order{};
    // None while the last read succeeded.
    std::optional<QString> error{};
    int readCounter = 0;
};

class ServiceOrderCaseRmaLineWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseRmaLineWidget(std::shared_ptr<ServiceOrderCaseCubit> cubit, RMAOrderRepository repository,
                                  QString tenantUid, QString rmaOrderUid, QWidget* parent = nullptr);
    ~ServiceOrderCaseRmaLineWidget() override;

    // The line of the dialog's case for the order: the one it holds while the uid is the same,
    // else a new one (which reads its order).
    static ServiceOrderCaseRmaLineWidget* lineFor(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                                  const QString& rmaOrderUid);

    const QString& rmaOrderUid() const { return m_rmaOrderUid; }
    const ServiceOrderCaseRmaLineState& lineState() const { return m_state; }
    // The one line as shown, before any cut.
    QString lineText() const;

protected:
    bool event(QEvent* event) override;

private:
    void onCaseChanged();
    QCoro::Task<void> read();
    void render();

    std::weak_ptr<ServiceOrderCaseCubit> m_cubit;
    RMAOrderRepository m_repository;
    QString m_tenantUid;
    QString m_rmaOrderUid;
    ServiceOrderCaseRmaLineState m_state;
    bool m_rereading = false;
    QVBoxLayout* m_column = nullptr;
    QPointer<GlobalElidedLabel> m_line;
    RichTextView* m_error = nullptr;
};

} // namespace tallyra
