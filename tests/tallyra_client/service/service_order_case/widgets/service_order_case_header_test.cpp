/*
 * Drives the service order case header and its parts: priority, assignee and status dropdowns,
 * state chips, shelf box and icon actions. Tests on the fixture place a widget in a real window,
 * send it clicks and keys, pump the event loop so that coroutines and deferred work can run, and
 * then read the state back. Callbacks count calls, record texts or wait on a completer, which lets
 * a test hold a menu open as long as it needs. Dialogs and the banner belong to the window, so
 * they are cleared before it goes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/readable_colors.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/widgets/service_order_case_shelf_box.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_header_tests {

// Contrast of two colours as the web's accessibility guidelines measure it, 1 to 21.
double caseChipContrast(const QColor& a, const QColor& b)
{
    // Each channel is first turned into linear light, along a straight line near black and a power
    // curve above it, and then weighted. The weights add up to 1, so white gives 1 and black gives
    // 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, so the order of the arguments does not matter. White against black
    // gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// With the defaults no user is assigned, which the header shows as Unassigned.
ServiceOrder caseWith(PriorityENUM priority, const QString& assignedUid = {}, const QString& assignedName = {})
{
    ServiceOrder c;
    c.serviceOrderUid = QStringLiteral("case-1");
    c.serviceNumber = QStringLiteral("S-1042");
    c.serviceStatusName = QStringLiteral("In progress");
    c.title = QStringLiteral("Brakes squeal");
    c.priority = priority;
    c.assignedUserUid = assignedUid;
    c.assignedUserDisplayName = assignedName;
    return c;
}

class ServiceOrderCaseHeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        column = new QVBoxLayout(&window);
        // The stretch stays the last item in the column, and place() counts on that.
        column->addStretch(1);
        window.resize(900, 400);
        showActive(&window);
        // The banner is tied to this window, so it is set up anew for each test and reset in
        // TearDown while the window still exists.
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs close first, then the event loop gets time to finish what they left pending, and
        // only then is the banner dropped.
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
        GlobalBanner::reset();
    }
    template <class W>
    W* place(W* w)
    {
        // count() - 1 is the slot just before the stretch: 0 when only the stretch is there, 1
        // after one widget. Widgets therefore stack from the top in the order they are placed. The
        // layout makes the widget a child of window, which deletes it unless the test does so
        // first.
        column->insertWidget(column->count() - 1, w);
        w->show();
        settleLayouts();
        pumpEvents(5);
        return w;
    }
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST_F(ServiceOrderCaseHeaderTest, PriorityShowsFromHighInItsColourReadableOnTheHeader)
{
    // The colour in the two rows that are not shown is a filler; the colour checks run only when
    // shown is true.
    struct Case {
        PriorityENUM priority;
        bool shown;
        QRgb color;
    } cases[] = {{PriorityENUM::none, false, 0},
                 {PriorityENUM::low, false, 0},
                 {PriorityENUM::high, true, 0xFFB06612},
                 {PriorityENUM::highest, true, 0xFFD5110F}};
    for (const Case& c : cases) {
        ServiceOrderCaseHeaderWidget header({.serviceOrder = caseWith(c.priority)});
        EXPECT_EQ(header.headingText(), QStringLiteral("Service order S-1042"));
        EXPECT_EQ(!header.priorityText().isEmpty(), c.shown) << int(c.priority);
        // Below high the widget must be absent and not merely hidden, as findChild would return a
        // hidden child too.
        EXPECT_EQ(header.findChild<QWidget*>("ServiceOrderCasePriority") != nullptr, c.shown);
        if (c.shown) {
            // The priority's colour, a shade darker where it would not read on the header's fill.
            const QColor shown = header.priorityColor();
            // Together the three checks allow darkening and nothing else: enough contrast, no
            // lighter than the base, and the same hue within 2 degrees. For high, 0xB06612 has the
            // lightness (176 + 18) / 2 = 97, so the shown colour must be at 97 or less.
            EXPECT_GE(contrastRatio(shown, dialogHeaderBackground()), kReadableContrast) << shown.name().toStdString();
            EXPECT_LE(shown.lightness(), QColor::fromRgba(c.color).lightness());
            EXPECT_NEAR(shown.hue(), QColor::fromRgba(c.color).hue(), 2);
        }
    }
}

TEST_F(ServiceOrderCaseHeaderTest, TheAssigneeIsNamedOrUnassignedAndTheStatusesErrorShows)
{
    ServiceOrderCaseHeaderWidget nobody({.serviceOrder = caseWith(PriorityENUM::none)});
    EXPECT_EQ(nobody.assigneeText(), QStringLiteral("Unassigned"));
    EXPECT_EQ(nobody.statusesErrorLine(), nullptr);
    EXPECT_EQ(nobody.statusDropdown(), nullptr) << "no dropdown without its action";
    ServiceOrderCaseHeaderWidget someone({.serviceOrder = caseWith(PriorityENUM::none, "user-2", "Ola Hansen"),
                                          .statusesError = QStringLiteral("The statuses could not be read")});
    EXPECT_EQ(someone.assigneeText(), QStringLiteral("Ola Hansen"));
    ASSERT_NE(someone.statusesErrorLine(), nullptr);
    // A title of blanks without a title action shows no title line.
    ServiceOrder blank = caseWith(PriorityENUM::none);
    blank.title = QStringLiteral("   ");
    ServiceOrderCaseHeaderWidget untitled({.serviceOrder = blank});
    EXPECT_EQ(untitled.titleLine(), nullptr);
}

TEST_F(ServiceOrderCaseHeaderTest, ADropdownIgnoresPressesWhileWorkingOrOpenAndKeepsItsKeys)
{
    int presses = 0;
    // Plays the open menu: the press handler stays suspended on it until the test completes it,
    // and the dropdown counts as open for that time.
    Completer<bool> menu;
    int spaceSeen = 0;
    ServiceOrderCaseHeaderInputs inputs{.serviceOrder = caseWith(PriorityENUM::highest, "user-2", "Ola Hansen")};
    // Not pressed in this test. It returns at once and is there so that the header has a status
    // action as well.
    inputs.onStatusPressed = [&](QWidget*) -> QCoro::Task<void> { co_return; };
    // menu is captured by copy, and the copy must share its state with the outer one, since
    // complete() on the outer one is what ends this wait. presses goes up before the wait, so a
    // press counts as soon as it is accepted.
    inputs.onAssigneePressed = [&, menu](QWidget*) -> QCoro::Task<void> {
        ++presses;
        co_await menu;
    };
    // The wrapper sits outside the header and catches a Space or Return that the dropdown lets
    // through. spaceSeen counts both keys, despite its name, and has to stay 0.
    auto* outer = new GlobalCallbackShortcuts({ShortcutConfig(Qt::Key_Space, false).bind([&] { ++spaceSeen; }),
                                               ShortcutConfig(Qt::Key_Return, false).bind([&] { ++spaceSeen; })},
                                              new ServiceOrderCaseHeaderWidget(inputs));
    place(outer);
    auto* header = outer->findChild<ServiceOrderCaseHeaderWidget*>();
    ServiceOrderCaseHeaderDropdownWidget* assignee = header->assigneeDropdown();
    ASSERT_NE(assignee, nullptr);
    // Read before the dropdown gets the focus, as the colour to compare with later.
    const QColor resting = assignee->borderColor();

    assignee->setFocus();
    tap(Qt::Key_Space);
    pumpEvents(5);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(assignee->isOpen());
    // The first handler is still waiting here, so this click and the Return after it must both be
    // dropped.
    QTest::mouseClick(assignee, Qt::LeftButton);
    tap(Qt::Key_Return);
    pumpEvents(5);
    EXPECT_EQ(presses, 1) << "open: further presses are ignored";
    EXPECT_EQ(spaceSeen, 0) << "Space and Enter stay with the dropdown";
    // With the focus gone, the border can no longer differ because of it, so the next check is
    // about the open state.
    assignee->clearFocus();
    pumpEvents(5);
    EXPECT_NE(assignee->borderColor(), resting) << "the open border stays until the menu closes";
    screenshot(header, QStringLiteral("service-case-header-dropdown-open"));
    // Resumes the waiting handler. The dropdown closes and its border goes back only after the
    // handler has returned, which takes a few events.
    menu.complete(true);
    pumpEvents(10);
    EXPECT_FALSE(assignee->isOpen());
    EXPECT_EQ(assignee->borderColor(), resting);

    inputs.isAssigning = true;
    // Same callbacks, new state. The menu is closed by now, so the presses below are refused
    // because of the work and not because of an open menu.
    header->setInputs(inputs);
    pumpEvents(5);
    // The lines below go on using the old pointer, so a replaced dropdown must end the test here.
    ASSERT_EQ(header->assigneeDropdown(), assignee) << "the same dropdown through a new state";
    EXPECT_TRUE(assignee->workingIndicator()->isVisible());
    assignee->setFocus();
    QTest::mouseClick(assignee, Qt::LeftButton);
    tap(Qt::Key_Return);
    tap(Qt::Key_Space);
    pumpEvents(5);
    EXPECT_EQ(presses, 1) << "working: clicks, Enter and Space do nothing";
    EXPECT_EQ(spaceSeen, 0);
    screenshot(header, QStringLiteral("service-case-header-dropdown-working"));
}

TEST(ServiceOrderCaseStateChip, QuoteAndTermsChipsSayHowTheyStand)
{
    // This test has no fixture to set the language, so it does so itself before any label is made.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    struct Case {
        ServiceOrderQuoteStateENUM state;
        // Price in hundredths: 120000 shows as 1 200,00 and 50000 as 500,00. Without a price the
        // label leaves the amount out and keeps the rest.
        std::optional<qint64> price;
        QString label;
        ServiceOrderCaseStateChipToneENUM tone;
        char32_t icon;
    } cases[] = {
        {ServiceOrderQuoteStateENUM::sent, 120000, QStringLiteral("Quote 1 200,00 waiting for the customer"),
         ServiceOrderCaseStateChipToneENUM::warning, 0xE8B0},
        {ServiceOrderQuoteStateENUM::sent, std::nullopt, QStringLiteral("Quote waiting for the customer"),
         ServiceOrderCaseStateChipToneENUM::warning, 0xE8B0},
        {ServiceOrderQuoteStateENUM::approved, 50000, QStringLiteral("Quote 500,00 \u00b7 Approved"),
         ServiceOrderCaseStateChipToneENUM::success, 0xE8DC},
        {ServiceOrderQuoteStateENUM::declined, std::nullopt, QStringLiteral("Quote \u00b7 Declined"),
         ServiceOrderCaseStateChipToneENUM::error, 0xE8DB},
    };
    for (const Case& c : cases) {
        // The chip comes back without a parent, so the unique_ptr owns it and deletes it after
        // each row.
        std::unique_ptr<ServiceOrderCaseStateChipWidget> chip(
            ServiceOrderCaseStateChipWidget::quote([] {}, c.state, c.price));
        // The label from the table goes through shownAmounts first, so its way of writing an
        // amount need not match the chip's character for character.
        EXPECT_EQ(chip->label(), tallyra::test::shownAmounts(c.label));
        EXPECT_EQ(chip->tone(), c.tone) << c.label.toStdString();
        EXPECT_EQ(chip->icon(), c.icon) << c.label.toStdString();
        EXPECT_EQ(chip->objectName(), QStringLiteral("ServiceOrderCaseQuoteChip"));
    }
    std::unique_ptr<ServiceOrderCaseStateChipWidget> accepted(ServiceOrderCaseStateChipWidget::terms(true, [] {}));
    EXPECT_EQ(accepted->label(), QStringLiteral("Terms accepted"));
    EXPECT_EQ(accepted->tone(), ServiceOrderCaseStateChipToneENUM::success);
    std::unique_ptr<ServiceOrderCaseStateChipWidget> open(ServiceOrderCaseStateChipWidget::terms(false, [] {}));
    EXPECT_EQ(open->label(), QStringLiteral("Terms not accepted"));
    EXPECT_EQ(open->tone(), ServiceOrderCaseStateChipToneENUM::warning);
}

TEST(ServiceOrderCaseStateChip, SuccessAndErrorInksReadAtLeastFourAndAHalfToOneInBothThemes)
{
    // The amber pair of the warning tone is the service screens' shared caution colour (4.3:1),
    // kept as the other service views draw it.
    for (const RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        // Lives for one round of the loop, so both tones are checked under the same theme before
        // the next one is set.
        ScopedTheme theme(setting);
        for (const auto tone : {ServiceOrderCaseStateChipToneENUM::success, ServiceOrderCaseStateChipToneENUM::error}) {
            const ServiceOrderCaseStateChipColors colors = serviceOrderCaseStateChipColors(tone);
            EXPECT_GE(caseChipContrast(colors.ink, colors.background), 4.5)
                << "theme " << int(setting) << " tone " << int(tone) << " " << colors.ink.name().toStdString() << " on "
                << colors.background.name().toStdString();
        }
    }
    // The chain's success fill stays its strong green.
    ScopedTheme chain(RetailThemeSetting::vikmoClassic);
    // Compares the whole colour with its alpha, so a translucent green would fail as well.
    EXPECT_EQ(serviceOrderCaseStateChipColors(ServiceOrderCaseStateChipToneENUM::success).background.rgba(),
              0xFF089F3Fu);
}

TEST_F(ServiceOrderCaseHeaderTest, AChipRunsOnceForEnterSpaceAndAClickWithoutTakingTheFocus)
{
    int runs = 0;
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    // The one chip whose runs are counted. The quote chips beside it do nothing when pressed and
    // are there for the picture.
    auto* chip = ServiceOrderCaseStateChipWidget::terms(false, [&] { ++runs; });
    rowLayout->addWidget(chip);
    rowLayout->addWidget(ServiceOrderCaseStateChipWidget::quote([] {}, ServiceOrderQuoteStateENUM::sent, 120000));
    rowLayout->addWidget(ServiceOrderCaseStateChipWidget::quote([] {}, ServiceOrderQuoteStateENUM::approved, 50000));
    rowLayout->addWidget(ServiceOrderCaseStateChipWidget::quote([] {}, ServiceOrderQuoteStateENUM::declined, {}));
    rowLayout->addStretch(1);
    place(row);
    // The click comes before setFocus; the other way round, the check that a click does not take
    // the focus could not hold.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(chip->hasFocus());
    chip->setFocus();
    tap(Qt::Key_Return);
    // The exact count also catches a key that runs the action twice, which would give 3 here
    // instead of 2.
    EXPECT_EQ(runs, 2);
    tap(Qt::Key_Space);
    EXPECT_EQ(runs, 3);
    screenshot(row, QStringLiteral("service-case-state-chips"));
    {
        // The theme has to be in force while these chips are built and drawn. chainRow is deleted
        // inside the block, so it does not outlive the theme object.
        ScopedTheme chain(RetailThemeSetting::vikmoClassic);
        auto* chainRow = new QWidget;
        auto* chainLayout = new QHBoxLayout(chainRow);
        chainLayout->addWidget(ServiceOrderCaseStateChipWidget::terms(true, [] {}));
        chainLayout->addWidget(
            ServiceOrderCaseStateChipWidget::quote([] {}, ServiceOrderQuoteStateENUM::approved, 50000));
        chainLayout->addStretch(1);
        place(chainRow);
        screenshot(chainRow, QStringLiteral("service-case-state-chips-chain"));
        delete chainRow;
    }
}

TEST_F(ServiceOrderCaseHeaderTest, AReadOnlyShelfBoxTakesNoFocusAndIgnoresPresses)
{
    // No save callback is passed, which makes the box read-only. The value is two blanks, which
    // counts as empty.
    auto* box = place(new ServiceOrderCaseShelfBoxWidget(QStringLiteral("Shelf"), QStringLiteral("  ")));
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->pencil(), nullptr);
    EXPECT_FALSE(box->box()->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(box->findChild<QWidget*>("ServiceOrderCaseShelfValue")->isHidden()) << "blanks show the dash";
    QTest::mouseClick(box->box(), Qt::LeftButton);
    pumpEvents(5);
    // Pressing an editable box opens a dialog, so no top layer means that the press was ignored.
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
}

TEST_F(ServiceOrderCaseHeaderTest, TheShelfBoxSavesOnlyAChangedTextAndShowsAFailure)
{
    QList<QString> saved;
    // What the save callback returns. It is captured by reference, so the test can change it
    // between rounds: no value means saved, and a text is the failure to show.
    std::optional<QString> answer;
    auto* box = place(new ServiceOrderCaseShelfBoxWidget(QStringLiteral("Shelf"), QStringLiteral(" B-12 "),
                                                         [&](QString text) -> QCoro::Task<std::optional<QString>> {
                                                             saved.append(text);
                                                             co_return answer;
                                                         }));
    screenshot(box, QStringLiteral("service-case-shelf-box"));
    // The value was given with a blank on each side and is shown trimmed. The editor opens with
    // the trimmed text too.
    EXPECT_EQ(box->shownValue(), QStringLiteral("B-12"));
    // Looks the editor up afresh on each call instead of keeping a pointer past the closing of a
    // dialog. It gives null while no dialog is open, which is what pumpUntil waits on.
    const auto editor = [&]() -> QLineEdit* {
        DialogLayer* top = DialogHost::of(&window)->top();
        auto* field = top ? top->findChild<GlobalTextFieldWidget*>(QStringLiteral("textareaDialogField")) : nullptr;
        return field ? qobject_cast<QLineEdit*>(field->editor()) : nullptr;
    };

    // The only setFocus in this test. The Return that opens the second dialog reaches the box only
    // because the focus came back after the first one closed.
    box->box()->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(editor()->text(), QStringLiteral("B-12"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_TRUE(saved.isEmpty()) << "an unchanged confirm saves nothing";
    EXPECT_TRUE(box->box()->hasFocus());

    answer = QStringLiteral("The shelf could not be saved");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return editor() != nullptr; }));
    // Selected so that typing replaces B-12 instead of adding to it.
    editor()->selectAll();
    // The blank at the end is there to be trimmed, as the callback must get C-3 without it.
    typeText(QStringLiteral("C-3 "));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !saved.isEmpty(); }));
    // saved is filled before the callback has returned its answer, so more events must run before
    // the banner, the saving state and the focus can be checked.
    pumpEvents(20);
    EXPECT_EQ(saved, QList<QString>{QStringLiteral("C-3")});
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The shelf could not be saved"));
    EXPECT_FALSE(box->isSaving());
    EXPECT_TRUE(box->box()->hasFocus()) << "the focus comes back to the box";
}

} // namespace service_order_case_header_tests

#include "core/ui/focus_feedback.h"
#include "core/ui/focus_node.h"
#include "support/shown_amount.h"

namespace service_order_case_header_tests {

TEST_F(ServiceOrderCaseHeaderTest, AnIconActionUsesTheGivenNodeOrOneOfItsOwnAndShowsItsFocus)
{
    int presses = 0;
    FocusNode given;
    auto* withNode = place(new ServiceOrderCaseIconActionWidget(
        0xE3C9, QStringLiteral("Edit"), [&] { ++presses; }, &given));
    // Given a null node, the action makes one of its own.
    auto* own = place(new ServiceOrderCaseIconActionWidget(
        0xE145, QStringLiteral("Add diagnosis"), [&] { ++presses; }, nullptr, std::nullopt, true));
    EXPECT_EQ(withNode->focusNode(), &given);
    EXPECT_EQ(given.widget(), withNode->button());
    ASSERT_NE(own->focusNode(), nullptr);
    EXPECT_EQ(own->focusNode()->objectName(), QStringLiteral("ServiceOrderCaseIconAction"));
    // As a child of the action, the node is deleted together with it.
    EXPECT_EQ(own->focusNode()->parent(), own) << "made once, kept by the action";
    EXPECT_EQ(own->button()->toolTip(), QStringLiteral("Add diagnosis"));
    // The focus is asked for through the node, so the border and the Return below also prove that
    // the node leads to the real button.
    own->focusNode()->requestFocus();
    pumpEvents(5);
    EXPECT_TRUE(own->border()->showsBorder());
    tap(Qt::Key_Return);
    QTest::mouseClick(withNode->button(), Qt::LeftButton);
    // One press from Return on own and one from the click on withNode; both callbacks add to the
    // same counter.
    EXPECT_EQ(presses, 2);
}

} // namespace service_order_case_header_tests
