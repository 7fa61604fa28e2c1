#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/rma_order.h"
#include "data/repository/rma_order_repository.h"
#include "features/notifications/email/create_email_notification_form.h"

class QWidget;

namespace tallyra {

struct SendRMAToEmailState {
    EmailCreateFormData formData;
    bool includePDF = true;
    AsyncState<> sendEmailState;

    // A send state not given becomes idle.
    SendRMAToEmailState copyWith(std::optional<EmailCreateFormData> newFormData, std::optional<bool> newIncludePDF = {},
                                 std::optional<AsyncState<>> newSendEmailState = {}) const
    {
        return {newFormData.value_or(formData), newIncludePDF.value_or(includePDF),
                newSendEmailState.value_or(AsyncState<>::idle())};
    }
    bool operator==(const SendRMAToEmailState&) const = default;
};

// The e-mail of a return to its supplier: the recipient starts as the supplier's return address
// and the subject as the reason; the chosen photos go with the PDF only.
class SendRMAToEmailCubit : public Cubit<SendRMAToEmailState> {
    Q_OBJECT
public:
    SendRMAToEmailCubit(RMAOrder order, RMAOrderRepository rmaOrders, QList<QString> assetUids, QString recipient);

    void onFormDataChanged(EmailCreateFormData formData);
    void onIncludePDFToggled();
    QCoro::Task<void> onSendEmail();

private:
    RMAOrder m_order;
    RMAOrderRepository m_rmaOrders;
    QList<QString> m_assetUids;
};

// "Create email" with the shared e-mail form; owns its controller and cannot close while sending.
class SendRMAToEmailDialog {
public:
    static QCoro::Task<void> open(QWidget* context, QList<QString> assetUids, RMAOrder order, QString recipient,
                                  RMAOrderRepository rmaOrders);
};

} // namespace tallyra
