#pragma once

// Sending one of the tenant's pre-written texts to the case's customer: the templates and the
// documented variables, the chosen channel and type, and why the last send failed. The send
// carries no uid, so a send of unknown outcome locks the controller.

#include <QList>
#include <QString>
#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"

namespace tallyra {

struct ServiceOrderSendTextRefusal {
    // The line shown to the user.
    QString text{};
    // The send may or may not have reached the backend.
    bool outcomeUnknown = false;
    // The backend's own words beside the text when the outcome is unknown.
    std::optional<QString> coreMessage{};

    static ServiceOrderSendTextRefusal of(const std::exception_ptr& error);

    bool operator==(const ServiceOrderSendTextRefusal&) const = default;
};

struct ServiceOrderCaseSendTextState {
    AsyncData<QList<TransactionTemplateResponse>> templates{};
    QList<ServiceTemplateVariable> variables{};
    std::optional<MessageTypeENUM> channel{};
    Wrapped<QString> templateType{};
    bool isTextMissing = false;
    AsyncState<> write{};
    Wrapped<ServiceOrderSendTextRefusal> refusal{};

    bool isWriting() const { return write.isInProgress(); }
    bool isOutcomeUnknown() const { return refusal.value && refusal.value->outcomeUnknown; }
    // No pick, channel change or send is taken.
    bool isLocked() const { return isWriting() || isOutcomeUnknown(); }

    bool operator==(const ServiceOrderCaseSendTextState&) const = default;
};

class ServiceOrderCaseSendTextCubit : public Cubit<ServiceOrderCaseSendTextState> {
    Q_OBJECT
public:
    ServiceOrderCaseSendTextCubit(std::optional<MessageTypeENUM> initialChannel, QString storeUid,
                                  QString serviceOrderUid, ServiceRepository service, TemplateRepository templates,
                                  TallyraUser user);

    QCoro::Task<void> onInit();
    void onChannelPicked(MessageTypeENUM channel);
    void onTextPicked(QString templateType);
    void onTextMissing();
    QCoro::Task<void> onSubmitted();

private:
    QCoro::Task<QList<ServiceTemplateVariable>> readVariables();

    QString m_storeUid;
    QString m_serviceOrderUid;
    ServiceRepository m_service;
    TemplateRepository m_templates;
    TallyraUser m_user;
};

} // namespace tallyra
