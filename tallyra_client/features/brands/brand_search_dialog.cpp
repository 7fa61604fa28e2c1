/*
 * Shows the brand search in a dialog and hands the picked brands back to the coroutine that opened
 * it. The opener hangs a result holder on the dialog and waits for its layer to end;
 * closeBrandSearchDialog, called with a widget inside the dialog, finds that holder, fills it and
 * pops the dialog. Opener and holder share the result through one shared_ptr, so it must be filled
 * before the pop. Header and rows take their columns from the same list, in the same order, so
 * that they line up.
 */
#include "features/brands/brand_search_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include "core/lists/list_column_config.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

using BrandList = InfinitePaginationListView<Brand, BrandListResponse, NoFilter, BrandInfinitePaginationCubit>;

namespace BrandSearchColumns {
constexpr auto name = columnFlex(3);
constexpr auto dateCreated = columnWidth(180);
} // namespace BrandSearchColumns

// The dialog's outcome: kept on the dialog, read by the one who waits for it.
class BrandSearchDialogResult : public QObject {
public:
    BrandSearchDialogResult(QSet<QString> chosen, std::shared_ptr<std::optional<QList<Brand>>> out, QObject* parent)
        : QObject(parent), m_chosen(std::move(chosen)), m_out(std::move(out))
    {
        setObjectName(QStringLiteral("brandSearchDialogResult"));
    }
    // Climbs from context through its parents and checks the direct children of each, so the
    // nearest enclosing dialog wins when several are nested. The cast is a dynamic_cast because
    // the class has no Q_OBJECT, which qobject_cast would need.
    static BrandSearchDialogResult* around(QWidget* context)
    {
        for (QWidget* w = context; w; w = w->parentWidget())
            if (auto* r = dynamic_cast<BrandSearchDialogResult*>(
                    w->findChild<QObject*>(QStringLiteral("brandSearchDialogResult"), Qt::FindDirectChildrenOnly)))
                return r;
        return nullptr;
    }
    const QSet<QString>& chosen() const { return m_chosen; }
    // Writes through the shared pointer, so the value outlives the dialog that owns this object.
    void set(QList<Brand> brands) { *m_out = std::move(brands); }

private:
    QSet<QString> m_chosen;
    std::shared_ptr<std::optional<QList<Brand>>> m_out;
};

QLabel* brandCellText(const QString& text, const QString& name)
{
    QLabel* label = plainLabel(text, true);
    // A brand name holding markup, such as <b>, is shown as typed instead of being rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

QWidget* brandColumns(const QList<std::pair<ListColumnConfig, QWidget*>>& cells)
{
    QList<GlobalListItemBodyColumnWidget*> columns;
    for (const auto& [config, child] : cells)
        columns.append(new GlobalListItemBodyColumnWidget(config, child));
    return new GlobalTouchListItemBodyColumnsWidget(columns);
}

} // namespace

BrandSearchView::BrandSearchView(BrandRepository brands, BrandSearchViewOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_cubit(BrandInfinitePaginationCubit::create(std::move(brands)))
{
    setObjectName(QStringLiteral("brandSearchView"));
    // Built once and before the list, since makeHeader and makeRow both read m_extraColumns when
    // the list calls them.
    if (m_options.extraColumnsBuilder)
        m_extraColumns = m_options.extraColumnsBuilder(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    BrandList::Options o;
    auto held = m_cubit;
    // The list gets the very cubit that cubit() returns, so callers and list work on one selection
    // and one search state.
    o.createCubit = [held](QWidget*) { return held; };
    o.searchOnInit = true;
    o.autofocus = true;
    o.searchData.hintText = AppLocalizations::current().brandsSearchHintLabel();
    o.itemSelectionData = m_options.selectionData;
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<Brand>& data) {
        return makeRow(context, data);
    };
    o.itemData.itemsHeaderBuilder = [this](QWidget*, bool, std::function<void()>) { return makeHeader(); };
    auto* list = new BrandList(std::move(o));
    list->setObjectName(QStringLiteral("brandSearchList"));
    m_list = list;
    column->addWidget(list);
}

BrandSearchView::~BrandSearchView()
{
    // The list calls back into this view; it goes first.
    delete m_list;
    // A running fetch can still hold a reference to the cubit, so it is closed here rather than
    // left to its last owner.
    m_cubit->close();
}

QWidget* BrandSearchView::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<std::pair<ListColumnConfig, QWidget*>> cells{
        {BrandSearchColumns::name, infinitePaginationHeaderTitle(l.name())},
        {BrandSearchColumns::dateCreated, infinitePaginationHeaderTitle(l.dateCreated())}};
    // A column without a title still gets an empty header cell; leaving it out would shift the
    // titles after it away from their rows.
    for (const auto& extra : m_extraColumns)
        cells.append({extra.columnConfig, infinitePaginationHeaderTitle(extra.title.value_or(QString()))});
    GlobalListHeaderOptions header;
    header.selectable = true;
    // Room above the rows' tick boxes, without a tick-all of its own.
    header.selectionDisabled = true;
    header.columns = brandColumns(cells);
    auto* widget = new GlobalListHeaderWidget(std::move(header));
    widget->setObjectName(QStringLiteral("brandSearchHeader"));
    return widget;
}

QWidget* BrandSearchView::makeRow(QWidget* context, const InfinitePaginationItemBuilderData<Brand>& data)
{
    const Brand& brand = data.item;
    const bool chosen = m_options.selectedBrandUids.contains(brand.brandUid);
    QList<std::pair<ListColumnConfig, QWidget*>> cells{
        {BrandSearchColumns::name, brandCellText(brand.name, QStringLiteral("brandName"))},
        {BrandSearchColumns::dateCreated,
         brandCellText(formatDateTime(context, brand.createdAt.toQDateTime()), QStringLiteral("brandCreated"))}};
    for (const auto& extra : m_extraColumns)
        cells.append({extra.columnConfig, extra.cellBuilder(context, data)});

    GlobalListItemOptions item;
    item.body = brandColumns(cells);
    item.selectable = true;
    item.selectionDisabled = chosen;
    // The list's selection may contain a brand that was chosen earlier; with isSelected and chosen
    // both true the row still shows unticked.
    item.selected = data.isSelected && !chosen;
    // The row's callbacks hold the cubit weakly, so they do not prolong its life and a tap after
    // it is gone does nothing. The brand is captured as a copy, because data is only a reference
    // lent for this call.
    std::weak_ptr<BrandInfinitePaginationCubit> weak = m_cubit;
    auto toggle = [weak, brand, chosen] {
        if (chosen)
            return;
        if (auto c = weak.lock())
            c->onItemSelectionToggled(brand);
    };
    item.onTap = toggle;
    item.onSelectionToggled = toggle;
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(brand.brandUid);
    return row;
}

QCoro::Task<std::optional<QList<Brand>>> openBrandSearchSelectDialog(QWidget* context, BrandRepository brands,
                                                                     BrandExtraColumnsBuilder extraColumnsBuilder,
                                                                     QString title, QList<QString> selectedBrandUids,
                                                                     BrandSelectionData selectionData)
{
    BrandSearchViewOptions v;
    v.extraColumnsBuilder = std::move(extraColumnsBuilder);
    v.selectedBrandUids = selectedBrandUids;
    v.selectionData = std::move(selectionData);
    auto* view = new BrandSearchView(std::move(brands), std::move(v));

    GlobalDialogOptions o;
    o.dialogTitle = title;
    o.fullWidth = true;
    o.fullHeight = true;
    auto* dialog = new GlobalDialog(o, view);
    dialog->setObjectName(QStringLiteral("brandSearchDialog"));
    // Read after the layer has ended, when the dialog may be gone, hence the shared ownership. It
    // starts as none, so a layer that ends with a value but without closeBrandSearchDialog still
    // yields none.
    auto out = std::make_shared<std::optional<QList<Brand>>>();
    new BrandSearchDialogResult(QSet<QString>(selectedBrandUids.begin(), selectedBrandUids.end()), out, dialog);
    DialogLayer* layer = dialog->makeLayer();
    InfinitePaginationListFrame* list = view->list();
    // Names the search field's line edit as the widget to focus first; without a search row the
    // property stays unset.
    if (list && list->searchRow() && list->searchRow()->searchField())
        layer->setProperty("tallyraInitialFocus",
                           QVariant::fromValue<QWidget*>(list->searchRow()->searchField()->lineEdit()));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    if (!ended)
        co_return std::nullopt;
    co_return *out;
}

void closeBrandSearchDialog(QWidget* context, QList<Brand> brands)
{
    BrandSearchDialogResult* holder = BrandSearchDialogResult::around(context);
    auto* dialog = holder ? qobject_cast<GlobalDialog*>(holder->parent()) : nullptr;
    if (!dialog)
        return;
    // With A chosen earlier, the brands A and B come back as B alone. If only A was ticked the
    // result is an empty list, which differs from the none of a dismissed dialog.
    brands.removeIf([holder](const Brand& b) { return holder->chosen().contains(b.brandUid); });
    // Filled before the pop, since popping ends the layer the opener waits on, and it reads the
    // result as soon as it resumes.
    holder->set(std::move(brands));
    dialog->pop(QVariant(true));
}

} // namespace tallyra
