/*
 * Lets the user walk a tree of product groups, search it by name, and page through the products of
 * a group without children. onInit() loads all groups once; navigation, path and search then work
 * on that list in memory, and only products are fetched per group. Each step copies the state,
 * changes the copy and emits it. Since product answers arrive late, fetchProducts() compares its
 * group with the current one before publishing.
 */
#include "features/sale/product_group_browser/product_group_browser_cubit.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/product_repository.h"

namespace tallyra {

namespace {

const QString kBrowserLogName = QStringLiteral("ProductGroupBrowserCubit");

// Names are compared in lower case, so "apple", "Bread", "cheese" stay in that order; the stable
// sort leaves equal names as they came.
void sortGroupsByName(QList<ProductGroup>& groups)
{
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ProductGroup& a, const ProductGroup& b) { return a.name.toLower() < b.name.toLower(); });
}

// The result points into the given list and is valid only while that list is unchanged; null means
// the uid is not there.
const ProductGroup* findGroup(const QList<ProductGroup>& groups, const QString& uid)
{
    for (const ProductGroup& g : groups)
        if (g.productGroupUid == uid)
            return &g;
    return nullptr;
}

} // namespace

std::optional<ProductGroup> ProductGroupBrowserState::currentGroup() const
{
    if (!currentGroupUid || !groups.data)
        return std::nullopt;
    if (const ProductGroup* g = findGroup(*groups.data, *currentGroupUid))
        return *g;
    return std::nullopt;
}

QList<ProductGroup> ProductGroupBrowserState::currentChildGroups() const
{
    QList<ProductGroup> children;
    if (!groups.data)
        return children;
    // At the top level the parent is an empty string, which matches the groups that have no
    // parent.
    const QString parent = currentGroupUid.value_or(QString());
    for (const ProductGroup& g : *groups.data)
        if (g.parentUid == parent)
            children.append(g);
    sortGroupsByName(children);
    return children;
}

// Builds the path from the top group down to the current one by prepending parents; it is empty at
// the top level or when the current group is not in the list.
QList<ProductGroup> ProductGroupBrowserState::currentPath() const
{
    QList<ProductGroup> path;
    std::optional<ProductGroup> at = currentGroup();
    if (!at)
        return path;
    const QList<ProductGroup>& all = *groups.data;
    // The size test below bounds a cycle: with 3 groups, the loop goes on at 1, 2 and 3 entries
    // and stops at 4.
    path.prepend(*at);
    // A broken tree (a cycle or a missing parent) ends the chain where it breaks.
    while (!path.first().parentUid.isEmpty() && path.size() <= all.size()) {
        const ProductGroup* parent = findGroup(all, path.first().parentUid);
        if (!parent)
            break;
        path.prepend(*parent);
    }
    return path;
}

// The repository is captured by reference and must outlive every cubit that uses this backend.
ProductGroupBrowserBackend ProductGroupBrowserBackend::of(const ProductRepository& products)
{
    ProductGroupBrowserBackend b;
    b.listAllProductGroups = [&products](QString tenantUid) {
        return products.listAllProductGroups(std::move(tenantUid));
    };
    b.searchProductsForStore = [&products](StoreProductSearch search, qint64 pageSize, QString storeUid,
                                           QString tenantUid, qint64 pageNumber) {
        return products.searchProductsForStore(std::move(search), pageSize, std::move(storeUid), std::move(tenantUid),
                                               pageNumber);
    };
    return b;
}

ProductGroupBrowserCubit::ProductGroupBrowserCubit(ProductGroupBrowserBackend backend)
    : Cubit(ProductGroupBrowserState{}), m_backend(std::move(backend))
{}

ProductGroupBrowserCubit::~ProductGroupBrowserCubit() = default;

void ProductGroupBrowserCubit::close()
{
    // A search still waiting in the debouncer is dropped, so it does not run on a closed cubit.
    m_debouncer.cancel();
    Cubit::close();
}

QCoro::Task<void> ProductGroupBrowserCubit::onInit()
{
    auto self = selfPtr(this);
    ProductGroupBrowserState loading = state();
    loading.groups = AsyncData<QList<ProductGroup>>::inProgress();
    emit(std::move(loading));
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    auto read = [self, tenantUid]() -> QCoro::Task<QList<ProductGroup>> {
        auto task = self->m_backend.listAllProductGroups(tenantUid);
        co_return co_await std::move(task);
    };
    auto guarded = AsyncData<QList<ProductGroup>>::guard(read);
    AsyncData<QList<ProductGroup>> groups = co_await std::move(guarded);
    if (self->isClosed())
        co_return;
    // Copied after the await, so navigation or typing during the load is not overwritten.
    ProductGroupBrowserState next = self->state();
    next.groups = std::move(groups);
    self->emit(std::move(next));
}

// Takes only a uid, so whether to fetch is looked up in the loaded groups. A uid not found there
// becomes current but starts no fetch, and no uid at all leads to the top level.
void ProductGroupBrowserCubit::openGroup(std::optional<QString> groupUid)
{
    m_debouncer.cancel();
    ProductGroupBrowserState next = state();
    next.currentGroupUid = std::move(groupUid);
    next.searchText.clear();
    next.searchResults.clear();
    next.products = {};
    next.hasMoreProducts = false;
    next.isLoadingMoreProducts = false;
    next.productsPage = 1;
    // Emitted as a copy, because next is still needed for the lookup below.
    emit(next);
    if (std::optional<ProductGroup> group = next.currentGroup(); group && !group->hasChildren)
        spawn(fetchProducts(group->productGroupUid, 1), kBrowserLogName);
}

// Unlike openGroup(), relies on the hasChildren of the group passed in and needs no lookup in the
// loaded list.
void ProductGroupBrowserCubit::onGroupSelected(const ProductGroup& group)
{
    m_debouncer.cancel();
    // The group may be one of the state's own search results, which the new state drops.
    const QString groupUid = group.productGroupUid;
    const bool hasChildren = group.hasChildren;
    ProductGroupBrowserState next = state();
    next.currentGroupUid = groupUid;
    next.searchText.clear();
    next.searchResults.clear();
    next.products = {};
    next.hasMoreProducts = false;
    next.isLoadingMoreProducts = false;
    next.productsPage = 1;
    emit(std::move(next));
    if (!hasChildren)
        spawn(fetchProducts(groupUid, 1), kBrowserLogName);
}

void ProductGroupBrowserCubit::onNavigateToGroup(std::optional<QString> groupUid) { openGroup(std::move(groupUid)); }

// Moves to the parent, or to the top level when there is none or the current group is not in the
// list. No products are fetched, and search text and results stay as they are.
void ProductGroupBrowserCubit::onGoBack()
{
    std::optional<ProductGroup> current = state().currentGroup();
    if (!state().currentGroupUid)
        return;
    ProductGroupBrowserState next = state();
    if (current && !current->parentUid.isEmpty())
        next.currentGroupUid = current->parentUid;
    else
        next.currentGroupUid.reset();
    next.products = {};
    next.hasMoreProducts = false;
    next.isLoadingMoreProducts = false;
    next.productsPage = 1;
    emit(std::move(next));
}

void ProductGroupBrowserCubit::onSearchTextChanged(const QString& text)
{
    // Blank text counts as clearing the search and takes effect at once, without the debouncer.
    if (text.trimmed().isEmpty()) {
        onSearchCleared();
        return;
    }
    ProductGroupBrowserState next = state();
    // The text is published immediately so the view can follow the typing, while the results wait
    // for the debouncer.
    next.searchText = text;
    emit(std::move(next));
    std::weak_ptr<CubitBase> weak = weak_from_this();
    m_debouncer.run([this, weak] {
        if (!weak.expired() && !isClosed())
            runSearch();
    });
}

// Reads the needle from the state when it runs, so it uses the latest text. It looks through all
// loaded groups at every depth, not just the current children: " Bre " finds both "Bread" and
// "Crispbread".
void ProductGroupBrowserCubit::runSearch()
{
    const QString needle = state().searchText.trimmed().toLower();
    QList<ProductGroup> found;
    if (!needle.isEmpty() && state().groups.data)
        for (const ProductGroup& g : *state().groups.data)
            if (g.name.toLower().contains(needle))
                found.append(g);
    sortGroupsByName(found);
    ProductGroupBrowserState next = state();
    next.searchResults = std::move(found);
    emit(std::move(next));
}

void ProductGroupBrowserCubit::onSearchCleared()
{
    m_debouncer.cancel();
    ProductGroupBrowserState next = state();
    next.searchText.clear();
    next.searchResults.clear();
    emit(std::move(next));
}

void ProductGroupBrowserCubit::onLoadMoreProducts()
{
    const ProductGroupBrowserState& s = state();
    // Stops a second request while a page is on its way, whether the first page or a later one,
    // and ends paging when nothing is left.
    if (!s.currentGroupUid || !s.hasMoreProducts || s.isLoadingMoreProducts || s.products.isInProgress())
        return;
    // A QCoro task runs at once up to its first suspension, so isLoadingMoreProducts is already
    // set when this returns and a quick second call is turned away.
    spawn(fetchProducts(*s.currentGroupUid, s.productsPage + 1), kBrowserLogName);
}

// The uid is taken by value, since callers pass one out of the state, and that state is replaced
// while this runs.
QCoro::Task<void> ProductGroupBrowserCubit::fetchProducts(QString groupUid, qint64 page)
{
    auto self = selfPtr(this);
    {
        ProductGroupBrowserState next = state();
        // The first page replaces the list with a loading state; later pages keep the shown
        // products and only raise the flag.
        if (page == 1) {
            next.products = AsyncData<QList<StoreProduct>>::inProgress();
            next.productsPage = 1;
            next.hasMoreProducts = false;
        } else {
            next.isLoadingMoreProducts = true;
        }
        emit(std::move(next));
    }
    StoreProductSearch search;
    search.productGroupUids = QList<QString>{groupUid};
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    std::optional<StoreProductListResponse> answer;
    QString failure;
    // Caught here because the outcome depends on the page: a failed first page becomes the list's
    // error, a failed later page must not cost the products already shown.
    try {
        auto task = m_backend.searchProductsForStore(std::move(search), kPageSize, device.storeUid(),
                                                     device.tenantInfo.tenantUid, page);
        answer = co_await std::move(task);
    } catch (...) {
        failure = exceptionMessage(std::current_exception());
    }
    // Answers for a group no longer shown are dropped, successes and failures alike.
    if (self->isClosed() || self->state().currentGroupUid != groupUid)
        co_return;
    // Taken from the state after the await, so a later page is appended to the list as it is now.
    ProductGroupBrowserState next = self->state();
    if (answer) {
        QList<StoreProduct> list =
            page == 1 ? QList<StoreProduct>{} : next.products.data.value_or(QList<StoreProduct>{});
        list.append(answer->items);
        next.products = AsyncData<QList<StoreProduct>>::complete(std::move(list));
        next.productsPage = page;
        // Assuming a page size of 50 and 120 products, pages 1 and 2 reach 50 and 100 and leave
        // more to load; page 3 reaches 150 and ends it.
        next.hasMoreProducts = page * kPageSize < answer->paging.totalCount;
        next.isLoadingMoreProducts = false;
    } else if (page == 1) {
        next.products = AsyncData<QList<StoreProduct>>::failed(failure);
        next.isLoadingMoreProducts = false;
    } else {
        // The page number and hasMoreProducts are left alone, so the next call of
        // onLoadMoreProducts() asks for the same page again.
        next.isLoadingMoreProducts = false;
    }
    self->emit(std::move(next));
}

} // namespace tallyra
