/*
 * Checks how sale lines become intake units, how those units reshape a batch, and when a unit's
 * link to its sale line no longer holds. The builders in the unnamed namespace make placements,
 * lines, units and answers with fixed texts, so that the tests can compare whole values. The batch
 * test feeds the result of serviceIntakeSaleUnits into serviceIntakeBatchWithSale, so the links it
 * expects are the ones the first step produced. The last test runs one table through both the
 * disconnect reasons and the create fields, because a broken link must also stop its line and
 * product from being sent.
 */
#include <gtest/gtest.h>

#include "service/service_order_intake/rules/service_intake_sale_link.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using Reason = ServiceIntakeSaleDisconnectReasonENUM;

namespace {

// Sets only the uid and the system kind, the two things the tests here tell placements apart by;
// the rest keeps its defaults.
ServiceFormPlacement saleLinkTestPlacement(const char* uid, ServiceFormFieldSystemKindENUM kind)
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.systemKind = kind;
    return p;
}

// Tests take single placements by index to build smaller forms: 0 is the serial field, 1 the
// product field, 2 a custom field. A new placement belongs at the end, or those smaller forms
// change their meaning.
const QList<ServiceFormPlacement> kSaleLinkForm{
    saleLinkTestPlacement("f-serial", ServiceFormFieldSystemKindENUM::serialNumber),
    saleLinkTestPlacement("f-product", ServiceFormFieldSystemKindENUM::product),
    saleLinkTestPlacement("f-colour", ServiceFormFieldSystemKindENUM::customField)};

// Each line gets the product p-phone, so a link built from it expects that product uid whatever
// the item or serial.
ServiceIntakeSaleLine saleLinkTestLine(const char* item, const char* serial, const char* order = "o-1")
{
    ServiceIntakeSaleLine line;
    line.orderUid = QString::fromLatin1(order);
    line.orderItemUid = QString::fromLatin1(item);
    line.productUid = QStringLiteral("p-phone");
    line.serialnumber = QString::fromLatin1(serial);
    return line;
}

ServiceIntakeUnit saleLinkTestUnit(const char* rowId, QHash<QString, QString> values = {},
                                   ServiceIntakeUnitStateENUM state = ServiceIntakeUnitStateENUM::pending)
{
    // The braces fill the members by position, so this line depends on their order in
    // ServiceIntakeUnit. The unit starts without a sale link, and the state is set afterwards on
    // the default outcome.
    ServiceIntakeUnit unit{QString::fromLatin1(rowId), std::move(values), {}, std::nullopt};
    unit.outcome.state = state;
    return unit;
}

ServiceIntakeRowIdMaker saleLinkTestRowIds()
{
    // The counter sits behind a shared pointer so that copies of the returned function count on
    // together instead of each giving new-1. Each call of saleLinkTestRowIds starts a new count:
    // new-1, new-2 and so on.
    auto next = std::make_shared<int>(0);
    return [next] { return QStringLiteral("new-%1").arg(++*next); };
}

ServiceIntakeAnswers saleLinkTestAnswers(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    ServiceIntakeAnswers answers;
    // Only the single text value is filled; the list of chosen values stays empty, as no case here
    // needs a multiple choice.
    for (const auto& [uid, value] : entries)
        answers.insert(QString::fromLatin1(uid), ServiceIntakeAnswer{QString::fromLatin1(value), {}});
    return answers;
}

} // namespace

TEST(ServiceIntakeSaleLink, SaleUnitsAimEachSerialAtThePerUnitField)
{
    const auto units =
        serviceIntakeSaleUnits({saleLinkTestLine("i-1", "SN1"), saleLinkTestLine("i-2", "")}, true, kSaleLinkForm);
    // A wrong count has to end the test here, since the next lines index into the list.
    ASSERT_EQ(units.size(), 2);
    // The serial is expected twice: as the unit's own value, and inside the link, where it is what
    // a later answer gets compared with.
    EXPECT_EQ(units[0], (ServiceIntakeSaleUnit{"SN1", {"i-1", "p-phone", "SN1", QStringLiteral("f-serial")}}));
    EXPECT_EQ(units[1].link.lineUid, "i-2");
    // A form without serial fields links the line without a field.
    const auto bare = serviceIntakeSaleUnits({saleLinkTestLine("i-1", "SN1")}, false, {kSaleLinkForm[2]});
    EXPECT_EQ(bare[0].link.serialFieldUid, std::nullopt);
}

TEST(ServiceIntakeSaleLink, BatchShapingTable)
{
    // These units serve several blocks below: all three as a sale, the first two as a smaller
    // sale, and single links as leftovers that a rule has to remove.
    const auto three = serviceIntakeSaleUnits(
        {saleLinkTestLine("i-1", "SN1"), saleLinkTestLine("i-2", "SN2"), saleLinkTestLine("i-3", "SN3")}, true,
        kSaleLinkForm);
    const auto two = QList<ServiceIntakeSaleUnit>(three.begin(), three.begin() + 2);

    {
        SCOPED_TRACE("three lines into a fresh batch of a ten-unit type");
        ServiceIntakeBatch batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        // Gives unit 1 something to lose, so that the check on f-colour below can tell a kept unit
        // from a rebuilt one.
        batch.units[0].values.insert(QStringLiteral("f-colour"), QStringLiteral("red"));
        const ServiceIntakeBatch out = serviceIntakeBatchWithSale(batch, saleLinkTestRowIds(), "order:o-1", three);
        EXPECT_EQ(out.quantity, 3);
        ASSERT_EQ(out.units.size(), 3);
        EXPECT_EQ(out.units[0].rowId, "row-1");
        EXPECT_EQ(out.units[0].values.value("f-colour"), "red") << "unit 1 keeps its values";
        EXPECT_EQ(out.units[0].saleLink->lineUid, "i-1");
        // Unit 1 already has its row id, so the maker is first asked for unit 2, which therefore
        // gets new-1 and not new-2.
        EXPECT_EQ(out.units[1].rowId, "new-1");
        // Comparing the whole map shows that a new unit starts with its serial alone: the red of
        // unit 1 is not copied along.
        EXPECT_EQ(out.units[1].values, (QHash<QString, QString>{{"f-serial", "SN2"}}));
        EXPECT_EQ(out.units[2].values, (QHash<QString, QString>{{"f-serial", "SN3"}}));
        EXPECT_EQ(out.units[2].saleLink->lineUid, "i-3");
        EXPECT_EQ(out.registeredSaleKey, "order:o-1");
    }
    {
        SCOPED_TRACE("two lines over three pending units");
        ServiceIntakeBatch batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        batch.quantity = 3;
        batch.units = {saleLinkTestUnit("row-1"), saleLinkTestUnit("row-2", {{"f-colour", "blue"}}),
                       saleLinkTestUnit("row-3", {{"f-colour", "green"}})};
        // A link left from a larger sale, on the unit that falls outside the new quantity of 2.
        batch.units[2].saleLink = three[2].link;
        const ServiceIntakeBatch out = serviceIntakeBatchWithSale(batch, saleLinkTestRowIds(), "order:o-1", two);
        EXPECT_EQ(out.quantity, 2);
        // The quantity is 2 but three units remain. Units beyond the quantity stay in the list
        // with their values, so a count of units must not be taken from the size of this list.
        ASSERT_EQ(out.units.size(), 3);
        // The earlier blue is gone, so the values of unit 2 are replaced and not merged with the
        // serial.
        EXPECT_EQ(out.units[1].values, (QHash<QString, QString>{{"f-serial", "SN2"}})) << "new values for unit 2";
        EXPECT_FALSE(out.units[2].saleLink) << "the unit beyond the quantity loses its link";
        EXPECT_EQ(out.units[2].values.value("f-colour"), "green");
    }
    {
        SCOPED_TRACE("the same sale keeps its registered lines, another sale empties them");
        ServiceIntakeBatch batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        batch.registeredSaleKey = QStringLiteral("order:o-1");
        // i-9 is not one of the sale's lines i-1 and i-2, so its survival depends on the sale key
        // alone and not on a match with the lines.
        batch.registeredLineUids = {QStringLiteral("i-9")};
        EXPECT_EQ(serviceIntakeBatchWithSale(batch, saleLinkTestRowIds(), "order:o-1", two).registeredLineUids,
                  QList<QString>{"i-9"});
        // The units are the same as in the call above and only the key differs, o-2 against o-1,
        // which is enough to empty the registered lines.
        const auto other = serviceIntakeBatchWithSale(batch, saleLinkTestRowIds(), "order:o-2", two);
        EXPECT_TRUE(other.registeredLineUids.isEmpty());
        EXPECT_EQ(other.registeredSaleKey, "order:o-2");
    }
    {
        SCOPED_TRACE("no sale units remove every link");
        ServiceIntakeBatch batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        batch.units[0].saleLink = three[0].link;
        const auto out = serviceIntakeBatchWithSale(batch, saleLinkTestRowIds(), "order:o-1", {});
        EXPECT_FALSE(out.units[0].saleLink);
        // An empty sale does not bring the quantity down to 0; the batch keeps its one unit.
        EXPECT_EQ(out.quantity, 1);
    }
    {
        SCOPED_TRACE("an external line takes one unit and clears the values of later ones");
        ServiceIntakeBatch batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        batch.quantity = 2;
        // Both units carry a value and get a link, so the two effects can be told apart: unit 1
        // loses only its link, unit 2 its link and its values, and both stay in the list.
        batch.units = {saleLinkTestUnit("row-1", {{"f-colour", "red"}}),
                       saleLinkTestUnit("row-2", {{"f-serial", "X"}})};
        batch.units[0].saleLink = three[0].link;
        batch.units[1].saleLink = three[1].link;
        const auto out = serviceIntakeBatchWithExternal(batch);
        EXPECT_EQ(out.quantity, 1);
        EXPECT_FALSE(out.units[0].saleLink);
        EXPECT_EQ(out.units[0].values.value("f-colour"), "red");
        EXPECT_FALSE(out.units[1].saleLink);
        EXPECT_TRUE(out.units[1].values.isEmpty());
        EXPECT_EQ(out.units[1].rowId, "row-2");
    }
    {
        SCOPED_TRACE("a frozen batch is left as it is by every shaping rule");
        ServiceIntakeBatch frozen = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        frozen.quantity = 2;
        // One landed unit among two active ones is what freezes a batch; with a quantity of 1 it
        // would stay open.
        frozen.units = {saleLinkTestUnit("row-1", {}, ServiceIntakeUnitStateENUM::landed), saleLinkTestUnit("row-2")};
        frozen.units[0].saleLink = three[0].link;
        // Makes sure the batch really is frozen, as the three comparisons below say nothing about
        // freezing otherwise.
        ASSERT_TRUE(frozen.isFrozen());
        // On an open batch this call would set the quantity to 3 and the key to order:o-2.
        // Comparing the whole batch shows that neither happened and that the old link is still
        // there.
        EXPECT_EQ(serviceIntakeBatchWithSale(frozen, saleLinkTestRowIds(), "order:o-2", three), frozen);
        EXPECT_EQ(serviceIntakeBatchWithoutSale(frozen), frozen);
        EXPECT_EQ(serviceIntakeBatchWithExternal(frozen), frozen);
    }
}

TEST(ServiceIntakeSaleLink, DisconnectReasonsAndCreateFieldsTable)
{
    // The table's answers are judged against this link: product p-phone, and serial AB12 as
    // answered in the field f-serial.
    const ServiceIntakeSaleLink link{"i-1", "p-phone", "AB12", QStringLiteral("f-serial")};
    struct Case {
        const char* name;
        ServiceIntakeAnswers answers;
        std::optional<ServiceIntakeSaleLink> link;
        QList<ServiceFormPlacement> placements;
        // Lists compare in order, so when both reasons apply the changed product has to come
        // before the changed serial.
        QList<Reason> reasons;
        // The first member is the line uid to send, the second the product uid. The product is
        // expected only where the form has no product field of its own, and a broken link sends
        // neither.
        ServiceIntakeSaleCreateFields fields;
    } const cases[] = {
        {"serial differing in case and blanks keeps the link",
         saleLinkTestAnswers({{"f-serial", "  ab12 "}, {"f-product", "p-phone"}}),
         link,
         kSaleLinkForm,
         {},
         {QStringLiteral("i-1"), std::nullopt}},
        {"another serial breaks it",
         saleLinkTestAnswers({{"f-serial", "AB13"}}),
         link,
         kSaleLinkForm,
         {Reason::serialChanged},
         {std::nullopt, std::nullopt}},
        {"an emptied serial is no change",
         saleLinkTestAnswers({{"f-serial", "  "}}),
         link,
         kSaleLinkForm,
         {},
         {QStringLiteral("i-1"), std::nullopt}},
        {"another product breaks it, serial too",
         saleLinkTestAnswers({{"f-serial", "X"}, {"f-product", "p-other"}}),
         link,
         kSaleLinkForm,
         {Reason::productChanged, Reason::serialChanged},
         {std::nullopt, std::nullopt}},
        {"without a product field the link's product travels",
         saleLinkTestAnswers({{"f-serial", "AB12"}}),
         link,
         {kSaleLinkForm[0]},
         {},
         {QStringLiteral("i-1"), QStringLiteral("p-phone")}},
        {"a serial field no longer on the form is not judged",
         saleLinkTestAnswers({{"f-serial", "other"}}),
         link,
         {kSaleLinkForm[2]},
         {},
         {QStringLiteral("i-1"), QStringLiteral("p-phone")}},
        {"no link: the identified product without a product field",
         {},
         std::nullopt,
         {kSaleLinkForm[0]},
         {},
         {std::nullopt, QStringLiteral("p-ident")}},
        {"no link: nothing with a product field", {}, std::nullopt, kSaleLinkForm, {}, {std::nullopt, std::nullopt}},
        {"a link without line uid carries no line",
         saleLinkTestAnswers({{"f-serial", "zz"}}),
         ServiceIntakeSaleLink{"", "p-phone", "AB12", QStringLiteral("f-serial")},
         {kSaleLinkForm[0]},
         {},
         {std::nullopt, QStringLiteral("p-phone")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both calls get the same answers, link and placements, so each row ties the reasons to
        // the fields. With AB13 against AB12 the reason is serialChanged and both fields are
        // empty; with "  ab12 " there is no reason and the line i-1 is sent.
        EXPECT_EQ(serviceIntakeSaleDisconnectReasons(c.answers, c.link, c.placements), c.reasons);
        // p-ident is passed in each row but expected in just one, where there is no link and no
        // product field. Where a link exists, its own p-phone is used instead.
        EXPECT_EQ(serviceIntakeSaleCreateFields(c.answers, QStringLiteral("p-ident"), c.link, c.placements), c.fields);
    }
}
