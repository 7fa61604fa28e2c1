/*
 * Opens the customer form, the update without a form and the question about the open order's
 * address as dialogs, and waits for their answers in coroutines. Both customer dialogs create a
 * cubit, let their content put the saved customer into a shared holder and pop with a bool; once
 * the layer has ended they close the cubit and read the holder. The question and the update
 * progress are widgets that listen to a changed signal and act on the state they then read. A
 * widget can be destroyed during a wait, so coroutines that need one afterwards hold it in a
 * QPointer and test it on resuming.
 */
#include "features/customers/edit/customer_edit_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/cubit.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "features/address_form/form_texts.h"
#include "features/customers/edit/customer_edit_cubit.h"
#include "features/customers/form/existing_customers_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kCustomerDialogsLogName = QStringLiteral("CustomerEditDialog");

// A customer with an empty uid matches nothing; otherwise it would be taken for the owner of an
// order that has no customer uid either.
bool saleOrderBelongsTo(const CustomerDialogsSale& sale, const Customer& customer)
{
    const std::optional<Order> order = sale.saleOrder();
    return order && !customer.customerUid.isEmpty() && order->customerUid == customer.customerUid;
}

} // namespace

CustomerFormData CustomerEditDialog::startValue(const Args& args)
{
    CustomerFormData start;
    // The first source given wins: the customer, then the order address, then the typed text. A
    // prefill that is present but empty counts as none, so the form starts blank, as a company
    // under a parent and as a person otherwise.
    if (args.customer)
        start = CustomerFormData::fromCustomer(*args.customer);
    else if (args.address)
        start = CustomerFormData::fromOrderAddress(*args.address);
    else if (!args.prefill || args.prefill->isEmpty())
        start = CustomerFormData::blank(args.parentCustomer ? CustomerTypeENUM::company : CustomerTypeENUM::person);
    else
        start = CustomerFormData::fromPrefill(CustomerFormPrefill{*args.prefill});

    const Tenant& tenant = DeviceManager::instance().deviceInfo().tenantInfo;
    // The first code that is not empty is taken, from the caller, the customer or the tenant in
    // this order. With no countryCode given, a customer with "SE" keeps it under a tenant with
    // "NO", while a new customer gets "NO".
    QString country = args.countryCode.value_or(QString());
    if (country.isEmpty() && args.customer)
        country = args.customer->countryCode;
    if (country.isEmpty())
        country = tenant.countryCode;

    CustomerFormData::Changes changes;
    changes.countryCode = country;
    changes.sendWelcomeEmail = tenant.appSettings.autoSendWelcomeMail;
    changes.sendWelcomeSms = tenant.appSettings.autoSendWelcomeSms;
    // A department is tied to its company by the parent uid and starts with the company's VAT
    // number.
    if (args.parentCustomer) {
        changes.customerParentUid = args.parentCustomer->customerUid;
        changes.vatNumber = args.parentCustomer->vatNumber;
    }
    // Left out for an existing customer, whose own groups the tenant's default would otherwise
    // replace.
    if (!args.customer && !tenant.appSettings.defaultCustomerGroupUid.isEmpty())
        changes.customerGroupUids = QList<QString>{tenant.appSettings.defaultCustomerGroupUid};
    return start.copyWith(changes);
}

QString CustomerEditDialog::title(const CustomerFormData& f)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Tested first, so an external customer gets its own title even when the form value also
    // counts as new or as a department.
    if (f.isExternal)
        return l.createAndAddExternalCustomer();
    if (f.isNew())
        return f.isDepartment() ? l.createDepartment() : l.createCustomer();
    return f.isDepartment() ? l.editDepartment() : l.editCustomer();
}

QCoro::Task<std::optional<Customer>> CustomerEditDialog::open(QWidget* context, CustomerDialogsContext dialogs,
                                                              Args args)
{
    QPointer<QWidget> opener(context);
    const auto cubit = CustomerEditCubit::create(
        dialogs.backend, startValue(args),
        {.accountingConfig = args.accountingConfig, .submitButtonText = args.submitButtonText});
    // Shared by the form's callback and this coroutine. The callback fills it before it pops the
    // dialog, so the customer is there when the wait ends.
    auto saved = std::make_shared<std::optional<Customer>>();
    // The dialog takes the form in its constructor, so the callback is made before there is a
    // dialog. It reaches the dialog through this holder, which is filled further down.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* form = new CustomerFormWidget(cubit, dialogs.repositories, [saved, dialogRef](std::optional<Customer> c) {
        *saved = std::move(c);
        if (*dialogRef)
            (*dialogRef)->pop(saved->has_value());
    });
    form->setObjectName(QStringLiteral("customerForm"));
    GlobalDialogOptions frame;
    frame.dialogTitle = title(cubit->state().formData);
    frame.width = 650;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, form);
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    cubit->close();
    // A layer that ended without a value, a false result and an empty holder all mean that there
    // is no saved customer to return.
    if (!ended || !ended->toBool() || !*saved)
        co_return std::nullopt;
    Customer customer = **saved;
    if (args.updatesOpenSale && dialogs.sale && saleOrderBelongsTo(*dialogs.sale, customer)) {
        auto updating = dialogs.sale->onCustomerUpdated(customer);
        co_await std::move(updating);
        // The sale has the new customer data by now. If the widget that opened the dialog is gone,
        // just the address question is skipped and the saved customer is still returned.
        if (opener) {
            auto asking = openUpdateOrderAddressOnOpenOrderDialog(opener, dialogs.sale, customer);
            co_await std::move(asking);
        }
    }
    co_return customer;
}

// ---- The open order's address question

namespace {

// The outcome of a yes arrives on two paths: the task in update() ends or throws, and follow()
// sees the sale's address update state change. Success on either path closes the question, while a
// failure leaves it open for another try.
class UpdateOrderAddressQuestion : public QWidget {
public:
    UpdateOrderAddressQuestion(std::shared_ptr<CustomerDialogsSale> sale, Customer customer)
        : m_sale(std::move(sale)), m_customer(std::move(customer))
    {
        const AppLocalizations& l = AppLocalizations::current();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* text = plainLabel(l.updatedCustomerDetailsOfCustomerOnActiveOpenOrderConfirmDialogText(), true);
        text->setObjectName(QStringLiteral("updateOrderAddressText"));
        column->addWidget(text);
        m_yes = GlobalButtonPrimary::submit([this] { answerYes(); }, {.expandWidth = true}, l.yes());
        m_yes->setObjectName(QStringLiteral("updateOrderAddressYes"));
        column->addWidget(m_yes);
        auto* no = GlobalButtonSecondary::closeOrDismiss(l.no(), [this] { finish(); }, {.expandWidth = true});
        no->setObjectName(QStringLiteral("updateOrderAddressNo"));
        column->addWidget(no);
        GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [this] { answerYes(); }}));
        connect(&m_sale->saleChanges(), &CubitBase::changed, this, [this] { follow(); });
        // The starting point for follow(): the sale may still hold the status of an earlier
        // update, which must not count as the answer to this question.
        m_previous = m_sale->saleOrderAddressesUpdateState();
    }
    GlobalButton* yesButton() const { return m_yes; }
    void setDialog(GlobalDialog* dialog) { m_dialog = dialog; }

private:
    void finish()
    {
        if (m_dialog)
            m_dialog->pop();
    }
    void answerYes()
    {
        // The button and the submit shortcut both end up here, so a second yes is dropped while
        // the first is being carried out.
        if (m_asking)
            return;
        m_asking = true;
        m_failed = false;
        spawn(update(this), kCustomerDialogsLogName);
    }
    // Static and given a QPointer, because the question can be destroyed while the order is
    // updated. The local copy of the sale pointer keeps the sale alive through the wait.
    static QCoro::Task<void> update(QPointer<UpdateOrderAddressQuestion> self)
    {
        std::shared_ptr<CustomerDialogsSale> sale = self->m_sale;
        std::exception_ptr failure;
        try {
            auto task = sale->onOrderAddressesChanged(AddressFormData::fromCustomer(self->m_customer));
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // Cleared after success and failure alike, so that yes can be answered again after an
        // error.
        self->m_asking = false;
        if (failure) {
            GlobalBanner::showErrorBanner(exceptionMessage(failure));
            co_return;
        }
        // Nothing to change on the order, or it was changed: the question is answered.
        if (!self->m_failed)
            self->finish();
    }
    void follow()
    {
        const AsyncState<> current = m_sale->saleOrderAddressesUpdateState();
        // Acts once per change of status. Without this, another signal with the same status would
        // take a new hold or show the same error banner again.
        if (current.status == m_previous.status)
            return;
        m_previous = current;
        if (current.isInProgress())
            m_hold = GlobalLoadingOverlayWidget::of(this)->hold();
        else
            m_hold.release();
        if (current.isComplete())
            finish();
        if (current.isError()) {
            // A failure reported through the state need not throw in the task, so update() reads
            // this flag before it closes the question.
            m_failed = true;
            GlobalBanner::showErrorBanner(failureText(current.error));
        }
    }

    std::shared_ptr<CustomerDialogsSale> m_sale;
    Customer m_customer;
    GlobalButton* m_yes = nullptr;
    // Null until setDialog() is called, since the dialog is built around this widget; finish()
    // does nothing until then.
    QPointer<GlobalDialog> m_dialog;
    AsyncState<> m_previous;
    LoadingOverlayHold m_hold;
    bool m_asking = false;
    bool m_failed = false;
};

} // namespace

QCoro::Task<void> openUpdateOrderAddressOnOpenOrderDialog(QWidget* context, std::shared_ptr<CustomerDialogsSale> sale,
                                                          Customer customer)
{
    auto* question = new UpdateOrderAddressQuestion(std::move(sale), std::move(customer));
    question->setObjectName(QStringLiteral("updateOrderAddressQuestion"));
    GlobalDialogOptions frame;
    frame.dialogTitle = QString();
    frame.width = 400;
    auto* dialog = new GlobalDialog(frame, question);
    question->setDialog(dialog);
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(question->yesButton()));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
}

// ---- The update dialog

namespace {

class CustomerUpdateProgress : public QWidget {
public:
    CustomerUpdateProgress(std::shared_ptr<CustomerEditCubit> cubit, std::shared_ptr<std::optional<Customer>> saved)
        : m_cubit(std::move(cubit)), m_saved(std::move(saved))
    {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        setMinimumHeight(120);
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        // Draws the state the cubit has now, as the signal reports later changes only.
        render();
    }
    void setDialog(GlobalDialog* dialog) { m_dialog = dialog; }
    bool mayClose() const { return m_cubit->state().newCustomer.isError(); }
    void close(bool withResult)
    {
        if (m_dialog)
            m_dialog->pop(withResult);
    }

private:
    void render()
    {
        const CustomerEditState& s = m_cubit->state();
        // copyWith() drops this finding from the next state unless it is set again, so the
        // question is opened for the state that brings it and not for the ones that follow.
        if (s.existingCustomersFound) {
            const bool canCreate = s.formData.isNew() || s.formData.isExternal;
            spawn(ask(this, m_cubit, s.formData.customerType, *s.existingCustomersFound, canCreate),
                  kCustomerDialogsLogName);
        }
        // The holder has to be filled before close(), because open() reads it once the layer has
        // ended.
        if (s.newCustomer.isComplete() && s.newCustomer.data) {
            *m_saved = *s.newCustomer.data;
            GlobalBanner::showSuccessBanner(
                AppLocalizations::current().snackbarCustomerUpdated(s.newCustomer.data->displayName));
            close(true);
            return;
        }
        // 2 stands for the error, 1 for the spinner and 0 for no content. Idle counts as working,
        // so the run idle, in progress, error, in progress gives 1, 1, 2, 1: the second 1 keeps
        // the spinner, and the last one replaces the error with a new spinner.
        const int shown = s.newCustomer.isError() ? 2 : s.newCustomer.isComplete() ? 0 : 1;
        if (shown == m_shown)
            return;
        m_shown = shown;
        if (m_content) {
            m_content->hide();
            // A click on the retry button inside this content can lead here, so the deletion waits
            // for the event loop instead of destroying the button during its own click.
            m_content->deleteLater();
        }
        m_content = nullptr;
        const AppLocalizations& l = AppLocalizations::current();
        if (shown == 1) {
            auto* spinner = new GlobalWorkingIndicatorWidget(50);
            spinner->setObjectName(QStringLiteral("customerUpdateWorking"));
            m_content = spinner;
            m_column->addWidget(spinner, 0, Qt::AlignCenter);
        } else if (shown == 2) {
            // Captured in place of this, so that a retry does not depend on the progress widget.
            // It submits without force, as the first attempt does.
            auto cubit = m_cubit;
            auto* error = new GlobalErrorWidget(
                l.somethingWentWrong(), s.newCustomer.error,
                {GlobalErrorActionItem{l.tryAgain(),
                                       [cubit] { spawn(cubit->onFormSubmitted(), kCustomerDialogsLogName); }}});
            error->setObjectName(QStringLiteral("customerUpdateError"));
            m_content = error;
            m_column->addWidget(error);
            if (!error->buttons().isEmpty())
                FocusNodeX::requestFocus(error->buttons().first());
        }
    }
    static QCoro::Task<void> ask(QPointer<CustomerUpdateProgress> self, std::shared_ptr<CustomerEditCubit> cubit,
                                 CustomerTypeENUM type, ExistingCustomersFound found, bool canCreate)
    {
        auto asking = openExistingCustomersFoundDialog(self, type, std::move(found), canCreate);
        const bool goOn = co_await std::move(asking);
        // If the progress widget went away while the question was open, the answer is dropped and
        // no forced save is started.
        if (!self)
            co_return;
        if (!goOn) {
            self->close(false);
            co_return;
        }
        auto saving = cubit->onFormSubmitted(true);
        co_await std::move(saving);
    }

    std::shared_ptr<CustomerEditCubit> m_cubit;
    std::shared_ptr<std::optional<Customer>> m_saved;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_content;
    QPointer<GlobalDialog> m_dialog;
    // Matches none of the values 0 to 2, so the first render() is not skipped as unchanged.
    int m_shown = -1;
};

} // namespace

QCoro::Task<std::optional<Customer>> CustomerUpdateDialog::open(QWidget* context, CustomerDialogsContext dialogs,
                                                                AddressFormData address, Customer customer)
{
    // The form value is the stored customer with the new address applied, and the initial value is
    // the stored customer alone. With a stored city "Oslo" and a new one "Bergen" the two differ,
    // which marks the form as changed.
    const auto cubit =
        CustomerEditCubit::create(dialogs.backend, CustomerFormData::fromAddressFormData(customer, address),
                                  {.initialFormData = CustomerFormData::fromCustomer(customer)});
    auto saved = std::make_shared<std::optional<Customer>>();
    auto* progress = new CustomerUpdateProgress(cubit, saved);
    progress->setObjectName(QStringLiteral("customerUpdate"));
    // The close handler is kept in the dialog's options and may be called when the progress widget
    // no longer exists.
    QPointer<CustomerUpdateProgress> guard(progress);
    GlobalDialogOptions frame;
    frame.dialogTitle = QString();
    frame.width = 500;
    // Back and Escape close it only after a failure.
    frame.onClose = [guard] {
        if (guard && guard->mayClose())
            guard->close(false);
    };
    auto* dialog = new GlobalDialog(frame, progress);
    // Has to come before the submit is spawned: close() does nothing without a dialog, so a quick
    // result could not end the layer.
    progress->setDialog(dialog);
    DialogLayer* layer = dialog->makeLayer(false);
    spawn(cubit->onFormSubmitted(), kCustomerDialogsLogName);
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    cubit->close();
    if (!ended || !ended->toBool() || !*saved)
        co_return std::nullopt;
    co_return **saved;
}

} // namespace tallyra
