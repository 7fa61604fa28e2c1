/*
 * Reads the store's printers for the paper types, remembers one printer per type and prints a
 * paper, then reports the outcome in a banner. The cubit holds the service calls and the state;
 * the free functions at the end add the widget side with overlay, printer dialog and banners.
 * State is not edited in place: a method emits a changed copy of the current one. Printer reads go
 * through m_reads, so the read started by onInit and a print pressed meanwhile wait for the same
 * answer.
 */
#include "service/service_order_case/papers/service_order_case_papers_cubit.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include <qcoro/qcorosignal.h>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "features/printer/printer_choice.h"
#include "features/printer/printer_selection_dialog.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "widgets/banner.h"
#include "widgets/create_dialog.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

// An empty optional keeps the field. The printer uid is wrapped once more so that it can also be
// cleared: nullopt leaves it, a Wrapped holding nullopt removes it. mayHaveGone has no parameter
// and is carried over, which is why onPrinted sets it on the copy itself.
ServiceOrderCasePrint ServiceOrderCasePrint::copyWith(std::optional<bool> isPrinting_,
                                                      std::optional<Wrapped<QString>> printerUid_,
                                                      std::optional<AsyncData<QList<Printer>>> printers_) const
{
    ServiceOrderCasePrint next = *this;
    if (isPrinting_)
        next.isPrinting = *isPrinting_;
    if (printerUid_)
        next.printerUid = *printerUid_;
    if (printers_)
        next.printers = std::move(*printers_);
    return next;
}

// Also none when the remembered uid is missing from the list read last. The menu label and the
// print use this same lookup, so a printer that is gone leads to the choice dialog.
std::optional<Printer> ServiceOrderCasePrint::printer() const
{
    if (!printers.data || !printerUid.value)
        return std::nullopt;
    for (const Printer& p : *printers.data)
        if (p.printerUid == *printerUid.value)
            return p;
    return std::nullopt;
}

// A type without an entry starts from a default ServiceOrderCasePrint, because printOf reads with
// QHash::value. The insert replaces this type's entry and leaves the others alone.
ServiceOrderCasePapersState
ServiceOrderCasePapersState::copyWithPrint(ServiceOrderPrintTypeENUM type, std::optional<bool> isPrinting,
                                           std::optional<Wrapped<QString>> printerUid,
                                           std::optional<AsyncData<QList<Printer>>> printers_) const
{
    ServiceOrderCasePapersState next = *this;
    next.prints.insert(type, printOf(type).copyWith(isPrinting, std::move(printerUid), std::move(printers_)));
    return next;
}

ServiceOrderCasePapersCubit::ServiceOrderCasePapersCubit(ServiceRepository service, PrinterRepository printers,
                                                         QString serviceOrderUid, TallyraUser user,
                                                         DevicePrinters devicePrinters)
    : Cubit(ServiceOrderCasePapersState{}), m_service(std::move(service)), m_printers(std::move(printers)),
      m_serviceOrderUid(std::move(serviceOrderUid)), m_user(std::move(user)),
      m_devicePrinters(devicePrinters ? std::move(devicePrinters) : DevicePrinters([](AvailablePrintActionENUM action) {
          return printersForAction(action);
      }))
{}

ServiceOrderCasePapersCubit::~ServiceOrderCasePapersCubit() = default;

QCoro::Task<void> ServiceOrderCasePapersCubit::onInit()
{
    auto self = selfPtr(this);
    // Both reads are started before the first await. A QCoro task runs at once up to its first
    // suspension, so the listings overlap; awaiting the slip directly would hold back the label.
    auto slip = onPrintersRead(ServiceOrderPrintTypeENUM::intakeSlip);
    auto label = onPrintersRead(ServiceOrderPrintTypeENUM::label);
    co_await std::move(slip);
    co_await std::move(label);
}

// An ended read is not kept for later callers: readPrinters takes its entry out, so the next call
// asks the service again.
QCoro::Task<AsyncData<QList<Printer>>> ServiceOrderCasePapersCubit::onPrintersRead(ServiceOrderPrintTypeENUM type)
{
    auto self = selfPtr(this);
    std::shared_ptr<ServiceOrderCasePrinterRead> read = m_reads.value(type);
    if (!read) {
        read = std::make_shared<ServiceOrderCasePrinterRead>();
        // Registered before readPrinters is called, since that call already runs up to its first
        // suspension and looks for its own entry when it ends.
        m_reads.insert(type, read);
        spawn(readPrinters(type, read), QStringLiteral("service paper printers"));
    }
    // The read may already have ended by now. Its signal would then be past, and waiting for it
    // would not return.
    if (!read->done) {
        auto waiting = qCoro(read.get(), &ServiceOrderCasePrinterRead::finished);
        co_await std::move(waiting);
    }
    // A copy: the result is shared by every caller of this read.
    AsyncData<QList<Printer>> result = read->result;
    co_return result;
}

// A failed listing becomes a failed result and is not rethrown, so the waiting callers are woken
// on both paths.
QCoro::Task<void> ServiceOrderCasePapersCubit::readPrinters(ServiceOrderPrintTypeENUM type,
                                                            std::shared_ptr<ServiceOrderCasePrinterRead> read)
{
    auto self = selfPtr(this);
    emit(state().copyWithPrint(type, std::nullopt, std::nullopt, AsyncData<QList<Printer>>::inProgress()));
    AsyncData<QList<Printer>> result;
    try {
        auto listing = m_printers.listPrinters(serviceIntakePrintAction(type), m_user.storeUid, m_user.tenantUid);
        QList<Printer> printers = co_await std::move(listing);
        // Compared in lower case, so "alpha" comes before "Beta"; a plain comparison would put the
        // capital first.
        std::sort(printers.begin(), printers.end(),
                  [](const Printer& a, const Printer& b) { return a.name.toLower() < b.name.toLower(); });
        result = AsyncData<QList<Printer>>::complete(std::move(printers));
    } catch (...) {
        result = AsyncData<QList<Printer>>::failed(exceptionMessage(std::current_exception()));
    }
    const QList<Printer> offered = result.data.value_or(QList<Printer>{});
    // Taken from the state after the await, so a printer remembered by a print that ended during
    // the read counts.
    std::optional<QString> chosen = state().printOf(type).printerUid.value;
    const bool stillOffered = chosen
        && std::any_of(offered.begin(), offered.end(), [&](const Printer& p) { return p.printerUid == *chosen; });
    // With B remembered, a new list of A and B keeps B, while a list of A and C leaves the choice
    // to the preselection.
    if (!stillOffered)
        chosen = serviceIntakePrinterPreselection(m_devicePrinters(serviceIntakePrintAction(type)), offered);
    // Wrapped even when nothing is chosen, so a uid no longer offered is cleared. List and uid go
    // out in one emit and listeners do not see the new list with the old uid.
    emit(state().copyWithPrint(type, std::nullopt, Wrapped<QString>{chosen}, result));
    // The entry goes before finish wakes the waiters, so one that asks again starts a new read and
    // does not join this ended one.
    if (m_reads.value(type) == read)
        m_reads.remove(type);
    read->finish(result);
}

QCoro::Task<ServiceIntakePrint> ServiceOrderCasePapersCubit::onPrinted(ServiceOrderPrintTypeENUM type,
                                                                       QString printerUid)
{
    auto self = selfPtr(this);
    emit(state().copyWithPrint(type, true));
    std::exception_ptr failure;
    try {
        auto printing =
            m_service.printServiceOrder(printerUid, m_serviceOrderUid, m_user.storeUid, m_user.tenantUid, type);
        co_await std::move(printing);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool unknown = failure && serviceIntakeOutcomeIsUnknown(failure);
    // Built from the state after the await, which keeps a printer list that arrived during the
    // print. The printer is remembered on success only; a failure leaves the earlier one.
    ServiceOrderCasePapersState next =
        failure ? state().copyWithPrint(type, false) : state().copyWithPrint(type, false, Wrapped<QString>{printerUid});
    // A refusal leaves an earlier lost print as it was.
    if (!failure || unknown)
        next.prints[type].mayHaveGone = unknown;
    emit(next);
    if (!failure)
        co_return ServiceIntakePrint{ServiceIntakePrintStateENUM::printed, printerUid, QString()};
    co_return ServiceIntakePrint{unknown ? ServiceIntakePrintStateENUM::unknown : ServiceIntakePrintStateENUM::failed,
                                 printerUid, exceptionMessage(failure)};
}

namespace {

// Goes from printer list to printer choice to print to banner, with waits between. The QPointer
// turns null when the widget is destroyed, so it is tested again after each wait. If it is gone
// after the print, the cubit's state is still up to date and just the banner is left out.
QCoro::Task<void> printServiceOrderCasePaper(QPointer<QWidget> view, ServiceOrderPrintTypeENUM type,
                                             std::shared_ptr<ServiceOrderCasePapersCubit> papers, bool choosesPrinter)
{
    QWidget* context = view;
    if (!context || !papers || papers->state().printOf(type).isPrinting)
        co_return;
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context);
    AsyncData<QList<Printer>> printers = papers->state().printOf(type).printers;
    if (!printers.isComplete()) {
        LoadingOverlayHold hold = overlay ? overlay->hold() : LoadingOverlayHold();
        auto reading = papers->onPrintersRead(type);
        printers = co_await std::move(reading);
        hold.release();
    }
    if (!view)
        co_return;
    if (printers.isError()) {
        GlobalBanner::showErrorBanner(failureText(printers.error));
        co_return;
    }
    const QList<Printer> offered = printers.data.value_or(QList<Printer>{});
    if (offered.isEmpty()) {
        GlobalBanner::showInfoBanner(ServiceIntakePrintTypeX::noPrinterText(type));
        co_return;
    }
    std::optional<QString> printerUid;
    // With choosesPrinter the remembered printer is passed over and the dialog opens even when one
    // is known.
    if (!choosesPrinter)
        if (const std::optional<Printer> remembered = papers->state().printOf(type).printer())
            printerUid = remembered->printerUid;
    if (!printerUid) {
        QList<BasicPrinter> basic;
        for (const Printer& p : offered)
            basic.append(p.toBasicPrinter());
        auto choosing = PrinterSelectionDialog::open(view, papers->printerRepository(), serviceIntakePrintAction(type),
                                                     basic, false);
        printerUid = co_await std::move(choosing);
    }
    // A dialog left without a printer ends the print without a banner.
    if (!printerUid || !view)
        co_return;
    ServiceIntakePrint outcome;
    {
        // The block limits the hold to the print itself; the banner comes after it.
        LoadingOverlayHold hold = overlay ? overlay->hold() : LoadingOverlayHold();
        auto printing = papers->onPrinted(type, *printerUid);
        outcome = co_await std::move(printing);
    }
    if (!view)
        co_return;
    switch (outcome.state) {
    case ServiceIntakePrintStateENUM::printed:
        GlobalBanner::showSuccessBanner(ServiceIntakePrintTypeX::printedText(type));
        break;
    case ServiceIntakePrintStateENUM::unknown:
        GlobalBanner::showWarningBanner(ServiceIntakePrintTypeX::unknownText(type));
        break;
    case ServiceIntakePrintStateENUM::failed:
        GlobalBanner::showErrorBanner(outcome.errorText);
        break;
    // onPrinted returns printed, unknown or failed, so this case has nothing to report.
    case ServiceIntakePrintStateENUM::printing:
        break;
    }
}

} // namespace

// Prints directly unless the last answer was lost. mayHaveGone stays set until a print succeeds,
// so a refused second try still leads to the question next time.
QCoro::Task<void> onPrintServiceOrderCasePrint(QWidget* context, ServiceOrderPrintTypeENUM type,
                                               std::shared_ptr<ServiceOrderCasePapersCubit> papers, bool choosesPrinter)
{
    QPointer<QWidget> view(context);
    if (!papers || papers->state().printOf(type).isPrinting)
        co_return;
    if (!papers->state().printOf(type).mayHaveGone) {
        auto printing = printServiceOrderCasePaper(view, type, papers, choosesPrinter);
        co_await std::move(printing);
        co_return;
    }
    // The earlier paper may have printed: another only on the user's yes, one question at a time.
    if (context->property("tallyraAskingToSendAgain").toBool())
        co_return;
    // The mark is on the widget and not per paper type: while it is set, a lost label print also
    // holds back the question for a lost slip.
    context->setProperty("tallyraAskingToSendAgain", true);
    // The shared pointer keeps the cubit alive while the question is open; the view may go away
    // and is tested when the print starts.
    std::function<QCoro::Task<void>()> print = [view, type, papers, choosesPrinter] {
        return printServiceOrderCasePaper(view, type, papers, choosesPrinter);
    };
    auto asking = askThenSendAgainTask(view, ServiceIntakePrintTypeX::printLabel(type),
                                       AppLocalizations::current().printAgainAfterLostAnswer(), std::move(print));
    co_await std::move(asking);
}

} // namespace tallyra
