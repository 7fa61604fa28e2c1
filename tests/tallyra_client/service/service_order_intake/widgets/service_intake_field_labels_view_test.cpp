/*
 * Shows the intake's widgets in a real window and checks where their labels stand, how high their
 * boxes are and how a long name gives way. The fixture holds one window with a column layout and
 * one cubit; a test publishes a state into the cubit, puts widgets over it into the column, shows
 * the window and then reads geometry. Sizes are read only once events and layouts have settled,
 * since a resize or a new state reaches the child widgets later. Field widths are worked out from
 * the measured label text, so the label checks follow the font in use. Input goes through focus,
 * keys and clicks, and its result is read back from the cubit's state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_placement_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_placements.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/elided_label.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace intake_field_labels_tests {

// Inherits the constructors and opens publish to the tests, which can then put any state in place
// without walking through the intake's own steps.
class FieldLabelsCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    // Replaces the whole state; to keep the other values, start from a copy of the current one as
    // change() does.
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

// The width a label takes on one line where a field shows it in its border.
double borderLabelWidth(const QString& label)
{
    return ServiceOrderIntakeCompact::measureText(label, ServiceOrderIntakeCompact::labelFont(), 1).width;
}

// The narrowest field whose border holds the label beside the reserve: 16 of padding and the
// outline's gap on both sides.
double borderRoomFor(const QString& label, double reserve)
{
    // For a label 200 wide and a reserve of 80 this gives 296 plus the two outline gaps. The
    // result is fractional, so callers round it to whole pixels themselves.
    return borderLabelWidth(label) + 16 + 2 * ServiceOrderIntakeCompact::kOutlineGap + reserve;
}

// Gives each test its own client, cubit and empty window. Tests add their widgets to the column,
// which makes the window their parent and owner.
class ServiceIntakeFieldLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Set before any widget is built, because the tests measure translated text and compare
        // widths with it.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        ServiceOrderIntakeInputs inputs{user,
                                        ServiceRepository(api),
                                        CustomerRepository(api),
                                        ProductRepository(api),
                                        PrinterRepository(api),
                                        StoreRepository(api)};
        // A named zone instead of the machine's own, so nothing that depends on it varies with
        // where the tests run.
        inputs.zone = QTimeZone("Europe/Oslo");
        cubit = std::make_shared<FieldLabelsCubit>(inputs);
        ServiceOrderIntakeState s;
        // A batch with one fixed row id is the only thing filled in; the remaining state keeps its
        // defaults, and tests add what they need through change().
        s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
        cubit->set(s);
        column = new QVBoxLayout(&window);
        // Without margins a field in the column is as wide as the window, so a width given to
        // widen() is the width the field itself gets.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
    }
    // The language scope is one instance for the whole process and the header test switches it to
    // Norwegian; tests run afterwards in the same process would inherit that.
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }

    // Edits a copy of the current state and publishes it whole, so values the callback leaves
    // alone survive. It returns after settling, when widgets can be read again.
    void change(const std::function<void(ServiceOrderIntakeState&)>& edit)
    {
        ServiceOrderIntakeState s = cubit->state();
        edit(s);
        cubit->set(s);
        test::settle();
    }

    // Sets the width in either direction and keeps the height, so a test that needs more height
    // must resize the window first. Both settle calls come before any geometry is read; without
    // them the label could still stand where the old width put it.
    void widen(int width)
    {
        window.resize(width, window.height());
        test::settle();
        test::settleLayouts();
    }

    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<FieldLabelsCubit> cubit;
    // Declared after the cubit and therefore destroyed before it: the child widgets go while the
    // fixture still holds the cubit they were built on.
    QWidget window;
    // Made in SetUp with the window as parent, so the window deletes it.
    QVBoxLayout* column = nullptr;
};

// Follows one product field through five stages: no product and the label in the border, a product
// chosen and the label above, a wider window and the label back in the border, narrow again and
// above, then the answer cleared and back in the border. The button claims room only while it is
// shown, so the same width gives both results.
TEST_F(ServiceIntakeFieldLabels, TheProductLabelKeepsClearOfTheNoAnswerButton)
{
    // Time for the choice below is stepped forward by hand on this clock, so the test doesn't wait
    // for it.
    ScopedVirtualClock clock;
    const AppLocalizations& l = AppLocalizations::current();
    // The text's width is rounded up, 24 is added and 64 is the least. A text 30.2 wide gives 31 +
    // 24 = 55 and so 64; one 50.5 wide gives 51 + 24 = 75.
    const int buttonWidth = std::max(
        64, int(std::ceil(QFontMetricsF(QApplication::font()).horizontalAdvance(l.serviceIntakeNoAnswer()))) + 24);
    EXPECT_EQ(ServiceOrderIntakePlacementProductFieldWidget::noAnswerWidth(), buttonWidth);

    StoreProduct pump;
    pump.productUid = QStringLiteral("prod-pump");
    pump.name = QStringLiteral("Floor pump Turbo");
    ServiceFormPlacement question;
    question.serviceFormFieldUid = QStringLiteral("q-spare");
    question.fieldType = ServiceFormFieldTypeENUM::text;
    question.systemKind = ServiceFormFieldSystemKindENUM::product;
    question.label = QStringLiteral("Spare part fitted on the wheel");
    // The lambda is the product picker: it finishes at once with the pump, so pressing Return
    // chooses a product without a dialog. It captures by reference, so pump has to live for as
    // long as a pick can be made.
    auto* field = new ServiceOrderIntakePlacementProductFieldWidget(
        cubit, question, std::nullopt, [&](QWidget*) -> QCoro::Task<std::optional<StoreProduct>> { co_return pump; });
    column->addWidget(field);
    column->addStretch();
    // Room for the label alone, not for the label beside the button.
    const int width = int(std::ceil(borderRoomFor(question.label, 0))) + 20;
    // Guards the premise of the test. The width has about 20 to spare, while the button needs at
    // least 64 + 8 = 72; if it held both, the label would never have to move.
    ASSERT_LT(width, borderRoomFor(question.label, buttonWidth + 8));
    window.resize(width, 160);
    test::showActive(&window);
    test::settleLayouts();
    ServiceOrderIntakeBorderLabelWidget* frame = field->labelFrame();
    EXPECT_TRUE(frame->isLabelInBorder());
    // With no product chosen there is no button, so nothing is reserved beside the label.
    EXPECT_EQ(frame->suffixWidth(), 0);
    EXPECT_EQ(field->field()->options().label, question.label);
    test::screenshot(&window, QStringLiteral("service_intake_product_label_in_border"));

    // Return acts on the focused editor, so focus has to come first.
    field->field()->editor()->setFocus();
    test::tap(Qt::Key_Return);
    test::settle();
    // Settled before and after the step: first so that the key press has been handled when time
    // moves on, then so that whatever the step sets off is finished before the state is read.
    clock->advance(20);
    test::settle();
    test::settleLayouts();
    // This narrow, the line shows the chosen name from its start, the whole name in its tooltip.
    ASSERT_EQ(cubit->state().displays.value("q-spare"), "Floor pump Turbo");
    const QString name = QStringLiteral("Floor pump Turbo");
    const QString shown = field->field()->text();
    // Either form passes, since the font decides how much fits. For a shortened text the ellipsis
    // is taken off and the rest must begin the name, as "Floor pu" does.
    EXPECT_TRUE(shown == name || (shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1))))
        << shown.toStdString();
    EXPECT_EQ(field->field()->lineEdit()->toolTip(), name);
    ASSERT_TRUE(field->noAnswerButton()->isVisible());
    EXPECT_EQ(field->noAnswerButton()->width(), buttonWidth);
    // The 8 is the gap between the field and the button, and it counts towards the label's
    // reserve.
    EXPECT_EQ(frame->suffixWidth(), buttonWidth + 8);
    EXPECT_FALSE(frame->isLabelInBorder()) << "the button takes the label's room";
    EXPECT_TRUE(frame->labelAbove()->isVisible());
    EXPECT_EQ(frame->labelAbove()->text(), question.label);
    // Found by object name, and the pointer is kept to the end of the test, where this same label
    // has to be visible again.
    auto* own = field->field()->findChild<QLabel*>(QStringLiteral("fieldLabel"));
    ASSERT_NE(own, nullptr);
    // Two labels would otherwise show at once, the frame's above the box and the field's in its
    // border.
    EXPECT_FALSE(own->isVisible()) << "the field shows no label of its own";
    // The button stands level with the field's box.
    const QWidget* box = field->field()->findChild<QWidget*>(QStringLiteral("tallyraFieldBox"));
    EXPECT_EQ(field->noAnswerButton()->mapTo(field, QPoint()).y(), box->mapTo(field, QPoint()).y());
    test::screenshot(&window, QStringLiteral("service_intake_product_label_above"));

    // Wide enough for both, the label goes back into the border.
    widen(int(std::ceil(borderRoomFor(question.label, buttonWidth + 8))) + 20);
    EXPECT_TRUE(frame->isLabelInBorder());
    // Back to the narrow width before the click, so that the label's return to the border can only
    // come from the button going away.
    widen(width);
    EXPECT_FALSE(frame->isLabelInBorder());
    QTest::mouseClick(field->noAnswerButton(), Qt::LeftButton);
    test::settle();
    test::settleLayouts();
    // Compared with a default answer: the click has to leave nothing of the chosen product behind.
    EXPECT_EQ(cubit->state().answerOf("q-spare"), ServiceIntakeAnswer{});
    EXPECT_TRUE(frame->isLabelInBorder()) << "without the button the label has its room again";
    EXPECT_TRUE(own->isVisible());
}

// Tests the limit from both sides for each kind of control: a few pixels above the computed width
// the label must be in the border, a few below it must stand above. A reserve that is off by more
// than those few pixels fails one of the two.
TEST_F(ServiceIntakeFieldLabels, AQuestionsLabelLeavesTheBorderByItsControlsReserve)
{
    using T = ServiceFormFieldTypeENUM;
    struct Case {
        const char* name;
        T type;
        ServiceFormFieldSystemKindENUM kind;
        double reserve;
    };
    const double oneButton = ServiceOrderIntakeCompact::suffixWidth(40);
    // Plain text, number and date controls reserve nothing, while the others keep the given width
    // free at the end of the line. The names also go into the question ids, the failure messages
    // and the screenshot names.
    const QList<Case> cases{
        {"text", T::text, ServiceFormFieldSystemKindENUM::customField, 0},
        {"number", T::number, ServiceFormFieldSystemKindENUM::customField, 0},
        {"date", T::date, ServiceFormFieldSystemKindENUM::customField, 0},
        {"select", T::select, ServiceFormFieldSystemKindENUM::customField, 24},
        {"secret with a suggestion", T::secret, ServiceFormFieldSystemKindENUM::customField, 80},
        {"passcode", T::secret, ServiceFormFieldSystemKindENUM::passcode, oneButton},
    };
    EXPECT_GE(oneButton, 48) << "never under a tap target";
    window.resize(600, 130);
    // The stretch goes in first and each question is inserted before it at index 0, so the
    // question stays at the top and the stretch takes the spare height.
    column->addStretch();
    test::showActive(&window);
    for (const Case& c : cases) {
        ServiceFormPlacement p;
        p.serviceFormFieldUid = QStringLiteral("q-") + QString::fromLatin1(c.name);
        p.fieldType = c.type;
        p.systemKind = c.kind;
        // Required questions show " *" after the label. The mark takes room too, so the measured
        // label further down includes it.
        p.required = true;
        p.label = QStringLiteral("Frame number under the bottom bracket");
        p.selectOptions = {QStringLiteral("Left"), QStringLiteral("Right")};
        auto* question = new ServiceOrderIntakePlacementWidget(cubit, p, std::nullopt);
        column->insertWidget(0, question);
        const QString label = p.label + QStringLiteral(" *");
        const double room = borderRoomFor(label, c.reserve);
        // With a room of 412.3 the window becomes 413 + 2 = 415 here and 412 - 2 = 410 below, so
        // rounding can't put either width on the wrong side of the limit.
        widen(int(std::ceil(room)) + 2);
        ServiceOrderIntakeBorderLabelWidget* frame = question->labelFrame();
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->suffixWidth(), c.reserve) << c.name;
        EXPECT_TRUE(frame->isLabelInBorder()) << c.name;
        EXPECT_FALSE(frame->labelAbove()->isVisible()) << c.name;
        test::screenshot(&window, QStringLiteral("service_intake_label_in_border_") + QString::fromLatin1(c.name));
        widen(int(room) - 2);
        EXPECT_FALSE(frame->isLabelInBorder()) << c.name;
        EXPECT_TRUE(frame->labelAbove()->isVisible()) << c.name;
        EXPECT_EQ(frame->labelAbove()->text(), label) << c.name;
        // The control shows no label of its own.
        for (const QLabel* own : question->findChildren<QLabel*>(QStringLiteral("fieldLabel")))
            EXPECT_FALSE(own->isVisible()) << c.name;
        test::screenshot(&window, QStringLiteral("service_intake_label_above_") + QString::fromLatin1(c.name));
        // Typing in a text question after the move still writes its answer.
        if (c.type == T::text) {
            // Fetched after the label has moved, so the typing goes to the control that stands in
            // the frame now.
            auto* text = qobject_cast<ServiceOrderIntakePlacementTextFieldWidget*>(question->controlWidget());
            ASSERT_NE(text, nullptr);
            text->field()->editor()->setFocus();
            test::typeText(QStringLiteral("WTU123"));
            test::settle();
            // The answer is stored under the question's id, here "q-text".
            EXPECT_EQ(cubit->state().answerOf(p.serviceFormFieldUid).value, "WTU123");
        }
        // Deleting the question also takes it out of the column, so the next one has the window to
        // itself.
        delete question;
    }
}

// Two fields in the intake's frame are set against a plain text field outside it, which shows that
// the lower box comes from the frame and not from the text field itself.
TEST_F(ServiceIntakeFieldLabels, OneLineFieldsInTheCompactFrameAreAsHighAsACompactControl)
{
    const auto boxOf = [](QWidget* field) { return field->findChild<QWidget*>(QStringLiteral("tallyraFieldBox")); };
    ServiceFormPlacement p;
    p.serviceFormFieldUid = QStringLiteral("q-frame");
    p.fieldType = ServiceFormFieldTypeENUM::text;
    p.label = QStringLiteral("Frame number");
    auto* question = new ServiceOrderIntakePlacementWidget(cubit, p, std::nullopt);
    auto* fixed = new ServiceOrderIntakeFixedFieldsWidget(cubit, {}, {}, QStringLiteral("NOK"));
    auto* plain = new GlobalTextFieldWidget({.label = "Outside the frame"});
    column->addWidget(plain);
    column->addWidget(question);
    column->addWidget(fixed);
    // Takes the height left over in the window, so the boxes aren't stretched beyond the height
    // they ask for.
    column->addStretch();
    window.resize(560, 900);
    test::showActive(&window);
    test::settleLayouts();
    const int compact = ServiceOrderIntakeCompact::controlHeight();
    // The height in regular mode; the next test expects 44 in touch mode.
    EXPECT_EQ(compact, 40);
    auto* text = qobject_cast<ServiceOrderIntakePlacementTextFieldWidget*>(question->controlWidget());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(fixed->titleField(), nullptr);
    struct Case {
        const char* name;
        QWidget* field;
        bool compact;
    };
    for (const Case& c : QList<Case>{{"a text question", text->field(), true},
                                     {"the title", fixed->titleField(), true},
                                     {"a field outside the frame", plain, false}}) {
        QWidget* box = boxOf(c.field);
        ASSERT_NE(box, nullptr) << c.name;
        // Compares two truth values, so one line covers both kinds: compact fields must have
        // exactly this height, and the one outside must not.
        EXPECT_EQ(box->height() == compact, c.compact) << c.name << " " << box->height();
        if (c.compact) {
            EXPECT_EQ(box->layout()->contentsMargins().left(), 8) << c.name;
            // The typed text still fits the box.
            EXPECT_GE(c.field->findChild<QLineEdit*>()->height(), c.field->fontMetrics().height()) << c.name;
        }
    }
    // Stricter than the loop, which would also accept a lower box outside the frame.
    EXPECT_GT(boxOf(plain)->height(), compact);
    // Typing in the compact title still writes it.
    fixed->titleField()->editor()->setFocus();
    test::typeText(QStringLiteral("Loose chain"));
    test::settle();
    EXPECT_EQ(cubit->state().title, "Loose chain");
    test::screenshot(&window, QStringLiteral("service_intake_compact_fields"));
}

// Builds the same page twice over the same state, first in regular and then in touch mode, and
// checks that text, date, dropdown and product boxes all take the control height of the mode.
TEST_F(ServiceIntakeFieldLabels, TheFieldsOfOneRowShareOneHeightInBothModes)
{
    // Looks among direct children only, so a box nested deeper, inside another field, can't be
    // taken for the field's own.
    const auto boxOf = [](QWidget* field) {
        return field->findChild<QWidget*>(QStringLiteral("tallyraFieldBox"), Qt::FindDirectChildrenOnly);
    };
    const auto dropdownBox = [](GlobalDropDownButtonBase* dropdown) { return dropdown->face()->box(); };
    InsuranceCompany insurer;
    insurer.insuranceCompanyUid = QStringLiteral("ins-1");
    insurer.customerUid = QStringLiteral("cust-ins-1");
    insurer.name = QStringLiteral("Trygg Forsikring");
    // An insurance claim with a loaded list of insurers brings up the insurer and coverage fields,
    // which are asserted to exist before they are measured.
    change([&](ServiceOrderIntakeState& s) {
        ServiceType type;
        type.serviceTypeUid = QStringLiteral("type-bike");
        type.name = QStringLiteral("Bike");
        s.serviceType = type;
        s.coverage = ServiceOrderCoverageENUM::insuranceClaim;
        s.insuranceCompanies = AsyncData<QList<InsuranceCompany>>::complete({insurer});
    });
    const auto question = [](const char* uid, ServiceFormFieldTypeENUM type, const char* label) {
        ServiceFormPlacement p;
        p.serviceFormFieldUid = QString::fromLatin1(uid);
        p.fieldType = type;
        p.label = QString::fromLatin1(label);
        return p;
    };
    ServiceFormPlacement select = question("q-size", ServiceFormFieldTypeENUM::select, "Size");
    select.selectOptions = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")};
    ServiceFormPlacement priority = question("q-prio", ServiceFormFieldTypeENUM::select, "Priority");
    // The system kind matters beside the field type: this select has no options of its own and
    // still gets a choice control, and the product question below is of type text but gets a
    // product control.
    priority.systemKind = ServiceFormFieldSystemKindENUM::priority;
    ServiceFormPlacement product = question("q-product", ServiceFormFieldTypeENUM::text, "Product");
    product.systemKind = ServiceFormFieldSystemKindENUM::product;
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch mode" : "regular mode");
        // Filled only in the touch pass. Declared in the loop body, it lasts until the end of the
        // pass, after the page has been deleted.
        std::optional<test::TestDeviceContext> device;
        if (touch) {
            device.emplace();
            test::runTask(device->device().createOnboardingData(device->device().currentOnboardingData()));
            test::runTask(device->device().toggleTouchMode());
            // Without this check a toggle that did nothing would show up only as puzzling height
            // failures.
            ASSERT_TRUE(device->device().isTouchMode());
        }
        // Read anew in each pass and after the toggle, because the height depends on the mode.
        const int compact = ServiceOrderIntakeCompact::controlHeight();
        EXPECT_EQ(compact, touch ? 44 : 40);
        EXPECT_EQ(ServiceOrderIntakeCompact::pickerHeight(), compact) << "the picker line fits the control height";
        // One parent for the whole pass, so a single delete clears it before the next mode is set
        // up.
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(16, 16, 16, 16);
        pageColumn->setSpacing(12);
        auto* fixed = new ServiceOrderIntakeFixedFieldsWidget(cubit, {}, {}, QStringLiteral("NOK"));
        auto* size = new ServiceOrderIntakePlacementWidget(cubit, select, std::nullopt);
        auto* prio = new ServiceOrderIntakePlacementWidget(cubit, priority, std::nullopt);
        auto* note = new ServiceOrderIntakePlacementWidget(
            cubit, question("q-note", ServiceFormFieldTypeENUM::text, "Note"), std::nullopt);
        auto* bought = new ServiceOrderIntakePlacementWidget(
            cubit, question("q-bought", ServiceFormFieldTypeENUM::date, "Bought on"), std::nullopt);
        auto* part = new ServiceOrderIntakePlacementWidget(cubit, product, std::nullopt);
        for (QWidget* w : {static_cast<QWidget*>(fixed), static_cast<QWidget*>(size), static_cast<QWidget*>(prio),
                           static_cast<QWidget*>(note), static_cast<QWidget*>(bought), static_cast<QWidget*>(part)})
            pageColumn->addWidget(w);
        pageColumn->addStretch();
        column->addWidget(page);
        window.resize(600, 1320);
        test::showActive(&window);
        test::settleLayouts();
        ServiceOrderIntakeCoverageFieldsWidget* coverage = fixed->coverage();
        ASSERT_NE(coverage->insurerField(), nullptr);
        ASSERT_NE(coverage->coverageField(), nullptr);
        // Looks the control up on each call. Choosing a value replaces the dropdown, so a pointer
        // to it kept from before the choice must not be used afterwards.
        const auto choiceOf = [](ServiceOrderIntakePlacementWidget* w) {
            return qobject_cast<ServiceOrderIntakePlacementChoiceFieldWidget*>(w->controlWidget());
        };
        ASSERT_NE(choiceOf(size), nullptr);
        ASSERT_NE(choiceOf(prio), nullptr);
        auto* noteField = qobject_cast<ServiceOrderIntakePlacementTextFieldWidget*>(note->controlWidget());
        auto* productField = qobject_cast<ServiceOrderIntakePlacementProductFieldWidget*>(part->controlWidget());
        ASSERT_NE(noteField, nullptr);
        ASSERT_NE(productField, nullptr);
        ServiceOrderReadyDateInputWidget* ready = fixed->readyDate()->input();
        // A row's boxes; side by side ones stand level, at one top in the window.
        struct Row {
            const char* name;
            QList<QWidget*> boxes;
            // When set, the row needs at least two boxes, since the first two are compared by
            // index.
            bool sideBySide;
        };
        const QList<Row> rows{
            {"the ready date's day and time", {boxOf(ready->dayField()), boxOf(ready->timeField())}, true},
            {"the insurer and the deductible",
             {dropdownBox(coverage->insurerField()), boxOf(coverage->deductibleField()->field())},
             true},
            {"the coverage and the claim number",
             {dropdownBox(coverage->coverageField()), boxOf(coverage->claimNumberField())},
             false},
            {"the title", {boxOf(fixed->titleField())}, false},
            {"select and priority questions",
             {dropdownBox(choiceOf(size)->dropdown()), dropdownBox(choiceOf(prio)->dropdown())},
             false},
            {"text, date and product questions",
             {boxOf(noteField->field()), boxOf(bought->findChild<GlobalDateFieldWidget*>()),
              boxOf(productField->field())},
             false},
        };
        for (const Row& row : rows) {
            for (QWidget* box : row.boxes) {
                // Stops the test at a box that wasn't found, before its height is read.
                ASSERT_NE(box, nullptr) << row.name;
                EXPECT_EQ(box->height(), compact) << row.name;
            }
            if (row.sideBySide) {
                // Both tops are mapped to the window, because boxes in different parents have
                // positions that can't be compared directly.
                EXPECT_EQ(row.boxes.at(0)->mapTo(&window, QPoint()).y(), row.boxes.at(1)->mapTo(&window, QPoint()).y())
                    << row.name;
            }
        }
        // The value's text still fits the picker's box.
        QLabel* valueText = choiceOf(size)->dropdown()->face()->textLabel();
        EXPECT_GE(valueText->height(), valueText->fontMetrics().height());
        test::screenshot(&window,
                         touch ? QStringLiteral("service_intake_compact_rows_touch")
                               : QStringLiteral("service_intake_compact_rows"));

        // A choice made with keys and a click: the dropdown made anew keeps the compact box.
        choiceOf(size)->dropdown()->focusTarget()->setFocus();
        test::tap(Qt::Key_Return);
        // The menu doesn't have to be there as soon as the key is handled, so events are pumped
        // until it is; the click below needs its rows.
        ASSERT_TRUE(test::pumpUntil([&] { return choiceOf(size)->dropdown()->menu() != nullptr; }));
        // Rows count from 0, so row 1 of S, M and L is "M".
        QTest::mouseClick(choiceOf(size)->dropdown()->menu()->row(1), Qt::LeftButton);
        test::settle();
        test::settleLayouts();
        EXPECT_EQ(cubit->state().answerOf("q-size").value, "M");
        EXPECT_EQ(dropdownBox(choiceOf(size)->dropdown())->height(), compact);
        EXPECT_EQ(choiceOf(size)->dropdown()->face()->shownText(), "M");
        // Hidden before the page goes, so the window isn't on screen while its content is torn
        // down; the next pass shows it again.
        window.hide();
        delete page;
        // The answers outlive the page in the cubit. Left in place, "M" would already be chosen in
        // the touch pass and the click there would prove nothing. The service type and coverage
        // stay for that pass.
        change([](ServiceOrderIntakeState& s) { s.answers.clear(); });
    }
}

// Takes the header through three widths: name and figures on one line, figures below a whole name,
// and at last a name cut with an ellipsis. The figures give way first and the name only when it
// can't fit by itself.
TEST_F(ServiceIntakeFieldLabels, TheHeadersTypeNameWrapsItsFiguresAwayThenEndsWithAnEllipsis)
{
    // Comes before the header is built, so its texts are made and measured in Norwegian.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    change([](ServiceOrderIntakeState& s) {
        ServiceType type;
        type.serviceTypeUid = QStringLiteral("service-type-bike");
        type.name = QStringLiteral("Sykkelservice");
        type.iconKey = QStringLiteral("bike");
        s.serviceType = type;
        s.queueCounts = ServiceIntakeCounts{15, 31};
    });
    auto* header = new ServiceOrderIntakeHeaderWidget(cubit, false);
    column->addWidget(header);
    column->addStretch();
    window.resize(900, 120);
    test::showActive(&window);
    test::settleLayouts();
    auto* name = qobject_cast<GlobalElidedLabel*>(header->nameLabel());
    ASSERT_NE(name, nullptr);
    // The text alone isn't enough: a label can hold the full name and still be clipped by its
    // width, so the width must also cover the measured text.
    const auto shownWhole = [&] {
        return name->text() == "Sykkelservice"
            && name->width() >= QFontMetrics(name->font()).horizontalAdvance(name->text());
    };
    const int nameTop = name->mapTo(header, QPoint()).y();
    EXPECT_TRUE(shownWhole());
    // The figures must start above the name's lower edge. With the name at 10 and 20 high, a top
    // of 29 counts as the same line and 30 as the next.
    EXPECT_LT(header->queue()->mapTo(header, QPoint()).y(), nameTop + name->height()) << "one line";
    test::screenshot(&window, QStringLiteral("service_intake_header_one_line"));

    // Too narrow for the name and the figures: the figures go under the name, which stays whole.
    widen(header->changeButton()->width() + 20 + name->sizeHint().width() + 28 + 40);
    // The width just set includes the name's full size hint, so the name has no cause to shorten
    // and the figures have to move.
    EXPECT_TRUE(shownWhole()) << name->text().toStdString();
    EXPECT_GT(header->queue()->mapTo(header, QPoint()).y(), name->mapTo(header, QPoint()).y());
    // The wrapped figures need a height that depends on the width; a header lower than that would
    // cut off their last lines.
    EXPECT_GE(header->height(), header->heightForWidth(header->width())) << "every line of the figures";
    // The figures under the name take lines of their own rather than being cut to the row's width.
    test::screenshot(&window, QStringLiteral("service_intake_header_figures_below"));

    // Narrower than the name: it ends with an ellipsis instead of being clipped; the figures' words
    // wrap onto more lines than the window above holds.
    window.resize(window.width(), 180);
    // Here 70 replaces the name's size hint and the extra 40, which is too little for the name
    // even on a line without the figures.
    widen(header->changeButton()->width() + 20 + 28 + 70);
    EXPECT_GE(header->height(), header->heightForWidth(header->width())) << "every line of the figures";
    EXPECT_NE(name->text(), "Sykkelservice");
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    // Only the shown text is shortened; the label keeps the full name, from which it can be shown
    // whole again.
    EXPECT_EQ(name->fullText(), "Sykkelservice");
    // The shortened text has to fit as well, or the ellipsis itself would be clipped.
    EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), name->width());
    // The name is cut with its ellipsis on purpose; the figures' words wrap in what is left.
    test::screenshot(&window, QStringLiteral("service_intake_header_name_cut"));
}

} // namespace intake_field_labels_tests
