/*
 * Wraps repository calls in the function members of a TillBackend, so that callers use the till
 * operations without knowing the repositories. The closures keep plain pointers, so the
 * repositories must outlive the backend and its copies.
 */
#include "features/till/cubit/till_backend.h"

#include "data/models/currency/currency_details.h"
#include "data/models/till.h"
#include "data/models/till/cash_report_update.h"
#include "data/models/till/cash_report_withdrawal_create.h"
#include "data/models/till/till_cash_report.h"
#include "data/repository/currency_repository.h"
#include "data/repository/till_repository.h"

namespace tallyra {

// Leaves listCurrencies unset, a case countingForeignCurrencies checks for before calling it.
TillBackend TillBackend::of(const TillRepository& repository)
{
    const TillRepository* r = &repository;
    TillBackend b;
    b.getTillCashReportByDeviceInToken = [r](QString store, QString tenant) {
        return r->getTillCashReportByDeviceInToken(std::move(store), std::move(tenant));
    };
    // Bank and cash have the same type, so swapping them would compile; the order must follow the
    // repository's. The same goes for the string identifiers in the closures below.
    b.setTillStatus = [r](std::optional<qint64> bank, std::optional<qint64> cash,
                          std::optional<QList<CashDetail>> details, TillStatusENUM status, QString store,
                          QString tenant, std::optional<QString> reference) {
        return r->setTillStatus(bank, cash, std::move(details), status, std::move(store), std::move(tenant),
                                std::move(reference));
    };
    b.getTillCashReport = [r](QString report, QString store, QString tenant, QString till) {
        return r->getTillCashReport(std::move(report), std::move(store), std::move(tenant), std::move(till));
    };
    b.updateTillCashReport = [r](CashReportUpdate update, QString report, QString store, QString tenant, QString till) {
        return r->updateTillCashReport(std::move(update), std::move(report), std::move(store), std::move(tenant),
                                       std::move(till));
    };
    // The closure is no coroutine itself: it returns the repository's task as it is, so a failure
    // reaches whoever awaits it.
    b.withdrawCashFromCashDrawer = [r](CashReportWithdrawalCreate withdrawal, QString report, QString store,
                                       QString tenant, QString till) {
        return r->withdrawCashFromCashDrawer(std::move(withdrawal), std::move(report), std::move(store),
                                             std::move(tenant), std::move(till));
    };
    b.openCashdrawer = [r](QString store, QString tenant, QString till) {
        return r->openCashdrawer(std::move(store), std::move(tenant), std::move(till));
    };
    b.listTills = [r](QString store, QString tenant) { return r->listTills(std::move(store), std::move(tenant)); };
    b.getTillStatus = [r](QString store, QString tenant, QString till) {
        return r->getTillStatus(std::move(store), std::move(tenant), std::move(till));
    };
    return b;
}

TillBackend TillBackend::of(const TillRepository& repository, const CurrencyRepository& currencies)
{
    // Starts from the other overload, so a till operation added there is available here too.
    TillBackend b = of(repository);
    const CurrencyRepository* c = &currencies;
    // This closure is a coroutine, and its captures live in the closure, not in the coroutine
    // frame. The pointer is therefore used only before the wait; after it, only the local page is
    // touched.
    b.listCurrencies = [c](QString tenant) -> QCoro::Task<QList<CurrencyDetails>> {
        auto task = c->listCurrencies(std::move(tenant));
        const CurrencyListResponse page = co_await std::move(task);
        // Only the items are passed on, not the response around them.
        co_return page.items;
    };
    return b;
}

} // namespace tallyra
