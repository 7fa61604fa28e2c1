/*
 * Checks how a form scope validates its fields and reports typing, using one form that has another
 * nested inside it. A shared builder lays out fields that pass, fail, are hidden or belong to the
 * nested form, and each test acts on the parts it returns. Validation is called directly, while
 * change reports need an active window and keyboard focus, because they are driven by key presses.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "support/keys.h"
#include "widgets/amount_fields.h"
#include "widgets/form_scope.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// A form of a required name, a code that must be "ok", an amount, and a nested form of its own.
struct FormScopeFixtureParts {
    // Plain pointers without ownership: the widgets belong to the window given to buildScopeForm
    // and are valid only while it lives.
    GlobalFormScope* form = nullptr;
    GlobalTextFieldWidget* name = nullptr;
    GlobalTextFieldWidget* code = nullptr;
    GlobalAmountTextFieldWidget* amount = nullptr;
    GlobalFormScope* inner = nullptr;
    GlobalTextFieldWidget* innerField = nullptr;
    GlobalTextFieldWidget* hidden = nullptr;
};

FormScopeFixtureParts buildScopeForm(QWidget* window)
{
    FormScopeFixtureParts p;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    p.name = new GlobalTextFieldWidget({.required = true});
    // Starts as "no" so that the validator fails at once. A validator returns nullopt when the
    // text passes and the message when it does not.
    p.code = new GlobalTextFieldWidget({.initialText = QStringLiteral("no"), .validator = [](const QString& t) {
                                            return t == u"ok" ? std::nullopt
                                                              : std::optional<QString>(QStringLiteral("Must be ok"));
                                        }});
    GlobalAmountTextFieldOptions amount;
    // A valid amount, so this field adds no message to the expected errors.
    amount.initialText = QStringLiteral("12,50");
    p.amount = new GlobalAmountTextFieldWidget(amount);
    p.innerField = new GlobalTextFieldWidget({.required = true});
    p.inner = new GlobalFormScope(p.innerField);
    p.hidden = new GlobalTextFieldWidget({.required = true});
    // Hidden explicitly, so showing the window later does not bring it back. It is empty and
    // required, and would add a second "required" message if the form counted it.
    p.hidden->hide();
    column->addWidget(p.name);
    column->addWidget(p.code);
    column->addWidget(p.amount);
    column->addWidget(p.inner);
    column->addWidget(p.hidden);
    p.form = new GlobalFormScope(body);
    (new QVBoxLayout(window))->addWidget(p.form);
    return p;
}

TEST(FormScopeTest, ChecksEveryShownFieldOfItsOwnAndSaysWhetherAllPassed)
{
    KeyRouter::instance().install();
    QWidget window;
    const FormScopeFixtureParts p = buildScopeForm(&window);
    test::showActive(&window);

    // Of the five fields, name and code fail, the amount passes, and the hidden and nested ones
    // are left out. The two messages come in the order of the column.
    EXPECT_FALSE(p.form->validate());
    EXPECT_EQ(p.form->errors(), (QStringList{QStringLiteral("The field is required."), QStringLiteral("Must be ok")}))
        << "the nested form's and the hidden field's rules are not this form's";
    EXPECT_EQ(p.name->shownError(), QStringLiteral("The field is required."));
    EXPECT_EQ(p.code->shownError(), QStringLiteral("Must be ok"))
        << "every field shows its message, not only the first";
    // Validating the outer form leaves the nested field without a message until the inner form is
    // validated itself.
    EXPECT_EQ(p.innerField->shownError(), QString());

    EXPECT_FALSE(p.inner->validate());
    EXPECT_EQ(p.innerField->shownError(), QStringLiteral("The field is required."));

    p.name->setText(QStringLiteral("Kari"));
    p.code->setText(QStringLiteral("ok"));
    EXPECT_TRUE(p.form->validate());
    EXPECT_TRUE(p.form->errors().isEmpty());
    EXPECT_EQ(p.name->shownError(), QString()) << "a field that passes clears its message";
}

TEST(FormScopeTest, TypingInAFieldTellsTheNearestForm)
{
    KeyRouter::instance().install();
    QWidget window;
    const FormScopeFixtureParts p = buildScopeForm(&window);
    test::showActive(&window);
    int outerChanges = 0;
    int innerChanges = 0;
    QObject::connect(p.form, &GlobalFormScope::changed, [&] { ++outerChanges; });
    QObject::connect(p.inner, &GlobalFormScope::changed, [&] { ++innerChanges; });

    // The key goes to the focused editor, so focus must move before each tap. One key in each form
    // gives each counter exactly 1, which also shows that the inner change is not passed on to the
    // outer form.
    p.name->editor()->setFocus();
    test::tap(Qt::Key_K);
    p.innerField->editor()->setFocus();
    test::tap(Qt::Key_A);
    EXPECT_EQ(outerChanges, 1);
    EXPECT_EQ(innerChanges, 1);
    p.name->setText(QStringLiteral("code sets it"));
    EXPECT_EQ(outerChanges, 1) << "text set by code is no change of the user's";
}

} // namespace
