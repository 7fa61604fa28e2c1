/*
 * Runs the copy operations for one order or one of its receipts: printing, PDF output, e-mailing
 * and storing the typed address on the customer. Each asynchronous operation emits a state with
 * its own part in progress, waits for a repository or helper call, then emits the outcome, with
 * failures turned into state instead of thrown to the caller. A non-blank receipt uid steers most
 * operations to the receipt repository, otherwise the order repository serves them. Two flags
 * outlive the single operation and remember that an earlier print or send may have gone through
 * although its answer was lost.
 */
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"

#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/files/base64_encoded_file.h"
#include "core/files/download_file.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "widgets/pdf/pdf_printer.h"

namespace tallyra {

namespace {

bool receiptCopyIsBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// A missing address and a blank one both become the empty string, so comparing the two finds no
// difference.
QString receiptCopyNormalisedEmail(const std::optional<QString>& email)
{
    return email.value_or(QString()).trimmed().toLower();
}

// Returns a reference into the device manager. The coroutines below copy the uids they need into
// locals before they wait, so a later change of the device data does not affect a running call.
const DeviceInfo& receiptCopyDevice() { return DeviceManager::instance().deviceInfo(); }

} // namespace

OrderEmailTypeENUM orderEmailTypeOf(ReceiptCopyEmailKind kind)
{
    return kind == ReceiptCopyEmailKind::giftcard ? OrderEmailTypeENUM::giftcard : OrderEmailTypeENUM::receipt;
}

bool OrderReceiptCopyState::scopedToReceipt() const { return !receiptCopyIsBlank(receiptUid); }

bool OrderReceiptCopyState::isInvoiceDocument() const { return order.hasInvoiceSettlement() && !scopedToReceipt(); }

// For a receipt, the printer alone decides. For the whole order, the sale must also be completely
// settled and have no invoice settlement: an order paid partly by card and partly by invoice gets
// no button, while a receipt of that same order does if a printer exists.
bool OrderReceiptCopyState::showPrintReceiptButton() const
{
    const bool hasPrinter = receiptCopyDevice().hasPrinterForAction(AvailablePrintActionENUM::receipt);
    if (scopedToReceipt())
        return hasPrinter;
    if (order.settleState != OrderSettleStateENUM::complete)
        return false;
    for (const Settlement& s : order.settlements)
        if (s.settlementCode == SettlementCodeENUM::invoice || s.settlementCode == SettlementCodeENUM::twoInvoice)
            return false;
    return hasPrinter;
}

bool OrderReceiptCopyState::showSendGiftcardButton() const { return order.hasDeliveredTallyraGiftcard(); }

bool OrderReceiptCopyState::showPrintGiftcardButton() const
{
    return receiptCopyDevice().hasGiftcardBarcodePrinter() && showSendGiftcardButton();
}

// An order without a customer has nowhere to store an address, so it is ruled out before the
// comparison.
bool OrderReceiptCopyState::shouldPromptUpdateCustomerEmail() const
{
    return !order.customerUid.isEmpty()
        && receiptCopyNormalisedEmail(email) != receiptCopyNormalisedEmail(customerEmail);
}

std::shared_ptr<OrderReceiptCopyCubit> OrderReceiptCopyCubit::create(Order order, std::optional<QString> receiptUid,
                                                                     std::optional<QString> customerEmail,
                                                                     OrderReceiptCopyRepositories repositories)
{
    OrderReceiptCopyState initial;
    initial.order = std::move(order);
    // The address is copied into the editable field before the next line moves it away; swapping
    // the two would leave the field reading a moved-from value.
    initial.email = customerEmail.value_or(QString());
    initial.customerEmail = std::move(customerEmail);
    initial.receiptUid = std::move(receiptUid);
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<OrderReceiptCopyCubit>(
        new OrderReceiptCopyCubit(std::move(initial), std::move(repositories)));
}

OrderReceiptCopyCubit::OrderReceiptCopyCubit(OrderReceiptCopyState initial, OrderReceiptCopyRepositories repositories)
    : Cubit(std::move(initial)), m_repositories(std::move(repositories))
{}

// Starts from the current state, so the typed address, the customer choice and both "may have
// gone" flags survive. Starting one operation therefore also clears the shown results of the
// others.
OrderReceiptCopyState OrderReceiptCopyCubit::withIdleOperations() const
{
    OrderReceiptCopyState next = state();
    next.sendState = {};
    next.sendAnswerLost = false;
    next.printState = {};
    next.downloadPdfState = {};
    next.printAsPdfState = {};
    next.updateCustomerState = {};
    return next;
}

QString OrderReceiptCopyCubit::pdfName() const
{
    return AppLocalizations::current().printOrderJobName(state().order.orderNumber);
}

QCoro::Task<void> OrderReceiptCopyCubit::onPrintOrder(OrderPrintTypeENUM type, QString printerUid)
{
    // Held in the coroutine frame so the cubit outlives the waits; the code after them still calls
    // state() and emit().
    auto self = selfPtr(this);
    OrderReceiptCopyState busy = withIdleOperations();
    busy.printState = AsyncState<>::inProgress();
    emit(busy);
    OrderPrintRequest request;
    request.type = type;
    request.printerUid = printerUid;
    const Order order = state().order;
    const std::optional<QString> receiptUid = state().receiptUid;
    const QString tenantUid = receiptCopyDevice().tenantInfo.tenantUid;
    std::exception_ptr failure;
    try {
        auto call = receiptCopyIsBlank(receiptUid)
            ? m_repositories.orders.printOrder(request, order.orderUid, order.storeUid, tenantUid)
            : m_repositories.receipts.printReceipt(request, *receiptUid, order.storeUid, tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    OrderReceiptCopyState done = withIdleOperations();
    done.printState = !failure ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    // A success clears the flag, a lost answer sets it, and a plain failure keeps what was there.
    // Example: lost answer gives true, a refusal after it stays true, and a print that then
    // succeeds gives false.
    done.earlierPrintMayHaveGone = failure && (isWriteOutcomeUnknown(failure) || done.earlierPrintMayHaveGone);
    emit(done);
}

// Passing false requires a receipt uid in the state, since it is dereferenced unchecked. The
// order's PDF arrives as Base64 text under the device's store, the receipt's as raw bytes under
// the order's store. Errors are thrown on to the caller.
QCoro::Task<QByteArray> OrderReceiptCopyCubit::readPdfBytes(bool wholeOrder) const
{
    const Order order = state().order;
    const QString tenantUid = receiptCopyDevice().tenantInfo.tenantUid;
    if (wholeOrder) {
        const QString deviceStore = receiptCopyDevice().storeInfo.storeUid;
        auto read = m_repositories.orders.downloadOrderPdf(order.orderUid, deviceStore, tenantUid);
        const Base64EncodedFile file = co_await std::move(read);
        // Without the abort option Qt skips invalid characters and would return damaged bytes as
        // if decoding had worked.
        const auto decoded =
            QByteArray::fromBase64Encoding(file.content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
            throw std::runtime_error("the order PDF is not Base64");
        co_return decoded.decoded;
    }
    auto read = m_repositories.receipts.getReceiptPdf(*state().receiptUid, order.storeUid, tenantUid);
    co_return co_await std::move(read);
}

QCoro::Task<void> OrderReceiptCopyCubit::onPrintOrderAsPdf(bool ignoreReceiptScope)
{
    auto self = selfPtr(this);
    OrderReceiptCopyState busy = withIdleOperations();
    busy.printAsPdfState = AsyncState<>::inProgress();
    emit(busy);
    const QString name = pdfName();
    AsyncState<> outcome;
    try {
        // False results only when a receipt is set and its scope is not ignored, which meets the
        // precondition of readPdfBytes. With a receipt and ignoreReceiptScope true, the whole
        // order is printed.
        auto read = readPdfBytes(!state().scopedToReceipt() || ignoreReceiptScope);
        QByteArray bytes = co_await std::move(read);
        auto print = pdfPrinter().printPdf(std::move(bytes), name);
        const bool printed = co_await std::move(print);
        // A false answer from the printer is not treated as an error: the state returns to idle,
        // with neither success nor failure to show.
        outcome = printed ? AsyncState<>::complete() : AsyncState<>::idle();
    } catch (...) {
        outcome = AsyncState<>::failed(errorText(std::current_exception()));
    }
    OrderReceiptCopyState done = withIdleOperations();
    done.printAsPdfState = std::move(outcome);
    emit(done);
}

QCoro::Task<void> OrderReceiptCopyCubit::onDownloadOrderAsPdf()
{
    auto self = selfPtr(this);
    OrderReceiptCopyState busy = withIdleOperations();
    busy.downloadPdfState = AsyncState<QString>::inProgress();
    emit(busy);
    const QString name = pdfName();
    const Order order = state().order;
    const QString tenantUid = receiptCopyDevice().tenantInfo.tenantUid;
    AsyncState<QString> outcome;
    try {
        std::optional<QString> saved;
        // The two branches differ in form: receipt bytes need a content type and the .pdf ending
        // given here, while the order's file goes to downloadFile still encoded, with the bare
        // name.
        if (state().scopedToReceipt()) {
            auto read = m_repositories.receipts.getReceiptPdf(*state().receiptUid, order.storeUid, tenantUid);
            QByteArray bytes = co_await std::move(read);
            auto save =
                downloadBytes(std::move(bytes), QStringLiteral("application/pdf"), name + QStringLiteral(".pdf"));
            saved = co_await std::move(save);
        } else {
            const QString deviceStore = receiptCopyDevice().storeInfo.storeUid;
            auto read = m_repositories.orders.downloadOrderPdf(order.orderUid, deviceStore, tenantUid);
            Base64EncodedFile file = co_await std::move(read);
            auto save = downloadFile(std::move(file), name);
            saved = co_await std::move(save);
        }
        // The saved value only tells whether a file was written; the state carries the name
        // without the .pdf ending. No value means idle, not failure.
        outcome = saved ? AsyncState<QString>::complete(name) : AsyncState<QString>::idle();
    } catch (...) {
        outcome = AsyncState<QString>::failed(errorText(std::current_exception()));
    }
    OrderReceiptCopyState done = withIdleOperations();
    done.downloadPdfState = std::move(outcome);
    emit(done);
}

// Typing also drops the result of the last send, so an old error does not stand beside a new
// address. The memory of an earlier lost send stays.
void OrderReceiptCopyCubit::onEmailChanged(const QString& email)
{
    OrderReceiptCopyState next = withIdleOperations();
    next.email = email;
    emit(next);
}

QCoro::Task<void> OrderReceiptCopyCubit::onSendReceipt(ReceiptCopyEmailKind kind, std::optional<bool> updateCustomer)
{
    auto self = selfPtr(this);
    OrderReceiptCopyState busy = withIdleOperations();
    busy.sendState = AsyncState<>::inProgress();
    if (updateCustomer)
        busy.updateCustomerAfterSend = *updateCustomer;
    emit(busy);
    // Taken after the busy state is emitted, so it includes the new customer choice. The call and
    // the final state both use this snapshot.
    const OrderReceiptCopyState before = state();
    const DeviceInfo& device = receiptCopyDevice();
    const QString tenantUid = device.tenantInfo.tenantUid;
    const QString deviceStore = device.storeInfo.storeUid;
    // Gift cards go through the order route even when a receipt is set; only a receipt copy with a
    // receipt uid uses the receipt repository.
    const bool receiptRoute = kind == ReceiptCopyEmailKind::receipt && before.scopedToReceipt();
    std::exception_ptr failure;
    try {
        auto call = receiptRoute
            ? m_repositories.receipts.sendReceiptByEmail(before.email, *before.receiptUid, deviceStore, tenantUid)
            : m_repositories.orders.sendOrderReceipt(before.email, before.order.orderUid, orderEmailTypeOf(kind),
                                                     deviceStore, tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // A lost answer is no refusal: the e-mail may have gone, and no read-back can tell.
    const bool mayHaveGone = failure && isWriteOutcomeUnknown(failure);
    OrderReceiptCopyState done = before;
    done.sendState = !failure ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    // This flag speaks of the present send alone. The next one also carries over earlier lost
    // answers and is cleared by a success, as with prints.
    done.sendAnswerLost = mayHaveGone;
    done.earlierSendMayHaveGone = failure && (mayHaveGone || before.earlierSendMayHaveGone);
    done.printState = {};
    done.downloadPdfState = {};
    done.printAsPdfState = {};
    done.updateCustomerState = {};
    emit(done);
}

QCoro::Task<void> OrderReceiptCopyCubit::onUpdateCustomerEmail()
{
    const QString customerUid = state().order.customerUid;
    const QString email = state().email.trimmed();
    // Leaves before anything is emitted, so the state stays untouched when there is no customer or
    // no address.
    if (customerUid.isEmpty() || email.isEmpty())
        co_return;
    auto self = selfPtr(this);
    // Saved first because withIdleOperations resets it. It is put back into both emitted states,
    // so the result of the send stays visible while the customer is updated.
    const AsyncState<> sent = state().sendState;
    OrderReceiptCopyState busy = withIdleOperations();
    // The choice is used up here; a later send given no flag then keeps false.
    busy.updateCustomerAfterSend = false;
    busy.updateCustomerState = AsyncData<Customer>::inProgress();
    busy.sendState = sent;
    emit(busy);
    CustomerUpdate update;
    update.address = std::nullopt;
    update.city = std::nullopt;
    update.companyName = std::nullopt;
    update.countryCode = std::nullopt;
    // The one field given a value, trimmed but with its letter case kept; every other field
    // assigned here is set to none.
    update.email = email;
    update.externalId = std::nullopt;
    update.firstname = std::nullopt;
    update.lastname = std::nullopt;
    update.mobile = std::nullopt;
    update.postalCode = std::nullopt;
    update.pricelistUid = std::nullopt;
    update.vatNumber = std::nullopt;
    update.creditLimit = std::nullopt;
    update.paymentTerms = std::nullopt;
    update.internalNote = std::nullopt;
    update.customerGroupUids = std::nullopt;
    const QString tenantUid = receiptCopyDevice().tenantInfo.tenantUid;
    // The guard delivers a failure as an error value, so no try block is needed here. The lambda
    // uses this, which self keeps alive until the answer is in.
    auto task = AsyncData<Customer>::guard([this, update, customerUid, tenantUid] {
        return m_repositories.customers.updateCustomer(update, customerUid, tenantUid);
    });
    AsyncData<Customer> outcome = co_await std::move(task);
    OrderReceiptCopyState done = withIdleOperations();
    done.updateCustomerState = std::move(outcome);
    done.sendState = sent;
    emit(done);
}

} // namespace tallyra
