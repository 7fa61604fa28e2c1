/*
 * Requests the TWO invoice extension for a contact and shows a waiting dialog until the contact is
 * seen to carry it. onAddTwoInvoiceToContact has missing contact details filled in, then opens the
 * dialog, which creates the cubit, starts onInit and turns its states into banners and closing.
 * The cubit sends the request and then either polls on a timer or, when the answer was lost, looks
 * for the extension for a limited time. Timer and look belong to the cubit, so close() must run
 * once the dialog is gone.
 */
#include "features/customers/contacts/two_invoice_activation.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/device_info.h"
#include "data/repository/exceptions.h"
#include "features/customers/contacts/customer_contact_form_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/lottie/lottie_view.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

const QString kTwoInvoiceLogName = QStringLiteral("TwoInvoiceExtensionActivation");

// Read anew for each request rather than kept in the cubit.
QString twoInvoiceTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

} // namespace

TwoInvoiceExtensionActivationCubit::TwoInvoiceExtensionActivationCubit(CustomerContactsBackend backend,
                                                                       CustomerContact contact, QString customerUid)
    : Cubit<TwoInvoiceExtensionActivationState>({}), m_backend(std::move(backend)), m_contact(std::move(contact)),
      m_customerUid(std::move(customerUid))
{}

TwoInvoiceExtensionActivationCubit::~TwoInvoiceExtensionActivationCubit() = default;

void TwoInvoiceExtensionActivationCubit::close()
{
    // Both sources of further reads stop before the base class closes. A read already under way is
    // not interrupted; when it returns, poll() finds isClosed() and emits nothing.
    m_timer.cancel();
    m_landingLook.stop();
    Cubit::close();
}

QCoro::Task<void> TwoInvoiceExtensionActivationCubit::onInit()
{
    auto self = selfPtr(this);
    // onInit also runs again when the user agrees to send once more, so a look left from the
    // earlier request is ended first.
    m_landingLook.stop();
    // The false clears requestUnseen from the earlier try; left true, the dialog's listener would
    // ask the user again on this very state.
    emit({AsyncData<CustomerContact>::inProgress(), state().pollingError, false});
    // Taken before the request starts, so that the look below is given the time of sending and not
    // that of the failure, which a slow timeout can put much later.
    const QDateTime sentAt = appClock().nowUtc();
    CustomerContactExtensionCreate create;
    create.storeUid = DeviceManager::instance().deviceInfo().storeUid();
    std::exception_ptr failure;
    try {
        auto requesting = m_backend.createCustomerContactExtension(create, m_contact.customerContactUid, m_customerUid,
                                                                   twoInvoiceTenantUid());
        co_await std::move(requesting);
    } catch (...) {
        // The exception is only stored here, because C++ does not allow co_await in a handler and
        // the three outcomes are told apart below.
        failure = std::current_exception();
    }
    // The dialog may have been closed during the request; then neither a state is emitted nor
    // polling started.
    if (isClosed())
        co_return;
    // A failure whose outcome is known ends the try: the state turns to error and no reading
    // starts.
    if (failure && !isWriteOutcomeUnknown(failure)) {
        emit({AsyncData<CustomerContact>::failed(exceptionMessage(failure)), state().pollingError, false});
        co_return;
    }
    // The state stays in progress after a successful request; it becomes complete only when a read
    // shows the extension.
    if (!failure) {
        startPollingForExtensionActivation();
        co_return;
    }
    // A request whose answer was lost may have gone through: the contact is read every few
    // seconds while it may land. Not seen by then, it is told so; the same request sent again
    // asks once more, nothing more.
    lookUntilHeldWhileOpen<CustomerContact>(
        *this, m_landingLook, [](TwoInvoiceExtensionActivationCubit& c) { return c.readContact(); },
        [](TwoInvoiceExtensionActivationCubit& c, CustomerContact read) {
            // Returning false keeps the look going; true ends it after the completed state has
            // been emitted.
            if (!read.hasExtension())
                return false;
            c.emit({AsyncData<CustomerContact>::complete(std::move(read)), c.state().pollingError, false});
            return true;
        },
        [](TwoInvoiceExtensionActivationCubit& c, bool landed) {
            // Keeps activationState in progress and raises only requestUnseen, which the dialog
            // turns into the question whether to send again.
            if (!landed)
                c.emit({c.state().activationState, c.state().pollingError, true});
        },
        sentAt);
}

// One read for the look after a lost answer. Unlike poll(), it catches nothing, so a failed read
// is left to the look and does not set pollingError.
QCoro::Task<CustomerContact> TwoInvoiceExtensionActivationCubit::readContact()
{
    auto self = selfPtr(this);
    auto reading =
        m_backend.getCustomerContactOnCustomer(m_contact.customerContactUid, m_customerUid, twoInvoiceTenantUid());
    co_return co_await std::move(reading);
}

void TwoInvoiceExtensionActivationCubit::startPollingForExtensionActivation()
{
    // A second start while the timer runs would replace the handle of the running timer, so it is
    // ignored.
    if (m_timer.isActive())
        return;
    // Each tick reads on its own, also while an earlier read still waits.
    m_timer = Clock::instance().periodic(kPollIntervalMs, [this] { spawn(poll(), kTwoInvoiceLogName); });
}

QCoro::Task<void> TwoInvoiceExtensionActivationCubit::poll()
{
    auto self = selfPtr(this);
    std::optional<CustomerContact> read;
    std::exception_ptr failure;
    try {
        auto reading =
            m_backend.getCustomerContactOnCustomer(m_contact.customerContactUid, m_customerUid, twoInvoiceTenantUid());
        read = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reads can overlap, so a late one may return after the matter is settled. With ticks at 3 and
    // 6 seconds, the read of the second may complete the state at 6.5 and that of the first return
    // at 7: it is dropped here, even if it failed.
    if (isClosed() || state().activationState.isComplete())
        co_return;
    if (failure) {
        // Keeps the activation state and raises pollingError, on which the dialog shows its banner
        // and closes. The timer is cancelled by close() after that.
        emit({state().activationState, true});
        co_return;
    }
    if (read->hasExtension()) {
        // Cancelled before the emit, so that no new tick starts while listeners handle the
        // completed state.
        m_timer.cancel();
        emit({AsyncData<CustomerContact>::complete(*read), state().pollingError});
    }
}

QCoro::Task<void> onAddTwoInvoiceToContact(QWidget* context, CustomerContactsBackend backend, CustomerContact contact,
                                           Customer customer)
{
    // The opener can be destroyed while a dialog is awaited. The QPointer then turns null, and it
    // is tested after the question and after the form before it serves as parent again.
    QPointer<QWidget> opener(context);
    CustomerContact shown = contact;
    if (contact.email.isEmpty() || contact.mobile.isEmpty()) {
        GlobalConfirmDialogOptions options;
        options.bodyText = AppLocalizations::current().customerInfoDialogContactsContactInfoRequiredToActivate();
        auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::add, options);
        const std::optional<bool> answer = co_await std::move(asking);
        // Closing the question without an answer gives no value and counts as a no.
        if (!answer.value_or(false) || !opener)
            co_return;
        CustomerContactFormDialog::Args args;
        args.customerUid = customer.customerUid;
        args.customerContact = contact;
        auto editing = CustomerContactFormDialog::open(opener, backend, std::move(args));
        const std::optional<CustomerContactAction> edited = co_await std::move(editing);
        if (!opener)
            co_return;
        // The waiting dialog shows the mobile as saved, not as it was before the form.
        if (edited && edited->updated)
            shown.mobile = edited->updated->mobile;
    }
    // Copying the mobile alone is enough: the cubit uses only the contact's uid, and the dialog
    // displays only the number.
    auto waiting = TwoInvoiceExtensionActivationDialog::open(opener, std::move(backend), shown, customer.customerUid);
    co_await std::move(waiting);
}

QCoro::Task<void> TwoInvoiceExtensionActivationDialog::open(QWidget* context, CustomerContactsBackend backend,
                                                            CustomerContact contact, QString customerUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = std::make_shared<TwoInvoiceExtensionActivationCubit>(std::move(backend), contact, customerUid);
    // The button and the listener need the dialog, which is built after them around their content.
    // They share this pointer, which is filled in later; it turns null when the dialog is
    // destroyed, so a late outcome pops nothing.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* sent = plainLabel(l.twoInvoiceActivateOnContactStatusDialogSmsSent(), true);
    sent->setAlignment(Qt::AlignHCenter);
    column->addWidget(sent);
    QLabel* mobile = styledLabel(shownPhoneNumber(contact.mobile),
                                 [](const TextTheme& t, const ColorTheme&) { return t.titleMedium.withWeight(600); });
    mobile->setObjectName(QStringLiteral("twoInvoiceMobile"));
    // Keeps QLabel from guessing the format and reading characters in the stored number as markup.
    mobile->setTextFormat(Qt::PlainText);
    mobile->setAlignment(Qt::AlignHCenter);
    column->addWidget(mobile);
    QLabel* waitingText = plainLabel(l.twoInvoiceActivateOnContactStatusDialogWaitingForConfirmation(), true);
    waitingText->setAlignment(Qt::AlignHCenter);
    column->addWidget(waitingText);
    auto* animation = new GlobalLottieView(QStringLiteral("assets/lottie/phone_notification_animation.json"), 150);
    animation->setObjectName(QStringLiteral("twoInvoiceAnimation"));
    column->addWidget(animation, 0, Qt::AlignHCenter);
    auto* closeButton = GlobalButtonSecondary::closeOrDismiss(l.close(),
                                                              [dialogRef] {
                                                                  if (*dialogRef)
                                                                      (*dialogRef)->pop();
                                                              },
                                                              {.expandWidth = true});
    closeButton->setObjectName(QStringLiteral("twoInvoiceClose"));
    column->addWidget(closeButton);

    // With content as context object, Qt drops the connection when content is destroyed. That also
    // releases the lambda's shared pointer to the cubit, which would otherwise keep its own sender
    // alive.
    QObject::connect(cubit.get(), &CubitBase::changed, content, [cubit, dialogRef, content] {
        const AppLocalizations& texts = AppLocalizations::current();
        const TwoInvoiceExtensionActivationState& s = cubit->state();
        // The order of the checks matters. An unseen request still has activationState in
        // progress, so it is asked about first; a completed state may carry an older pollingError
        // along, so completion is tested before that error.
        if (s.requestUnseen) {
            // Sent again only on the user's yes; else the dialog stays until it is closed.
            askThenSendAgain(content, texts.twoInvoiceActivateOnContactStatusDialogTitle(),
                             texts.twoInvoiceActivateOnContactAskAgainAfterLostAnswer(),
                             [cubit] { return cubit->onInit(); });
        } else if (s.activationState.isComplete()) {
            GlobalBanner::showSuccessBanner(texts.twoInvoiceActivateOnContactSuccessBanner());
            if (*dialogRef)
                (*dialogRef)->pop();
        } else if (s.pollingError) {
            GlobalBanner::showErrorBanner(texts.twoInvoiceActivateOnContactPollErrorBanner());
            if (*dialogRef)
                (*dialogRef)->pop();
        } else if (s.activationState.isError()) {
            // A refused request shows its reason and leaves the dialog open until the user closes
            // it; polling has not started then.
            GlobalBanner::showErrorBanner(failureText(s.activationState.error));
        }
    });

    GlobalDialogOptions frame;
    frame.dialogTitle = l.twoInvoiceActivateOnContactStatusDialogTitle();
    frame.width = 360;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("twoInvoiceActivationDialog"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(closeButton));
    // Started after the listener is connected and dialogRef is filled, since the listener needs
    // both to act on an outcome.
    spawn(cubit->onInit(), kTwoInvoiceLogName);
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    // Reached however the dialog was closed, by the user or by an outcome; this ends the timer and
    // the look.
    cubit->close();
}

} // namespace tallyra
