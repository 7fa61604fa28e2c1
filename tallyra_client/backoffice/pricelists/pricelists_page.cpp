#include "backoffice/pricelists/pricelists_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/pricelists/create/pricelist_create_dialog.h"
#include "backoffice/pricelists/pricelist_texts.h"
#include "backoffice/pricelists/search/pricelist_search_cubit.h"
#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

using PricelistList =
    InfinitePaginationListView<Pricelist, PricelistListResponse, NoFilter, PricelistInfinitePaginationCubit>;

QLabel* pricelistCell(const QString& text)
{
    QLabel* label = plainLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The uid of the pricelist the create dialog made, or none.
QCoro::Task<std::optional<QString>> createPricelistUid(QWidget* page, PriceRepository prices)
{
    auto creating = PricelistCreateDialog::open(page, prices);
    const std::optional<Pricelist> created = co_await std::move(creating);
    co_return created ? std::optional<QString>(created->pricelistUid) : std::nullopt;
}

} // namespace

PricelistSearchView::PricelistSearchView(const PriceRepository& prices, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_cubit(PricelistInfinitePaginationCubit::create(prices))
{
    setObjectName(QStringLiteral("pricelistSearchView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    PricelistList::Options o;
    auto cubit = m_cubit;
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.searchData.hintText = AppLocalizations::current().pricelistSearchHintText();
    if (m_options.shortcutsBuilder)
        o.shortcuts = m_options.shortcutsBuilder;
    if (m_options.actions)
        o.actions = InfinitePaginationListViewActions<PricelistInfinitePaginationCubit, PricelistList::State>{
            [this](QWidget* context, const PricelistList::State&) { return m_options.actions(context); }};
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<Pricelist>& d) {
        return makeRow(context, d.item);
    };
    m_list = new PricelistList(std::move(o));
    m_list->setObjectName(QStringLiteral("pricelistList"));
    column->addWidget(m_list);
}

PricelistSearchView::~PricelistSearchView()
{
    // The list calls back into this view; it goes first, then the controller is closed.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_cubit->close();
}

void PricelistSearchView::refresh()
{
    if (m_list)
        m_list->refreshResults();
}

QWidget* PricelistSearchView::makeRow(QWidget* context, const Pricelist& pricelist)
{
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    QLabel* name = pricelistCell(pricelist.name);
    name->setObjectName(QStringLiteral("pricelistName"));
    cells->addWidget(PricelistColumns::name.toBodyColumnWidget(name), PricelistColumns::name.flex.value_or(0));
    QLabel* date = pricelistCell(pricelistLocalDateTimeText(pricelist.createdAt));
    date->setObjectName(QStringLiteral("pricelistCreatedAt"));
    cells->addWidget(PricelistColumns::createdAt.toBodyColumnWidget(date),
                     PricelistColumns::createdAt.flex.value_or(0));
    GlobalListItemOptions item;
    item.body = body;
    QPointer<QWidget> at(context);
    item.onTap = [this, at, pricelist] {
        if (m_options.onItemPressed)
            m_options.onItemPressed(at ? at.data() : this, pricelist);
    };
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("pricelistRow"));
    return row;
}

QWidget* PricelistSearchView::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    cells->addWidget(PricelistColumns::name.toBodyColumnWidget(infinitePaginationHeaderTitle(l.name())), 1);
    cells->addWidget(PricelistColumns::createdAt.toBodyColumnWidget(infinitePaginationHeaderTitle(l.dateCreated())), 1);
    GlobalListItemOptions item;
    item.body = body;
    item.outlined = true;
    item.backgroundColor = QColor(Qt::transparent);
    item.textColor = ThemeManager::instance().palette().textMedium;
    auto* header = new GlobalListItem(std::move(item));
    header->setObjectName(QStringLiteral("pricelistListHeader"));
    header->setFocusPolicy(Qt::NoFocus);
    return header;
}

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
    o.create = [self](QWidget* page) { return createPricelistUid(page, self->m_repositories.prices); };
    o.open = [self](QWidget* page, QString uid) {
        return PricelistOpenDialog::open(page, self->m_repositories, std::move(uid));
    };
    return o;
}

} // namespace tallyra
