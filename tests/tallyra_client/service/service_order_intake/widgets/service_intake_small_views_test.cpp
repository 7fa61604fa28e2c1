/*
 * Drives the small widgets of the service order intake in a shown window with key presses, text
 * changes and mouse moves, then checks focus, text, colours and geometry. Each test builds its
 * widgets on the fixture's window, shows it, and settles events between an input and the checks
 * that depend on it. Delays run on a virtual clock, so a test advances that clock instead of
 * waiting. Layouts are complete before the window is shown, because focus and positions are read
 * from the active window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/focus_scope.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/service_order_intake_traversal_policy.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/copy_views.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

// GoogleTest makes a new fixture object for each test, so the window and `picked` start out empty
// every time. Widgets put into the window's layout become its children and are deleted with it.
class ServiceIntakeSmallViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The tests compare literal English texts, so the language is fixed before any widget is
        // built.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(640, 360);
    }

    // A wrapped dropdown of the coverages; picks land in `picked`.
    ServiceOrderIntakeDropdownTraversalWidget* coverageField(const QString& label, bool allowsLeft = false)
    {
        // The wrapper takes a factory rather than a finished dropdown, so that it can hand in
        // `onPicked`. The label is captured by value and stays valid whenever the factory runs.
        return new ServiceOrderIntakeDropdownTraversalWidget(
            [this, label](std::function<void()> onPicked) {
                GlobalDropDownButtonOptions<QString> o;
                o.label = label;
                o.items = {"Payable", "Warranty claim", "Insurance claim"};
                o.itemLabel = [](const QString& s) { return s; };
                o.showSearch = false;
                o.onChanged = [this, onPicked](const std::optional<QString>& v) {
                    // A cleared selection is stored as an empty string, so a non-empty `picked`
                    // proves that an item was chosen. `onPicked` follows and tells the wrapper
                    // about the pick.
                    picked = v.value_or(QString());
                    onPicked();
                };
                return new GlobalDropDownButtonWidget<QString>(o);
            },
            allowsLeft);
    }
    // The widget inside the dropdown that takes the focus. Focus checks compare with this one, not
    // with the wrapper around it.
    QWidget* face(ServiceOrderIntakeDropdownTraversalWidget* w) { return w->field()->focusTarget(); }
    // Opens the menu by keyboard, so the window must already be shown and active. The field needs
    // the focus before Return is sent, and the clock is moved by the focus delay so that the focus
    // is inside the menu on return.
    void openMenu(ServiceOrderIntakeDropdownTraversalWidget* w)
    {
        face(w)->setFocus();
        test::settle();
        test::tap(Qt::Key_Return);
        test::settle();
        clock->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        test::settle();
    }

    // Declared before the window, so it is built first and destroyed last: widgets are deleted
    // while the virtual clock still exists.
    ScopedVirtualClock clock;
    QWidget window;
    QString picked;
};

} // namespace

// Left column: a text field over two wrapped dropdowns; right column: one text field at the top,
// made last, so it follows the dropdowns in traversal order.
TEST_F(ServiceIntakeSmallViews, TheDropdownWrapperTakesArrowsBeforeAClosedDropdown)
{
    auto* columns = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    auto* above = new QLineEdit;
    auto* coverage = coverageField("Coverage");
    auto* priority = coverageField("Priority");
    left->addWidget(above);
    left->addWidget(coverage);
    left->addWidget(priority);
    left->addStretch();
    auto* right = new QVBoxLayout;
    auto* aside = new QLineEdit;
    right->addWidget(aside);
    right->addStretch();
    // The nested layouts have no parent until this point. Adding them hands their widgets over to
    // the window.
    columns->addLayout(left);
    columns->addLayout(right);
    test::showActive(&window);

    struct Case {
        const char* name;
        QWidget* from;
        Qt::Key key;
        // Expected focus after the key. In the Left row it equals `from`, because `coverageField`
        // leaves `allowsLeft` false by default.
        QWidget* to;
    } moves[] = {
        {"Down to the dropdown below", face(coverage), Qt::Key_Down, face(priority)},
        {"Up to the field above", face(coverage), Qt::Key_Up, above},
        {"Down on the last dropdown: the next field in order", face(priority), Qt::Key_Down, aside},
        {"Left refused: the field keeps it and nothing lies left", face(coverage), Qt::Key_Left, face(coverage)},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting focus, so no row depends on where the row before it
        // ended.
        c.from->setFocus();
        test::settle();
        test::tap(c.key);
        test::settle();
        EXPECT_EQ(QApplication::focusWidget(), c.to)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        EXPECT_FALSE(coverage->field()->isMenuOpen());
        EXPECT_TRUE(picked.isEmpty()) << "a closed dropdown changes no value";
    }

    // An open menu keeps its arrows; closing it without a pick leaves the focus on the field.
    openMenu(coverage);
    ASSERT_TRUE(coverage->field()->isMenuOpen());
    // Remembered so that the check after Down can tell a move inside the menu from a key that did
    // nothing.
    QWidget* inMenu = QApplication::focusWidget();
    test::tap(Qt::Key_Down);
    test::settle();
    EXPECT_TRUE(coverage->field()->isMenuOpen());
    EXPECT_NE(QApplication::focusWidget(), face(priority));
    EXPECT_NE(QApplication::focusWidget(), inMenu) << "Down moved within the menu";
    test::tap(Qt::Key_Escape);
    test::settle();
    // The clock is moved on before the closed menu and the returned focus are checked, as closing
    // may still have timed work to run.
    clock->advance(50);
    test::settle();
    EXPECT_FALSE(coverage->field()->isMenuOpen());
    EXPECT_EQ(QApplication::focusWidget(), face(coverage));
    EXPECT_TRUE(picked.isEmpty());

    // A pick by keys moves on to the next field once the menu has closed.
    openMenu(coverage);
    // `picked` was still empty after Escape, so a value here comes from this pick. The test checks
    // only that there is one, and so doesn't depend on which item is highlighted first.
    test::tap(Qt::Key_Down);
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    clock->advance(50);
    test::settle();
    EXPECT_FALSE(coverage->field()->isMenuOpen());
    EXPECT_FALSE(picked.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), face(priority))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
        << picked.toStdString();
    test::screenshot(&window, QStringLiteral("service_intake_dropdown_wrapper_after_pick"));
}

// Shows that the first field is chosen by its place on screen, and that the result tells whether
// an area had a field to focus.
TEST_F(ServiceIntakeSmallViews, FocusFirstInLandsOnTheLeftFieldOfTheTopLine)
{
    auto* column = new QVBoxLayout(&window);
    auto* placement = new QWidget;
    auto* grid = new QVBoxLayout(placement);
    auto* topLine = new QHBoxLayout;
    auto* topLeft = new QLineEdit;
    auto* topRight = new QLineEdit;
    topLine->addWidget(topRight);
    // Inserting at index 0 puts this field to the left of the one added before it.
    topLine->insertWidget(0, topLeft);
    auto* below = new QLineEdit;
    // Made first, drawn below: traversal order is not what counts.
    grid->addLayout(topLine);
    grid->addWidget(below);
    auto* empty = new QWidget;
    auto* emptyRow = new QVBoxLayout(empty);
    // A QLabel takes no focus by default, so this area has content but nothing to land on.
    emptyRow->addWidget(new QLabel(QStringLiteral("No fields")));
    // The same inner scope is asked for twice: through the plain widget around it the call returns
    // false, while asked directly it finds the line edit.
    auto* inner = new GlobalFocusScope;
    inner->setChild(new QLineEdit);
    auto* withScope = new QWidget;
    (new QVBoxLayout(withScope))->addWidget(inner);
    auto* outside = new QPushButton(QStringLiteral("Register"));
    column->addWidget(withScope);
    column->addWidget(placement);
    column->addWidget(empty);
    column->addWidget(outside);
    test::showActive(&window);
    // Reorder the focus chain so the top-right field comes first.
    QWidget::setTabOrder(topRight, below);
    // The chain now runs top right, below, top left. The expected field comes last of the three,
    // so following tab order would give a different result.
    QWidget::setTabOrder(below, topLeft);

    outside->setFocus();
    test::settle();
    EXPECT_TRUE(ServiceOrderIntakeTraversalPolicy::focusFirstIn(placement));
    EXPECT_EQ(QApplication::focusWidget(), topLeft);

    // Focus goes back outside first, so the check after the failed call shows that the call left
    // it alone.
    outside->setFocus();
    test::settle();
    EXPECT_FALSE(ServiceOrderIntakeTraversalPolicy::focusFirstIn(empty));
    EXPECT_EQ(QApplication::focusWidget(), outside) << "the focus stays";
    // The controls of an inner focus area are not the area's own.
    EXPECT_FALSE(ServiceOrderIntakeTraversalPolicy::focusFirstIn(withScope));
    EXPECT_TRUE(ServiceOrderIntakeTraversalPolicy::focusFirstIn(inner));
}

TEST_F(ServiceIntakeSmallViews, CautionLinesKeepTheirIconOnTheFirstLine)
{
    // The narrow window forces the long red message to wrap, which the three-line check needs.
    window.resize(360, 200);
    auto* column = new QVBoxLayout(&window);
    auto* red = new ServiceOrderIntakeCautionLineWidget(
        QStringLiteral("The service order could not be registered. Whether it was made is not known: send it "
                       "again or release the unit before you change anything."),
        destructiveRed(), ViewGlyph::warning);
    auto* amber = new ServiceOrderIntakeCautionLineWidget(QStringLiteral("Printing waits for the registration."),
                                                          cautionAmber(), ViewGlyph::info);
    column->addWidget(red);
    column->addWidget(amber);
    column->addStretch();
    test::showActive(&window);
    // The height of a wrapped label depends on its final width, so geometry is read only after the
    // layouts have settled.
    test::settleLayouts();

    const QLabel* text = red->textLabel();
    EXPECT_GE(text->height(), 3 * text->fontMetrics().lineSpacing()) << "three lines";
    // Icon and text are both mapped into the caution line's coordinates, so their tops can be
    // subtracted.
    const int iconTop = red->icon()->mapTo(red, QPoint(0, 0)).y();
    EXPECT_EQ(iconTop - text->mapTo(red, QPoint(0, 0)).y(), 2) << "2 below the first line's top";
    // The icon's bottom must stay near the first line. With a line spacing of 16 it has to lie
    // above 20, whereas an icon centred on three such lines would have its middle at about 24.
    EXPECT_LT(red->icon()->mapTo(red, QPoint(0, red->icon()->height())).y(), text->fontMetrics().lineSpacing() + 4);
    EXPECT_EQ(red->icon()->paintColor(), destructiveRed());
    EXPECT_EQ(text->palette().color(QPalette::WindowText), destructiveRed());
    // Plain text shows markup characters in a message as they are instead of interpreting them.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(amber->icon()->paintColor(), cautionAmber());
    test::screenshot(&window, QStringLiteral("service_intake_caution_lines"));
}

TEST_F(ServiceIntakeSmallViews, TheInfoIconShowsItsMessageOnHover)
{
    window.resize(420, 160);
    auto* column = new QVBoxLayout(&window);
    auto* icon = new ServiceOrderIntakeInfoIconWidget(QStringLiteral("This customer has no e-mail address on record."));
    // The alignment keeps the widget from being stretched across the column, so the centre of its
    // rectangle is a sound hover point.
    column->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch();
    test::showActive(&window);
    EXPECT_EQ(icon->icon()->iconSize(), 16);
    EXPECT_EQ(icon->icon()->paintColor(), ThemeManager::instance().palette().textMedium);

    // Mouse events are sent to the window handle, so the point must be in window coordinates.
    const QPoint inside = icon->mapTo(&window, icon->rect().center());
    // The pointer starts in the far corner, (415, 155) in a 420 by 160 window, so that the next
    // move really enters the icon.
    QTest::mouseMove(window.windowHandle(), QPoint(window.width() - 5, window.height() - 5));
    QTest::mouseMove(window.windowHandle(), inside);
    clock->advance(GlobalTooltip::kWaitMs);
    test::settle();
    // Stops the test here if no tooltip is up, because the popup is dereferenced below.
    ASSERT_TRUE(icon->tooltip()->isShowing());
    QWidget* popup = icon->tooltip()->popup();
    const QLabel* text = popup->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("This customer has no e-mail address on record."));
    test::screenshot(popup, QStringLiteral("service_intake_info_icon_tooltip"));
    QTest::mouseMove(window.windowHandle(), QPoint(window.width() - 5, window.height() - 5));
    // The clock isn't advanced after the pointer leaves, so the tooltip has to hide without a
    // delay.
    EXPECT_FALSE(icon->tooltip()->isShowing());
}

// Checks the loop between tick and field: ticking calls back with the address, the callback sets
// the field, and the field's change signal updates the tick.
TEST_F(ServiceIntakeSmallViews, TheEmailTickFollowsTheFieldExactly)
{
    window.resize(480, 200);
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    QStringList filled;
    auto* tick = new ServiceOrderCustomerEmailTickWidget(QStringLiteral("ingrid@example.no"), QString(),
                                                         [&](const QString& text) {
                                                             filled << text;
                                                             field->setText(text);
                                                         });
    // `textChanged` is emitted only when the text really differs, which keeps the loop from
    // running on. With `tick` as context, the connection ends when either object is destroyed.
    QObject::connect(field, &QLineEdit::textChanged, tick,
                     [&](const QString& text) { tick->update(QStringLiteral("ingrid@example.no"), text, false); });
    // An empty address stands for a customer without one, and `std::nullopt` below for no
    // customer. Both ticks are disabled, but only the first has an info icon.
    auto* noAddress =
        new ServiceOrderCustomerEmailTickWidget(QString(""), QString(), [&](const QString& t) { filled << t; });
    auto* noCustomer =
        new ServiceOrderCustomerEmailTickWidget(std::nullopt, QString(), [&](const QString& t) { filled << t; });
    column->addWidget(field);
    column->addWidget(tick);
    column->addWidget(noAddress);
    column->addWidget(noCustomer);
    column->addStretch();
    test::showActive(&window);

    EXPECT_EQ(tick->tick()->label()->text(), QStringLiteral("Use the customer's e-mail address"));
    EXPECT_FALSE(tick->tick()->value());
    // Ticking with Enter fills the field; the tick follows the field's text.
    tick->tick()->box()->setFocus();
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    // Exactly one entry: the update that comes back from the field doesn't call the callback
    // again.
    EXPECT_EQ(filled, QStringList{"ingrid@example.no"});
    EXPECT_EQ(field->text(), QStringLiteral("ingrid@example.no"));
    EXPECT_TRUE(tick->tick()->value());
    EXPECT_TRUE(tick->tick()->box()->hasFocus()) << "the focus stays on the tick";
    test::screenshot(&window, QStringLiteral("service_intake_email_tick_ticked"));

    struct Case {
        const char* text;
        bool ticked;
    } cases[] = {{"ingrid@example.no ", false}, {"Ingrid@example.no", false}, {"ingrid@example.no", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field->setText(QString::fromLatin1(c.text));
        test::settle();
        EXPECT_EQ(tick->tick()->value(), c.ticked);
    }
    // Unticking empties the field.
    tick->tick()->box()->setFocus();
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    // `QString()` compares equal to any empty string, so this holds whether the callback passes a
    // null or an empty one.
    EXPECT_EQ(filled.last(), QString());
    EXPECT_EQ(field->text(), QString());

    // Holds as soon as either the tick or its box is disabled.
    EXPECT_FALSE(noAddress->tick()->isEnabled() && noAddress->tick()->box()->isEnabled());
    ASSERT_NE(noAddress->infoIcon(), nullptr);
    EXPECT_EQ(noAddress->infoIcon()->tooltip()->message(),
              QStringLiteral("This customer has no e-mail address on record."));
    EXPECT_EQ(noCustomer->infoIcon(), nullptr) << "no customer: no icon";
    EXPECT_FALSE(noCustomer->tick()->isEnabled() && noCustomer->tick()->box()->isEnabled());
    test::screenshot(&window, QStringLiteral("service_intake_email_ticks"));
}
