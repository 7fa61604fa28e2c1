/*
 * Shows the intake's customer from the cubit's state and sends choices and edits back to it. A
 * tap, Enter or the edit button spawns a coroutine that opens a dialog through the openers, awaits
 * it and hands the result to the cubit. The widgets don't apply that result themselves: the
 * cubit's changed signal runs render, which compares the state with what is shown. The coroutines
 * take the cubit and the openers by value, so both last while a dialog is open, whereas the field
 * itself may go and is guarded. The e-mail tick follows the same loop for one answer.
 */
#include "service/service_order_intake/widgets/service_order_intake_customer_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "widgets/buttons.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/shortcut_hint.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// The holder's locks that keep the customer as it is.
bool customerFieldIsLocked(const ServiceOrderIntakeState& s) { return s.isRegistering() || s.isSharedLocked(); }

} // namespace

// Both openers pass updatesOpenSale as false, which keeps the choice made here apart from the sale
// that is open. An empty result stands for no customer chosen or saved.
ServiceOrderIntakeCustomerOpeners
ServiceOrderIntakeCustomerOpeners::standard(std::optional<CustomerDialogsContext> dialogs)
{
    ServiceOrderIntakeCustomerOpeners openers;
    openers.select = [](QWidget* context) -> QCoro::Task<std::optional<Customer>> {
        SelectCustomerDialogArgs args;
        args.updatesOpenSale = false;
        auto choosing = openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog(context, std::move(args));
        co_return co_await std::move(choosing);
    };
    // The captured dialogs live in the function object, not in the coroutine's frame, so that
    // object must outlast the task. onEditServiceOrderIntakeCustomer ensures this by holding its
    // own copy of the openers until the end.
    openers.edit = [dialogs](QWidget* context, Customer customer) -> QCoro::Task<std::optional<Customer>> {
        // Without dialogs the edit ends at once with an empty result, which the caller treats like
        // a form closed without saving.
        if (!dialogs)
            co_return std::nullopt;
        CustomerEditDialog::Args args;
        args.customer = std::move(customer);
        args.updatesOpenSale = false;
        auto editing = CustomerEditDialog::open(context, *dialogs, std::move(args));
        co_return co_await std::move(editing);
    };
    return openers;
}

ServiceOrderIntakeCustomerContactLine::ServiceOrderIntakeCustomerContactLine(std::function<void()> onEdit,
                                                                             QWidget* parent)
    : QWidget(parent), m_summary(new ServiceOrderIntakeQuestionLabelWidget(QString()))
{
    setObjectName(QStringLiteral("ServiceIntakeCustomerContactLine"));
    m_summary->setObjectName(QStringLiteral("ServiceIntakeCustomerContact"));
    // The question label wraps by default; this summary has to stay on one line to be cut with an
    // ellipsis.
    m_summary->setWordWrap(false);
    // Ignored keeps the text's own length out of the layout. Otherwise a long address would ask
    // for its full width and the line could not become narrow enough to be cut.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ButtonOptions options;
    options.compact = true;
    m_edit = new GlobalButton(GlobalButtonKind::text, AppLocalizations::current().editCustomer(), std::move(onEdit),
                              options);
    m_edit->setObjectName(QStringLiteral("ServiceIntakeCustomerEdit"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_summary, 1);
    row->addWidget(m_edit);
}

QString ServiceOrderIntakeCustomerContactLine::summaryOf(const Customer& customer)
{
    const AppLocalizations& l = AppLocalizations::current();
    // E-mail and mobile always have a part, with words in place of a missing one, while the
    // language is left out when empty. A customer with neither address nor number but a language
    // thus gives three parts.
    QStringList parts{customer.email.isEmpty() ? l.serviceIntakeNoEmail() : customer.email,
                      customer.mobile.isEmpty() ? l.serviceIntakeNoMobile() : shownPhoneNumber(customer.mobile)};
    if (!customer.preferredLanguage.isEmpty())
        parts.append(languageCodeToDisplayable(customer.preferredLanguage));
    return parts.join(QStringLiteral(" · "));
}

// Hides QWidget::show(), so the base version has to be named to make the line visible. The text is
// set first, and the tooltip keeps the whole summary when the label is cut.
void ServiceOrderIntakeCustomerContactLine::show(const Customer& customer)
{
    m_full = summaryOf(customer);
    m_summary->setToolTip(m_full);
    elide();
    QWidget::show();
}

void ServiceOrderIntakeCustomerContactLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void ServiceOrderIntakeCustomerContactLine::elide()
{
    // The 8 is the row's spacing. A line of 300 with a button of 80 leaves 212; a line narrower
    // than the button leaves 0, not a negative width.
    const int room = std::max(0, width() - m_edit->sizeHint().width() - 8);
    // Cut from m_full rather than from the label's present text, so that widening the line brings
    // the lost part back.
    m_summary->setText(m_summary->fontMetrics().elidedText(m_full, Qt::ElideRight, room));
}

ServiceOrderIntakeCustomerFieldWidget::ServiceOrderIntakeCustomerFieldWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceOrderIntakeCustomerOpeners openers, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_openers(std::move(openers)), m_column(new QVBoxLayout(this))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ServiceIntakeCustomerField"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);

    // Shared by tap and Enter. The task receives copies of the cubit and the openers, so it does
    // not depend on this widget for them.
    const auto choose = [this] {
        spawn(onSelectServiceOrderIntakeCustomer(m_field, m_cubit, m_openers),
              QStringLiteral("ServiceOrderIntakeCustomerFieldWidget::choose"));
    };
    GlobalTextFieldOptions options;
    // Read-only because the text mirrors the state: a customer is changed through the dialog, not
    // by typing.
    options.readOnly = true;
    options.label = l.customer() + QStringLiteral(" *");
    options.rightTraversal = true;
    options.onTap = choose;
    options.onSubmitted = [choose](const QString&) { choose(); };
    // The words are picked when the builder runs, from the state at that moment, so a hint already
    // on screen does not follow the state by itself; render sees to that.
    options.suffixBuilder = [this](bool hasFocus) -> QWidget* {
        if (!hasFocus)
            return nullptr;
        const AppLocalizations& l = AppLocalizations::current();
        return GlobalShortcutHintTextWidget::custom(ShortcutsHelper::custom(Qt::Key_Return, false),
                                                    m_cubit->state().customer ? l.toChange() : l.toSelect());
    };
    m_field = new GlobalTextFieldWidget(std::move(options));
    m_field->setObjectName(QStringLiteral("ServiceIntakeCustomer"));
    m_column->addWidget(m_field);

    m_contact = new ServiceOrderIntakeCustomerContactLine([this] {
        spawn(onEditServiceOrderIntakeCustomer(this, m_cubit, m_openers),
              QStringLiteral("ServiceOrderIntakeCustomerFieldWidget::edit"));
    });
    m_contact->hide();
    m_column->addWidget(m_contact);

    // Connecting does not deliver the present state, hence the direct render after it. With this
    // widget as receiver the connection ends when it is destroyed.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeCustomerFieldWidget::render);
    render();
}

QString ServiceOrderIntakeCustomerFieldWidget::nameOf(const std::optional<Customer>& customer)
{
    if (!customer)
        return {};
    return customer->displayName.isEmpty() ? AppLocalizations::current().serviceIntakeCustomerUnnamed()
                                           : customer->displayName;
}

QWidget* ServiceOrderIntakeCustomerFieldWidget::focusTarget() const { return m_field->editor(); }

// Runs on every state change, also those that have nothing to do with the customer, so the field
// text and the notice are compared before they are touched. The error text and the contact line
// are simply set again.
void ServiceOrderIntakeCustomerFieldWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // Both tests count: the record can change while the name stays the same, and the field's text
    // can differ from the name while the customer does not.
    if (s.customer != m_shownCustomer || m_field->text() != nameOf(s.customer)) {
        // Has to be read before m_shownCustomer is overwritten. Going from one customer to another
        // leaves the hint as it is; going from none to one changes it.
        const bool hintChanges = s.customer.has_value() != m_shownCustomer.has_value();
        m_shownCustomer = s.customer;
        m_field->setText(nameOf(s.customer));
        // The Enter hint says "To change" once there is a customer.
        if (hintChanges)
            m_field->setWorking(m_field->options().working);
    }
    m_field->setErrorText(s.isRefused(ServiceIntakeFieldENUM::customer)
                              ? std::optional(l.serviceIntakeCustomerRequired())
                              : std::nullopt);
    if (s.externalCustomerSeveral != m_severalCount) {
        m_severalCount = s.externalCustomerSeveral;
        // Deleting clears the QPointer, so severalNotice() returns null at a count of 0. The
        // number is part of the text, so a change from 2 to 3 builds a new notice.
        delete m_several;
        if (m_severalCount > 0) {
            m_several = new ServiceOrderIntakeCautionLineWidget(l.serviceIntakeSaleCustomerSeveral(m_severalCount),
                                                                cautionBrown(), ViewGlyph::warning);
            m_several->setObjectName(QStringLiteral("ServiceIntakeCustomerSeveral"));
            // Index 1 puts the notice between the field at 0 and the contact line, which moves
            // down.
            m_column->insertWidget(1, m_several);
        }
    }
    // While the details are still being read there is no contact to show, though the name above
    // may already be there.
    if (s.customerDetails.isComplete() && s.customerDetails.data)
        m_contact->show(*s.customerDetails.data);
    else
        m_contact->hide();
}

QCoro::Task<void> onSelectServiceOrderIntakeCustomer(QWidget* field, std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                     ServiceOrderIntakeCustomerOpeners openers)
{
    if (customerFieldIsLocked(cubit->state()) || !openers.select)
        co_return;
    // The field can be destroyed while the dialog is open. The guard then turns null and the task
    // ends without touching the focus or the cubit.
    QPointer<QWidget> guard(field);
    auto choosing = openers.select(field);
    const std::optional<Customer> chosen = co_await std::move(choosing);
    if (!guard)
        co_return;
    QWidget* target = guard;
    // The text field's inner editor takes the keys, not its outer widget; any other widget is
    // focused directly.
    if (auto* text = qobject_cast<GlobalTextFieldWidget*>(target))
        target = text->editor();
    // Comes before the test for a choice, so the focus also returns when the dialog was cancelled.
    FocusNodeX::requestFocusDelayed(target, 20);
    if (!chosen)
        co_return;
    auto change = cubit->onCustomerChanged(*chosen);
    co_await std::move(change);
}

QCoro::Task<void> onEditServiceOrderIntakeCustomer(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                   ServiceOrderIntakeCustomerOpeners openers)
{
    const ServiceOrderIntakeState& s = cubit->state();
    if (!s.customerDetails.isComplete() || !s.customerDetails.data || customerFieldIsLocked(s) || !openers.edit)
        co_return;
    // A copy, because s refers to the cubit's live state, which can change while the form is open.
    // For the same reason s is not used after the await.
    const Customer loaded = *s.customerDetails.data;
    auto editing = openers.edit(context, loaded);
    const std::optional<Customer> saved = co_await std::move(editing);
    if (saved)
        cubit->onCustomerEdited(*saved);
}

ServiceOrderIntakeEmailTickWidget::ServiceOrderIntakeEmailTickWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                                     QString fieldUid, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_fieldUid(std::move(fieldUid))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_tick = new ServiceOrderCustomerEmailTickWidget(
        offeredEmail(m_cubit), m_cubit->state().answerOf(m_fieldUid).value, [this](const QString& text) {
            // The tick's text goes to the cubit as the answer to this question; the change signal
            // then brings it back through render.
            m_cubit->onAnswerChanged(m_fieldUid, ServiceIntakeAnswer{text, {}});
        });
    column->addWidget(m_tick);
    // No render is needed here, as the tick was built with the current offer and answer.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeEmailTickWidget::render);
}

std::optional<QString>
ServiceOrderIntakeEmailTickWidget::offeredEmail(const std::shared_ptr<ServiceOrderIntakeCubit>& cubit)
{
    const ServiceOrderIntakeState& s = cubit->state();
    if (!s.customer)
        return std::nullopt;
    // Tested before the details, so a customer known to have no address gives the empty text even
    // while they are not complete. In the other order that case could look like nothing to offer
    // yet.
    if (s.customerHasNoEmail())
        return QString();
    if (!s.customerDetails.isComplete() || !s.customerDetails.data)
        return std::nullopt;
    return s.customerDetails.data->email;
}

void ServiceOrderIntakeEmailTickWidget::render()
{
    // Offer and answer are read together from the current state, so an answer changed elsewhere in
    // the form reaches the tick too.
    m_tick->update(offeredEmail(m_cubit), m_cubit->state().answerOf(m_fieldUid).value, false);
}

} // namespace tallyra
