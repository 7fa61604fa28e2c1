/*
 * Turns a part draft into the request that creates its line, and into a byte signature by which
 * equal drafts can be recognised. Both only read the draft, and withPrice answers with a changed
 * copy, so a draft can be kept and sent again.
 */
#include "service/service_order_case/parts/service_order_part_draft.h"

#include <nlohmann/json.hpp>

namespace tallyra {

namespace {

std::optional<QString> partDraftUnlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

ServiceOrderPartDraft ServiceOrderPartDraft::withPrice(qint64 unitPrice) const
{
    ServiceOrderPartDraft priced = *this;
    priced.price = unitPrice;
    return priced;
}

// A supplier part's warehouse and price are dropped even when the draft holds them: with a price
// of 12900 and fromSupplier set, the price is not copied.
ServiceOrderItemCreate ServiceOrderPartDraft::toCreate(const QString& serviceOrderItemUid) const
{
    ServiceOrderItemCreate create;
    create.serviceOrderItemUid = serviceOrderItemUid;
    create.productUid = productUid;
    create.quantity = unitQuantity;
    if (!fromSupplier)
        create.warehouseUid = partDraftUnlessEmpty(warehouseUid);
    create.fromSupplier = fromSupplier;
    create.serialNumber = partDraftUnlessEmpty(serialNumber);
    create.removedSerialNumber = partDraftUnlessEmpty(removedSerialNumber);
    create.orderItemReferenceValue = partDraftUnlessEmpty(orderItemReferenceValue);
    if (!fromSupplier)
        create.price = price;
    create.discountReasonCode = partDraftUnlessEmpty(discountReasonCode);
    create.discountReference = partDraftUnlessEmpty(discountReference);
    create.note = partDraftUnlessEmpty(note);
    return create;
}

// Fields count by position, so their order must stay fixed. No price is written as null and thus
// differs from a price of 0. The replaced line counts too, although toCreate leaves it out.
QByteArray ServiceOrderPartDraft::signature() const
{
    const auto text = [](const QString& s) { return s.toStdString(); };
    nlohmann::json list = nlohmann::json::array({
        text(productUid),
        unitQuantity,
        text(warehouseUid),
        fromSupplier,
        text(serialNumber),
        text(removedSerialNumber),
        text(orderItemReferenceValue),
        price ? nlohmann::json(*price) : nlohmann::json(nullptr),
        text(discountReasonCode),
        text(discountReference),
        text(note),
        text(replacedServiceOrderItemUid),
    });
    return QByteArray::fromStdString(list.dump());
}

} // namespace tallyra
