#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_shipment.h"
#include "service/service_order_case/rules/service_order_case_send_text.h"
#include "service/shipments/rules/service_shipment_act_statuses.h"
#include "service/shipments/rules/service_shipment_acts.h"

namespace tallyra {

// One group of cases in the preview: the status they get and the texts their customers get.
struct ServiceShipmentPreviewPart {
    // None when groups were merged.
    std::optional<ServiceShipmentLegENUM> leg{};
    std::optional<int> caseCount{};
    std::optional<QString> serviceStatusUid{};
    QList<QString> statusTypes{};
    bool waitingForSale = false;
    bool toExternalWorkshop = false;
    bool onReturnStatus = false;
    bool keepsStatus = false;

    // Tells the parts of one preview apart.
    QString keyEnding() const;

    bool operator==(const ServiceShipmentPreviewPart&) const = default;
};

struct ServiceShipmentPreviewInput {
    ServiceShipmentActENUM act = ServiceShipmentActENUM::send;
    bool createSales = false;
    QList<ServiceShipmentItem> finishedCases{};
    // Receiving: each arriving case's leg; sending: the legs the box's cases go (empty: not known).
    QList<ServiceShipmentLegENUM> legs{};
    int returnCaseCount = 0;
    QList<ServiceStatusRule> statusRules{};
    ServiceShipmentActStatuses actStatuses{};
    ServiceTemplateTexts texts{};
    bool toExternalWorkshop = false;
};

QList<ServiceShipmentPreviewPart> serviceShipmentPreviewParts(const ServiceShipmentPreviewInput& input);
// The template types of the active rules of the status: SMS first, then e-mail, one each.
QList<QString> serviceShipmentStatusTypes(const QList<ServiceStatusRule>& statusRules, const QString& serviceStatusUid);
// The store's general update texts with the trimmed own text put in for the service note.
std::pair<ServiceTemplateTexts, QList<QString>> serviceShipmentOwnTextTexts(const ServiceTemplateTexts& texts,
                                                                            const QList<MessageTypeENUM>& channels,
                                                                            const QString& ownText);

inline const QString kServiceShipmentSmsUpdatedType = QStringLiteral("SMS_SERVICE_ORDER_UPDATED");
inline const QString kServiceShipmentEmailUpdatedType = QStringLiteral("EMAIL_SERVICE_ORDER_UPDATED");

} // namespace tallyra
