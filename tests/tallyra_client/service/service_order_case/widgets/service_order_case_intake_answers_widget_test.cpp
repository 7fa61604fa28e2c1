/*
 * Checks how the intake answers of a case are listed: folding past six, the lines of each answer,
 * and the redacted and masked ones. A JSON fixture holds both the answers and the expected
 * results; fixtureAnswers() turns the answers into form values, and the tests read the
 * expectations straight from the JSON. show() lays the widget out in a narrow window, and
 * answerViews() and valueLines() read back what it built by object name, so those names are part
 * of what the tests rely on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/widgets/service_order_case_intake_answers_widget.h"
#include "service/service_orders/service_order_cells.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/buttons.h"

using namespace tallyra;

namespace service_order_case_intake_answers_tests {

// A missing key gives an empty string, so the fixture needs to spell out only what an answer has.
QString text(const api::Json& j, const char* key) { return QString::fromStdString(j.value(key, std::string())); }

// Tries the members in turn and returns the first whose name matches. An empty or unknown name
// gives the fallback without any error, so a misspelt name in the fixture shows up only in later
// checks.
template <class E>
E memberNamed(const QList<E>& members, const QString& name, E fallback)
{
    for (E m : members) {
        if (memberName(m) == name)
            return m;
    }
    return fallback;
}

QList<ServiceOrderFormValue> fixtureAnswers(const api::Json& f)
{
    QList<ServiceOrderFormValue> answers;
    // at() demands the list of answers, while the entries inside may leave keys out. The fixture's
    // order is kept and decides which answers mid(0, 6) picks.
    for (const api::Json& j : f.at("answers")) {
        ServiceOrderFormValue v;
        v.serviceFormFieldUid = text(j, "field");
        v.label = text(j, "label");
        v.fieldType =
            memberNamed(ServiceFormFieldTypeENUMX::values(), text(j, "type"), ServiceFormFieldTypeENUM::unknown);
        // An answer without a kind counts as a custom field.
        v.systemKind = memberNamed(ServiceFormFieldSystemKindENUMX::values(), text(j, "kind"),
                                   ServiceFormFieldSystemKindENUM::customField);
        v.value = text(j, "value");
        for (const api::Json& s : j.value("values", api::Json::array()))
            v.values.append(QString::fromStdString(s.get<std::string>()));
        v.redacted = j.value("redacted", false);
        answers.append(v);
    }
    return answers;
}

class ServiceOrderCaseIntakeAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        fixture = test::loadWireFixture("service_case", "intake_answers.json");
        all = fixtureAnswers(fixture);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        // The width of the case's rail; the height follows the content.
        window.setFixedWidth(360);
    }

    ServiceOrderCaseIntakeAnswersWidget* show(QList<ServiceOrderFormValue> answers)
    {
        // The layout makes the view a child of window. A test that shows a second view deletes the
        // first, or both would share the window.
        auto* view = new ServiceOrderCaseIntakeAnswersWidget(std::move(answers));
        window.layout()->addWidget(view);
        static_cast<QVBoxLayout*>(window.layout())->addStretch(1);
        window.show();
        QApplication::setActiveWindow(&window);
        test::ensureAppLook();
        test::settle();
        // The width is fixed, so this changes only the height, and settling again lays the answers
        // out in it. Tests repeat the pair after a flip has changed the number of answers.
        window.adjustSize();
        test::settle();
        return view;
    }

    QList<QWidget*> answerViews(QWidget* view) const
    {
        QList<QWidget*> found;
        for (QWidget* w : view->findChildren<QWidget*>()) {
            // The name is this prefix followed by the field's uid. Answers that exist but are
            // hidden are left out, so the count is of those on show.
            if (w->objectName().startsWith(QStringLiteral("ServiceOrderCaseIntakeAnswer-")) && !w->isHidden())
                found.append(w);
        }
        return found;
    }

    QStringList valueLines(QWidget* answer) const
    {
        QStringList lines;
        // One entry for each label named value. An answer without such labels gives an empty list,
        // which the test of the values relies on.
        for (QLabel* l : answer->findChildren<QLabel*>(QStringLiteral("value")))
            lines.append(l->text());
        return lines;
    }

    api::Json fixture;
    QList<ServiceOrderFormValue> all;
    QWidget window;
};

TEST_F(ServiceOrderCaseIntakeAnswersTest, SixAnswersShowWholeAndSevenFoldBehindAButtonThatMouseAndEnterFlip)
{
    {
        // Six is the largest count shown whole, and seven the smallest that folds, so the two
        // views test both sides of the limit.
        ServiceOrderCaseIntakeAnswersWidget* six = show(all.mid(0, 6));
        EXPECT_EQ(answerViews(six).size(), 6);
        EXPECT_EQ(six->foldButton(), nullptr);
        EXPECT_EQ(six->findChildren<GlobalButton*>().size(), 0);
        test::screenshot(&window, QStringLiteral("service_case_intake_answers_six"));
        // Deleting the view also takes it out of the layout, so the next one has the window to
        // itself.
        delete six;
    }
    ServiceOrderCaseIntakeAnswersWidget* seven = show(all.mid(0, 7));
    ASSERT_NE(seven->foldButton(), nullptr);
    EXPECT_EQ(answerViews(seven).size(), 6);
    EXPECT_EQ(seven->foldButton()->text(), "Show all 7 answers");
    // The folded answer has to be missing from the widget tree, as findChild would still find a
    // hidden one.
    EXPECT_EQ(seven->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseIntakeAnswer-f-pin")), nullptr);
    test::screenshot(&window, QStringLiteral("service_case_intake_answers_seven_folded"));

    // foldButton() is asked for again after each flip instead of being kept, so the checks do not
    // depend on the same button surviving it.
    QTest::mouseClick(seven->foldButton(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(seven->showsAll());
    EXPECT_EQ(answerViews(seven).size(), 7);
    EXPECT_EQ(seven->foldButton()->text(), "Show fewer answers");
    window.adjustSize();
    test::settle();
    test::screenshot(&window, QStringLiteral("service_case_intake_answers_seven_unfolded"));

    // Enter on the focused button folds again, and the focus stays on the fold button.
    seven->foldButton()->setFocus(Qt::TabFocusReason);
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    EXPECT_FALSE(seven->showsAll());
    EXPECT_EQ(answerViews(seven).size(), 6);
    ASSERT_NE(seven->foldButton(), nullptr);
    EXPECT_EQ(seven->foldButton()->text(), "Show all 7 answers");
    // Compares with the button as it is after the flip, so a focus lost while folding fails here.
    EXPECT_EQ(QApplication::focusWidget(), seven->foldButton());
    window.adjustSize();
    test::settle();
    test::screenshot(&window, QStringLiteral("service_case_intake_answers_seven_refolded_focus"));
}

TEST_F(ServiceOrderCaseIntakeAnswersTest, ValuesRedactedChipsAndMasksThatNeverShowACredential)
{
    ServiceOrderCaseIntakeAnswersWidget* view = show(all);
    // Folded answers are not built, so the list is unfolded before any lookup. The fixture must
    // hold more than six answers, or there is no button to click.
    QTest::mouseClick(view->foldButton(), Qt::LeftButton);
    test::settle();
    window.adjustSize();
    test::settle();
    ASSERT_EQ(answerViews(view).size(), qsizetype(fixture.at("answers").size()));

    // shown maps a field's uid to its expected lines. Two lines call for two value labels and no
    // empty marker; an empty list calls for no label and exactly one marker.
    for (auto it = fixture.at("shown").begin(); it != fixture.at("shown").end(); ++it) {
        const QString field = QString::fromStdString(it.key());
        SCOPED_TRACE(field.toStdString());
        QWidget* answer = view->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseIntakeAnswer-") + field);
        ASSERT_NE(answer, nullptr);
        QStringList want;
        for (const api::Json& s : it.value())
            want.append(QString::fromStdString(s.get<std::string>()));
        EXPECT_EQ(valueLines(answer), want);
        EXPECT_EQ(answer->findChildren<ServiceOrderEmptyValueWidget*>().size(), want.isEmpty() ? 1 : 0);
    }
    for (const api::Json& f : fixture.at("redacted")) {
        QWidget* answer =
            view->findChild<QWidget*>("ServiceOrderCaseIntakeAnswer-" + QString::fromStdString(f.get<std::string>()));
        ASSERT_NE(answer, nullptr);
        EXPECT_NE(answer->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseAnswerRedacted")), nullptr);
        // The spoken name has to tell of the removal too, as a screen reader does not see the
        // chip.
        EXPECT_TRUE(answer->accessibleName().endsWith("Removed at completion"))
            << answer->accessibleName().toStdString();
    }
    for (const api::Json& f : fixture.at("masked")) {
        QWidget* answer =
            view->findChild<QWidget*>("ServiceOrderCaseIntakeAnswer-" + QString::fromStdString(f.get<std::string>()));
        ASSERT_NE(answer, nullptr);
        QLabel* mask = answer->findChild<QLabel*>(QStringLiteral("masked"));
        ASSERT_NE(mask, nullptr);
        // The whole text is compared with the shared mask, so a piece of the value beside the mask
        // would fail.
        EXPECT_EQ(mask->text(), serviceOrderCaseAnswerMask());
        EXPECT_EQ(mask->toolTip(), "Hidden");
        EXPECT_TRUE(answer->accessibleName().endsWith(": Hidden")) << answer->accessibleName().toStdString();
    }
    // No text, tooltip or spoken name anywhere in the section holds a credential.
    for (const api::Json& s : fixture.at("secrets")) {
        const QString secret = QString::fromStdString(s.get<std::string>());
        // Goes through all widgets below the view, hidden ones included, and contains() also finds
        // a secret inside a longer text. Entries in the list must not be empty, since every string
        // contains the empty one.
        for (QWidget* w : view->findChildren<QWidget*>()) {
            const QLabel* label = qobject_cast<QLabel*>(w);
            EXPECT_FALSE(label && label->text().contains(secret)) << w->objectName().toStdString();
            EXPECT_FALSE(w->toolTip().contains(secret)) << w->objectName().toStdString();
            EXPECT_FALSE(w->accessibleName().contains(secret)) << w->objectName().toStdString();
        }
    }
    test::screenshot(&window, QStringLiteral("service_case_intake_answers_all_kinds"));
}

TEST_F(ServiceOrderCaseIntakeAnswersTest, NoAnswersShowNothing)
{
    ServiceOrderCaseIntakeAnswersWidget* view = show({});
    // The window itself is shown, so a false here means that the view is hidden on its own account
    // and takes no room in the rail.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(answerViews(view).isEmpty());
}

} // namespace service_order_case_intake_answers_tests
