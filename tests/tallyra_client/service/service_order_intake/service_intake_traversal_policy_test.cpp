/*
 * Checks where the arrow keys and Tab take the focus in a form shaped like the service intake. The
 * form puts its controls at fixed coordinates and hands its areas, the Register button and an
 * account lookup to the traversal policy. Most tests are tables of moves: focus a control, tap a
 * key, compare where the focus lands. The rest follow the scroll bars and a dropdown whose delays
 * run on a virtual clock. The coordinates are the test data, so moving a control can change which
 * target is right.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/service_order_intake_traversal_policy.h"
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/choice_controls.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;

namespace {

// How the test form is cut.
struct IntakeTraversalLayout {
    // Header above the lookup instead of beside it.
    bool compact = false;
    // The placements column under the fixed fields instead of beside them.
    bool stacked = false;
    // No fixed fields and no placements.
    bool withoutColumns = false;
    // The fixed fields stay; the placements area still exists but is empty.
    bool withoutPlacements = false;
    // The policy knows the device accounts of the boxes.
    bool knowsAccounts = true;
};

// An intake-like form with the five areas, controls placed at fixed spots so that the lines are
// known: header and lookup on the top line, the fixed fields and placements as two scrolling
// columns, the footer with the print choices and Register.
class IntakeTraversalForm : public QWidget {
public:
    // The five area widgets are made in every cut and only their contents are left out, so the
    // policy gets real widgets for all of them. Controls that were cut stay null, and a move must
    // not name them.
    explicit IntakeTraversalForm(const IntakeTraversalLayout& layout)
    {
        setObjectName(QStringLiteral("intakeTraversalForm"));
        // Stacked columns need the extra height: they end at 64 + 290 + 300 = 654, above the
        // footer, which then starts at 680.
        resize(900, layout.stacked ? 760 : 600);
        header = new QWidget(this);
        lookup = new QWidget(this);
        if (layout.compact) {
            // One above the other, the buttons of the two areas lie on different lines, at 8 and
            // 64 from the top. Side by side both rows are at 8 and make one line, which Left and
            // Right can cross.
            header->setGeometry(0, 0, 900, 56);
            lookup->setGeometry(0, 56, 900, 56);
        } else {
            header->setGeometry(0, 0, 430, 56);
            lookup->setGeometry(430, 0, 470, 56);
        }
        serviceType = button(header, "Repair", 10, 8, 180);
        help = button(header, "Help", 200, 8, 100);
        findSale = button(lookup, "Find sale", 10, 8, 150);
        changeSale = button(lookup, "Change sale", 170, 8, 150);

        // Leaves 8 pixels under the bars in both cuts: they end at 112 when compact and at 56
        // otherwise.
        const int columnsTop = layout.compact ? 120 : 64;
        fixed = new QWidget(this);
        placements = new QWidget(this);
        if (layout.stacked) {
            fixed->setGeometry(0, columnsTop, 900, 280);
            placements->setGeometry(0, columnsTop + 290, 900, 300);
        } else {
            fixed->setGeometry(0, columnsTop, 440, 420);
            placements->setGeometry(450, columnsTop, 450, 420);
        }
        if (!layout.withoutColumns) {
            // The content is 700 high in an area of 420, or 280 when stacked, so the column
            // scrolls in either cut.
            QWidget* f = column(fixed, &fixedScroll, 700);
            customer = button(f, "Choose customer", 10, 10, 400);
            title = edit(f, "Title", 10, 70, 400);
            // The wrapper does not make its own field: it calls this function with an onPicked
            // callback and takes the dropdown it returns.
            coverage = new ServiceOrderIntakeDropdownTraversalWidget(
                [this](std::function<void()> onPicked) {
                    GlobalDropDownButtonOptions<QString> o;
                    o.label = QStringLiteral("Coverage");
                    o.items = {"Payable", "Warranty claim", "Insurance claim"};
                    o.itemLabel = [](const QString& s) { return s; };
                    o.showSearch = false;
                    // The value is stored before onPicked runs, so it is in place when the focus
                    // moves on. Without the onPicked call the wrapper would not learn of the pick.
                    o.onChanged = [this, onPicked](const std::optional<QString>& v) {
                        picked = v.value_or(QString());
                        onPicked();
                    };
                    return new GlobalDropDownButtonWidget<QString>(o);
                },
                false, false, f);
            // The height follows the field's own hint but is at least 56. Up to 130 it still ends
            // above the ready date at 260.
            coverage->setGeometry(10, 130, 400, qMax(56, coverage->sizeHint().height()));
            readyDate = edit(f, "Ready date", 10, 260, 400);
            // From here on the fields lie below the first 420 pixels, so reaching them takes a
            // scroll.
            estimate = edit(f, "Estimated price", 10, 520, 400);
            maxPrice = edit(f, "Highest price", 10, 580, 400);
            deductible = edit(f, "Deductible", 10, 640, 400);
        }
        if (!layout.withoutColumns && !layout.withoutPlacements) {
            QWidget* p = column(placements, &placementsScroll, 800);
            // Two rows of three options followed by a row of two let the tests move between rows
            // of equal and unequal length.
            condition = segments(p, {"Good", "Worn", "Broken"}, 10);
            charger = segments(p, {"Yes", "No", "Unknown"}, 80);
            box = segments(p, {"Yes", "No"}, 150);
            // A text field between two question rows, for the moves from a question to a field and
            // back.
            model = edit(p, "Model", 10, 225, 410);
            colour = segments(p, {"Black", "White", "Other"}, 280);
            // Account A takes three lines. Username spans 226 to 426 with its middle at 326; on
            // the next line Password ends at 210 and X starts at 390, so neither lies under that
            // middle. The tick box on the third line does.
            nameA = edit(p, "Account", 10, 360, 200);
            userA = edit(p, "Username", 226, 360, 200);
            passA = edit(p, "Password", 10, 410, 200);
            removeA = button(p, "X", 390, 410, 36);
            tickA = new QCheckBox(QStringLiteral("Customer's e-mail"), p);
            tickA->setGeometry(226, 460, 200, 30);
            // Account B has no tick box, so the line after its password belongs to the notes,
            // which are no part of the account.
            nameB = edit(p, "Account", 10, 510, 200);
            userB = edit(p, "Username", 226, 510, 200);
            passB = edit(p, "Password", 10, 560, 200);
            removeB = button(p, "X", 390, 560, 36);
            notes = edit(p, "Notes", 10, 620, 410);
            serial = edit(p, "Serial number", 10, 740, 410);
            // Left empty, the map makes the policy see every control as belonging to no account.
            // The model, notes and serial number have no entry in either case.
            if (layout.knowsAccounts) {
                for (QWidget* w :
                     {(QWidget*)nameA, (QWidget*)userA, (QWidget*)passA, (QWidget*)removeA, (QWidget*)tickA})
                    accounts.insert(w, QStringLiteral("account-a"));
                for (QWidget* w : {(QWidget*)nameB, (QWidget*)userB, (QWidget*)passB, (QWidget*)removeB})
                    accounts.insert(w, QStringLiteral("account-b"));
            }
        }
        footer = new QWidget(this);
        // Uses the height set at the top of the constructor, which puts the footer at 520, or at
        // 680 when stacked.
        footer->setGeometry(0, height() - 80, 900, 80);
        printSlip = new QCheckBox(QStringLiteral("Print the intake slip"), footer);
        printSlip->setGeometry(10, 20, 180, 40);
        printer = button(footer, "Front desk printer", 200, 20, 200);
        registerButton = button(footer, "Register", 760, 20, 120);

        // Made last, since it is given the finished areas and the Register button. The form is its
        // parent and so owns it.
        policy = new ServiceOrderIntakeTraversalPolicy(
            [this](const QWidget* w) -> std::optional<QString> {
                // The map is read at each question, and a control without an entry gives no value
                // rather than an empty account name.
                const auto it = accounts.constFind(w);
                return it == accounts.constEnd() ? std::nullopt : std::optional<QString>(*it);
            },
            fixed, footer, header, lookup, placements, registerButton, this);
    }

    // The focus sits on a widget inside the dropdown, not on the wrapper, so moves to and from the
    // coverage must name this one. It needs a cut that has the fixed fields.
    QWidget* face() const { return coverage->field()->focusTarget(); }
    // Counts from zero: option(charger, 2) is "Unknown".
    QWidget* option(GlobalSegmentedRadioButtonsBase* question, int i) const { return question->segments().at(i); }

    QWidget *header, *lookup, *fixed, *placements, *footer;
    QScrollArea* fixedScroll = nullptr;
    QScrollArea* placementsScroll = nullptr;
    QPushButton *serviceType, *help, *findSale, *changeSale;
    QPushButton* customer = nullptr;
    QLineEdit *title = nullptr, *readyDate = nullptr, *estimate = nullptr, *maxPrice = nullptr, *deductible = nullptr;
    ServiceOrderIntakeDropdownTraversalWidget* coverage = nullptr;
    GlobalSegmentedRadioButtonsBase *condition = nullptr, *charger = nullptr, *box = nullptr, *colour = nullptr;
    QLineEdit *model = nullptr, *nameA = nullptr, *userA = nullptr, *passA = nullptr, *nameB = nullptr,
              *userB = nullptr, *passB = nullptr, *notes = nullptr, *serial = nullptr;
    QPushButton *removeA = nullptr, *removeB = nullptr;
    QCheckBox* tickA = nullptr;
    QCheckBox* printSlip;
    QPushButton *printer, *registerButton;
    ServiceOrderIntakeTraversalPolicy* policy;
    QHash<const QWidget*, QString> accounts;
    QString picked;

private:
    static QPushButton* button(QWidget* parent, const char* text, int x, int y, int w)
    {
        auto* b = new QPushButton(QString::fromUtf8(text), parent);
        // The name is what a failed move prints for the control.
        b->setObjectName(QString::fromUtf8(text));
        b->setGeometry(x, y, w, 40);
        return b;
    }
    static QLineEdit* edit(QWidget* parent, const char* placeholder, int x, int y, int w)
    {
        auto* e = new QLineEdit(parent);
        e->setPlaceholderText(QString::fromUtf8(placeholder));
        e->setObjectName(QString::fromUtf8(placeholder));
        // Named as a labelled field of the form is: a placeholder alone is gone once typed in.
        e->setAccessibleName(e->placeholderText());
        e->setGeometry(x, y, w, 40);
        return e;
    }
    static GlobalSegmentedRadioButtonsBase* segments(QWidget* parent, const QStringList& labels, int y)
    {
        // Each label serves as both value and text.
        GlobalSegmentedRadioButtonsOptions<QString> o;
        for (const QString& l : labels)
            o.options.append({l, l});
        auto* s = new GlobalSegmentedRadioButtonsWidget<QString>(o, parent);
        s->setGeometry(10, y, 410, s->sizeHint().height());
        return s;
    }
    // A scrolling column filling the area; its content is contentHeight high.
    static QWidget* column(QWidget* area, QScrollArea** scroll, int contentHeight)
    {
        // The area must have its final size before this call, because the scroll area and its
        // content are sized from it once.
        auto* s = new QScrollArea(area);
        s->setGeometry(area->rect());
        // With no frame the viewport takes the full area, which keeps the visible height at a
        // known 420.
        s->setFrameShape(QFrame::NoFrame);
        // The scroll area itself must not take the focus, or it would be one more stop among the
        // controls.
        s->setFocusPolicy(Qt::NoFocus);
        auto* content = new QWidget;
        // The 20 pixels less leave room for the vertical scroll bar, so the column need not scroll
        // sideways. The widest fields still fit: 410 of 420 in the fixed column and 426 of 430 in
        // the placements.
        content->resize(area->width() - 20, contentHeight);
        // The scroll area takes ownership of the content, and as it is not set to resize it, the
        // content keeps the height given here.
        s->setWidget(content);
        *scroll = s;
        return content;
    }
};

// The result points into a static buffer that the next call overwrites, so use it before calling
// again.
const char* intakeTraversalNameOf(const QWidget* w)
{
    static QByteArray name;
    name = w ? (w->objectName().isEmpty() ? QByteArray(w->metaObject()->className()) : w->objectName().toUtf8())
             : QByteArray("none");
    // Adds the button's text when it has no object name, as the class name alone would not tell
    // one option from another. A null widget gives a null cast and stays "none".
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->objectName().isEmpty())
        name += " " + b->text().toUtf8();
    return name.constData();
}

class ServiceIntakeTraversalPolicyView : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    // The form has to be the active window with its layout settled before a test moves the focus.
    // The caller owns it, and resetting the pointer closes it.
    std::unique_ptr<IntakeTraversalForm> show(const IntakeTraversalLayout& layout = {})
    {
        auto form = std::make_unique<IntakeTraversalForm>(layout);
        test::showActive(form.get());
        test::settleLayouts();
        return form;
    }

    struct Move {
        const char* name;
        // Start and target are functions because the table is written without a particular form;
        // each is looked up in the form under test when its move runs.
        std::function<QWidget*(IntakeTraversalForm&)> from;
        Qt::Key key;
        std::function<QWidget*(IntakeTraversalForm&)> to;
    };
    // Each move sets its own starting point, so moves do not build on one another. A failed ASSERT
    // leaves this function and drops the rest of the table, though the test itself goes on; a
    // wrong target is an EXPECT, and later moves still run.
    void expectMoves(IntakeTraversalForm& form, const QList<Move>& moves)
    {
        for (const Move& m : moves) {
            SCOPED_TRACE(m.name);
            QWidget* from = m.from(form);
            ASSERT_TRUE(from);
            from->setFocus();
            test::settle();
            // A start that could not take the focus, such as a disabled one, would make the key
            // act from somewhere else.
            ASSERT_EQ(QApplication::focusWidget(), from);
            test::tap(m.key);
            test::settle();
            EXPECT_EQ(QApplication::focusWidget(), m.to(form))
                << "now on " << intakeTraversalNameOf(QApplication::focusWidget());
        }
    }

    // Time stands still unless a test advances it, so the dropdown's delays do not depend on the
    // speed of the machine.
    ScopedVirtualClock clock;
};

using IntakeForm = IntakeTraversalForm;

} // namespace

TEST_F(ServiceIntakeTraversalPolicyView, ArrowsCrossTheAreasAtTheirEdges)
{
    auto form = show();
    // Some targets are not the nearest in a straight line. Choose customer lies under the header,
    // yet Up goes to the lookup. The printer button lies under the fixed fields, yet Up goes to
    // the placements. From the coverage, which starts at 130, Right finds the box question at 150
    // rather than the charger at 80 or the model at 225.
    expectMoves(
        *form,
        {
            {"down from the header: the top line of the lookup below, else of the fixed fields",
             [](IntakeForm& f) { return f.serviceType; }, Qt::Key_Down, [](IntakeForm& f) { return f.customer; }},
            {"right at the end of the header: the next lookup node on the line", [](IntakeForm& f) { return f.help; },
             Qt::Key_Right, [](IntakeForm& f) { return f.findSale; }},
            {"left at the start of the lookup: the nearest header node on the line",
             [](IntakeForm& f) { return f.findSale; }, Qt::Key_Left, [](IntakeForm& f) { return f.help; }},
            {"right at the end of the lookup stays", [](IntakeForm& f) { return f.changeSale; }, Qt::Key_Right,
             [](IntakeForm& f) { return f.changeSale; }},
            {"down from the lookup: the first fixed field", [](IntakeForm& f) { return f.changeSale; }, Qt::Key_Down,
             [](IntakeForm& f) { return f.customer; }},
            {"up from the first fixed field: the bottom line of the lookup", [](IntakeForm& f) { return f.customer; },
             Qt::Key_Up, [](IntakeForm& f) { return f.findSale; }},
            {"right from the rightmost fixed field: the placement at the nearest height",
             [](IntakeForm& f) { return f.face(); }, Qt::Key_Right, [](IntakeForm& f) { return f.option(f.box, 0); }},
            {"down from the last line of the placements: Register", [](IntakeForm& f) { return f.serial; },
             Qt::Key_Down, [](IntakeForm& f) { return f.registerButton; }},
            {"down from Register stays", [](IntakeForm& f) { return f.registerButton; }, Qt::Key_Down,
             [](IntakeForm& f) { return f.registerButton; }},
            {"right on Register stays", [](IntakeForm& f) { return f.registerButton; }, Qt::Key_Right,
             [](IntakeForm& f) { return f.registerButton; }},
            {"right in the footer: the next on the line", [](IntakeForm& f) { return f.printer; }, Qt::Key_Right,
             [](IntakeForm& f) { return f.registerButton; }},
            {"up from the footer: the first field of the placements' bottom line",
             [](IntakeForm& f) { return f.printer; }, Qt::Key_Up, [](IntakeForm& f) { return f.serial; }},
            {"up from the last fixed field goes up its column", [](IntakeForm& f) { return f.deductible; }, Qt::Key_Up,
             [](IntakeForm& f) { return f.maxPrice; }},
        });
}

TEST_F(ServiceIntakeTraversalPolicyView, QuestionRowsKeepTheColumnAndAccountsStayTogether)
{
    auto form = show();
    // In the question rows the option's number counts, and a row too short for it gives its first
    // option. Among the account boxes Down from A's Username skips the password line for the tick
    // box at 460. B's Username has no such box of its own on the line after, so it takes the
    // leftmost of the nearest line, Password at 560.
    expectMoves(
        *form,
        {
            {"up from the third option: the third option of the row above",
             [](IntakeForm& f) { return f.option(f.charger, 2); }, Qt::Key_Up,
             [](IntakeForm& f) { return f.option(f.condition, 2); }},
            {"down from the third option onto a row of two: its first option",
             [](IntakeForm& f) { return f.option(f.charger, 2); }, Qt::Key_Down,
             [](IntakeForm& f) { return f.option(f.box, 0); }},
            {"up from the third option under a text field: the field straight above",
             [](IntakeForm& f) { return f.option(f.colour, 2); }, Qt::Key_Up, [](IntakeForm& f) { return f.model; }},
            {"down from a text field onto a question: its first option", [](IntakeForm& f) { return f.model; },
             Qt::Key_Down, [](IntakeForm& f) { return f.option(f.colour, 0); }},
            {"down from a box with nothing straight below: the same account's box on the line after",
             [](IntakeForm& f) { return f.userA; }, Qt::Key_Down, [](IntakeForm& f) { return f.tickA; }},
            {"down when the line after is another's: the leftmost of the nearest line",
             [](IntakeForm& f) { return f.userB; }, Qt::Key_Down, [](IntakeForm& f) { return f.passB; }},
            {"down straight onto a box", [](IntakeForm& f) { return f.nameA; }, Qt::Key_Down,
             [](IntakeForm& f) { return f.passA; }},
        });

    // A box that belongs to no account always takes the leftmost of the nearest line.
    auto plain = show({.knowsAccounts = false});
    // The same start as in the account case above, now without accounts: the tick box is no longer
    // preferred, and the focus goes to the password line at 410.
    expectMoves(
        *plain,
        {{"no account", [](IntakeForm& f) { return f.userA; }, Qt::Key_Down, [](IntakeForm& f) { return f.passA; }}});
}

TEST_F(ServiceIntakeTraversalPolicyView, OtherCutsOfTheForm)
{
    auto compact = show({.compact = true});
    // With the lookup under the header no header button shares its line, so Left has nowhere to
    // go. Up from Change sale takes the header's leftmost button, although Help is the one more
    // directly above it.
    expectMoves(
        *compact,
        {
            {"compact: left at the start of the lookup stays", [](IntakeForm& f) { return f.findSale; }, Qt::Key_Left,
             [](IntakeForm& f) { return f.findSale; }},
            {"compact: up from the lookup: the header's bottom line", [](IntakeForm& f) { return f.changeSale; },
             Qt::Key_Up, [](IntakeForm& f) { return f.serviceType; }},
            {"compact: down from the header: the lookup below", [](IntakeForm& f) { return f.help; }, Qt::Key_Down,
             [](IntakeForm& f) { return f.findSale; }},
        });
    // Each form is closed before the next is shown, so a single window competes for the focus.
    compact.reset();

    auto stacked = show({.stacked = true});
    // The placements are now below instead of beside: Right has no target, and Down from the last
    // fixed field enters them rather than going to Register.
    expectMoves(
        *stacked,
        {
            {"stacked: right from the fixed fields stays", [](IntakeForm& f) { return f.face(); }, Qt::Key_Right,
             [](IntakeForm& f) { return f.face(); }},
            {"stacked: down from the last fixed field: the first placement", [](IntakeForm& f) { return f.deductible; },
             Qt::Key_Down, [](IntakeForm& f) { return f.option(f.condition, 0); }},
        });
    stacked.reset();

    auto noPlacements = show({.withoutPlacements = true});
    // An empty placements area is passed over in both directions, so the fixed fields and the
    // footer become neighbours.
    expectMoves(
        *noPlacements,
        {
            {"no placements: up from the footer to the last fixed field", [](IntakeForm& f) { return f.printSlip; },
             Qt::Key_Up, [](IntakeForm& f) { return f.deductible; }},
            {"no placements: down from the last fixed field to Register", [](IntakeForm& f) { return f.deductible; },
             Qt::Key_Down, [](IntakeForm& f) { return f.registerButton; }},
        });
    noPlacements.reset();

    auto bare = show({.withoutColumns = true});
    // With both columns empty, Down passes them and prefers Register to the other footer controls.
    expectMoves(*bare,
                {{"no columns: down from the lookup to Register", [](IntakeForm& f) { return f.findSale; },
                  Qt::Key_Down, [](IntakeForm& f) { return f.registerButton; }}});
    // Register cannot take focus: the standard move decides (the nearest below).
    bare->registerButton->setEnabled(false);
    // Find sale starts at 440 in the window. The printer button ends at 400, 40 away, while the
    // print tick box ends at 190, so the printer is the nearest left.
    expectMoves(*bare,
                {{"no columns, Register off", [](IntakeForm& f) { return f.findSale; }, Qt::Key_Down,
                  [](IntakeForm& f) { return f.printer; }}});
}

TEST_F(ServiceIntakeTraversalPolicyView, FocusOnAnEdgeLineShowsTheColumnToItsEnd)
{
    auto form = show();
    QScrollBar* placementsBar = form->placementsScroll->verticalScrollBar();
    QScrollBar* fixedBar = form->fixedScroll->verticalScrollBar();
    // Both columns must be able to scroll, or the start and the end would be the same value and
    // the checks below would pass for nothing.
    ASSERT_GT(placementsBar->maximum(), 0);
    ASSERT_GT(fixedBar->maximum(), 0);

    // Down onto the last line: the column shows its end.
    form->notes->setFocus();
    test::settle();
    test::tap(Qt::Key_Down);
    test::settle();
    EXPECT_EQ(QApplication::focusWidget(), form->serial);
    // Bringing only the serial number into view could stop short: it ends at 780 of 800, and the
    // last 20 pixels show only if the column goes to its end.
    EXPECT_EQ(placementsBar->value(), placementsBar->maximum());
    test::screenshot(form.get(), QStringLiteral("service_intake_traversal_last_line"));

    // Sending the focus into the column lands on its first line and shows its start.
    placementsBar->setValue(placementsBar->maximum() / 2 + 10);
    // A static call on the area, with no key and no policy object involved.
    EXPECT_TRUE(ServiceOrderIntakeTraversalPolicy::focusFirstIn(form->placements));
    EXPECT_EQ(QApplication::focusWidget(), form->option(form->condition, 0));
    EXPECT_EQ(placementsBar->value(), 0);

    // Up onto the first line of a scrolled column scrolls it fully back.
    fixedBar->setValue(60);
    // At 60 the title at 70 is in view but Choose customer, from 10 to 50, is not. A scroll to 10
    // would be enough to show that field; the column must go on to 0.
    form->title->setFocus();
    test::settle();
    test::tap(Qt::Key_Up);
    test::settle();
    EXPECT_EQ(QApplication::focusWidget(), form->customer);
    EXPECT_EQ(fixedBar->value(), 0);

    // Tab keeps reading order and ends with the same rule.
    form->maxPrice->setFocus();
    test::settle();
    test::tap(Qt::Key_Tab);
    test::settle();
    EXPECT_EQ(QApplication::focusWidget(), form->deductible);
    // The deductible ends at 680 of 700, so here too the field alone would not need the full
    // scroll.
    EXPECT_EQ(fixedBar->value(), fixedBar->maximum());

    // A move into the middle of a column brings the field into view, nothing more.
    fixedBar->setValue(0);
    form->deductible->setFocus();
    test::settle();
    // Set back once more because focusing the deductible may have scrolled the column. From 0 the
    // highest price, at 580, is out of view, so the move has to scroll.
    fixedBar->setValue(0);
    test::tap(Qt::Key_Up);
    test::settle();
    EXPECT_EQ(QApplication::focusWidget(), form->maxPrice);
    // Measured in the content's own coordinates, which are what the scroll bar's value counts in.
    const int maxTop = form->maxPrice->mapTo(form->fixedScroll->widget(), QPoint(0, 0)).y();
    EXPECT_LE(fixedBar->value(), maxTop);
    // With the check before it, this asks for the whole field in view: 580 to 620 in a viewport of
    // 420 needs a value of at least 200. The next check keeps it below the column's end.
    EXPECT_GE(fixedBar->value() + form->fixedScroll->viewport()->height(), maxTop + form->maxPrice->height());
    EXPECT_LT(fixedBar->value(), fixedBar->maximum());
    test::screenshot(form.get(), QStringLiteral("service_intake_traversal_middle_line"));
}

TEST_F(ServiceIntakeTraversalPolicyView, ADropdownPassesArrowsToThePolicyOnlyWhileClosed)
{
    auto form = show();
    expectMoves(*form,
                {
                    {"down from the closed coverage: the next line of its column",
                     [](IntakeForm& f) { return f.face(); }, Qt::Key_Down, [](IntakeForm& f) { return f.readyDate; }},
                    {"up from the closed coverage", [](IntakeForm& f) { return f.face(); }, Qt::Key_Up,
                     [](IntakeForm& f) { return f.title; }},
                });
    // A dropdown that used the arrows itself would have called onChanged and filled picked.
    EXPECT_TRUE(form->picked.isEmpty()) << "a closed dropdown changes no value";

    // With the menu open the arrows are the menu's.
    form->face()->setFocus();
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    // The menu waits this long before its focus is in place, and the virtual clock does not pass
    // it by itself. The settle before it lets the menu open and start the wait.
    clock->advance(GlobalDropDownButtonBase::kFocusDelayMs);
    test::settle();
    ASSERT_TRUE(form->coverage->field()->isMenuOpen());
    test::tap(Qt::Key_Down);
    test::settle();
    EXPECT_TRUE(form->coverage->field()->isMenuOpen());
    // The ready date is where Down led from the closed dropdown, so landing there would mean that
    // the key had slipped past the menu.
    EXPECT_NE(QApplication::focusWidget(), form->readyDate);
    test::screenshot(form.get(), QStringLiteral("service_intake_traversal_open_menu"));
    // A pick moves on in reading order once the menu has closed.
    test::tap(Qt::Key_Return);
    test::settle();
    // Anything the pick put off waits for virtual time, so the clock has to move before the closed
    // menu and the new focus can be checked.
    clock->advance(50);
    test::settle();
    EXPECT_FALSE(form->coverage->field()->isMenuOpen());
    // Only that something was picked matters here, not which item the one Down had reached.
    EXPECT_FALSE(form->picked.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->readyDate) << intakeTraversalNameOf(QApplication::focusWidget());
}
