#pragma once

// Sending one paper of a case to the customer by e-mail: whether the store can send and the tenant
// has the text, the sending, and an outcome that stays unknown so that nothing is sent twice.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/tallyra_user.h"
#include "data/repository/store_repository.h"
#include "data/repository/template_repository.h"
#include "features/email/send_email_dialog.h"

namespace tallyra {

struct ServiceOrderPaperEmailState {
    AsyncData<bool> storeHasEmail{};
    AsyncData<bool> hasText{};
    AsyncState<> send{};
    bool isOutcomeUnknown = false;
    QString sentEmail{};
    Wrapped<QString> coreMessage{};

    // The start after an earlier sending from the same viewer had no answer.
    static ServiceOrderPaperEmailState unknownFor(const QString& address);

    bool isChecking() const;
    // The send error of a known outcome.
    std::optional<QString> refusal() const;

    bool operator==(const ServiceOrderPaperEmailState&) const = default;
};

struct ServiceOrderPaperEmailInputs {
    // Of the paper as sent.
    QList<QString> photoUids;
    bool messagesPaused = false;
    std::function<void()> onCaseReread;
    std::function<void(const QString&)> onUnknownAddress;
    // The store that has the case, whose address sends.
    QString caseStoreUid;
    ServiceOrderDocumentTypeENUM type = ServiceOrderDocumentTypeENUM::unknown;
    // Of the request path.
    QString storeUid;
    QString serviceOrderUid;
    QString languageCode;
    TallyraUser user;
};

class ServiceOrderPaperEmailCubit : public Cubit<ServiceOrderPaperEmailState> {
    Q_OBJECT
public:
    // `send` is what goes out: the paper to the one recipient of the request.
    ServiceOrderPaperEmailCubit(SendEmailTask send, StoreRepository stores, TemplateRepository templates,
                                ServiceOrderPaperEmailInputs inputs,
                                std::optional<QString> unknownAddress = std::nullopt);

    QCoro::Task<void> onInit();
    QCoro::Task<void> onSent(QString address);

private:
    QCoro::Task<AsyncData<bool>> readStoreHasEmail();
    QCoro::Task<AsyncData<bool>> readHasText();

    SendEmailTask m_send;
    StoreRepository m_stores;
    TemplateRepository m_templates;
    ServiceOrderPaperEmailInputs m_inputs;
};

} // namespace tallyra
