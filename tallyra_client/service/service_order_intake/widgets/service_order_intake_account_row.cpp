/*
 * Edits one account record, held in m_args. Changes made by the user go out through report, which
 * alters the record, refreshes the tick and then calls the owner; new data comes in through
 * update, which replaces m_args and brings tick, fields and error texts in line with it. The child
 * widgets last as long as the row, except the tick, which comes and goes with the customer's
 * address. Layout is apart from this: placeBoxes moves the same boxes between two arrangements as
 * the width changes.
 */
#include "service/service_order_intake/widgets/service_order_intake_account_row.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kAccountRowRemoveGlyph = QStringLiteral("✕");

// Sets the text the record holds, caret at the end; a field that holds it already is left as it is.
void accountRowKeepInStep(GlobalTextFieldWidget* field, const QString& value)
{
    if (field->text() == value)
        return;
    field->setText(value);
    if (QLineEdit* line = field->lineEdit())
        line->setCursorPosition(int(value.size()));
}

} // namespace

ServiceOrderIntakeAccountRowWidget::ServiceOrderIntakeAccountRowWidget(
    Args args, std::function<void(const ServiceIntakeAccount&)> onChanged, std::function<void()> onRemove,
    QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_onChanged(std::move(onChanged)), m_onRemove(std::move(onRemove))
{
    const auto& l = AppLocalizations::current();
    const QString& key = m_args.account.key;
    setObjectName(QStringLiteral("ServiceIntakeAccountRow-") + key);

    GlobalTextFieldOptions name;
    name.label = l.serviceOrderAccountName();
    name.hint = l.serviceOrderAccountNamePlaceholder();
    name.initialText = m_args.account.label;
    name.onChanged = [this](const QString& text) { report({.label = text}); };
    name.onSubmitted = [this](const QString&) {
        if (m_username)
            FocusNodeX::requestFocus(m_username->editor(), Qt::TabFocusReason);
    };
    m_name = new GlobalTextFieldWidget(std::move(name));
    m_name->setObjectName(QStringLiteral("ServiceIntakeAccountName-") + key);

    GlobalTextFieldOptions username;
    username.label = l.username();
    username.initialText = m_args.account.username;
    // Typed by hand: no longer the address the tick filled in.
    username.onChanged = [this](const QString& text) {
        // An empty Wrapped is a change to "none"; leaving filledAddress out, as the label and
        // password edits do, is no change at all.
        report({.username = text, .filledAddress = Wrapped<QString>{}});
    };
    username.onSubmitted = [this](const QString&) {
        if (m_password)
            FocusNodeX::requestFocus(m_password->field()->editor(), Qt::TabFocusReason);
    };
    m_username = new GlobalTextFieldWidget(std::move(username));
    m_username->setObjectName(QStringLiteral("ServiceIntakeAccountUsername-") + key);
    if (QLineEdit* line = m_username->lineEdit())
        line->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_usernameColumn = new QWidget;
    auto* usernameColumn = new QVBoxLayout(m_usernameColumn);
    usernameColumn->setContentsMargins(0, 0, 0, 0);
    usernameColumn->setSpacing(4);
    usernameColumn->addWidget(m_username);
    keepTickInStep();

    GlobalSecretTextFieldOptions password;
    password.label = l.serviceOrderAccountPassword();
    password.onChanged = [this](const QString& text) { report({.password = text}); };
    m_password = new GlobalSecretTextFieldWidget(std::move(password));
    m_password->setObjectName(QStringLiteral("ServiceIntakeAccountPassword-") + key);
    m_password->field()->setText(m_args.account.password);

    m_remove = new GlobalButtonIcon(kAccountRowRemoveGlyph, [this] {
        if (m_onRemove)
            m_onRemove();
    });
    m_remove->setObjectName(QStringLiteral("ServiceIntakeAccountRemove-") + key);
    m_remove->setToolTip(l.serviceOrderAccountRemove());
    nameByCatalogue(m_remove, &AppLocalizations::serviceOrderAccountRemove);

    auto* content = new QWidget;
    m_grid = new QGridLayout(content);
    m_grid->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalContentBoxWidget(content));
    // m_twoLines is still empty and so equals neither true nor false: the boxes get their first
    // cells here, before a resize event has come.
    placeBoxes(true);
    showProblems();
}

void ServiceOrderIntakeAccountRowWidget::keepTickInStep()
{
    // The tick stands under the username while the customer's address is known.
    if (!m_args.customerEmail) {
        // Deleting clears the QPointer, so the checks of m_tick elsewhere see null; without a tick
        // this does nothing.
        delete m_tick;
        return;
    }
    // A tick that exists is not given the new address here; keepFieldsInStep does that, which is
    // why update calls it after this method.
    if (m_tick)
        return;
    m_tick = new ServiceOrderCustomerEmailTickWidget(
        m_args.customerEmail, m_args.account.username, [this](const QString& text) {
            // Ticking stores the address both as username and as filledAddress; unticking stores
            // an empty username and no filled address.
            report({.username = text,
                    .filledAddress = Wrapped<QString>{text.isEmpty() ? std::nullopt : std::optional(text)}});
            // report refreshes the record and the tick but not the text fields, and after a tick,
            // unlike after typing, the username box does not hold the new text yet.
            keepFieldsInStep();
        });
    m_usernameColumn->layout()->addWidget(m_tick);
}

void ServiceOrderIntakeAccountRowWidget::update(Args args)
{
    m_args = std::move(args);
    keepTickInStep();
    keepFieldsInStep();
    showProblems();
}

void ServiceOrderIntakeAccountRowWidget::report(const ServiceIntakeAccount::Changes& changes)
{
    // The row keeps the record it reported, so that an edit before the next rebuild builds on it.
    m_args.account = m_args.account.copyWith(changes);
    // Typing the last character of the address ticks the box at once, and one more character
    // unticks it.
    if (m_tick)
        m_tick->update(m_args.customerEmail, m_args.account.username, false);
    // Comes last, as the owner may answer with update, which replaces m_args.
    if (m_onChanged)
        m_onChanged(m_args.account);
}

void ServiceOrderIntakeAccountRowWidget::keepFieldsInStep()
{
    accountRowKeepInStep(m_name, m_args.account.label);
    accountRowKeepInStep(m_username, m_args.account.username);
    accountRowKeepInStep(m_password->field(), m_args.account.password);
    if (m_tick)
        m_tick->update(m_args.customerEmail, m_args.account.username, false);
}

void ServiceOrderIntakeAccountRowWidget::showProblems()
{
    const auto& l = AppLocalizations::current();
    const bool labelMissing = m_args.refusal && m_args.refusal->labelMissing;
    const bool passwordMissing = m_args.refusal && m_args.refusal->passwordMissing;
    // Both messages share the name box, and a missing name wins over the question's problem text.
    // With neither, the empty value takes the place of an earlier error.
    m_name->setErrorText(labelMissing ? std::optional(l.fieldIsRequired()) : m_args.problemText);
    m_password->field()->setErrorText(passwordMissing ? std::optional(l.fieldIsRequired()) : std::nullopt);
}

void ServiceOrderIntakeAccountRowWidget::placeBoxes(bool twoLines)
{
    if (m_twoLines == twoLines)
        return;
    m_twoLines = twoLines;
    // The boxes leave their old cells before they get new ones; removeWidget neither deletes nor
    // hides them, and on the first run it finds nothing to take out. The casts give the list a
    // single element type.
    for (QWidget* w : {(QWidget*)m_name, m_usernameColumn, (QWidget*)m_password, (QWidget*)m_remove})
        m_grid->removeWidget(w);
    // Stretch belongs to the column, not to the widget in it: left at 1, the empty second column
    // would keep a share of the width in the stacked form.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, 0);
    if (twoLines) {
        m_grid->setHorizontalSpacing(16);
        m_grid->setVerticalSpacing(12);
        m_grid->addWidget(m_name, 0, 0, Qt::AlignTop);
        m_grid->addWidget(m_usernameColumn, 0, 1, Qt::AlignTop);
        m_grid->addWidget(m_password, 1, 0, Qt::AlignTop);
        m_grid->addWidget(m_remove, 1, 1, Qt::AlignTop | Qt::AlignRight);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->setVerticalSpacing(12);
        m_grid->addWidget(m_name, 0, 0);
        m_grid->addWidget(m_usernameColumn, 1, 0);
        m_grid->addWidget(m_password, 2, 0);
        m_grid->addWidget(m_remove, 3, 0, Qt::AlignRight);
        m_grid->setColumnStretch(0, 1);
    }
}

void ServiceOrderIntakeAccountRowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 440 gives two lines, 439 the stack. The switch can change the row's height and so
    // send another resize event; with the same width that one ends at the first check in
    // placeBoxes.
    placeBoxes(event->size().width() >= kTwoLineWidth);
}

} // namespace tallyra
