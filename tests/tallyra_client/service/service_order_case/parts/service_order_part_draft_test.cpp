/*
 * Checks the two outputs of a part draft: a compact JSON array used as its signature, and the
 * create request for one order line. A fully filled draft from one builder is the baseline, and
 * the tests vary it to see what shifts. The request is examined as a struct and, for a draft with
 * just a product, as JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "service/service_order_case/parts/service_order_part_draft.h"
#include "tallyra_api/gen/ServiceOrderItemCreateRequestSchema.h"

using namespace tallyra;

namespace {

// Gives the text fields distinct non-empty values, so a swapped or dropped field shows up in the
// expected array. The supplier flag keeps its default, false.
ServiceOrderPartDraft partDraftFull()
{
    ServiceOrderPartDraft d;
    d.productUid = QStringLiteral("p-1");
    d.warehouseUid = QStringLiteral("wh-1");
    d.serialNumber = QStringLiteral("SN-NEW");
    d.removedSerialNumber = QStringLiteral("SN-OLD");
    d.orderItemReferenceValue = QStringLiteral("REF");
    d.price = 12500;
    d.discountReasonCode = QStringLiteral("LOYAL");
    d.discountReference = QStringLiteral("R-1");
    d.note = QStringLiteral("Fitted at the counter");
    d.replacedServiceOrderItemUid = QStringLiteral("soi-old");
    return d;
}

} // namespace

TEST(ServiceOrderPartDraft, SignatureListsEveryFieldAndChangesWithEach)
{
    const ServiceOrderPartDraft d = partDraftFull();
    EXPECT_EQ(
        d.signature(),
        QByteArray(
            R"(["p-1",100,"wh-1",false,"SN-NEW","SN-OLD","REF",12500,"LOYAL","R-1","Fitted at the counter","soi-old"])"));
    // Unset values keep their slot: empty texts appear as "" and a missing price as null, so the
    // array has twelve entries either way.
    ServiceOrderPartDraft unpriced;
    unpriced.productUid = QStringLiteral("p-1");
    EXPECT_EQ(unpriced.signature(), QByteArray(R"(["p-1",100,"",false,"","","",null,"","","",""])"));
    EXPECT_EQ(unpriced.withPrice(900).signature(), QByteArray(R"(["p-1",100,"",false,"","","",900,"","","",""])"));

    const std::function<void(ServiceOrderPartDraft&)> changes[] = {
        [](auto& x) { x.productUid += "x"; },
        [](auto& x) { x.warehouseUid += "x"; },
        [](auto& x) { x.fromSupplier = true; },
        [](auto& x) { x.serialNumber += "x"; },
        [](auto& x) { x.removedSerialNumber += "x"; },
        [](auto& x) { x.orderItemReferenceValue += "x"; },
        [](auto& x) { x.price = std::nullopt; },
        [](auto& x) { x.discountReasonCode += "x"; },
        [](auto& x) { x.discountReference += "x"; },
        [](auto& x) { x.note += "x"; },
        [](auto& x) { x.replacedServiceOrderItemUid += "x"; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh copy per round keeps the edits from adding up, so an unchanged signature points
        // at one field by its index.
        ServiceOrderPartDraft changed = d;
        changes[i](changed);
        EXPECT_NE(changed.signature(), d.signature()) << "field " << i;
    }
}

TEST(ServiceOrderPartDraft, CreateLeavesOutEmptyTextsAndASuppliersWarehouseAndPrice)
{
    const ServiceOrderItemCreate full = partDraftFull().toCreate(QStringLiteral("soi-new"));
    EXPECT_EQ(full.serviceOrderItemUid, QStringLiteral("soi-new"));
    EXPECT_EQ(full.quantity, 100);
    EXPECT_EQ(full.warehouseUid, std::optional<QString>("wh-1"));
    EXPECT_EQ(full.price, std::optional<qint64>(12500));
    EXPECT_EQ(full.note, std::optional<QString>("Fitted at the counter"));

    // The warehouse and the price of 12500 stay set, so their absence below comes from the
    // supplier flag, while the serial and the note go missing because they are empty.
    ServiceOrderPartDraft supplied = partDraftFull();
    supplied.fromSupplier = true;
    supplied.serialNumber.clear();
    supplied.note.clear();
    const ServiceOrderItemCreate create = supplied.toCreate(QStringLiteral("soi-new"));
    EXPECT_FALSE(create.warehouseUid);
    EXPECT_FALSE(create.price) << "a supplier's part takes no price, even when set";
    EXPECT_FALSE(create.serialNumber);
    EXPECT_FALSE(create.note);
    EXPECT_TRUE(create.fromSupplier);
    EXPECT_EQ(create.discountReasonCode, std::optional<QString>("LOYAL"));

    ServiceOrderPartDraft bare;
    bare.productUid = QStringLiteral("p-2");
    const nlohmann::json wire = bare.toCreate(QStringLiteral("soi-2")).toTallyraCore().toJson();
    EXPECT_EQ(wire.value("quantity", 0), 100);
    // The contains check must come first, because reading a missing key from a const JSON object
    // is not allowed.
    for (const char* key : {"warehouseUid", "price", "serialNumber", "note", "fromSupplier"})
        EXPECT_TRUE(!wire.contains(key) || wire[key].is_null()
                    || (std::string(key) == "fromSupplier" && wire[key] == false))
            << key;
}
