/*
 * Puts the box header's receiver picker in a small window and checks which list it shows, which
 * receiver it names and what it reports back. Fixture data becomes a box, stores and workshops,
 * inputs() bundles these with a revision and a callback, and the picker receives them through
 * make() or setInputs(). make() starts over with a new picker, while setInputs() updates the
 * standing one, so whether a chosen kind survives can be tested through the latter alone.
 * Receivers handed to the callback gather in one list, and an empty list therefore means that
 * nothing was written.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "l10n/localization_scope.h"
#include "service/shipments/rules/service_shipment_receivers.h"
#include "service/shipments/widgets/service_shipment_box_header_receiver_picker.h"
#include "service/shipments/widgets/service_shipment_receiver_picker.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;
using namespace tallyra::test;
using tallyra::service_shipment_box_header::ServiceShipmentBoxReceiverPicker;
using tallyra::service_shipment_box_header::ServiceShipmentBoxReceiverPickerInputs;
using Kind = ServiceShipmentReceiverKindENUM;

namespace box_receiver_picker_tests {

// A key that is not in the fixture throws from at(), so a misspelt box name fails the test instead
// of giving an empty box.
api::Json boxPickerFixture(const char* key)
{
    return loadWireFixture("service_shipments", "box_header_receivers.json").at(key);
}
// A missing key gives a null string, which lets a fixture box leave out the receiver fields it
// does not use. A key that is present must hold a string, or get throws.
QString boxPickerText(const api::Json& j, const char* key)
{
    return j.contains(key) ? QString::fromStdString(j.at(key).get<std::string>()) : QString();
}
ServiceShipment boxPickerBox(const char* key)
{
    const api::Json j = boxPickerFixture(key);
    ServiceShipment box;
    box.senderStoreUid = boxPickerText(j, "senderStoreUid");
    box.receiverStoreUid = boxPickerText(j, "receiverStoreUid");
    box.receiverExternalWorkshopUid = boxPickerText(j, "receiverExternalWorkshopUid");
    box.receiverExternalWorkshopName = boxPickerText(j, "receiverExternalWorkshopName");
    return box;
}
QList<ServiceStore> boxPickerStores()
{
    QList<ServiceStore> out;
    for (const auto& s : boxPickerFixture("stores")) {
        ServiceStore store;
        store.storeUid = boxPickerText(s, "storeUid");
        store.name = boxPickerText(s, "name");
        // The flag is carried over and nothing is filtered here; what to do with an inactive store
        // is left to the picker.
        store.isActive = s.at("isActive").get<bool>();
        out << store;
    }
    return out;
}
QList<ServiceExternalWorkshop> boxPickerWorkshops(const ServiceShipment& box)
{
    // Takes in the fixture's workshops whatever their flag says. The box's own uid and name go
    // along to the call below, so a workshop missing from the choices can still be named.
    QList<ServiceExternalWorkshop> active;
    for (const auto& w : boxPickerFixture("workshops")) {
        ServiceExternalWorkshop workshop;
        workshop.externalWorkshopUid = boxPickerText(w, "externalWorkshopUid");
        workshop.companyName = boxPickerText(w, "companyName");
        workshop.active = w.at("active").get<bool>();
        active << workshop;
    }
    // As the header prepares them: the box's own workshop kept when it is no longer active.
    return serviceShipmentExternalReceivers(active, box.receiverExternalWorkshopUid, box.receiverExternalWorkshopName);
}

class BoxReceiverPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The tests compare with English texts such as "Choose an external workshop", so the
        // language is fixed before a picker is built.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(420, 260);
        column = new QVBoxLayout(&window);
        // The stretch is added first and make() inserts at index 0, which keeps the picker at the
        // top with the free space below it.
        column->addStretch(1);
        showActive(&window);
    }
    // The revision ends up as the last part of the list's object name, 3 unless a test says
    // otherwise. With withWorkshops false the workshop list is left unset, and the picker is then
    // expected to have no kind switch.
    ServiceShipmentBoxReceiverPickerInputs inputs(const char* box, int revision = 3, bool withWorkshops = true)
    {
        ServiceShipmentBoxReceiverPickerInputs in;
        in.shipment = boxPickerBox(box);
        in.stores = boxPickerStores();
        if (withWorkshops)
            in.externalWorkshops = boxPickerWorkshops(in.shipment);
        in.revision = revision;
        in.onPicked = [this](const ServiceShipmentReceiver& r) { picked << r; };
        return in;
    }
    // Removes the earlier picker first, so that there is one in the column at a time and the kind
    // chosen in it is gone too. The layout gives the new one to the window, which owns it from
    // then on.
    ServiceShipmentBoxReceiverPicker* make(ServiceShipmentBoxReceiverPickerInputs in)
    {
        delete picker;
        picker = new ServiceShipmentBoxReceiverPicker(std::move(in));
        column->insertWidget(0, picker);
        settleLayouts();
        pumpEvents(20);
        return picker;
    }
    QString faceText() const { return picker->picker()->list()->face()->textLabel()->text(); }
    // Null when nothing has the focus; isAncestorOf(nullptr) is false, so the "no autofocus" check
    // holds in that case as well.
    QWidget* focused() const { return QApplication::focusWidget(); }
    void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }

    QWidget window;
    QVBoxLayout* column = nullptr;
    ServiceShipmentBoxReceiverPicker* picker = nullptr;
    QList<ServiceShipmentReceiver> picked;
};

} // namespace box_receiver_picker_tests

using namespace box_receiver_picker_tests;

TEST_F(BoxReceiverPickerTest, ShowsTheBoxsReceiverInTheListOfItsKindUnderAKeyWithTheRevision)
{
    // listName spells out the kind, the receiver's uid and three numbers, the last being the
    // revision. The middle number follows the workshops on offer: 1 for the plain list, 2 when the
    // box's closed workshop is kept in it, 0 when no workshops are given.
    struct Case {
        const char* box;
        bool withWorkshops;
        Kind kind;
        const char* face;
        const char* listName;
        bool hasSwitch;
    };
    const Case cases[] = {
        {"boxToTorget", true, Kind::store, "Torget", "ServiceShipmentReceiverStore-store-store-4-2-1-3", true},
        {"boxToFiks", true, Kind::externalWorkshop, "Fiks AS",
         "ServiceShipmentReceiverExternalWorkshop-externalWorkshop-ext-1-2-1-3", true},
        // A workshop no longer active is still the box's, kept at the end of the list.
        {"boxToClosedWorkshop", true, Kind::externalWorkshop, "Gamle Verkstedet",
         "ServiceShipmentReceiverExternalWorkshop-externalWorkshop-ext-9-2-2-3", true},
        {"boxToTorget", false, Kind::store, "Torget", "ServiceShipmentReceiverStore-store-store-4-2-0-3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + (c.withWorkshops ? " with workshops" : " stores only"));
        make(inputs(c.box, 3, c.withWorkshops));
        EXPECT_EQ(picker->shownKind(), c.kind);
        EXPECT_EQ(faceText(), c.face);
        EXPECT_EQ(picker->picker()->list()->objectName(), c.listName);
        EXPECT_EQ(picker->picker()->kindSwitch() != nullptr, c.hasSwitch);
        if (c.hasSwitch) {
            // Segment 0 stands for stores and segment 1 for external workshops; the click tests
            // below use the same positions.
            EXPECT_EQ(picker->picker()->kindSwitch()->selectedIndex(),
                      std::optional<int>(c.kind == Kind::store ? 0 : 1));
        }
        EXPECT_FALSE(picker->picker()->options().required);
        EXPECT_FALSE(picker->picker()->options().autofocus);
        EXPECT_EQ(picker->picker()->options().errorText, std::nullopt);
        EXPECT_FALSE(picker->picker()->list()->isAncestorOf(focused())) << "no autofocus";
        if (std::string(c.box) == "boxToClosedWorkshop")
            screenshot(&window, "service_shipment_box_receiver_picker_kept_workshop");
    }
    // Checked after the loop, so it covers all the cases: showing a receiver must not report it as
    // picked.
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(BoxReceiverPickerTest, TheSwitchOnlyShowsTheOtherListUntilTheReceiverOrRevisionChanges)
{
    make(inputs("boxToTorget"));
    screenshot(&window, "service_shipment_box_receiver_picker_store");
    // The box goes to a store, so segment 1 leads to the kind it does not have.
    click(picker->picker()->kindSwitch()->segments().at(1));
    ASSERT_TRUE(pumpUntil([&] { return picker->shownKind() == Kind::externalWorkshop; }));
    pumpEvents(20);
    EXPECT_TRUE(picked.isEmpty()) << "a kind change writes nothing";
    EXPECT_EQ(picker->picker()->list()->face()->state().label, "Choose an external workshop")
        << "the box names no workshop";
    EXPECT_FALSE(picker->picker()->list()->face()->state().valueLabel.has_value());
    EXPECT_TRUE(picker->picker()->list()->isAncestorOf(focused())) << "the shown list takes the focus";

    // The same box read again with the same revision keeps the switch where the user put it.
    picker->setInputs(inputs("boxToTorget"));
    pumpEvents(20);
    EXPECT_EQ(picker->shownKind(), Kind::externalWorkshop);
    EXPECT_TRUE(picker->picker()->list()->isAncestorOf(focused())) << "the focus stays in the picker";

    // Picking with the keyboard hands the receiver to the header.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return picker->picker()->list()->isMenuOpen(); }));
    pumpEvents(150);
    // Narrows the menu to "Fiks AS", so the next Return picks ext-1 without any arrow keys.
    typeText(QStringLiteral("Fiks"));
    pumpEvents(50);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !picked.isEmpty(); }));
    // Compares the whole list, so one pick must give exactly one call.
    EXPECT_EQ(picked, (QList<ServiceShipmentReceiver>{{Kind::externalWorkshop, "ext-1"}}));

    // A new revision forgets the chosen kind: the box's own kind again.
    picker->setInputs(inputs("boxToTorget", 4));
    // Box and receiver are as before and the revision went from 3 to 4, so the revision alone
    // causes the reset.
    pumpEvents(20);
    EXPECT_EQ(picker->chosenKind(), std::nullopt);
    EXPECT_EQ(picker->shownKind(), Kind::store);
    EXPECT_EQ(picker->picker()->list()->objectName(), "ServiceShipmentReceiverStore-store-store-4-2-1-4");

    // So does a new receiver written by the header.
    click(picker->picker()->kindSwitch()->segments().at(1));
    ASSERT_TRUE(pumpUntil([&] { return picker->shownKind() == Kind::externalWorkshop; }));
    // The control step: equal inputs with revision 4 leave the chosen kind in place. What is
    // cleared further down is then due to the new receiver.
    picker->setInputs(inputs("boxToTorget", 4));
    EXPECT_EQ(picker->chosenKind(), std::optional<Kind>(Kind::externalWorkshop));
    ServiceShipmentBoxReceiverPickerInputs moved = inputs("boxToTorget", 4);
    // Changes store-4 to store-2 and keeps revision 4, so that the two reasons for a reset are
    // tested apart.
    moved.shipment.receiverStoreUid = QStringLiteral("store-2");
    picker->setInputs(moved);
    pumpEvents(20);
    EXPECT_EQ(picker->chosenKind(), std::nullopt);
    EXPECT_EQ(picker->shownKind(), Kind::store);
    EXPECT_EQ(faceText(), "Bryggen");
}

TEST_F(BoxReceiverPickerTest, ADisabledPickerOffersNeitherSwitchNorList)
{
    // This box starts on the workshop list, so the click on segment 0 further down would visibly
    // move it to stores if the switch still reacted.
    ServiceShipmentBoxReceiverPickerInputs in = inputs("boxToFiks");
    in.disabled = true;
    make(in);
    for (auto* segment : picker->picker()->kindSwitch()->segments()) {
        EXPECT_FALSE(segment->isEnabled());
    }
    // Holds as soon as one of three is true: the focus target is disabled, the list is disabled,
    // or the picker's options say disabled.
    EXPECT_FALSE(picker->picker()->list()->focusTarget()->isEnabled() && picker->picker()->list()->isEnabled()
                 && !picker->picker()->options().disabled);
    click(picker->picker()->kindSwitch()->segments().at(0));
    EXPECT_EQ(picker->shownKind(), Kind::externalWorkshop);
    // Opens the menu by a direct call, so the disabled state has to hold against code as well as
    // against the mouse.
    picker->picker()->list()->openMenu();
    pumpEvents(50);
    EXPECT_FALSE(picker->picker()->list()->isMenuOpen());
    screenshot(&window, "service_shipment_box_receiver_picker_disabled");
}
