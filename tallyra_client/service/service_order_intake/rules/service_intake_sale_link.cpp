/*
 * Ties picked sale lines to the units of a batch and decides what a create request may still say
 * about the sale. Lines first become sale units with a target field for the serial, and these are
 * then laid over the batch by index. Later the answers are compared with the link: a mismatch
 * yields disconnect reasons, and while there are any the order line uid is held back. The batch
 * functions work on copies and return a frozen batch unchanged.
 */
#include "service/service_order_intake/rules/service_intake_sale_link.h"

#include "service/service_order_intake/rules/service_intake_placements.h"

namespace tallyra {

namespace {

QList<ServiceIntakeUnit> saleLinkGrownTo(const QList<ServiceIntakeUnit>& units, qsizetype count,
                                         const ServiceIntakeRowIdMaker& newRowId)
{
    // Only grows: with more units than sale lines the surplus stays in the list.
    QList<ServiceIntakeUnit> grown = units;
    while (grown.size() < count)
        grown.append(ServiceIntakeUnit{newRowId(), {}, ServiceIntakeUnitOutcome::pending(), std::nullopt});
    return grown;
}

} // namespace

QList<ServiceIntakeSaleUnit> serviceIntakeSaleUnits(const QList<ServiceIntakeSaleLine>& lines, bool takesSeveral,
                                                    const QList<ServiceFormPlacement>& placements)
{
    QList<ServiceIntakeSaleUnit> units;
    units.reserve(lines.size());
    for (const ServiceIntakeSaleLine& line : lines) {
        const std::optional<ServiceFormPlacement> target =
            serviceIntakeSerialTarget(placements, takesSeveral, line.serialnumber);
        ServiceIntakeSaleLink link{line.orderItemUid, line.productUid, line.serialnumber,
                                   target ? std::optional<QString>(target->serviceFormFieldUid) : std::nullopt};
        units.append(ServiceIntakeSaleUnit{line.serialnumber, std::move(link)});
    }
    return units;
}

ServiceIntakeBatch serviceIntakeBatchWithSale(const ServiceIntakeBatch& batch, const ServiceIntakeRowIdMaker& newRowId,
                                              const QString& saleKey, const QList<ServiceIntakeSaleUnit>& saleUnits)
{
    if (batch.isFrozen())
        return batch;
    // With nothing picked only the links go; quantity, values and registered lines stay.
    if (saleUnits.isEmpty())
        return serviceIntakeBatchWithoutSale(batch);
    QList<ServiceIntakeUnit> units = saleLinkGrownTo(batch.units, saleUnits.size(), newRowId);
    // With 3 units and 2 sale lines, units 1 and 2 get links, unit 3 loses its link but keeps its
    // values, and the quantity becomes 2, which leaves unit 3 inactive.
    for (qsizetype i = 0; i < units.size(); ++i) {
        ServiceIntakeUnit& unit = units[i];
        if (i < saleUnits.size()) {
            const ServiceIntakeSaleUnit& sale = saleUnits.at(i);
            unit.saleLink = sale.link;
            // Unit 1 answers in the form itself, so its map is left alone. A later unit drops its
            // old answers, so that none remain beside the new serial.
            if (i > 0) {
                unit.values.clear();
                if (sale.link.serialFieldUid)
                    unit.values.insert(*sale.link.serialFieldUid, sale.serial);
            }
        } else {
            unit.saleLink.reset();
        }
    }
    ServiceIntakeBatch out = batch;
    out.quantity = int(saleUnits.size());
    out.units = std::move(units);
    // The registered lines belong to one sale; under the same key they survive, so a further batch
    // of that sale still has them.
    if (saleKey != batch.registeredSaleKey)
        out.registeredLineUids.clear();
    out.registeredSaleKey = saleKey;
    return out;
}

ServiceIntakeBatch serviceIntakeBatchWithoutSale(const ServiceIntakeBatch& batch)
{
    if (batch.isFrozen())
        return batch;
    ServiceIntakeBatch out = batch;
    for (ServiceIntakeUnit& unit : out.units)
        unit.saleLink.reset();
    return out;
}

ServiceIntakeBatch serviceIntakeBatchWithExternal(const ServiceIntakeBatch& batch)
{
    if (batch.isFrozen())
        return batch;
    ServiceIntakeBatch out = batch;
    out.quantity = 1;
    // Units past the first become inactive but stay in the list, cleared so that a larger quantity
    // later brings back no old answers or links.
    for (qsizetype i = 0; i < out.units.size(); ++i) {
        out.units[i].saleLink.reset();
        if (i > 0)
            out.units[i].values.clear();
    }
    return out;
}

QList<ServiceIntakeSaleDisconnectReasonENUM>
serviceIntakeSaleDisconnectReasons(const ServiceIntakeAnswers& answers,
                                   const std::optional<ServiceIntakeSaleLink>& link,
                                   const QList<ServiceFormPlacement>& placements)
{
    QList<ServiceIntakeSaleDisconnectReasonENUM> reasons;
    if (!link || link->lineUid.isEmpty())
        return reasons;
    // Without a product field the link's product is compared with itself, so no change can be
    // found. With one, an empty answer is not a change either.
    QString product = link->productUid;
    if (const std::optional<ServiceFormPlacement> productPlacement = serviceIntakeProductPlacement(placements))
        product = answers.value(productPlacement->serviceFormFieldUid).value;
    if (!product.isEmpty() && product != link->productUid)
        reasons.append(ServiceIntakeSaleDisconnectReasonENUM::productChanged);
    if (link->serialFieldUid) {
        const QString& fieldUid = *link->serialFieldUid;
        const bool placed = std::any_of(placements.begin(), placements.end(), [&](const ServiceFormPlacement& p) {
            return p.serviceFormFieldUid == fieldUid;
        });
        const QString answer = answers.value(fieldUid).value;
        // A serial counts as changed only while its field is still on the form and filled in; "
        // ab12 " matches "AB12".
        if (placed && !answer.trimmed().isEmpty()
            && serviceIntakeFoldSerial(answer) != serviceIntakeFoldSerial(link->serial))
            reasons.append(ServiceIntakeSaleDisconnectReasonENUM::serialChanged);
    }
    return reasons;
}

ServiceIntakeSaleCreateFields serviceIntakeSaleCreateFields(const ServiceIntakeAnswers& answers,
                                                            const QString& identifiedProductUid,
                                                            const std::optional<ServiceIntakeSaleLink>& link,
                                                            const QList<ServiceFormPlacement>& placements)
{
    const bool hasProductPlacement = serviceIntakeProductPlacement(placements).has_value();
    ServiceIntakeSaleCreateFields fields;
    if (!link) {
        if (!hasProductPlacement && !identifiedProductUid.isEmpty())
            fields.productUid = identifiedProductUid;
        return fields;
    }
    if (!link->lineUid.isEmpty() && serviceIntakeSaleDisconnectReasons(answers, link, placements).isEmpty())
        fields.orderProductLineUid = link->lineUid;
    // Does not depend on the check above: after a changed serial the order line is left out, yet
    // the product is still sent unless the form has its own product field.
    if (!hasProductPlacement && !link->productUid.isEmpty())
        fields.productUid = link->productUid;
    return fields;
}

} // namespace tallyra
