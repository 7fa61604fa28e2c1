/*
 * Drives one account row with real focus and key presses and compares the account it reports with
 * the one expected. The fixture plays the owner: a report replaces the kept record, and the row is
 * normally updated with that record while the edit is still being handled. The tests therefore
 * cover both directions, from typed text to record and from a new record back to fields, caret and
 * tick. They also cover where refusals are shown, how the row rearranges itself by width, and the
 * request to be removed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "service/service_order_intake/widgets/service_order_intake_account_row.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The row as the accounts section hosts it: every reported account goes into the record the owner
// keeps and, when `rebuilds` is set, the row is rebuilt with it at once (as a new state does).
class ServiceIntakeAccountRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(560, 320);
        column = new QVBoxLayout(&window);
    }

    // Builds the row, puts it on screen and lets the layout settle, so a test can focus and
    // measure it right away. It overwrites the kept row and record, so the line helpers refer to
    // the row made last.
    ServiceOrderIntakeAccountRowWidget* makeRow(ServiceIntakeAccount account,
                                                std::optional<QString> customerEmail = std::nullopt)
    {
        record = account;
        // The report callback uses the row member, which is assigned only once the constructor has
        // returned, so the row must not report while it is being built. The customer's address is
        // captured by value and handed back at each rebuild; otherwise the first edit would take
        // it away from the row.
        row = new ServiceOrderIntakeAccountRowWidget(
            {.fieldUid = "acc", .account = account, .customerEmail = customerEmail},
            [this, customerEmail](const ServiceIntakeAccount& a) {
                record = a;
                reports.append(a);
                if (rebuilds)
                    row->update({.fieldUid = "acc", .account = a, .customerEmail = customerEmail});
            },
            [this] { ++removes; });
        column->addWidget(row);
        column->addStretch();
        test::showActive(&window);
        test::settleLayouts();
        return row;
    }
    QLineEdit* nameLine() const { return row->nameField()->lineEdit(); }
    QLineEdit* usernameLine() const { return row->usernameField()->lineEdit(); }
    QLineEdit* passwordLine() const { return row->passwordField()->field()->lineEdit(); }

    // Owns the column and, through that layout, the row, so the tests delete neither.
    QWidget window;
    QVBoxLayout* column = nullptr;
    ServiceOrderIntakeAccountRowWidget* row = nullptr;
    // The account as last reported, or the one the row was made with before a report came.
    ServiceIntakeAccount record;
    QList<ServiceIntakeAccount> reports;
    // When false, reports are kept but not handed back, which leaves the row to remember its own
    // edits.
    bool rebuilds = true;
    int removes = 0;
};

// The key is fixed, which is why the object names in the tests end in k1. The last value is the
// address filled in by the tick; whole accounts are compared, so one left behind by mistake fails
// the comparison.
ServiceIntakeAccount rowAccount(const char* label, const char* username, const char* password,
                                std::optional<QString> filled = std::nullopt)
{
    return {QStringLiteral("k1"), QString::fromUtf8(label), QString::fromUtf8(username), QString::fromUtf8(password),
            std::move(filled)};
}

} // namespace

TEST_F(ServiceIntakeAccountRow, EditsReportTheAccountAndTheRebuildKeepsFieldsInStep)
{
    makeRow(rowAccount("Apple", "ingrid", "pw"));
    EXPECT_EQ(nameLine()->text(), "Apple");
    EXPECT_EQ(usernameLine()->text(), "ingrid");
    EXPECT_EQ(passwordLine()->text(), "pw");
    EXPECT_EQ(row->nameField()->objectName(), "ServiceIntakeAccountName-k1");
    EXPECT_EQ(row->removeButton()->objectName(), "ServiceIntakeAccountRemove-k1");

    // Typing in the middle of the name: the rebuild finds the same text and leaves the caret there.
    nameLine()->setFocus();
    test::settle();
    nameLine()->setCursorPosition(2);
    test::typeText("x");
    test::settle();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(record, rowAccount("Apxple", "ingrid", "pw"));
    EXPECT_EQ(nameLine()->text(), "Apxple");
    // Typing x at position 2 of Apple gives Apxple with the caret at 3. Setting the same text
    // again would have moved it to the end, 6.
    EXPECT_EQ(nameLine()->cursorPosition(), 3) << "left untouched by the rebuild";

    // A rebuild with another username: only that field is set, caret at its end; the name's
    // selection stays.
    nameLine()->setSelection(1, 3);
    row->update({.fieldUid = "acc", .account = record.copyWith({.username = QString("ingrid@example.no")})});
    EXPECT_EQ(usernameLine()->text(), "ingrid@example.no");
    EXPECT_EQ(usernameLine()->cursorPosition(), usernameLine()->text().size());
    EXPECT_EQ(nameLine()->selectionStart(), 1);
    EXPECT_EQ(nameLine()->selectedText(), "pxp");
    EXPECT_EQ(row->account().username, "ingrid@example.no");

    // A record emptied elsewhere empties the field; the password takes its new value too.
    row->update({.fieldUid = "acc", .account = rowAccount("", "ingrid@example.no", "new pw")});
    EXPECT_EQ(nameLine()->text(), "");
    EXPECT_EQ(passwordLine()->text(), "new pw");
    EXPECT_EQ(passwordLine()->cursorPosition(), 6);
}

TEST_F(ServiceIntakeAccountRow, EditsBuildOnEachOtherUntilTheRebuild)
{
    // Without rebuilds the row must add each edit to its previous ones. If it started from the
    // account it was made with, the second report would hold the password but have lost Google.
    rebuilds = false;
    makeRow(rowAccount("", "", ""));
    const struct {
        QLineEdit* line;
        const char* typed;
        ServiceIntakeAccount expected;
    } steps[] = {
        {nameLine(), "Google", rowAccount("Google", "", "")},
        {passwordLine(), " s3", rowAccount("Google", "", " s3")},
        {usernameLine(), "ola", rowAccount("Google", "ola", " s3")},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        s.line->setFocus();
        test::settle();
        test::typeText(QString::fromUtf8(s.typed));
        test::settle();
        EXPECT_EQ(record, s.expected);
    }
    EXPECT_EQ(record.key, "k1");
}

TEST_F(ServiceIntakeAccountRow, TheTickFillsTheUsernameAndTypingForgetsIt)
{
    makeRow(rowAccount("Apple", "", "pw"), QString("ingrid@example.no"));
    ASSERT_TRUE(row->emailTick());
    QWidget* tickBox = row->emailTick()->tick()->box();
    tickBox->setFocus();
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    // The last value records which address the tick filled in, next to the username that now holds
    // the same text.
    EXPECT_EQ(record, rowAccount("Apple", "ingrid@example.no", "pw", QString("ingrid@example.no")));
    EXPECT_EQ(usernameLine()->text(), "ingrid@example.no");
    EXPECT_EQ(usernameLine()->cursorPosition(), usernameLine()->text().size());
    EXPECT_TRUE(row->emailTick()->tick()->value());
    test::screenshot(&window, QStringLiteral("service_intake_account_row_ticked"));

    // Typing into the username: the filled address is forgotten and the tick clears.
    usernameLine()->setFocus();
    test::settle();
    // Moves the caret to the end without selecting, so that the x is appended and does not replace
    // the address.
    usernameLine()->end(false);
    test::typeText("x");
    test::settle();
    EXPECT_EQ(record, rowAccount("Apple", "ingrid@example.nox", "pw"));
    EXPECT_FALSE(row->emailTick()->tick()->value());

    // Unticking after a fill empties the username.
    row->update({.fieldUid = "acc",
                 .account = rowAccount("Apple", "ingrid@example.no", "pw", QString("ingrid@example.no")),
                 .customerEmail = QString("ingrid@example.no")});
    row->emailTick()->tick()->box()->setFocus();
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    // The username and the remembered address go together, while name and password stay.
    EXPECT_EQ(record, rowAccount("Apple", "", "pw"));
    EXPECT_EQ(usernameLine()->text(), "");
}

TEST_F(ServiceIntakeAccountRow, RefusalsTwoLinesOrStackedAndRemove)
{
    makeRow(rowAccount("", "only-username", ""));
    const auto& l = AppLocalizations::current();
    const struct {
        const char* name;
        // The first flag refuses the name and the second the password, as the password-only case
        // shows.
        std::optional<ServiceIntakeAccountRefusal> refusal;
        std::optional<QString> problem;
        QString nameError;
        QString passwordError;
    } cases[] = {
        {"both missing", ServiceIntakeAccountRefusal{true, true}, std::nullopt, l.fieldIsRequired(),
         l.fieldIsRequired()},
        {"password only", ServiceIntakeAccountRefusal{false, true}, std::nullopt, QString(), l.fieldIsRequired()},
        {"the field's problem on the name", std::nullopt, QString("Add at least one account."),
         QString("Add at least one account."), QString()},
        {"the refusal wins over the problem", ServiceIntakeAccountRefusal{true, false}, QString("Add one."),
         l.fieldIsRequired(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each update describes the row in full, so a refusal left out is a refusal withdrawn. The
        // third case relies on it: the password error from the second must be gone.
        row->update({.fieldUid = "acc", .account = record, .refusal = c.refusal, .problemText = c.problem});
        EXPECT_EQ(row->nameField()->shownError(), c.nameError);
        EXPECT_EQ(row->passwordField()->field()->shownError(), c.passwordError);
    }
    row->update({.fieldUid = "acc", .account = record, .refusal = ServiceIntakeAccountRefusal{true, true}});
    test::settleLayouts();
    // Positions are taken relative to the row, because a field's own coordinates would be relative
    // to its direct parent. They mean something only after the layouts have settled.
    const auto topOf = [this](QWidget* w) { return w->mapTo(row, QPoint(0, 0)).y(); };
    const auto leftOf = [this](QWidget* w) { return w->mapTo(row, QPoint(0, 0)).x(); };
    // Confirms that the window is wide enough for two lines, so that a failure below points to the
    // arrangement and not to the width.
    EXPECT_GE(row->width(), ServiceOrderIntakeAccountRowWidget::kTwoLineWidth);
    EXPECT_EQ(topOf(row->nameField()), topOf(row->usernameField())) << "name and username side by side";
    EXPECT_GT(topOf(row->passwordField()), topOf(row->nameField()));
    EXPECT_GT(leftOf(row->removeButton()), leftOf(row->usernameField()));
    test::screenshot(&window, QStringLiteral("service_intake_account_row_refused"));

    // Narrow enough to fall under the limit, and taller to make room for the stacked fields.
    window.resize(380, 420);
    test::settleLayouts();
    test::settle();
    EXPECT_LT(row->width(), ServiceOrderIntakeAccountRowWidget::kTwoLineWidth);
    EXPECT_GT(topOf(row->usernameField()), topOf(row->nameField())) << "stacked";
    EXPECT_GT(topOf(row->passwordField()), topOf(row->usernameField()));
    EXPECT_GT(topOf(row->removeButton()), topOf(row->passwordField()));
    test::screenshot(&window, QStringLiteral("service_intake_account_row_narrow"));

    row->removeButton()->setFocus();
    test::settle();
    test::tap(Qt::Key_Return);
    test::settle();
    // The row only asks to be removed. This owner just counts the request, so the row is still
    // there afterwards.
    EXPECT_EQ(removes, 1);
}
