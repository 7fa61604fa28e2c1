#pragma once

// Offering a price: which channels have a quote text in the tenant's language, the ticked
// channels, the save with its subject ("send" or "withoutSending") and why the last save failed.

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "service/service_order_case/rules/service_order_quote.h"

namespace tallyra {

inline const QString kServiceOrderQuoteSend = QStringLiteral("send");
inline const QString kServiceOrderQuoteWithoutSending = QStringLiteral("withoutSending");

struct ServiceOrderQuoteOfferState {
    ServiceOrderQuoteTexts quoteTexts{};
    QList<MessageTypeENUM> tickedChannels{};
    AsyncState<> write{};
    Wrapped<ServiceOrderQuoteRefusal> refusal{};

    // A conflict or an unknown outcome: only Cancel is left.
    bool isDead() const { return refusal.value && refusal.value->endsTheDialog(); }
    bool isWritingWith(const QString& subject) const { return write.isInProgressWithSubject(QVariant(subject)); }

    bool operator==(const ServiceOrderQuoteOfferState&) const = default;
};

class ServiceOrderQuoteOfferCubit : public Cubit<ServiceOrderQuoteOfferState> {
    Q_OBJECT
public:
    ServiceOrderQuoteOfferCubit(TallyraUser user, ServiceRepository service, TemplateRepository templates,
                                QString serviceOrderUid, QString storeUid, QString tenantLanguage);

    QCoro::Task<void> onInit();
    void onChannelToggled(MessageTypeENUM channel);
    QCoro::Task<void> onSubmitted(QList<MessageTypeENUM> channels, qint64 amount);
    QCoro::Task<void> onSavedWithoutSending(qint64 amount);

private:
    QCoro::Task<QList<MessageTypeENUM>> readChannelsWithQuoteText();
    QCoro::Task<void> sendQuote(QList<MessageTypeENUM> channels, qint64 amount, QString subject);

    TallyraUser m_user;
    ServiceRepository m_service;
    TemplateRepository m_templates;
    QString m_serviceOrderUid;
    QString m_storeUid;
    QString m_tenantLanguage;
};

} // namespace tallyra
