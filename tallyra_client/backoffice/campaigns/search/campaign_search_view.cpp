#include "backoffice/campaigns/search/campaign_search_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "backoffice/campaigns/search/campaign_search_cubit.h"
#include "backoffice/pricelists/pricelist_texts.h"
#include "core/enums/product_enums_x.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "features/filter/filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

const QString kCampaignSearchLogName = QStringLiteral("CampaignSearchView");
constexpr int kCampaignFilterSectionGap = 16;
constexpr auto kCampaignNameColumn = columnFlex(2);
constexpr auto kCampaignStatusColumn = columnWidth(130).centered();

using CampaignList =
    InfinitePaginationListView<Campaign, CampaignListResponse, CampaignSearchFilter, CampaignInfinitePaginationCubit>;

QLabel* campaignCell(const QString& text, const char* name)
{
    QLabel* label = plainLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A chip at the centre of its cell.
QWidget* campaignChipCell(GlobalChipWidget* chip)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(chip);
    row->addStretch(1);
    return cell;
}

QWidget* campaignNameHashChip(const QString& text, const QString& name, const char* objectName)
{
    auto* chip = GlobalChipWidget::colorByNameHash(plainLabel(text), name, true);
    chip->setObjectName(QString::fromLatin1(objectName));
    return campaignChipCell(chip);
}

template <class E>
QList<GlobalCheckboxListTileWidget*> campaignFilterBoxes(const QList<E>& values, std::function<bool(E)> checked,
                                                         std::function<void(E)> onTap, const char* prefix)
{
    QList<GlobalCheckboxListTileWidget*> boxes;
    for (E value : values) {
        GlobalCheckboxListTileOptions o;
        o.titleText = label(value);
        o.value = checked(value);
        o.onChanged = [onTap, value](bool) { onTap(value); };
        auto* box = new GlobalCheckboxListTileWidget(std::move(o));
        box->setObjectName(QString::fromLatin1(prefix) + memberName(value));
        boxes.append(box);
    }
    return boxes;
}

} // namespace

// ---- CampaignSearchView

CampaignSearchView::CampaignSearchView(const CampaignRepository& campaigns, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)),
      m_cubit(CampaignInfinitePaginationCubit::create(campaigns, CampaignSearchFilter::active()))
{
    setObjectName(QStringLiteral("campaignSearchView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    CampaignList::Options o;
    auto cubit = m_cubit;
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.searchData.hintText = AppLocalizations::current().campaignSearchHintLabel();
    o.searchData.onFilterPressed = [](QWidget* context) {
        spawn(CampaignSearchFilterDialog::open(context), kCampaignSearchLogName);
    };
    if (m_options.shortcutsBuilder)
        o.shortcuts = m_options.shortcutsBuilder;
    if (m_options.actions)
        o.actions = InfinitePaginationListViewActions<CampaignInfinitePaginationCubit, CampaignList::State>{
            [this](QWidget* context, const CampaignList::State&) { return m_options.actions(context); }};
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<Campaign>& d) {
        return makeRow(context, d.item);
    };
    m_list = new CampaignList(std::move(o));
    m_list->setObjectName(QStringLiteral("campaignList"));
    column->addWidget(m_list);
}

CampaignSearchView::~CampaignSearchView()
{
    // The list calls back into this view; it goes first, then the controller is closed.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_cubit->close();
}

CampaignSearchView* CampaignSearchView::of(QWidget* context)
{
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<CampaignSearchView*>(w))
            return view;
    return nullptr;
}

void CampaignSearchView::refresh()
{
    if (m_list)
        m_list->refreshResults();
}

QWidget* CampaignSearchView::makeRow(QWidget* context, const Campaign& campaign)
{
    const ColorTheme& theme = ThemeManager::instance().palette();
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    const auto add = [cells](const ListColumnConfig& column, QWidget* cell) {
        cells->addWidget(column.toBodyColumnWidget(cell), column.flex.value_or(0));
    };
    add(kCampaignNameColumn, campaignCell(campaign.name, "campaignName"));
    add(CampaignColumns::displayName, campaignCell(campaign.displayName, "campaignDisplayName"));
    auto* status = new GlobalChipWidget({.dense = true,
                                         .backgroundColor = backgroundColor(campaign.status, theme),
                                         .textColor = foregroundColor(campaign.status, theme)},
                                        label(campaign.status));
    status->setObjectName(QStringLiteral("campaignStatus"));
    add(kCampaignStatusColumn, campaignChipCell(status));
    add(CampaignColumns::campaignType,
        campaignNameHashChip(label(campaign.type), memberName(campaign.type), "campaignType"));
    add(CampaignColumns::campaignType,
        campaignNameHashChip(label(campaign.discountType), memberName(campaign.discountType), "campaignDiscountType"));
    add(CampaignColumns::validFrom, campaignCell(pricelistLocalDateTimeText(campaign.validFrom), "campaignValidFrom"));
    add(CampaignColumns::validTo, campaignCell(pricelistLocalDateTimeText(campaign.validTo), "campaignValidTo"));
    GlobalListItemOptions item;
    item.body = body;
    QPointer<QWidget> at(context);
    item.onTap = [this, at, campaign] {
        if (m_options.onItemPressed)
            m_options.onItemPressed(at ? at.data() : this, campaign);
    };
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("campaignRow"));
    return row;
}

QWidget* CampaignSearchView::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    const auto add = [cells](const ListColumnConfig& column, const QString& title) {
        cells->addWidget(column.toBodyColumnWidget(infinitePaginationHeaderTitle(title)), column.flex.value_or(0));
    };
    add(kCampaignNameColumn, l.name());
    add(CampaignColumns::displayName, l.displayName());
    add(kCampaignStatusColumn, l.status());
    add(CampaignColumns::campaignType, l.campaignType());
    add(CampaignColumns::campaignType, l.discountType());
    add(CampaignColumns::validFrom, l.validFrom());
    add(CampaignColumns::validTo, l.validTo());
    GlobalListItemOptions item;
    item.body = body;
    item.outlined = true;
    item.backgroundColor = QColor(Qt::transparent);
    item.textColor = ThemeManager::instance().palette().textMedium;
    auto* header = new GlobalListItem(std::move(item));
    header->setObjectName(QStringLiteral("campaignListHeader"));
    header->setFocusPolicy(Qt::NoFocus);
    return header;
}

// ---- CampaignSearchFilterDialog

CampaignSearchFilterDialog::CampaignSearchFilterDialog(std::shared_ptr<CampaignInfinitePaginationCubit> cubit,
                                                       QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_periodFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("campaignSearchFilterDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kCampaignFilterSectionGap);
    build();
    m_column->addStretch(1);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

CampaignSearchFilterDialog::~CampaignSearchFilterDialog() = default;

void CampaignSearchFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

void CampaignSearchFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    CampaignInfinitePaginationCubit* c = m_cubit.get();
    const CampaignSearchFilter& f = c->state().filter;
    auto filter = [c]() -> const CampaignSearchFilter& { return c->state().filter; };
    const auto column = [this](const QString& title, const char* name,
                               const QList<GlobalCheckboxListTileWidget*>& boxes, std::function<void()> refresh) {
        QList<QWidget*> children;
        for (auto* b : boxes)
            children.append(b);
        auto* section = new GlobalFilterCheckboxColumnWidget(title, 4, children);
        section->setObjectName(QString::fromLatin1(name));
        m_column->addWidget(section);
        m_refreshers.append(std::move(refresh));
    };

    if (f.validDateRange.show) {
        DateRangeFilterListItemOptions o;
        o.title = l.campaignSearchFilterTimePeriodValidLabel();
        o.intervalTypes = currentAndFutureDates;
        o.value = f.validDateRange.value.value;
        o.focusNode = m_periodFocusNode;
        o.onChanged = [c](const std::optional<DateRange>& range) { c->onValidDateRangeFilterChanged(range); };
        auto* item = new DateRangeFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("campaignFilterPeriod"));
        m_column->addWidget(item);
        m_refreshers.append([item, filter] { item->setValue(filter().validDateRange.value.value); });
    }
    if (f.statuses.show) {
        const auto boxes = campaignFilterBoxes<CampaignStatusENUM>(
            CampaignStatusENUMX::validValues(),
            [filter](CampaignStatusENUM s) { return filter().statuses.hasValue(s); },
            [c](CampaignStatusENUM s) { c->onToggleCampaignStatusFilter(s); }, "campaignFilterStatus-");
        column(l.status(), "campaignFilterStatus", boxes, [boxes, filter] {
            const auto values = CampaignStatusENUMX::validValues();
            for (qsizetype i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().statuses.hasValue(values[i]));
        });
    }
    if (f.campaignTypes.show) {
        const auto boxes = campaignFilterBoxes<CampaignTypeENUM>(
            CampaignTypeENUMX::validValues(),
            [filter](CampaignTypeENUM t) { return filter().campaignTypes.hasValue(t); },
            [c](CampaignTypeENUM t) { c->onToggleCampaignTypeFilter(t); }, "campaignFilterType-");
        column(l.campaignType(), "campaignFilterType", boxes, [boxes, filter] {
            const auto values = CampaignTypeENUMX::validValues();
            for (qsizetype i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().campaignTypes.hasValue(values[i]));
        });
    }
    if (f.discountTypes.show) {
        const auto boxes = campaignFilterBoxes<CampaignDiscountTypeENUM>(
            CampaignDiscountTypeENUMX::validValues(),
            [filter](CampaignDiscountTypeENUM t) { return filter().discountTypes.hasValue(t); },
            [c](CampaignDiscountTypeENUM t) { c->onToggleCampaignDiscountTypeFilter(t); }, "campaignFilterDiscount-");
        column(l.discountType(), "campaignFilterDiscount", boxes, [boxes, filter] {
            const auto values = CampaignDiscountTypeENUMX::validValues();
            for (qsizetype i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().discountTypes.hasValue(values[i]));
        });
    }
}

void CampaignSearchFilterDialog::render()
{
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

void CampaignSearchFilterDialog::onResetFilter()
{
    m_cubit->onFilterReset();
    m_periodFocusNode->requestFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> CampaignSearchFilterDialog::open(QWidget* context)
{
    CampaignSearchView* view = CampaignSearchView::of(context);
    if (!view)
        co_return;
    auto cubit = view->cubit();
    auto* content = new CampaignSearchFilterDialog(cubit);
    co_await openFilterSheet(context, content, &CampaignSearchFilterDialog::onResetFilter, cubit->state().totalCount,
                             QStringLiteral("campaignSearchFilterFrame"), content->periodFocusNode()->widget());
}

} // namespace tallyra
