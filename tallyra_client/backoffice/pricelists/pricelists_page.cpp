/*
 * Shows the pricelists as a searchable list and ties it to the dialogs that create and open one.
 * The page hands its create and open steps to the base page as callbacks, then builds the list
 * view and registers it together with a refresh function. A pressed row travels from the row's
 * callback through the view's options to the page, which opens the pricelist by its uid. The list
 * view and its cubit live as long as the search view, whose destructor closes them.
 */
#include "backoffice/pricelists/pricelists_page.h"

#include "backoffice/pricelists/create/pricelist_create_dialog.h"
#include "backoffice/pricelists/pricelist_texts.h"
#include "backoffice/pricelists/search/pricelist_search_cubit.h"
#include "core/lists/list_column_config.h"
#include "core/time/date_utils.h"
#include "features/list_search_page/back_office_list_view.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

using PricelistList =
    InfinitePaginationListView<Pricelist, PricelistListResponse, NoFilter, PricelistInfinitePaginationCubit>;

// The uid of the pricelist the create dialog made, or none.
QCoro::Task<std::optional<QString>> createPricelistUid(QWidget* page, PriceRepository prices)
{
    // A dialog that ends without a pricelist gives no uid, so the caller can tell it from a
    // created one.
    auto creating = PricelistCreateDialog::open(page, prices);
    const std::optional<Pricelist> created = co_await std::move(creating);
    co_return created ? std::optional<QString>(created->pricelistUid) : std::nullopt;
}

} // namespace

PricelistSearchView::PricelistSearchView(const PriceRepository& prices, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_cubit(PricelistInfinitePaginationCubit::create(prices))
{
    setObjectName(QStringLiteral("pricelistSearchView"));
    PricelistList::Options o;
    o.searchData.hintText = AppLocalizations::current().pricelistSearchHintText();
    // The callbacks capture this and read m_options and m_cubit later, so both must be set before
    // the list is built, as the initializer list does.
    m_list = makeBackOfficeList<PricelistList>(
        m_cubit,
        {.objectName = QStringLiteral("pricelistList"),
         .actions = m_options.actions,
         .shortcuts = m_options.shortcutsBuilder,
         .header = [this] { return makeHeader(); },
         .row = [this](QWidget* context,
                       const InfinitePaginationItemBuilderData<Pricelist>& d) { return makeRow(context, d.item); },
         .host = this},
        std::move(o));
}

// Runs in the destructor's body, while the cubit and the options that the list's callbacks use
// still exist.
PricelistSearchView::~PricelistSearchView() { closeBackOfficeList(this, *m_cubit); }

void PricelistSearchView::refresh()
{
    if (m_list)
        m_list->refreshResults();
}

QWidget* PricelistSearchView::makeRow(QWidget* context, const Pricelist& pricelist)
{
    // The row widget may be gone by the time the press is handled. The guarded pointer then reads
    // null and the view itself serves as context.
    QPointer<QWidget> at(context);
    return listBodyRow(
        {{PricelistColumns::name, listTextCell(pricelist.name, QStringLiteral("pricelistName"))},
         {PricelistColumns::createdAt,
          listTextCell(pricelistLocalDateTimeText(pricelist.createdAt), QStringLiteral("pricelistCreatedAt"))}},
        QStringLiteral("pricelistRow"), [this, at, pricelist] {
            if (m_options.onItemPressed)
                m_options.onItemPressed(at ? at.data() : this, pricelist);
        });
}

QWidget* PricelistSearchView::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    return listHeaderRow({{PricelistColumns::name, infinitePaginationHeaderTitle(l.name())},
                          {PricelistColumns::createdAt, infinitePaginationHeaderTitle(l.dateCreated())}},
                         QStringLiteral("pricelistListHeader"));
}

// The base is constructed before m_repositories, so pageOptions may only store the pointer it gets
// here and must not read members through it.
PricelistsPage::PricelistsPage(PricelistRepositories repositories, QWidget* parent)
    : BackOfficeListPage(pageOptions(this), parent), m_repositories(std::move(repositories))
{
    PricelistSearchView::Options o;
    o.actions = createNewActions();
    o.shortcutsBuilder = createNewShortcuts();
    o.onItemPressed = [this](QWidget*, const Pricelist& p) { onOpenPricelist(p.pricelistUid); };
    m_view = new PricelistSearchView(m_repositories.prices, std::move(o));
    setListView(m_view, [this] { m_view->refresh(); });
}

BackOfficeListPage::Options PricelistsPage::pageOptions(PricelistsPage* self)
{
    BackOfficeListPage::Options o;
    o.objectName = QStringLiteral("pricelistsPage");
    o.createButtonName = QStringLiteral("pricelistCreateNew");
    o.createButtonSymbol = 0xE145;
    // The repositories are read when the callback runs, not when it is made, since at that time
    // they aren't constructed yet. The same holds for the open callback.
    o.create = [self](QWidget* page) { return createPricelistUid(page, self->m_repositories.prices); };
    o.open = [self](QWidget* page, QString uid) {
        return PricelistOpenDialog::open(page, self->m_repositories, std::move(uid));
    };
    return o;
}

} // namespace tallyra
