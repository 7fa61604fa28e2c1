// The intake dialog's own views: the layout rules of the questions column and the type picker,
// the type picker in its states, the questions column with follow-ups and units, the header's
// change of type, and the form view's layout and Register focus walk, driven by keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "core/enums/service_enums.h"
#include "core/keyboard/key_router.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/rules/service_intake_checks.h"
#include "service/service_order_intake/rules/service_intake_follow_ups.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_placement_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_placements.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/view_audit.h"
#include "support/write_dialog_cases.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;

namespace intake_dialog_view_tests {

// Test double for the intake's state holder. set() publishes a whole state directly, so a test can
// put the form into a state such as a landed unit or a running registration without a server
// exchange. The widgets under test listen to this same object, and what they change is read back
// through state().
class DialogViewsIntakeCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

// The same opening for the options the type picker reads: set() emits a finished list of service
// types, so no request has to be answered first.
class DialogViewsOptionsCubit : public ServiceOrdersOptionsCubit {
public:
    using ServiceOrdersOptionsCubit::ServiceOrdersOptionsCubit;
    void set(ServiceOrdersOptionsState next) { emit(std::move(next)); }
};

// Builds one question whose label derives from its uid, so "A" reads "Question A". Without a
// parent, visibleWhen stays empty and the question is unconditional. The default for equals suits
// a yes/no parent, whose answer is held as the text "true" or "false"; a text parent needs its own
// value, such as "x".
ServiceFormPlacement dialogViewsQuestion(const char* uid, ServiceFormFieldTypeENUM type, const char* parent = nullptr,
                                         const char* equals = "true")
{
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QString::fromLatin1(uid);
    p.fieldType = type;
    p.label = QStringLiteral("Question ") + p.serviceFormFieldUid;
    if (parent)
        p.visibleWhen = ServiceFormPlacementCondition{QString::fromLatin1(parent), QString::fromLatin1(equals)};
    return p;
}

// The number goes into both uid and name, so dialogViewsType(1) gives "type-1" and "Repair kind
// 1". Tests that pick a type or read the header rely on these two forms.
ServiceType dialogViewsType(int n, bool deprecated = false)
{
    ServiceType t;
    t.serviceTypeUid = QStringLiteral("type-%1").arg(n);
    t.name = QStringLiteral("Repair kind %1").arg(n);
    t.deprecated = deprecated;
    return t;
}

// ---- Rules ----

TEST(ServiceIntakeFollowUpRules, AFollowUpIsOneDeeperOnlyUnderAnAncestorOnTheChain)
{
    using T = ServiceFormFieldTypeENUM;
    // The expected depths are keyed by question uid and compared as a whole map, so a question
    // that is left out or added fails the case just as a wrong depth does.
    struct Case {
        const char* name;
        QList<ServiceFormPlacement> placements;
        QHash<QString, int> depths;
    };
    // A question's depth depends on what stands just before it as well as on its condition. In the
    // first case C follows B but hangs on A, so the chain falls back to A and C gets 1, not 2. In
    // the last two cases B names A as its parent and still gets 0, because A comes after it or
    // because X stands between them.
    const QList<Case> cases{
        {"A, B of A, C of A",
         {dialogViewsQuestion("A", T::boolean), dialogViewsQuestion("B", T::boolean, "A"),
          dialogViewsQuestion("C", T::text, "A")},
         {{"A", 0}, {"B", 1}, {"C", 1}}},
        {"a chain three deep",
         {dialogViewsQuestion("A", T::boolean), dialogViewsQuestion("B", T::boolean, "A"),
          dialogViewsQuestion("C", T::text, "B", "x")},
         {{"A", 0}, {"B", 1}, {"C", 2}}},
        {"the follow-up before its parent",
         {dialogViewsQuestion("B", T::text, "A"), dialogViewsQuestion("A", T::boolean)},
         {{"B", 0}, {"A", 0}}},
        {"a plain question breaks the chain",
         {dialogViewsQuestion("A", T::boolean), dialogViewsQuestion("X", T::text),
          dialogViewsQuestion("B", T::text, "A")},
         {{"A", 0}, {"X", 0}, {"B", 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakeFollowUpDepths(c.placements), c.depths) << c.name;
}

// The start is the widest fitting label of the run plus a gap of 16, and a label that is too wide
// neither sets the start nor gets one. The measuring function is passed in, so the expected
// numbers don't depend on any font.
TEST(ServiceIntakeFollowUpRules, YesNoAnswersLineUpPerRunByTheWidestLabelThatFits)
{
    using T = ServiceFormFieldTypeENUM;
    QList<ServiceFormPlacement> three{dialogViewsQuestion("a", T::boolean), dialogViewsQuestion("b", T::boolean),
                                      dialogViewsQuestion("c", T::boolean)};
    three[0].label = QStringLiteral("w100");
    three[1].label = QStringLiteral("w140");
    three[2].label = QStringLiteral("w900");
    // Reads the width out of the label itself: "w140" measures 140.
    const auto width = [](const QString& label) { return label.mid(1).toDouble(); };
    // With 700 px at depth 0 the labels have 700 - 180 - 16 = 504 of room. 100 and 140 fit, so
    // both questions start at 140 + 16 = 156; 900 does not fit and gets no entry.
    const QHash<QString, int> starts =
        serviceIntakeBooleanAnswerStarts(three, serviceIntakeFollowUpDepths(three), 700, width);
    EXPECT_EQ(starts.value("a"), 156);
    EXPECT_EQ(starts.value("b"), 156);
    EXPECT_FALSE(starts.contains("c")) << "its label stands above its buttons";

    // A yes/no follow-up right after its parent is a run of its own, aligned in its narrower room.
    QList<ServiceFormPlacement> nested{dialogViewsQuestion("p", T::boolean), dialogViewsQuestion("q", T::boolean, "p")};
    nested[0].label = QStringLiteral("w100");
    nested[1].label = QStringLiteral("w300");
    // The depths differ, so p and q are measured apart. At depth 0 the room would be 500 - 180 -
    // 16 = 304 and q's 300 would fit; it is the 22 px indent that pushes it out.
    const QHash<QString, int> runs =
        serviceIntakeBooleanAnswerStarts(nested, serviceIntakeFollowUpDepths(nested), 500, width);
    // 100 + 16, from p's label alone; the 300 of q has no part in it.
    EXPECT_EQ(runs.value("p"), 116);
    // 500 - 22 - 180 - 16 = 282 of room: 300 does not fit.
    EXPECT_FALSE(runs.contains("q"));
    // A required question's label is measured with its " *".
    three[0].required = true;
    EXPECT_EQ(serviceIntakeQuestionLabel(three[0]), "w100 *");
}

// A grid is 200 px a tile with 14 px between tiles, and the dialog adds 48 to that but is at least
// 500 wide. For three types this gives 3 * 200 + 2 * 14 = 628 and then 676; for four, two columns
// give 414, and 462 is raised to 500.
TEST(ServiceIntakeFollowUpRules, PickerColumnsGridAndDialogWidths)
{
    struct Case {
        int count, columns, grid, dialog;
    };
    // The counts sit where the column number changes: three types stand in one row, four make two
    // rows of two, six go back to three columns, and seven and nine use four. Zero types still
    // count as one column, so the width never falls to nothing.
    for (const Case& c : QList<Case>{{0, 1, 200, 500},
                                     {1, 1, 200, 500},
                                     {3, 3, 628, 676},
                                     {4, 2, 414, 500},
                                     {6, 3, 628, 676},
                                     {7, 4, 842, 890},
                                     {9, 4, 842, 890}}) {
        EXPECT_EQ(serviceIntakeTypePickerColumns(c.count), c.columns) << c.count;
        EXPECT_EQ(serviceIntakeTypePickerGridWidth(c.count), c.grid) << c.count;
        EXPECT_EQ(serviceIntakeTypePickerDialogWidth(c.count, 1600), c.dialog) << c.count;
    }
    // Seven types want 890, but a 700 px screen leaves 700 - 48 = 652.
    EXPECT_EQ(serviceIntakeTypePickerDialogWidth(7, 700), 652) << "never wider than the screen less 48";
    EXPECT_EQ(serviceIntakeTypePickerDialogWidth(3, 1600, 244), 3 * 244 + 2 * 14 + 48) << "wider tiles widen the grid";
    EXPECT_EQ(serviceIntakeDialogWidth(true, false, 1600), 1280);
    EXPECT_EQ(serviceIntakeDialogWidth(true, true, 1600), 1520);
    EXPECT_EQ(serviceIntakeDialogWidth(false, false, 1600), 640);
    // The same limit holds for the form: 1280 is wanted, and 1000 - 48 = 952 is what the screen
    // leaves.
    EXPECT_EQ(serviceIntakeDialogWidth(true, false, 1000), 952);
    // Two columns from twice the minimum column width: 800, and 960 in touch mode.
    EXPECT_EQ(2 * serviceIntakeMinimumColumnWidth(false), 800);
    EXPECT_EQ(2 * serviceIntakeMinimumColumnWidth(true), 960);
}

// ---- Views ----

class ServiceIntakeDialogViews : public ::testing::Test {
protected:
    // Wires the fixture before any widget exists. The language is set to English because several
    // tests compare shown words such as "Unit 3". The options object goes both into the intake's
    // inputs and to the widgets, so the two sides see the same list of types.
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The repositories share one api over the recording client, so requests made through them
        // end at that client and not on a network.
        auto api = test::coreApiOver(client);
        // These two uids make up the path that the save rows at the end of the file expect, so
        // they must change together with kIntakeCases.
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        options = std::make_shared<DialogViewsOptionsCubit>(ProductRepository(api), ServiceRepository(api), user);
        ServiceOrderIntakeInputs inputs{user,
                                        ServiceRepository(api),
                                        CustomerRepository(api),
                                        ProductRepository(api),
                                        PrinterRepository(api),
                                        StoreRepository(api)};
        inputs.zone = QTimeZone("Europe/Oslo");
        inputs.options = options;
        cubit = std::make_shared<DialogViewsIntakeCubit>(inputs);
        // Gives the intake its starting batch with a named first row before a widget can read it.
        // Tests that index units[0] depend on this.
        ServiceOrderIntakeState s;
        s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        cubit->set(s);
        column = new QVBoxLayout(&window);
        // No margins, so a view placed in the column is exactly as wide as the window. The width
        // tests resize the window and expect the view to follow to the pixel.
        column->setContentsMargins(0, 0, 0, 0);
    }
    // Closes what a test left open while the window still exists, then takes back the lookup
    // builder. The builder is reached through openerSet and not through the fixture, so a scan box
    // set by one test would otherwise turn up in the forms of the next.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        openerSet<ServiceOrderIntakeOpeners>().lookupBuilder = {};
    }

    // Edits a copy of the current state, publishes it and lets the event loop settle, so the
    // widgets have caught up when it returns. Each call starts from the state as it is now, so
    // later edits add to earlier ones and to what was typed in between.
    void change(const std::function<void(ServiceOrderIntakeState&)>& edit)
    {
        ServiceOrderIntakeState s = cubit->state();
        edit(s);
        cubit->set(s);
        test::settle();
    }

    // A chosen type whose form holds these questions, with every fixed field answered.
    void formWith(QList<ServiceFormPlacement> placements, std::optional<qint64> maxUnits = std::nullopt)
    {
        // change() calls the edit once and before it returns, which is why the captures by
        // reference hold and the placements may be moved out inside it.
        change([&](ServiceOrderIntakeState& s) {
            ServiceType type = dialogViewsType(1);
            type.maxIntakeUnits = maxUnits;
            s.serviceType = type;
            ServiceFormResolved form;
            // The form asks for a title and requires one, so a test that wants Register refused
            // has nothing more to do than clear the title set below.
            form.form.asksTitle = true;
            form.form.requiresTitle = true;
            form.form.placements = std::move(placements);
            // The form is handed over as already loaded, so a view built after this call can draw
            // its questions at once. Later edits reach through intakeForm.data and depend on it
            // being there.
            s.intakeForm = AsyncData<ServiceFormResolved>::complete(form);
            Customer customer;
            customer.customerUid = QStringLiteral("customer-1");
            customer.firstname = QStringLiteral("Ingrid");
            customer.lastname = QStringLiteral("Haugen");
            s.customer = customer;
            s.coverage = ServiceOrderCoverageENUM::warrantyClaim;
            s.screenCoverage = ServiceOrderCoverageENUM::warrantyClaim;
            s.title = QStringLiteral("Cracked screen");
        });
    }

    // The client is shared with the api built over it, so a test can script answers on it after
    // SetUp.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    TallyraUser user;
    std::shared_ptr<DialogViewsOptionsCubit> options;
    std::shared_ptr<DialogViewsIntakeCubit> cubit;
    // Declared after the two cubits and therefore destroyed before them, together with the widgets
    // still in it. Moving it above them would turn that order round.
    QWidget window;
    // Owned by the window it is laid out in, so nothing deletes it here.
    QVBoxLayout* column = nullptr;
};

// Each case builds a new picker over a new list and checks its state, tiles, search field, width
// and first focus. The search and the pick by Enter follow on pickers of their own, because they
// need typed keys and a known focus.
TEST_F(ServiceIntakeDialogViews, TheTypePickerShowsItsStatesAndATileTakesTheTypeByEnter)
{
    struct Case {
        const char* name;
        QList<ServiceType> types;
        const char* state;
        int tiles;
        bool search;
        int dialogWidth;
    };
    const auto typesOf = [](int count, bool deprecated = false) {
        QList<ServiceType> out;
        for (int n = 1; n <= count; ++n)
            out.append(dialogViewsType(n, deprecated));
        return out;
    };
    // Four types of which one is deprecated must look like three: three tiles, and the width for
    // three.
    QList<ServiceType> withOneDeprecated = typesOf(4);
    withOneDeprecated[1].deprecated = true;
    // Seven types have no search and nine have one. The last two cases both show no tile but
    // differ in state, since having no types at all is told apart from having none left to use.
    const QList<Case> cases{
        {"one", typesOf(1), "tiles", 1, false, 500},
        {"three", withOneDeprecated, "tiles", 3, false, 676},
        {"four", typesOf(4), "tiles", 4, false, 500},
        {"seven", typesOf(7), "tiles", 7, false, 890},
        {"nine", typesOf(9), "tiles", 9, true, 890},
        {"none", {}, "empty", 0, false, 500},
        {"all-deprecated", typesOf(3, true), "deprecated", 0, false, 500},
    };
    window.resize(1000, 700);
    test::showActive(&window);
    for (const Case& c : cases) {
        ServiceOrdersOptionsState o;
        o.serviceTypes = AsyncData<QList<ServiceType>>::complete(c.types);
        // The list is set before the picker is built, so the picker's first drawing already has
        // its types.
        options->set(o);
        auto* picker = new ServiceOrderIntakeTypePickerWidget(options, cubit);
        column->addWidget(picker);
        test::settle();
        EXPECT_EQ(picker->shownState(), QString::fromLatin1(c.state)) << c.name;
        EXPECT_EQ(picker->tiles().size(), c.tiles) << c.name;
        EXPECT_EQ(picker->searchField() != nullptr, c.search) << c.name;
        // The width follows the types that can be chosen, not the length of the list: four with
        // one deprecated count as 3 and give 676, where counting 4 would give 500.
        const int usable =
            int(std::count_if(c.types.cbegin(), c.types.cend(), [](const ServiceType& t) { return !t.deprecated; }));
        EXPECT_EQ(serviceIntakeTypePickerDialogWidth(usable, 1600), c.dialogWidth) << c.name;
        // A tile on screen is the feature item's width plus the margin on both sides. The rule is
        // therefore checked twice, once with its default tile and once with this measured one
        // against the window's own width.
        const int tile = GlobalWrapItem::sizeOf(WrapItemTypeENUM::feature).width() + 2 * GlobalWrapItem::kOutside;
        EXPECT_EQ(ServiceOrderIntakeTypePickerWidget::dialogWidth(&window, usable),
                  serviceIntakeTypePickerDialogWidth(usable, window.width(), tile))
            << c.name;
        // Gives the picker the width its dialog would have, so that the screenshot shows the real
        // number of columns.
        picker->setFixedWidth(ServiceOrderIntakeTypePickerWidget::dialogWidth(&window, usable));
        if (c.tiles > 0 && !c.search) {
            // The focus may come some event loop turns after the picker is shown, so this waits
            // for it and doesn't look just once.
            EXPECT_TRUE(test::pumpUntil([&] { return picker->tiles().first()->hasFocus(); })) << c.name;
        }
        if (c.search) {
            EXPECT_FALSE(picker->tiles().first()->hasFocus()) << "no tile is focused beside the search";
        }
        test::screenshot(picker, QStringLiteral("service_intake_type_picker_%1").arg(QString::fromLatin1(c.name)));
        // Deleting the picker also takes it out of the layout. Otherwise the next case would share
        // the column, and the keyboard focus, with this one.
        delete picker;
    }

    // Nine types: the search is word-based in any order, and nothing matching says so.
    ServiceOrdersOptionsState o;
    QList<ServiceType> nine = typesOf(9);
    // One name with words that the other eight, "Repair kind 1" and so on, don't hold, so a match
    // leaves exactly one tile.
    nine[4].name = QStringLiteral("Bicycle brake service");
    o.serviceTypes = AsyncData<QList<ServiceType>>::complete(nine);
    options->set(o);
    auto* picker = new ServiceOrderIntakeTypePickerWidget(options, cubit);
    column->addWidget(picker);
    test::settle();
    ASSERT_NE(picker->searchField(), nullptr);
    // Keys go to whatever has the focus, so the typing has to wait until the search field has it.
    ASSERT_TRUE(test::pumpUntil([&] { return picker->searchField()->lineEdit()->hasFocus(); }));
    // The words are typed in the opposite order to the name, "Bicycle brake service", so a plain
    // search for the typed text as one piece would find nothing.
    test::typeText(QStringLiteral("service brake"));
    test::settle();
    ASSERT_EQ(picker->tiles().size(), 1);
    // Added to what is already typed, this makes "service brakex", which no name holds.
    test::typeText(QStringLiteral("x"));
    test::settle();
    EXPECT_TRUE(picker->tiles().isEmpty());
    ASSERT_NE(picker->noMatch(), nullptr);
    EXPECT_EQ(picker->noMatch()->text(), AppLocalizations::current().serviceOrdersFilterNoMatch());
    test::screenshot(picker, QStringLiteral("service_intake_type_picker_no_match"));
    delete picker;

    // Enter on the focused first tile picks its type.
    o.serviceTypes = AsyncData<QList<ServiceType>>::complete(typesOf(3));
    options->set(o);
    picker = new ServiceOrderIntakeTypePickerWidget(options, cubit);
    column->addWidget(picker);
    // Asks for the emptiness first, because first() may not be called on an empty list and the
    // tiles may not be there on the first look.
    ASSERT_TRUE(test::pumpUntil([&] { return !picker->tiles().isEmpty() && picker->tiles().first()->hasFocus(); }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().serviceType.has_value(); }));
    EXPECT_EQ(cubit->state().serviceType->serviceTypeUid, "type-1");
}

// The questions form a chain, A to B to C, with D on its own at the end. A's "Yes" shows B, a
// typed "x" in B shows C, and "No" on A takes both away while C has the focus. This covers
// indents, typed text and focus in one run.
TEST_F(ServiceIntakeDialogViews, FollowUpsIndent22PxALevelAndAVanishingFocusGoesToTheNearestShownAncestor)
{
    using T = ServiceFormFieldTypeENUM;
    // B uses the default condition and appears on A's "true"; C appears when B's text is exactly
    // "x".
    QList<ServiceFormPlacement> placements{dialogViewsQuestion("A", T::boolean), dialogViewsQuestion("B", T::text, "A"),
                                           dialogViewsQuestion("C", T::text, "B", "x"),
                                           dialogViewsQuestion("D", T::boolean)};
    placements[0].label = QStringLiteral("Does it power on?");
    placements[1].label = QStringLiteral("What does the screen show?");
    placements[2].label = QStringLiteral("Since when?");
    placements[3].label = QStringLiteral("Water damage?");
    formWith(placements);
    change([](ServiceOrderIntakeState& s) { s.answers.insert("A", {QStringLiteral("true"), {}}); });
    // The trailing underscore keeps this widget apart from the fixture's layout, which is called
    // column and is used on the next line.
    auto* column_ = new ServiceOrderIntakePlacementsWidget(cubit);
    column->addWidget(column_);
    // The stretch takes up the spare height, so the questions keep their natural size at the top.
    column->addStretch();
    window.resize(700, 520);
    test::showActive(&window);
    test::settle();
    ASSERT_NE(column_->containerOf("B"), nullptr);
    // B is shown but still empty, so its follow-up has no container yet. A hidden question is
    // absent here, not merely invisible.
    EXPECT_EQ(column_->containerOf("C"), nullptr);
    auto* bField = column_->containerOf("B")->findChild<GlobalTextFieldWidget*>();
    ASSERT_NE(bField, nullptr);
    // Typing needs a real focus in B's editor. The "x" must travel through the widget to the state
    // for C to appear, so the next wait tests that whole path.
    bField->editor()->setFocus(Qt::TabFocusReason);
    test::typeText(QStringLiteral("x"));
    ASSERT_TRUE(test::pumpUntil([&] { return column_->containerOf("C") != nullptr; }));
    test::settle();
    // Measures in the questions column's own coordinates, since each question sits in a container
    // of its own and its plain x would not show the indent.
    const auto leftOf = [&](const char* uid) {
        auto* question = column_->questionOf(QString::fromLatin1(uid));
        return question->mapTo(column_, QPoint(0, 0)).x();
    };
    EXPECT_EQ(leftOf("B") - leftOf("A"), 22);
    // Two levels of 22. D hangs on nothing and so returns to A's edge.
    EXPECT_EQ(leftOf("C") - leftOf("A"), 44);
    EXPECT_EQ(leftOf("D"), leftOf("A"));
    test::screenshot(&window, QStringLiteral("service_intake_questions_follow_ups"));

    // The typed text stays while another question comes; the focus follows C, then vanishes up.
    EXPECT_EQ(bField->text(), "x");
    // C's editor is looked up only now, because its container was made when B's text matched.
    auto* cField = column_->containerOf("C")->findChild<GlobalTextFieldWidget*>();
    cField->editor()->setFocus(Qt::TabFocusReason);
    test::settle();
    // "No" on A hides B and C; the focus lands on A.
    change([](ServiceOrderIntakeState& s) { s.answers.insert("A", {QStringLiteral("false"), {}}); });
    // B's container going away is the sign that the new answer has been drawn; the focus is read
    // after that and not before.
    ASSERT_TRUE(test::pumpUntil([&] { return column_->containerOf("B") == nullptr; }));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // C had the focus and its parent B is hidden as well, so the search upwards has to pass B and
    // end inside A. The check takes any widget within A's container, not one certain button.
    EXPECT_TRUE(column_->containerOf("A")->isAncestorOf(focused)) << focused->objectName().toStdString();
}

// Shortening the number of units must not lose what was typed. The test picks three units by keys,
// types a serial in the third, goes down to two and back to three, and expects the same row with
// the same text. After that it uses the three rows to check the marks.
TEST_F(ServiceIntakeDialogViews, TheUnitsAreCappedAndUnit3KeepsItsSerialOverThreeTwoThree)
{
    using T = ServiceFormFieldTypeENUM;
    ServiceFormPlacement serial = dialogViewsQuestion("serial", T::text);
    serial.systemKind = ServiceFormFieldSystemKindENUM::serialNumber;
    serial.label = QStringLiteral("Serial number");
    ServiceFormPlacement imei = dialogViewsQuestion("imei", T::text);
    imei.systemKind = ServiceFormFieldSystemKindENUM::imei;
    imei.label = QStringLiteral("IMEI");
    // The note is an ordinary question, while the serial number and the IMEI are asked once per
    // unit because of their systemKind. The 3 is the type's limit and must show up as the
    // selector's.
    formWith({dialogViewsQuestion("note", T::text), serial, imei}, 3);
    auto* placements = new ServiceOrderIntakePlacementsWidget(cubit);
    column->addWidget(placements);
    column->addStretch();
    window.resize(640, 560);
    test::showActive(&window);
    test::settle();
    ASSERT_NE(placements->quantity(), nullptr) << "the number of units stands above the first per-unit question";
    EXPECT_EQ(placements->quantity()->limit(), 3);
    // The selector opens by keys and offers 1 to 3, no more.
    GlobalDropDownButtonBase* quantity = placements->quantity()->dropdown();
    quantity->focusTarget()->setFocus(Qt::TabFocusReason);
    test::settle();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return quantity->isMenuOpen(); }));
    EXPECT_EQ(quantity->menu()->visibleRows().size(), 3);
    // An open menu is not enough: the focus must have moved on to something inside it, or the
    // arrow keys that follow could be spent before a row can take them.
    ASSERT_TRUE(test::pumpUntil([&] {
        return quantity->menu()->isAncestorOf(QApplication::focusWidget())
            && QApplication::focusWidget() != quantity->menu();
    }));
    // The batch starts at one unit, so two steps down go from 1 to 3 and Enter takes it.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::settle();
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().batch.quantity == 3; }));
    test::settle();
    ServiceOrderIntakeUnitsWidget* serials = placements->unitsOf("serial");
    ASSERT_NE(serials, nullptr);
    ASSERT_EQ(serials->rows().size(), 3);
    EXPECT_EQ(serials->rows().at(2)->ordinal()->text(), "Unit 3");
    EXPECT_NE(serials->rows().at(0)->statusIcon(), nullptr) << "the first per-unit question carries the marks";
    EXPECT_EQ(placements->unitsOf("imei")->rows().at(0)->statusIcon(), nullptr);
    // Kept for comparison after the number has gone down and up. The same id shows that the old
    // unit came back; equal text alone would not tell it from a new row filled again.
    const QString thirdRow = serials->rows().at(2)->rowId();
    serials->rows().at(2)->field()->editor()->setFocus(Qt::TabFocusReason);
    test::typeText(QStringLiteral("SN-3"));
    test::settle();
    // From here the number is changed through the cubit, since the selector's keys have been
    // tested above. The third row leaves the screen and its answer has to survive outside the
    // widgets.
    cubit->onQuantityChanged(2);
    test::settle();
    EXPECT_EQ(serials->rows().size(), 2);
    cubit->onQuantityChanged(3);
    test::settle();
    ASSERT_EQ(serials->rows().size(), 3);
    EXPECT_EQ(serials->rows().at(2)->rowId(), thirdRow);
    EXPECT_EQ(serials->rows().at(2)->field()->text(), "SN-3");

    // Marks: landed, not confirmed, and the one being sent.
    change([](ServiceOrderIntakeState& s) {
        // The batch holds three units at this point, so both indexes exist and the third stays
        // pending to be compared with them.
        s.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::landed;
        s.batch.units[1].outcome.state = ServiceIntakeUnitStateENUM::unknown;
    });
    EXPECT_EQ(serials->rows().at(0)->statusIcon()->mark(), "landed");
    EXPECT_EQ(serials->rows().at(1)->statusIcon()->mark(), "unknown");
    EXPECT_EQ(serials->rows().at(1)->statusIcon()->toolTip(), "Not confirmed yet");
    EXPECT_FALSE(serials->rows().at(1)->field()->isEnabled()) << "a unit not pending cannot be edited";
    EXPECT_TRUE(placements->quantity()->dropdown()->settings().disabled)
        << "the number of units is shut once a unit has landed";
    // Unit 1 has landed and is passed over, so unit 2, whose outcome is unknown, is the one now in
    // progress. Its mark turns from "unknown" to "working", while unit 3 keeps an empty mark as it
    // waits.
    change([](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>::inProgress(); });
    // The unit being sent again is the first one not landed.
    EXPECT_EQ(serials->rows().at(1)->statusIcon()->mark(), "working");
    EXPECT_EQ(serials->rows().at(2)->statusIcon()->mark(), "");
    EXPECT_FALSE(serials->rows().at(2)->field()->isEnabled()) << "every row is read-only while registering";
    test::screenshot(&window, QStringLiteral("service_intake_units_with_marks"));
}

// The same button is pressed three times in three states: while registering it does nothing, with
// a title entered it asks, and with nothing entered it goes straight back to the picker. The type
// in the state and the layers of the dialog host tell the three apart.
TEST_F(ServiceIntakeDialogViews, ChangingTheTypeAsksOnlyAfterAnEntryAndNeverWhileRegistering)
{
    formWith({});
    // formWith fills in a title and a customer, and both would count as an entry. The coverage it
    // sets may stay, as the check of hasEnteredAnything further down shows.
    change([](ServiceOrderIntakeState& s) {
        s.title.clear();
        s.customer.reset();
    });
    auto* header = new ServiceOrderIntakeHeaderWidget(cubit, true);
    column->addWidget(header);
    column->addStretch();
    window.resize(640, 200);
    test::showActive(&window);
    test::settle();
    EXPECT_EQ(header->nameLabel()->text(), "Repair kind 1");
    test::screenshot(header, QStringLiteral("service_intake_header"));

    // A registration running: nothing at all.
    change([](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>::inProgress(); });
    header->changeButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_TRUE(cubit->state().serviceType.has_value());
    // A kept type alone would not show that nothing happened, since an opened question would keep
    // it too. No layer may be open either.
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());

    // Something typed: it asks, and cancelling keeps everything.
    change([](ServiceOrderIntakeState& s) {
        s.registration = AsyncState<ServiceOrder>::idle();
        s.title = QStringLiteral("Cracked screen");
    });
    header->changeButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !DialogHost::of(&window)->layers().isEmpty(); }));
    // Escape goes to the question that is now on top and answers it with cancel, so the type and
    // the typed title must both be unchanged after it has closed.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().isEmpty(); }));
    EXPECT_TRUE(cubit->state().serviceType.has_value());
    EXPECT_EQ(cubit->state().title, "Cracked screen");

    // Nothing typed: back to the picker at once.
    change([](ServiceOrderIntakeState& s) { s.title.clear(); });
    // The last step means something only if the state counts as empty, so the test stops here if
    // it does not.
    ASSERT_FALSE(cubit->state().hasEnteredAnything());
    header->changeButton()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().serviceType.has_value(); }));
    // Checked after the type is gone: the change went through without a question left open.
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
}

// Register is pressed by Ctrl+Enter three times, and each time the focus must land on the first
// thing that was refused. One problem is removed between presses, so the focus moves from the
// title to the account and then to a unit's row.
TEST_F(ServiceIntakeDialogViews, RegisterByKeysFocusesTheRefusedTitleThenAPasswordThenUnit2sSerial)
{
    using T = ServiceFormFieldTypeENUM;
    ServiceFormPlacement serial = dialogViewsQuestion("serial", T::text);
    serial.systemKind = ServiceFormFieldSystemKindENUM::serialNumber;
    serial.required = true;
    serial.label = QStringLiteral("Serial number");
    ServiceFormPlacement accounts = dialogViewsQuestion("accounts", T::accounts);
    accounts.label = QStringLiteral("Device accounts");
    formWith({accounts, serial}, 3);
    // The required serial is empty as well at this point, so the first press also shows that the
    // title is taken before the questions.
    change([](ServiceOrderIntakeState& s) { s.title.clear(); });
    auto* view = new ServiceOrderIntakeFormView(cubit, options, {}, QStringLiteral("NOK"));
    column->addWidget(view);
    window.resize(1180, 700);
    test::showActive(&window);
    test::settle();
    ASSERT_NE(view->fixedFields(), nullptr);

    // Pressed without setting a focus first, so the shortcut has to work from wherever the form
    // put it.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return view->fixedFields()->titleField()->hasFocusInside(); }));
    EXPECT_TRUE(cubit->state().fieldProblems.contains(ServiceIntakeFieldENUM::title));

    // The title typed, an account with a name but no password.
    view->fixedFields()->titleField()->editor()->setFocus(Qt::TabFocusReason);
    test::typeText(QStringLiteral("Cracked screen"));
    // The serial is answered here so that the account is what holds the next press back. The
    // answer stays and later serves unit 1 when there are three.
    change([](ServiceOrderIntakeState& s) {
        s.answers.insert("serial", {QStringLiteral("SN-1"), {}});
        ServiceIntakeAccount account;
        // The problems of accounts are stored under this key and not under the question's uid,
        // which is why the checks below look up "account-1".
        account.key = QStringLiteral("account-1");
        account.label = QStringLiteral("iCloud");
        s.accounts.insert("accounts", {account});
    });
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().accountProblems.contains("account-1"); }));
    test::settle();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(view->placements()->containerOf("accounts")->isAncestorOf(focused));
    // The focus must stay in the form's own window and not end in a popup.
    EXPECT_TRUE(focused->window() == &window);
    EXPECT_EQ(cubit->state().accountProblems.value("account-1").passwordMissing, true);

    // Three units, unit 2 without its serial.
    change([](ServiceOrderIntakeState& s) { s.accounts.clear(); });
    // Unit 1 has "SN-1" from before and unit 3 gets its serial below, so unit 2 is the one gap. It
    // is in the middle on purpose of the check: the focus has to go back from row 3 to row 2.
    cubit->onQuantityChanged(3);
    test::settle();
    ServiceOrderIntakeUnitsWidget* units = view->placements()->unitsOf("serial");
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->rows().size(), 3);
    units->rows().at(2)->field()->editor()->setFocus(Qt::TabFocusReason);
    test::typeText(QStringLiteral("SN-3"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return units->rows().at(1)->field()->hasFocusInside(); }));
    // The expected words come from the same function the rules offer for problem texts, given this
    // question, so a change of wording does not break the test.
    EXPECT_EQ(units->rows().at(1)->field()->shownError(),
              serviceIntakeProblemText(ServiceIntakeProblemENUM::required, serial));
}

// Qt's default Tab order follows the order in which widgets are made. A field made later, or made
// again after a choice, would therefore come last unless the form puts it in its place. The test
// creates both situations and then walks across each spot in both directions.
TEST_F(ServiceIntakeDialogViews, TabKeepsReadingOrderOverFieldsMadeLaterOrMadeAnew)
{
    using T = ServiceFormFieldTypeENUM;
    ServiceFormPlacement size = dialogViewsQuestion("size", T::select);
    size.selectOptions = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")};
    formWith({dialogViewsQuestion("note", T::text), size, dialogViewsQuestion("after", T::text)});
    // The form is already complete after formWith, so its data can be changed in place. The
    // insurance claim calls for an insurer, but the list is still loading, so the form is first
    // drawn without that field.
    change([](ServiceOrderIntakeState& s) {
        s.intakeForm.data->form.asksDescription = true;
        s.coverage = ServiceOrderCoverageENUM::insuranceClaim;
        s.insuranceCompanies = AsyncData<QList<InsuranceCompany>>::inProgress();
    });
    auto* view = new ServiceOrderIntakeFormView(cubit, options, {}, QStringLiteral("NOK"));
    column->addWidget(view);
    window.resize(1180, 900);
    test::showActive(&window);
    test::settle();
    ASSERT_NE(view->fixedFields(), nullptr);
    // The insurers arrive after the form is drawn: the insurer's field is made last.
    InsuranceCompany insurer;
    insurer.insuranceCompanyUid = QStringLiteral("ins-1");
    insurer.customerUid = QStringLiteral("cust-ins-1");
    insurer.name = QStringLiteral("Trygg Forsikring");
    change([&](ServiceOrderIntakeState& s) {
        s.insuranceCompanies = AsyncData<QList<InsuranceCompany>>::complete({insurer});
    });
    // Fetched after the insurers have arrived; the two checks that follow make sure the late field
    // and the description exist before the steps use them.
    ServiceOrderIntakeCoverageFieldsWidget* coverage = view->fixedFields()->coverage();
    ASSERT_NE(coverage->insurerField(), nullptr);
    ASSERT_NE(view->fixedFields()->descriptionField(), nullptr);
    const auto textEditor = [&](const char* uid) {
        return view->placements()->containerOf(QString::fromLatin1(uid))->findChild<GlobalTextFieldWidget*>()->editor();
    };
    // Looks the dropdown up again on each call. Choosing a value replaces it, so a pointer kept
    // from before the choice would refer to a widget that is gone.
    const auto sizeFace = [&] {
        return view->placements()
            ->containerOf("size")
            ->findChild<ServiceOrderIntakePlacementChoiceFieldWidget*>()
            ->dropdown()
            ->focusTarget();
    };
    // The two ends of a step are functions and not pointers, so each widget is found at the moment
    // the step runs.
    struct Step {
        const char* name;
        std::function<QWidget*()> from;
        bool forward;
        std::function<QWidget*()> to;
    };
    const auto run = [&](const QList<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // Puts the focus on the starting field directly, so one failing step does not shift
            // those after it.
            step.from()->setFocus(Qt::OtherFocusReason);
            test::settle();
            // Going back is the same key with Shift held.
            test::tap(Qt::Key_Tab, step.forward ? Qt::NoModifier : Qt::ShiftModifier);
            test::settle();
            EXPECT_EQ(QApplication::focusWidget(), step.to());
        }
    };
    run({
        {"the coverage, then the insurer made later", [&] { return coverage->coverageField()->focusTarget(); }, true,
         [&] { return coverage->insurerField()->focusTarget(); }},
        {"the insurer, then the deductible beside it", [&] { return coverage->insurerField()->focusTarget(); }, true,
         [&] { return coverage->deductibleField()->field()->editor(); }},
        {"back from the deductible to the insurer", [&] { return coverage->deductibleField()->field()->editor(); },
         false, [&] { return coverage->insurerField()->focusTarget(); }},
        {"the deductible, then the claim number", [&] { return coverage->deductibleField()->field()->editor(); }, true,
         [&] { return coverage->claimNumberField()->editor(); }},
        {"the description, then the first quick pick",
         [&] { return view->fixedFields()->descriptionField()->editor(); }, true,
         [&]() -> QWidget* { return view->fixedFields()->readyDate()->input()->quickPickButtons().at(0); }},
        {"back from the first quick pick to the description",
         [&]() -> QWidget* { return view->fixedFields()->readyDate()->input()->quickPickButtons().at(0); }, false,
         [&] { return view->fixedFields()->descriptionField()->editor(); }},
    });

    // A choice makes the select question's dropdown anew; it keeps its place between its neighbours.
    sizeFace()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    auto* choice = view->placements()->containerOf("size")->findChild<ServiceOrderIntakePlacementChoiceFieldWidget*>();
    // The menu is made when it opens, so its rows can be clicked only once there is one.
    ASSERT_TRUE(test::pumpUntil([&] { return choice->dropdown()->menu() != nullptr; }));
    // Rows count from 0, so row 1 of S, M and L is "M".
    QTest::mouseClick(choice->dropdown()->menu()->row(1), Qt::LeftButton);
    test::settle();
    ASSERT_EQ(cubit->state().answerOf("size").value, "M");
    // Repeats the walk around the select after it was replaced: note, select and after must still
    // follow each other, and Shift+Tab from after must find the new dropdown.
    run({
        {"the question before, then the select made anew", [&] { return textEditor("note"); }, true, sizeFace},
        {"the select made anew, then the question after", sizeFace, true, [&] { return textEditor("after"); }},
        {"back from the question after to the select", [&] { return textEditor("after"); }, false, sizeFace},
    });
}

// One form is resized through the widths on both sides of each change in layout, so the test also
// covers a form that has to rearrange itself and not only one drawn at its final size.
TEST_F(ServiceIntakeDialogViews, TheBandAndTheColumnsFollowTheWidth)
{
    // Stands in for the lookup with one named box that the focus check at the end can recognise.
    // It has to be set before the form view is built.
    openerSet<ServiceOrderIntakeOpeners>().lookupBuilder =
        [](std::shared_ptr<ServiceOrderIntakeCubit>, std::shared_ptr<ServiceOrdersOptionsCubit>, FocusNode*, FocusNode*,
           FocusNode*, std::function<FocusNode*()>) -> QWidget* {
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("scanBox"));
        box->setAccessibleName(QStringLiteral("Scan"));
        return box;
    };
    formWith({dialogViewsQuestion("note", ServiceFormFieldTypeENUM::text)});
    change([](ServiceOrderIntakeState& s) { s.queueCounts = ServiceIntakeCounts{7, 23}; });
    auto* view = new ServiceOrderIntakeFormView(cubit, options, {}, QStringLiteral("NOK"));
    column->addWidget(view);
    test::showActive(&window);
    struct Case {
        int width;
        bool sideBySide;
        bool twoColumns;
    };
    // Two columns need twice the minimum of 400, so 800 still has them and 799 does not. At 880
    // the columns stand side by side while the band is already stacked, which shows that the two
    // follow different limits.
    for (const Case& c : QList<Case>{{1180, true, true}, {880, false, true}, {800, false, true}, {799, false, false}}) {
        window.resize(c.width, 700);
        test::settle();
        // Makes sure the form really took the width; a minimum size that held it wider would make
        // the checks below speak of another width.
        EXPECT_EQ(view->width(), c.width);
        EXPECT_EQ(view->isBandSideBySide(), c.sideBySide) << c.width;
        EXPECT_EQ(view->hasTwoColumns(), c.twoColumns) << c.width;
        EXPECT_TRUE(view->fixedFields()->isVisible()) << c.width;
        EXPECT_TRUE(view->placements()->isVisible()) << c.width;
    }
    ASSERT_NE(view->header()->queue(), nullptr);
    // The pair 7 and 23 set above is shown in that order: first the count for this type, then the
    // one for the store.
    EXPECT_EQ(view->header()->queue()->figures(), (QList<QString>{"Of this type 7", "At this store 23"}));
    window.resize(1180, 700);
    test::settle();
    test::screenshot(&window, QStringLiteral("service_intake_form_1180"));
    // The lookup's first field has the focus after the first frame.
    EXPECT_TRUE(test::pumpUntil(
        [&] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "scanBox"; }));
}

// The intake's form at 1280 x 720, a question of each kind, in each language and both themes:
// every text whole and at 4.5:1 and no blank dropdown row (tests/support/view_audit.h).
TEST_F(ServiceIntakeDialogViews, TheFormReadsInEveryLanguageAndBothThemes)
{
    using T = ServiceFormFieldTypeENUM;
    // The title, customer and coverage are filled by formWith, so the audit meets filled fixed
    // fields next to unanswered questions.
    formWith({dialogViewsQuestion("note", T::text), dialogViewsQuestion("story", T::textarea),
              dialogViewsQuestion("count", T::number), dialogViewsQuestion("charged", T::boolean),
              dialogViewsQuestion("bought", T::date), dialogViewsQuestion("code", T::secret)});
    change([](ServiceOrderIntakeState& s) { s.queueCounts = ServiceIntakeCounts{7, 23}; });
    window.resize(1280, 720);
    test::showActive(&window);
    // Seven languages in two themes make 14 forms, each built anew.
    for (const char* language : {"da", "de", "en", "fi", "nb", "nn", "sv"})
        for (const RetailThemeSetting setting :
             {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
            const QString look = QString::fromLatin1(language)
                + (setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("_chain") : QString());
            SCOPED_TRACE(look.toStdString());
            // Theme and language are both in place before the view is built, so its texts and
            // colours are right from the first drawing. The theme object lasts to the end of the
            // round, longer than the view deleted there.
            test::ScopedTheme theme(setting);
            LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
            auto* view = new ServiceOrderIntakeFormView(cubit, options, {}, QStringLiteral("NOK"));
            column->addWidget(view);
            test::settle();
            // Gives one line per finding, so an empty list is a pass and a failure prints what
            // could not be read.
            const QStringList found = test::unreadableOnScreen(&window);
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
            // One language is kept as pictures for both themes; the others are saved only when
            // something was found.
            if (QLatin1String(language) == QLatin1String("nb") || !found.isEmpty())
                test::screenshot(&window, QStringLiteral("service_readable_intake_%1").arg(look));
            // Takes the form out of the window, so the next round audits its own form alone.
            delete view;
        }
    // The language scope is shared by the whole process and would otherwise stay at the last
    // language of the loop.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

TEST_F(ServiceIntakeDialogViews, InTouchModeTwoColumnsNeed960AndTheLargeFormTakesClicksAndKeys)
{
    // A registered device in touch mode.
    test::TestDeviceContext device;
    // The device's data is created before touch mode is switched on, and the assertion after the
    // two makes sure that the mode took hold. The form view is built later, so it is in touch mode
    // from the start.
    test::runTask(device.device().createOnboardingData(device.device().currentOnboardingData()));
    test::runTask(device.device().toggleTouchMode());
    ASSERT_TRUE(device.device().isTouchMode());
    formWith({dialogViewsQuestion("note", ServiceFormFieldTypeENUM::text)});
    // The title is cleared so that the typed words alone make up the title compared at the end.
    change([](ServiceOrderIntakeState& s) { s.title.clear(); });
    auto* view = new ServiceOrderIntakeFormView(cubit, options, {}, QStringLiteral("NOK"));
    column->addWidget(view);
    window.resize(960, 760);
    test::showActive(&window);
    test::settle();
    EXPECT_TRUE(view->hasTwoColumns()) << "twice the touch column of 480";
    // One pixel under 2 * 480 drops the second column. Going back to 960 must bring it back before
    // the rest of the test continues.
    window.resize(959, 760);
    test::settle();
    EXPECT_FALSE(view->hasTwoColumns());
    window.resize(960, 760);
    test::settle();
    ASSERT_TRUE(view->hasTwoColumns());
    EXPECT_TRUE(view->footer()->registerButton()->buttonOptions().large);

    // A click in the title and typed keys reach the holder.
    QWidget* title = view->fixedFields()->titleField()->editor();
    // The point is 20 px in from the left and half way down, so it lies within the field at the
    // larger touch height too.
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(20, title->height() / 2));
    ASSERT_TRUE(test::pumpUntil([&] { return title->hasFocus(); }));
    test::typeText(QStringLiteral("Cracked screen"));
    EXPECT_EQ(cubit->state().title, "Cracked screen");
    test::settle();
    test::screenshot(&window, QStringLiteral("service_intake_form_touch_960"));
}

// The footer is tested alone and led through four states in order: untouched, one unit landed,
// registering, and one unit unknown. Each change builds on the one before, so the steps can't be
// reordered.
TEST_F(ServiceIntakeDialogViews, TheFooterShowsTheFrozenHintOrTheUnknownNoticeAndFinishOnlyWhileFrozen)
{
    using T = ServiceFormFieldTypeENUM;
    ServiceFormPlacement serial = dialogViewsQuestion("serial", T::text);
    serial.systemKind = ServiceFormFieldSystemKindENUM::serialNumber;
    formWith({serial}, 3);
    // Two units are needed, since the first lands and the second ends up unknown further down.
    cubit->onQuantityChanged(2);
    ServiceOrderIntakeFooterWidget::Nodes nodes;
    // The callback does nothing, because this test reads the footer and never presses Register.
    auto* footer = new ServiceOrderIntakeFooterWidget(cubit, nodes, [] {});
    column->addWidget(footer);
    window.resize(1000, 260);
    test::showActive(&window);
    test::settle();
    EXPECT_EQ(footer->finishButton(), nullptr);
    EXPECT_EQ(footer->frozenHint(), nullptr);

    // One landed unit is enough to freeze the batch, and with that both Finish and the hint
    // appear.
    change([](ServiceOrderIntakeState& s) { s.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::landed; });
    ASSERT_NE(footer->finishButton(), nullptr);
    EXPECT_NE(footer->frozenHint(), nullptr);
    test::screenshot(&window, QStringLiteral("service_intake_footer_frozen"));

    // Registering held: Finish is disabled, not hidden; Register shows it works.
    change([](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>::inProgress(); });
    ASSERT_NE(footer->finishButton(), nullptr);
    // Accepts either way of being disabled, the button's own option or the widget's flag, since
    // both stop a press.
    EXPECT_TRUE(footer->finishButton()->buttonOptions().disabled || !footer->finishButton()->isEnabled());
    EXPECT_TRUE(footer->registerButton()->isWorking());

    // A unit not confirmed: the notice, never the frozen hint.
    change([](ServiceOrderIntakeState& s) {
        // The first unit is still landed, so the reason for the frozen hint remains and the notice
        // has to displace it. Ending the registration first keeps the working state out of this
        // check.
        s.registration = AsyncState<ServiceOrder>::idle();
        s.batch.units[1].outcome.state = ServiceIntakeUnitStateENUM::unknown;
        s.unknownOutcome = ServiceIntakeUnknownOutcome{QStringLiteral("The connection was lost."), false};
    });
    EXPECT_EQ(footer->frozenHint(), nullptr);
    EXPECT_NE(footer->unknownNotice(), nullptr);
    test::screenshot(&window, QStringLiteral("service_intake_footer_unknown"));
}

// The number of layers on the dialog host tells where the test is: one is the intake, two is the
// intake with the question over it. Escape is tried while registering, then with both ways of
// cancelling, and at last with a confirmation.
TEST_F(ServiceIntakeDialogViews, EscapeWithAnUnknownUnitAsksFirstAndClosesOnlyWhenConfirmed)
{
    formWith({});
    change([](ServiceOrderIntakeState& s) {
        s.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::unknown;
        s.unknownOutcome = ServiceIntakeUnknownOutcome{QString(), false};
    });
    ASSERT_TRUE(cubit->state().hasUnknownUnit());
    window.resize(1280, 800);
    test::showActive(&window);
    auto* dialog = new ServiceOrderIntakeDialog(options, cubit, {}, QStringLiteral("NOK"));
    // The outer optional is filled when the dialog's task ends, the inner one is the dialog's own
    // result. An empty outer value means still open, and a filled outer with an empty inner one
    // means closed with nothing registered. It is shared so that the coroutine can still write to
    // it.
    auto result = std::make_shared<std::optional<std::optional<ServiceOrderIntakeDialogResult>>>();
    // The lambda captures nothing and takes what it needs as parameters. A coroutine keeps copies
    // of its parameters, while captures would be lost with the temporary lambda once it is
    // suspended.
    spawn(
        [](QWidget* context, ServiceOrderIntakeDialog* d, auto out) -> QCoro::Task<void> {
            auto shown = ServiceOrderIntakeDialog::openFramed(context, d);
            *out = co_await std::move(shown);
        }(&window, dialog, result),
        QStringLiteral("test"));
    DialogHost* host = DialogHost::of(&window);
    // Waits for the form view too, since the dialog's layer may stand before its form does.
    ASSERT_TRUE(test::pumpUntil([&] { return host->layers().size() == 1 && dialog->formView(); }));
    test::settle();
    auto confirmShown = [&] { return host->layers().size() == 2; };

    // Registering: Escape does nothing at all.
    change([](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>::inProgress(); });
    test::tap(Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(host->layers().size(), 1);
    // The layer count alone would miss a dialog that had ended its task, so the result is checked
    // as well.
    EXPECT_FALSE(result->has_value());
    change([](ServiceOrderIntakeState& s) { s.registration = AsyncState<ServiceOrder>::idle(); });

    // Escape asks; the question's own Escape and Enter on its focused cancel keep the intake open.
    for (Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(answer == Qt::Key_Escape ? "Escape" : "Enter");
        test::tap(Qt::Key_Escape);
        ASSERT_TRUE(test::pumpUntil(confirmShown));
        test::settle();
        // The search is limited to the top layer, so the title has to belong to the question and
        // not to the intake beneath it.
        const QList<QLabel*> texts = host->top()->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [](QLabel* t) { return t->text() == QLatin1String("Close the intake?"); }));
        if (answer == Qt::Key_Escape)
            test::screenshot(&window, QStringLiteral("service_intake_close_unknown"));
        // Escape closes the question, and Enter presses the button that has the focus, which is
        // cancel. Both must bring the count back to one layer.
        test::tap(answer);
        ASSERT_TRUE(test::pumpUntil([&] { return host->layers().size() == 1; }));
        test::settle();
        EXPECT_FALSE(result->has_value()) << "the intake stays open";
        EXPECT_TRUE(cubit->state().hasUnknownUnit()) << "the unit keeps its unknown outcome";
    }

    // Confirmed: the intake closes with nothing registered.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil(confirmShown));
    // Plain Enter cancelled above; with Ctrl held it confirms.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
    // The first star goes through the shared pointer and the second through the outer optional, so
    // what is compared is the dialog's result.
    EXPECT_EQ(**result, std::nullopt);
    EXPECT_TRUE(test::pumpUntil([&] { return host->layers().isEmpty(); }));
}

// The path is built from the tenant and store that SetUp gives the user.
const QString kIntakeCases = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders");

// The intake dialog framed over the window, its form answered: each row holds its save.
class ServiceIntakeWriteRows : public ServiceIntakeDialogViews,
                               public ::testing::WithParamInterface<test::WriteDialogCase<ServiceIntakeWriteRows>> {
public:
    // No questions and every fixed field answered, so the first Ctrl+Enter passes the checks and
    // leads to a request. The banner is attached to the window here because the refused row reads
    // its message there.
    void openIntake()
    {
        formWith({});
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
        dialog = new ServiceOrderIntakeDialog(options, cubit, {}, QStringLiteral("NOK"));
        spawn(ServiceOrderIntakeDialog::openFramed(&window, dialog), QStringLiteral("test"));
    }
    // The dialog can be gone by the time this runs, so the pointer is tested before its form is
    // asked for.
    void waitForForm() const
    {
        test::pumpUntil([&] { return dialog && dialog->formView(); });
        test::settle();
    }
    // The base closes the dialogs first and the banner is reset after that, so a closing dialog
    // still finds it in place.
    void TearDown() override
    {
        ServiceIntakeDialogViews::TearDown();
        GlobalBanner::reset();
    }
    // The refusal in the banner once the save has ended, the form still there.
    bool refusedShown(const char* words) const
    {
        // All four must hold at once: the dialog and its form still exist, the save has ended in
        // an error, a banner is shown, and it carries the server's words. The conditions are
        // ordered so that a missing dialog or banner is never read.
        return dialog && dialog->formView() && cubit->state().registration.isError() && GlobalBanner::current()
            && GlobalBanner::current()->text().contains(QLatin1String(words));
    }

    using ServiceIntakeDialogViews::client;
    using ServiceIntakeDialogViews::window;
    // Becomes null by itself when the dialog is deleted, so the helpers can be called after it has
    // closed.
    QPointer<ServiceOrderIntakeDialog> dialog;
};

using IntakeRow = test::WriteDialogCase<ServiceIntakeWriteRows>;
using IH = ServiceIntakeWriteRows;

// Each row gives a name, the request's method and path, how to open the dialog, how to prepare the
// answer, and the keys that save. The refused row adds that the dialog stays open and how to
// recognise the refusal.
const IntakeRow kIntakeRows[] = {
    {"IntakeSave", "POST", [](const IH&) { return kIntakeCases; }, [](IH& h) { h.openIntake(); },
     [](IH& h) {
         // The answer is scripted after the form has come up and before the keys are pressed, so
         // it is waiting when the save is sent.
         h.waitForForm();
         auto created = test::loadWireFixture("service_models", "case.json");
         h.client->script("POST", kIntakeCases, 201, QByteArray::fromStdString(created.dump()));
     },
     [](IH&) { test::tap(Qt::Key_Return, Qt::ControlModifier); }},
    {"IntakeSaveRefused", "POST", [](const IH&) { return kIntakeCases; }, [](IH& h) { h.openIntake(); },
     [](IH& h) {
         h.waitForForm();
         // A 409 with a message: the words here and those looked for in refusedShown must stay the
         // same.
         h.client->script("POST", kIntakeCases, 409,
                          R"({"code":"ErrRefused","message":"The customer is blocked for service"})");
     },
     [](IH&) { test::tap(Qt::Key_Return, Qt::ControlModifier); }, test::WriteDialogEnd::staysOpen,
     [](const IH& h) { return h.refusedShown("The customer is blocked for service"); }},
};

// The steps themselves are in runWriteDialogCase; this body supplies the fixture, the window, the
// client and the row.
TEST_P(ServiceIntakeWriteRows, StaysOpenWhileItSavesAndSendsOnce)
{
    test::runWriteDialogCase(*this, window, *client, GetParam());
}

// The tests are named after the first field of each row, so those names must differ within the
// table.
INSTANTIATE_TEST_SUITE_P(Intake, ServiceIntakeWriteRows, ::testing::ValuesIn(kIntakeRows),
                         test::writeDialogCaseName<IH>);

// The same dialogs closed by Escape, their close button and a press outside.
class ServiceIntakeWriteRowsCloseWays : public ServiceIntakeWriteRows {};

TEST_P(ServiceIntakeWriteRowsCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    test::runWriteDialogCase(*this, window, *client, GetParam());
}

// The rows are derived from the table above, so a row added there is also run with the ways of
// closing. The separate fixture class lets both sets use the prefix Intake without their names
// clashing.
INSTANTIATE_TEST_SUITE_P(Intake, ServiceIntakeWriteRowsCloseWays, ::testing::ValuesIn(test::withCloseWays(kIntakeRows)),
                         test::writeDialogCaseName<IH>);

} // namespace intake_dialog_view_tests
