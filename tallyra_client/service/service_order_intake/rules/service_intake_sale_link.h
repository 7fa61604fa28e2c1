#pragma once

#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>

#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"
#include "service/service_order_intake/rules/service_intake_answers.h"
#include "service/service_order_intake/rules/service_intake_sale_disconnect_reason.h"
#include "service/service_order_intake/rules/service_intake_units.h"

namespace tallyra {

// One unit offered by one picked sale line.
struct ServiceIntakeSaleUnit {
    QString serial;
    ServiceIntakeSaleLink link;

    bool operator==(const ServiceIntakeSaleUnit&) const = default;
};

// What a create request carries of the sale.
struct ServiceIntakeSaleCreateFields {
    std::optional<QString> orderProductLineUid;
    std::optional<QString> productUid;

    bool operator==(const ServiceIntakeSaleCreateFields&) const = default;
};

// Gives a new version 4 UUID on each call.
using ServiceIntakeRowIdMaker = std::function<QString()>;

// One sale unit per picked line, in order, its serial aimed at the placement that should take it.
QList<ServiceIntakeSaleUnit> serviceIntakeSaleUnits(const QList<ServiceIntakeSaleLine>& lines, bool takesSeveral,
                                                    const QList<ServiceFormPlacement>& placements);

// The batch shaped to the sale units: one unit per line, later units seeded with their serial.
ServiceIntakeBatch serviceIntakeBatchWithSale(const ServiceIntakeBatch& batch, const ServiceIntakeRowIdMaker& newRowId,
                                              const QString& saleKey, const QList<ServiceIntakeSaleUnit>& saleUnits);
// Every unit loses its link.
ServiceIntakeBatch serviceIntakeBatchWithoutSale(const ServiceIntakeBatch& batch);
// An external line attaches one unit only.
ServiceIntakeBatch serviceIntakeBatchWithExternal(const ServiceIntakeBatch& batch);

// Why a unit no longer counts as its sale line's product; empty while the link holds.
QList<ServiceIntakeSaleDisconnectReasonENUM>
serviceIntakeSaleDisconnectReasons(const ServiceIntakeAnswers& answers,
                                   const std::optional<ServiceIntakeSaleLink>& link,
                                   const QList<ServiceFormPlacement>& placements);

// The order line and product one unit's create request carries.
ServiceIntakeSaleCreateFields serviceIntakeSaleCreateFields(const ServiceIntakeAnswers& answers,
                                                            const QString& identifiedProductUid,
                                                            const std::optional<ServiceIntakeSaleLink>& link,
                                                            const QList<ServiceFormPlacement>& placements);

} // namespace tallyra
