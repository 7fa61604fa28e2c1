#include "backoffice/pricelists/pricelists_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/pricelists/create/pricelist_create_dialog.h"
#include "backoffice/pricelists/pricelist_texts.h"
#include "backoffice/pricelists/search/pricelist_search_cubit.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/application_focus.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/navigation/app_page_widget.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

const QString kPricelistsPageLogName = QStringLiteral("PricelistsPage");

using PricelistList =
    InfinitePaginationListView<Pricelist, PricelistListResponse, NoFilter, PricelistInfinitePaginationCubit>;

QLabel* pricelistCell(const QString& text)
{
    QLabel* label = plainLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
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
    : QWidget(parent), m_repositories(std::move(repositories))
{
    setObjectName(QStringLiteral("pricelistsPage"));
    // The list builds its actions anew with every state; they take the focus until one has had it.
    auto focusPending = std::make_shared<bool>(true);
    onApplicationFocusChange(this, [this, focusPending](QWidget*, QWidget* now) {
        if (now && now == m_create.data())
            *focusPending = false;
    });
    PricelistSearchView::Options o;
    o.actions = [this, focusPending](QWidget*) {
        const bool focus = *focusPending || (m_create && m_create->hasFocus());
        m_create = GlobalButtonPrimary::createNew(AppLocalizations::current().createNew(), [this] { onCreateNew(); },
                                                  {.autofocus = focus, .symbol = 0xE145});
        m_create->setObjectName(QStringLiteral("pricelistCreateNew"));
        return QList<QWidget*>{m_create.data()};
    };
    o.shortcutsBuilder = [this](QWidget*) {
        return ShortcutBindings{CommonShortcuts{}.createNew.bind([this] { onCreateNew(); })};
    };
    o.onItemPressed = [this](QWidget*, const Pricelist& p) { onOpenPricelist(p.pricelistUid); };
    m_view = new PricelistSearchView(m_repositories.prices, std::move(o));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(m_view));
}

void PricelistsPage::onCreateNew()
{
    if (m_busy)
        return;
    spawn(createSequence(this), kPricelistsPageLogName);
}

void PricelistsPage::onOpenPricelist(const QString& pricelistUid)
{
    if (m_busy)
        return;
    spawn(openSequence(this, pricelistUid), kPricelistsPageLogName);
}

QCoro::Task<void> PricelistsPage::createSequence(QPointer<PricelistsPage> self)
{
    self->m_busy = true;
    auto creating = PricelistCreateDialog::open(self, self->m_repositories.prices);
    const std::optional<Pricelist> created = co_await std::move(creating);
    if (!self)
        co_return;
    self->m_busy = false;
    if (!created)
        co_return;
    auto opening = openSequence(self, created->pricelistUid);
    co_await std::move(opening);
}

QCoro::Task<void> PricelistsPage::openSequence(QPointer<PricelistsPage> self, QString pricelistUid)
{
    self->m_busy = true;
    auto opening = PricelistOpenDialog::open(self, self->m_repositories, pricelistUid);
    co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    self->m_view->refresh();
}

} // namespace tallyra
