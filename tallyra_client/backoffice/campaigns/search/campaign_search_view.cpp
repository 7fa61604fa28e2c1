/*
 * Shows the campaign list and the side sheet that filters it, both working on one shared cubit.
 * The view creates the cubit with the starting filter and supplies the header and row builders;
 * the filter button opens the sheet, which finds the view through the parent chain and takes its
 * cubit. A tap in the sheet goes to the cubit only, and the cubit's changed signal then brings the
 * new values back into the controls. The sheet therefore keeps no filter values of its own.
 */
#include "backoffice/campaigns/search/campaign_search_view.h"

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
#include "features/list_search_page/back_office_list_view.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

const QString kCampaignSearchLogName = QStringLiteral("CampaignSearchView");
constexpr int kCampaignFilterSectionGap = 16;
// Used by both makeRow() and makeHeader(), so that cells and titles get the same width.
constexpr auto kCampaignNameColumn = columnFlex(2);
constexpr auto kCampaignStatusColumn = columnWidth(130).centered();

using CampaignList =
    InfinitePaginationListView<Campaign, CampaignListResponse, CampaignSearchFilter, CampaignInfinitePaginationCubit>;

QLabel* campaignCell(const QString& text, const char* name) { return listTextCell(text, QString::fromLatin1(name)); }

// The colour hashes name, not text: makeRow() passes the enum's member name, so a type keeps its
// colour when its label is translated differently.
QWidget* campaignNameHashChip(const QString& text, const QString& name, const char* objectName)
{
    // A label longer than its column wraps onto a second line rather than being cut.
    QLabel* label = plainLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    auto* chip = GlobalChipWidget::colorByNameHash(label, name, true);
    chip->setObjectName(QString::fromLatin1(objectName));
    return listChipCell(chip, true);
}

// checked is asked once per box, at creation; later changes reach the boxes through the dialog's
// refreshers. The boxes come back in the order of values, which those refreshers rely on.
template <class E>
QList<GlobalCheckboxListTileWidget*> campaignFilterBoxes(const QList<E>& values, std::function<bool(E)> checked,
                                                         std::function<void(E)> onTap, const char* prefix)
{
    QList<GlobalCheckboxListTileWidget*> boxes;
    for (E value : values) {
        GlobalCheckboxListTileOptions o;
        o.titleText = label(value);
        o.value = checked(value);
        // The new tick state is ignored because onTap toggles the value in the cubit, and the
        // filter decides what the box shows next. value is captured by copy, as the loop variable
        // is gone by the time of a tap.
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
    CampaignList::Options o;
    o.searchData.hintText = AppLocalizations::current().campaignSearchHintLabel();
    // Captures nothing: open() finds the view from the pressed widget, so the handler holds no
    // pointer to this view.
    o.searchData.onFilterPressed = [](QWidget* context) {
        spawn(CampaignSearchFilterDialog::open(context), kCampaignSearchLogName);
    };
    // The header and row builders capture this, so the list must not call them once the view is
    // gone.
    m_list = makeBackOfficeList<CampaignList>(
        m_cubit,
        {.objectName = QStringLiteral("campaignList"),
         .actions = m_options.actions,
         .shortcuts = m_options.shortcutsBuilder,
         .header = [this] { return makeHeader(); },
         .row = [this](QWidget* context,
                       const InfinitePaginationItemBuilderData<Campaign>& d) { return makeRow(context, d.item); },
         .host = this},
        std::move(o));
}

// Runs while m_cubit and m_list still exist: members are destroyed after this body, and child
// widgets later still, in the base destructor.
CampaignSearchView::~CampaignSearchView() { closeBackOfficeList(this, *m_cubit); }

CampaignSearchView* CampaignSearchView::of(QWidget* context)
{
    // The context itself is tested first, so passing the view returns the view; a null context
    // gives null.
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<CampaignSearchView*>(w))
            return view;
    return nullptr;
}

void CampaignSearchView::refresh()
{
    // m_list stays null until the constructor's last statement has finished.
    if (m_list)
        m_list->refreshResults();
}

QWidget* CampaignSearchView::makeRow(QWidget* context, const Campaign& campaign)
{
    const ColorTheme& theme = ThemeManager::instance().palette();
    auto* status = new GlobalChipWidget({.dense = true,
                                         .backgroundColor = backgroundColor(campaign.status, theme),
                                         .textColor = foregroundColor(campaign.status, theme)},
                                        label(campaign.status));
    status->setObjectName(QStringLiteral("campaignStatus"));
    // The row's widget may be destroyed before the press is handled; the guarded pointer then
    // reads null and the view is passed to the handler in its place.
    QPointer<QWidget> at(context);
    // Cells match the titles of makeHeader() by position, so a column added, moved or removed here
    // needs the same change there. Campaign type and discount type share one column setting. The
    // press handler keeps its own copy of the campaign, as it was when the row was built.
    return listBodyRow(
        {{kCampaignNameColumn, campaignCell(campaign.name, "campaignName")},
         {CampaignColumns::displayName, campaignCell(campaign.displayName, "campaignDisplayName")},
         {kCampaignStatusColumn, listChipCell(status, true)},
         {CampaignColumns::campaignType,
          campaignNameHashChip(label(campaign.type), memberName(campaign.type), "campaignType")},
         {CampaignColumns::campaignType,
          campaignNameHashChip(label(campaign.discountType), memberName(campaign.discountType),
                               "campaignDiscountType")},
         {CampaignColumns::validFrom,
          campaignCell(pricelistLocalDateTimeText(campaign.validFrom), "campaignValidFrom")},
         {CampaignColumns::validTo, campaignCell(pricelistLocalDateTimeText(campaign.validTo), "campaignValidTo")}},
        QStringLiteral("campaignRow"), [this, at, campaign] {
            if (m_options.onItemPressed)
                m_options.onItemPressed(at ? at.data() : this, campaign);
        });
}

QWidget* CampaignSearchView::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto title = [](const QString& text) { return infinitePaginationHeaderTitle(text); };
    // Seven titles for the seven cells of a row, in the same order and with the same column
    // settings.
    return listHeaderRow({{kCampaignNameColumn, title(l.name())},
                          {CampaignColumns::displayName, title(l.displayName())},
                          {kCampaignStatusColumn, title(l.status())},
                          {CampaignColumns::campaignType, title(l.campaignType())},
                          {CampaignColumns::campaignType, title(l.discountType())},
                          {CampaignColumns::validFrom, title(l.validFrom())},
                          {CampaignColumns::validTo, title(l.validTo())}},
                         QStringLiteral("campaignListHeader"));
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
    // Added after build() so that the spare height gathers below the last section instead of
    // spreading between the sections.
    m_column->addStretch(1);
    // With this as the context object, the connection ends with the dialog, although the cubit may
    // live on with the view.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

CampaignSearchFilterDialog::~CampaignSearchFilterDialog() = default;

void CampaignSearchFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    // Renders at once so that the frame shows the current count without waiting for the next
    // change. A null frame is accepted: render() then updates the controls alone.
    render();
}

void CampaignSearchFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The handlers below keep this raw pointer; it is the shared m_cubit that keeps the cubit
    // alive behind it.
    CampaignInfinitePaginationCubit* c = m_cubit.get();
    const CampaignSearchFilter& f = c->state().filter;
    // Reads the state anew on each call, so a refresher sees the filter as it is then. f serves
    // only while building and must not be captured by a handler or refresher.
    auto filter = [c]() -> const CampaignSearchFilter& { return c->state().filter; };
    // Adds a section and registers its refresher in one step; a section without a refresher would
    // keep showing the values it was built with.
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

    // The show flags are read once, as build() runs only from the constructor; a flag changed
    // later neither adds nor removes a section in an open sheet.
    if (f.validDateRange.show) {
        DateRangeFilterListItemOptions o;
        o.title = l.campaignSearchFilterTimePeriodValidLabel();
        o.intervalTypes = currentAndFutureDates;
        o.value = f.validDateRange.value.value;
        // The same node is used by open() and onResetFilter(), which is how both put the focus on
        // the period.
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
            // Box i was made from value i, so this pairing holds only while validValues() returns
            // the same values in the same order as at building.
            for (qsizetype i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().statuses.hasValue(values[i]));
        });
    }
    if (f.campaignTypes.show) {
        const auto boxes = campaignFilterBoxes<CampaignTypeENUM>(
            CampaignTypeENUMX::validValues(),
            [filter](CampaignTypeENUM t) { return filter().campaignTypes.hasValue(t); },
            [c](CampaignTypeENUM t) { c->onToggleCampaignTypeFilter(t); }, "campaignFilterType-");
        // Refreshes the whole section, not just the tapped box, because a single choice moves the
        // tick: with A chosen, tapping B makes the filter hold only B, and the loop sets A to
        // false and B to true.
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
        // Tapping the chosen discount type empties the list, so hasValue() is false throughout and
        // the loop leaves no box ticked.
        column(l.discountType(), "campaignFilterDiscount", boxes, [boxes, filter] {
            const auto values = CampaignDiscountTypeENUMX::validValues();
            for (qsizetype i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().discountTypes.hasValue(values[i]));
        });
    }
}

void CampaignSearchFilterDialog::render()
{
    // Runs on each change of the cubit, not just on filter changes, so the count below also
    // follows when an answer arrives.
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

void CampaignSearchFilterDialog::onResetFilter()
{
    // Only the cubit is reset here; the controls follow through its changed signal and render().
    m_cubit->onFilterReset();
    m_periodFocusNode->requestFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> CampaignSearchFilterDialog::open(QWidget* context)
{
    CampaignSearchView* view = CampaignSearchView::of(context);
    // Without a campaign list at or above the context there is nothing to filter, so the call
    // completes without opening a sheet.
    if (!view)
        co_return;
    // A copy of the shared pointer, not a reference into the view: it stays in the coroutine and
    // keeps the cubit alive while the sheet is open.
    auto cubit = view->cubit();
    auto* content = new CampaignSearchFilterDialog(cubit);
    // The count given here is only the starting one; once the frame is set, render() keeps it up
    // to date.
    co_await openFilterSheet(context, content, &CampaignSearchFilterDialog::onResetFilter, cubit->state().totalCount,
                             QStringLiteral("campaignSearchFilterFrame"), content->periodFocusNode()->widget());
}

} // namespace tallyra
