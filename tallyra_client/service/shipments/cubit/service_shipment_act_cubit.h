#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "service/service_order_case/rules/service_order_case_send_text.h"
#include "service/shipments/rules/service_shipment_act_boxes.h"
#include "service/shipments/rules/service_shipment_act_outcome.h"
#include "service/shipments/rules/service_shipment_act_statuses.h"
#include "service/shipments/rules/service_shipment_message_choice.h"

namespace tallyra {

// What the first read of an act yields.
struct ServiceShipmentActReads {
    ServiceSettings settings{};
    QList<ServiceStatus> statuses{};
    QList<ServiceStatusRule> statusRules{};
    ServiceTemplateTexts texts{};
    // By template type.
    QMap<QString, QString> typeLabels{};
    // The tenant's template language.
    QString language{};
    QList<ServiceTemplateVariable> variables{};

    ServiceShipmentActStatuses actStatuses() const;
    std::optional<ServiceStatus> statusOf(const QString& serviceStatusUid) const;

    bool operator==(const ServiceShipmentActReads&) const = default;
};

struct ServiceShipmentActState {
    AsyncData<ServiceShipmentActReads> reads{};
    AsyncData<ServiceSettings> settings{};
    AsyncData<QList<ServiceStatus>> statuses{};
    QList<ServiceStore> stores{};
    ServiceShipmentMessageChoice choice{};
    bool createSales = true;
    bool isTextMissing = false;
    bool isChannelMissing = false;
    AsyncState<ServiceShipmentActOutcome> write{};
    Wrapped<ServiceShipmentActRefusal> refusal{};

    bool isLocked() const;
    bool isReading() const { return reads.isIdle() || reads.isInProgress(); }
    bool offersOwnText() const;
    QString storeName(const QString& storeUid) const;

    bool operator==(const ServiceShipmentActState&) const = default;
};

// What an act is given when it starts.
struct ServiceShipmentActSetup {
    ServiceShipmentActENUM act = ServiceShipmentActENUM::send;
    // Never empty; a send has exactly one.
    QList<ServiceShipmentActBox> boxes{};
    QString userLanguage{};
    QString tenantLanguage{};
    // By case uid; only the cases at external workshops carry notes.
    QMap<QString, QString> notes{};
    bool isAcrossBoxes = false;
};

// One send, or the receive of one or more boxes with the notes of the received cases. Reads
// what the dialog shows, holds the message choice, and turns failures into refusals; an
// uncertain refusal locks it until it is closed.
class ServiceShipmentActCubit : public Cubit<ServiceShipmentActState> {
public:
    static std::shared_ptr<ServiceShipmentActCubit> create(TallyraUser user, ServiceRepository repository,
                                                           TemplateRepository templates, ServiceShipmentActSetup setup);
    ServiceShipmentActCubit(TallyraUser user, ServiceRepository repository, TemplateRepository templates,
                            ServiceShipmentActSetup setup);

    QCoro::Task<void> onInit();
    void onModeChosen(ServiceShipmentCustomerMessageModeENUM mode);
    void onTextChanged(const QString& text);
    void onChannelToggled(MessageTypeENUM channel);
    void onCreateSalesChanged(bool value);
    QCoro::Task<void> onSubmitted();

    ServiceShipmentActENUM act() const { return m_setup.act; }
    const QList<ServiceShipmentActBox>& boxes() const { return m_setup.boxes; }
    bool isAcrossBoxes() const { return m_setup.isAcrossBoxes; }
    // The legs the cases of the box being sent go, in the order to the workshop, back to the store;
    // empty when none is known (then the preview shows both).
    QList<ServiceShipmentLegENUM> sendLegs() const;
    const ServiceShipment& shipment() const;
    int caseCount() const;
    QList<ServiceShipmentLegENUM> legs() const;
    QList<ServiceShipmentItem> finishedCases() const;
    int returnCaseCount() const;
    bool isSendToExternalWorkshop() const;
    bool offersCreateSales() const;
    bool createSalesForFinishedOnly() const;
    QString externalRoute() const;
    QString otherName() const;

private:
    ServiceShipmentReceiveArrivals arrivals() const;
    QString noteOf(const QString& serviceOrderUid) const;
    void edited(ServiceShipmentActState next);
    QCoro::Task<ServiceShipmentActOutcome> send();
    QCoro::Task<ServiceShipmentActOutcome> receive();
    void setReadyStatus(ServiceShipmentActOutcome& outcome) const;

    TallyraUser m_user;
    // The store of every request: the signed-in user's, whose acts offered this one.
    QString m_storeUid;
    ServiceRepository m_repository;
    TemplateRepository m_templates;
    ServiceShipmentActSetup m_setup;
};

} // namespace tallyra
