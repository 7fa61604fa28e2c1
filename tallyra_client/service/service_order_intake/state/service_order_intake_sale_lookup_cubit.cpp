/*
 * Answers sale lookups from orders and receipts and publishes the results as pages in the cubit
 * state. A submit fixes the typed text and window as the asked question, and runSearch fetches its
 * first page; onShowMorePressed appends later pages, while road and model changes rerun a question
 * already asked. fetchPage splits the question into road searches or one model search and gathers
 * their lines. Staleness rests on m_requestCounter: a new search or a blanked text raises it, and
 * a fetch that remembered an older number publishes nothing.
 */
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"

#include <algorithm>
#include <vector>

#include "core/diagnostics/exception_message.h"
#include "data/models/order/order.h"
#include "data/models/order/order_item.h"
#include "data/models/order/order_search.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/exceptions.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"
#include "service/service_order_intake/rules/service_intake_start.h"

namespace tallyra {

namespace {

using Match = ServiceIntakeSaleLookupMatchENUM;
using Road = ServiceIntakeLookupRoadENUM;
using Ask = ServiceIntakeSaleLookupAskENUM;

Match saleLookupMatchOfRoad(Road road)
{
    switch (road) {
    case Road::serial:
        return Match::serial;
    case Road::text:
        return Match::text;
    case Road::voucher:
        return Match::voucher;
    }
    // Fallback for a value that no case handles.
    return Match::text;
}

// A template because order and receipt responses are different types that both offer items and
// paging.
template <class Response>
std::optional<ServiceIntakeSaleLookupTruncation> saleLookupTruncationOf(const Response& response)
{
    return serviceIntakeSaleLookupTruncation(response.items.size(), response.paging.pageNumber,
                                             response.paging.pageSize, response.paging.totalCount);
}

ServiceOrderIntakeSaleLookupState saleLookupInitialState(const ServiceOrderIntakeSaleLookupInputs& inputs)
{
    ServiceOrderIntakeSaleLookupState s;
    s.text = inputs.initialText.trimmed();
    s.model = inputs.model;
    // The user's own store is preselected only if it is among the given stores; otherwise the
    // window keeps its default.
    const bool knowsUserStore = std::any_of(inputs.stores.begin(), inputs.stores.end(), [&](const ServiceStore& store) {
        return store.storeUid == inputs.user.storeUid;
    });
    if (knowsUserStore)
        s.window.shopUids = {inputs.user.storeUid};
    // Given lines start out as a finished search with one page. askedText is set as well, because
    // lineTakenByEnter takes a line only when the typed text equals it.
    if (!inputs.givenLines.isEmpty()) {
        s.askedText = s.text;
        s.pages = {{ServiceIntakeSaleLookupAnswer{Match::text, inputs.givenLines, std::nullopt}}};
        s.search = AsyncState<>::complete();
    }
    return s;
}

} // namespace

// The base is initialised first, so the state is built from inputs before they are moved into
// m_inputs.
ServiceOrderIntakeSaleLookupCubit::ServiceOrderIntakeSaleLookupCubit(ServiceOrderIntakeSaleLookupInputs inputs)
    : Cubit(saleLookupInitialState(inputs)), m_inputs(std::move(inputs))
{
    // runSearch compares this with the trimmed askedText, so stray spaces here would keep the
    // given lines from being shown again.
    m_inputs.initialText = m_inputs.initialText.trimmed();
}

bool ServiceOrderIntakeSaleLookupCubit::isServerError(const std::exception_ptr& failure)
{
    // Rethrowing is how the type behind an exception_ptr is found. Status 503 gives true, 404
    // gives false, and so does an exception of any other type.
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() >= 500;
    } catch (...) {
        return false;
    }
}

ServiceIntakeSaleLookupAnswer ServiceOrderIntakeSaleLookupCubit::givenAnswer() const
{
    return {Match::text, m_inputs.givenLines, std::nullopt};
}

QCoro::Task<void> ServiceOrderIntakeSaleLookupCubit::onSearchSubmitted()
{
    if (!state().canSearch())
        co_return;
    auto self = selfPtr(this);
    // Non-blank text is asked with a default window, so editing the window and submitting the same
    // text again still counts as the same question.
    const QString asked = state().text.trimmed();
    // The window only matters for a search by product.
    const ServiceIntakeSaleLookupWindow window = asked.isEmpty() ? state().window : ServiceIntakeSaleLookupWindow{};
    // Built as a separate copy, so state() still holds the previous question for the comparison
    // below and the ticks are cleared in the same emit.
    ServiceOrderIntakeSaleLookupState next =
        state().copyWith({.askedText = Wrapped<QString>{asked}, .askedWindow = window});
    // The same question asked again keeps the ticks.
    if (state().askedText != asked || !(state().askedWindow == window))
        next.tickedLineUids.clear();
    emit(std::move(next));
    co_await runSearch();
}

QCoro::Task<void> ServiceOrderIntakeSaleLookupCubit::runSearch()
{
    auto self = selfPtr(this);
    // Raised before the early exits, so even a question that fetches nothing makes fetches under
    // way stale.
    const int generation = ++m_requestCounter;
    const ServiceIntakeSaleLookupQuestion question = state().question();
    // Only roads and model questions lead to a fetch; any other kind empties the pages and returns
    // to idle.
    if (question.ask != Ask::roads && question.ask != Ask::model) {
        emit(state().copyWith({.pages = QList<ServiceIntakeSaleLookupPage>{},
                               .search = AsyncState<>::idle(),
                               .loadMore = AsyncState<>::idle(),
                               .failedOnServer = false}));
        co_return;
    }
    // The initial text is answered from the given lines without a request, whatever road is
    // chosen. If they came with "A1", asking "A1" shows them again, while "A2" is fetched.
    if (!m_inputs.givenLines.isEmpty() && state().askedText == m_inputs.initialText) {
        emit(state().copyWith({.pages = QList<ServiceIntakeSaleLookupPage>{{givenAnswer()}},
                               .search = AsyncState<>::complete(),
                               .loadMore = AsyncState<>::idle(),
                               .failedOnServer = false}));
        co_return;
    }
    emit(state().copyWith({.pages = QList<ServiceIntakeSaleLookupPage>{},
                           .search = AsyncState<>::inProgress(),
                           .loadMore = AsyncState<>::idle(),
                           .failedOnServer = false}));
    // The handler only stores the failure, so the staleness check after it covers errors as well
    // as answers.
    std::exception_ptr failure;
    try {
        auto fetch = fetchPage(question, 1, std::nullopt);
        ServiceIntakeSaleLookupPage page = co_await std::move(fetch);
        // A newer search or a blanked text came in during the wait; publishing now would overwrite
        // its state.
        if (generation != m_requestCounter)
            co_return;
        emit(state().copyWith({.pages = QList<ServiceIntakeSaleLookupPage>{page}, .search = AsyncState<>::complete()}));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != m_requestCounter)
        co_return;
    emit(state().copyWith(
        {.search = AsyncState<>::failed(exceptionMessage(failure)), .failedOnServer = isServerError(failure)}));
}

QCoro::Task<void> ServiceOrderIntakeSaleLookupCubit::onShowMorePressed()
{
    // The page number is derived from the pages already held, so a second load must not start
    // while one is running.
    if (!state().hasMore() || state().isLoadingMore() || state().isSearching())
        co_return;
    auto self = selfPtr(this);
    // Read but not raised: loading more belongs to the current search, and a newer search makes it
    // stale.
    const int generation = m_requestCounter;
    const QList<Match> matches = serviceIntakeSaleLookupMatchesWithMore(state().pages.last());
    // With two pages held the next is 3. Each successful load appends exactly one page, even if
    // some matches are left out, so the count stays in step with the page numbers requested.
    const qint64 pageNumber = state().pages.size() + 1;
    emit(state().copyWith({.loadMore = AsyncState<>::inProgress()}));
    std::exception_ptr failure;
    try {
        auto fetch = fetchPage(state().question(), pageNumber, matches);
        ServiceIntakeSaleLookupPage page = co_await std::move(fetch);
        if (generation != m_requestCounter)
            co_return;
        QList<ServiceIntakeSaleLookupPage> pages = state().pages;
        pages.append(page);
        emit(state().copyWith({.pages = pages, .loadMore = AsyncState<>::complete()}));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != m_requestCounter)
        co_return;
    // The pages already held stay, so another press asks for the same page number again.
    emit(state().copyWith(
        {.loadMore = AsyncState<>::failed(exceptionMessage(failure)), .failedOnServer = isServerError(failure)}));
}

void ServiceOrderIntakeSaleLookupCubit::onTextChanged(const QString& text)
{
    // A non-blank edit leaves askedText and the pages alone, so the last results stay while
    // typing.
    if (!text.trimmed().isEmpty()) {
        emit(state().copyWith({.text = text}));
        return;
    }
    // Without this, a late answer would refill the pages cleared below.
    ++m_requestCounter;
    emit(state().copyWith({.text = text,
                           .askedText = Wrapped<QString>{},
                           .pages = QList<ServiceIntakeSaleLookupPage>{},
                           .search = AsyncState<>::idle(),
                           .loadMore = AsyncState<>::idle(),
                           .failedOnServer = false}));
}

QCoro::Task<void> ServiceOrderIntakeSaleLookupCubit::onRoadChanged(std::optional<ServiceIntakeLookupRoadENUM> road)
{
    if (road == state().road)
        co_return;
    auto self = selfPtr(this);
    emit(state().copyWith({.road = road ? Wrapped<Road>{*road} : Wrapped<Road>{}}));
    // A search by product alone stores an empty askedText, which still counts as asked; only an
    // unset one skips the rerun.
    if (state().askedText)
        co_await runSearch();
}

QCoro::Task<void> ServiceOrderIntakeSaleLookupCubit::onModelToggled()
{
    if (!state().model)
        co_return;
    auto self = selfPtr(this);
    emit(state().copyWith({.isModelApplied = !state().isModelApplied}));
    if (state().askedText)
        co_await runSearch();
}

void ServiceOrderIntakeSaleLookupCubit::onShopsChanged(const QList<QString>& shopUids)
{
    // Changes the window being edited, not askedWindow. fetchModel reads the latter, so later
    // pages keep to the window as asked until the next submit.
    emit(state().copyWith({.window = state().window.copyWith({.shopUids = shopUids})}));
}

void ServiceOrderIntakeSaleLookupCubit::onPurchasedFromChanged(std::optional<QDateTime> date)
{
    // Wrapped tells clearing a bound from leaving it unchanged: no date becomes an empty Wrapped,
    // while an omitted field is no change.
    const Wrapped<QDateTime> from = date ? Wrapped<QDateTime>{*date} : Wrapped<QDateTime>{};
    emit(state().copyWith({.window = state().window.copyWith({.purchasedFrom = from})}));
}

void ServiceOrderIntakeSaleLookupCubit::onPurchasedToChanged(std::optional<QDateTime> date)
{
    const Wrapped<QDateTime> to = date ? Wrapped<QDateTime>{*date} : Wrapped<QDateTime>{};
    emit(state().copyWith({.window = state().window.copyWith({.purchasedTo = to})}));
}

void ServiceOrderIntakeSaleLookupCubit::onLineTickToggled(const ServiceIntakeSaleLine& line, int maxUnits,
                                                          const QSet<QString>& registeredLineUids)
{
    if (registeredLineUids.contains(line.orderItemUid))
        return;
    // Starts from the live ticks rather than the stored uids, and the result replaces the stored
    // list as a whole.
    const QList<QString> ticks =
        serviceIntakeNextTicks(state().liveTicks(registeredLineUids), line, state().drawnLines(), maxUnits);
    emit(state().copyWith({.tickedLineUids = ticks}));
}

void ServiceOrderIntakeSaleLookupCubit::onTickAllPressed(const QList<ServiceIntakeSaleLine>& lines)
{
    // The passed lines replace earlier ticks, and an empty list clears them. No cap or registered
    // check is applied here, so the caller chooses which lines may be ticked.
    QList<QString> ticks;
    for (const auto& line : lines)
        ticks.append(line.orderItemUid);
    emit(state().copyWith({.tickedLineUids = ticks}));
}

std::optional<ServiceIntakeSaleLine>
ServiceOrderIntakeSaleLookupCubit::lineTakenByEnter(const QSet<QString>& registeredLineUids) const
{
    const QString typed = state().text.trimmed();
    // After searching "A1" and typing on to "A12", nothing is taken, although the lines for "A1"
    // are still in the state.
    if (typed.isEmpty() || state().askedText != typed || !state().isAnswered())
        return std::nullopt;
    return serviceIntakeSaleLookupOnlyLine(state().groups(), registeredLineUids);
}

// Without matches everything the question covers is fetched; with them, only the listed matches
// are continued. Parameters are taken by value, so they live in the coroutine frame across the
// waits.
QCoro::Task<ServiceIntakeSaleLookupPage>
ServiceOrderIntakeSaleLookupCubit::fetchPage(ServiceIntakeSaleLookupQuestion question, qint64 pageNumber,
                                             std::optional<QList<ServiceIntakeSaleLookupMatchENUM>> matches)
{
    if (question.ask == Ask::model) {
        if (matches && !matches->contains(Match::model))
            co_return ServiceIntakeSaleLookupPage{};
        auto fetch = fetchModel(pageNumber);
        ServiceIntakeSaleLookupAnswer answer = co_await std::move(fetch);
        co_return ServiceIntakeSaleLookupPage{answer};
    }
    const QString asked = state().askedText.value_or(QString());
    // Every road is asked at once; the page waits for all of them, in road order.
    std::vector<QCoro::Task<ServiceIntakeSaleLookupAnswer>> running;
    for (Road road : question.roads) {
        if (matches && !matches->contains(saleLookupMatchOfRoad(road)))
            continue;
        // QCoro tasks start when created, so creating them all before the first co_await lets the
        // requests overlap.
        running.push_back(fetchRoad(road, asked, pageNumber));
    }
    ServiceIntakeSaleLookupPage page;
    std::exception_ptr firstFailure;
    // Each task is awaited even after one fails, so none is abandoned while running. If one road
    // fails and another succeeds, the whole page fails with the first error in road order.
    for (auto& task : running) {
        try {
            page.append(co_await task);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    co_return page;
}

QCoro::Task<ServiceIntakeSaleLookupAnswer>
ServiceOrderIntakeSaleLookupCubit::fetchRoad(ServiceIntakeLookupRoadENUM road, QString askedText, qint64 pageNumber)
{
    const std::optional<QString> product = productFilter();
    // With no product filter the field stays unset instead of holding an empty list.
    const std::optional<QList<QString>> productUids =
        product ? std::optional<QList<QString>>(QList<QString>{*product}) : std::nullopt;
    if (road == Road::voucher) {
        ReceiptTenantSearchRequest search;
        search.voucherNumbers = QList<QString>{askedText};
        search.productUids = productUids;
        // Same page size and sort as orderSearchOptions, so receipts and orders are paged alike.
        ReceiptSearchOptions options{pageNumber, kPageSize, QStringLiteral("settledAt"), SortDirectionENUM::desc};
        auto call = m_inputs.receipts.searchForReceiptsInAllStoresOnTenant(search, m_inputs.user.tenantUid, options);
        ReceiptListResponse response = co_await std::move(call);
        QList<ServiceIntakeSaleLine> lines;
        for (const ReceiptResponse& receipt : response.items) {
            const ServiceIntakeSaleFacts facts =
                serviceIntakeSaleFactsOfReceipt(receipt, storeNameOf(receipt.storeUid));
            // The product is applied to the lines as well as to the search, since a receipt may
            // also hold other products.
            lines +=
                serviceIntakeSaleLines(offeredItems(receipt.items), facts, {.productUid = product.value_or(QString())});
        }
        // Judged from the response's items and paging, not from the lines, whose number can differ
        // after filtering.
        co_return ServiceIntakeSaleLookupAnswer{Match::voucher, lines, saleLookupTruncationOf(response)};
    }
    OrderTenantSearch search;
    if (road == Road::serial)
        search.serialnumber = askedText;
    else
        search.query = askedText;
    search.productUids = productUids;
    auto call =
        m_inputs.orders.orderSearchInAllStores(search, pageNumber, m_inputs.user.tenantUid, orderSearchOptions());
    OrderListResponse response = co_await std::move(call);
    // On the serial road the text also filters the lines of the orders found; the text road passes
    // an empty filter.
    const QString serialFilter = road == Road::serial ? askedText : QString();
    co_return ServiceIntakeSaleLookupAnswer{saleLookupMatchOfRoad(road), linesOfOrders(response, serialFilter),
                                            saleLookupTruncationOf(response)};
}

// Typed text plays no part here: the product and the asked window make up the search.
QCoro::Task<ServiceIntakeSaleLookupAnswer> ServiceOrderIntakeSaleLookupCubit::fetchModel(qint64 pageNumber)
{
    const OrderTenantSearch search =
        serviceIntakeSaleLookupModelSearch(productFilter().value_or(QString()), m_inputs.location, state().askedWindow);
    auto call =
        m_inputs.orders.orderSearchInAllStores(search, pageNumber, m_inputs.user.tenantUid, orderSearchOptions());
    OrderListResponse response = co_await std::move(call);
    co_return ServiceIntakeSaleLookupAnswer{Match::model, linesOfOrders(response, QString()),
                                            saleLookupTruncationOf(response)};
}

QList<ServiceIntakeSaleLine> ServiceOrderIntakeSaleLookupCubit::linesOfOrders(const OrderListResponse& response,
                                                                              const QString& serialFilter) const
{
    const QString product = productFilter().value_or(QString());
    QList<ServiceIntakeSaleLine> lines;
    for (const Order& order : response.items) {
        const ServiceIntakeSaleFacts facts = serviceIntakeSaleFactsOfOrder(order, storeNameOf(order.storeUid));
        lines += serviceIntakeSaleLines(offeredItems(order.items), facts,
                                        {.serialNumber = serialFilter, .productUid = product});
    }
    return lines;
}

QList<OrderItem> ServiceOrderIntakeSaleLookupCubit::offeredItems(const QList<OrderItem>& items) const
{
    // Only a lookup that was handed lines up front narrows the items to those that can be a unit;
    // otherwise all items are offered.
    if (m_inputs.givenLines.isEmpty())
        return items;
    QList<OrderItem> out;
    for (const OrderItem& item : items)
        if (serviceSaleLineCanBeUnit(item))
            out.append(item);
    return out;
}

QString ServiceOrderIntakeSaleLookupCubit::storeNameOf(const QString& storeUid) const
{
    for (const ServiceStore& store : m_inputs.stores)
        if (store.storeUid == storeUid)
            return store.name;
    return {};
}

std::optional<QString> ServiceOrderIntakeSaleLookupCubit::productFilter() const
{
    const QString uid = state().productUid();
    // A model alone does not filter; it must also be applied.
    if (!state().isModelApplied || !state().model)
        return std::nullopt;
    return uid;
}

// Used by every order search here. Size and sort must stay the same between pages, or later pages
// could repeat or skip orders.
OrderSearchOptions ServiceOrderIntakeSaleLookupCubit::orderSearchOptions() const
{
    OrderSearchOptions options;
    options.pageSize = kPageSize;
    options.sortBy = QStringLiteral("settledAt");
    options.sortDirection = SortDirectionENUM::desc;
    return options;
}

} // namespace tallyra
