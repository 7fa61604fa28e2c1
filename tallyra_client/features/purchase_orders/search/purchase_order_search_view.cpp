#include "features/purchase_orders/search/purchase_order_search_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>

#include "app/device/device_manager.h"
#include "core/diagnostics/exception_message.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/text_theme.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_status_chip.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/loading_overlay.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

using PurchaseOrderList = InfinitePaginationListView<PurchaseOrder, PurchaseOrderListResponse,
                                                     PurchaseOrderSearchFilter, PurchaseOrderInfinitePaginationSearchCubit>;

const QString kPurchaseOrderSearchLogName = QStringLiteral("PurchaseOrderSearchView");
constexpr int kPurchaseOrderRowGap = 2;
constexpr int kDialogWidth = 1240;
constexpr int kDialogHeight = 600;

namespace Columns {
inline constexpr auto purchaseNumber = columnFlex(1);
inline constexpr auto supplierNumber = columnFlex(1);
inline constexpr auto store = columnFlex(2);
inline constexpr auto supplier = columnFlex(2);
inline constexpr auto status = columnFlex(2);
inline constexpr auto created = columnFlex(2);
inline constexpr auto currency = columnWidth(80).centered();
inline constexpr auto total = columnWidth(110).centeredRight();
} // namespace Columns

GlobalListItemBodyColumnWidget* headerCell(ListColumnConfig column, const QString& title, const char* name)
{
    QWidget* label = infinitePaginationHeaderTitle(title);
    label->setObjectName(QLatin1String(name));
    return new GlobalListItemBodyColumnWidget(column, label);
}

QString deviceCurrency()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
}

// Holds the order a search dialog is closed with.
class PurchaseOrderChoice : public QObject {
public:
    explicit PurchaseOrderChoice(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("purchaseOrderChoice"));
    }
    // Shared with the waiting open, which reads it after the dialog is gone.
    std::shared_ptr<std::optional<PurchaseOrder>> chosen = std::make_shared<std::optional<PurchaseOrder>>();
};

// The creator at the start and the time at the end when the column is wide enough for both; the
// time under the creator when it is not, so neither is cut. Draws them itself, as the other cells.
class CreatedColumnCell final : public GlobalListItemBodyColumnWidget {
public:
    CreatedColumnCell(ListColumnConfig column, ListCellPart creator, ListCellPart when)
        : GlobalListItemBodyColumnWidget(column, nullptr),
          m_wide(column, {sideBySide(creator, when)}, true),
          m_narrow(column, {ListCellLine{{creator}, 0, 0}, ListCellLine{{when}, 0, 0}})
    {
        delete layout();
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool sideBySideAt(int width) const { return width >= m_wide.sizeHint().width() + 8; }
    QSize sizeHint() const override { return m_wide.sizeHint(); }
    // As low as one line: the row asks the height for its width.
    QSize minimumSizeHint() const override { return {0, m_wide.sizeHint().height()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return sideBySideAt(width) ? m_wide.heightForWidth(width) : m_narrow.heightForWidth(width);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        const ListCellBlock& block = sideBySideAt(width()) ? m_wide : m_narrow;
        block.paint(p, rect(), event->rect(), DefaultTextStyleScope::of(this).color);
    }

private:
    static ListCellLine sideBySide(ListCellPart creator, ListCellPart when)
    {
        creator.fill = true;
        return {{std::move(creator), std::move(when)}, 0, 0};
    }
    ListCellBlock m_wide;
    ListCellBlock m_narrow;
};

} // namespace

PurchaseOrderSearchView::PurchaseOrderSearchView(PurchaseRepository purchases, PurchaseOrderSearchViewOptions options,
                                                 QWidget* parent)
    : QWidget(parent), m_purchases(std::move(purchases)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("purchaseOrderSearchView"));
    m_cubit = PurchaseOrderInfinitePaginationSearchCubit::create(m_options.filter, m_purchases);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { rebuildHeader(); });

    const AppLocalizations& l = AppLocalizations::current();
    InfinitePaginationSearchData search;
    search.hintText = l.purchaseOrdersSearchHintText();
    search.onFilterPressed = m_options.onFilterPressed;
    QPointer<PurchaseOrderSearchView> self = this;
    search.onSubmitted = [self](QWidget*, const QString& text) {
        if (self)
            self->onSubmitted(text);
    };

    PurchaseOrderList::Options o;
    auto cubit = m_cubit;
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.searchData = search;
    o.autofocus = true;
    if (m_options.actionsBuilder) {
        InfinitePaginationListViewActions<PurchaseOrderInfinitePaginationSearchCubit,
                                          PaginatedSearchState<PurchaseOrder, PurchaseOrderSearchFilter>>
            actions;
        actions.builder = m_options.actionsBuilder;
        o.actions = actions;
    }
    if (m_options.onCreateNew) {
        auto create = m_options.onCreateNew;
        o.shortcuts = [self, create](QWidget*) {
            ShortcutBindings keys;
            keys.append(ShortcutsHelper::defined().createNew.bind([self, create] {
                if (self)
                    create(self->m_list);
            }));
            return keys;
        };
    }
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    o.itemData.itemBuilder = [this](QWidget*, const InfinitePaginationItemBuilderData<PurchaseOrder>& d) {
        return makeRow(d.item);
    };
    m_list = new PurchaseOrderList(std::move(o), this);
    auto* outer = new QVBoxLayout(this);
    const int pad = m_options.padding.value_or(20);
    outer->setContentsMargins(pad, pad, pad, pad);
    outer->addWidget(m_list);
}

PurchaseOrderSearchView::~PurchaseOrderSearchView()
{
    delete m_list;
    m_list = nullptr;
    m_cubit->close();
}

PurchaseOrderSearchView* PurchaseOrderSearchView::of(QWidget* context)
{
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<PurchaseOrderSearchView*>(w))
            return view;
    return nullptr;
}

bool PurchaseOrderSearchView::showsStoreColumn() const
{
    return m_cubit->state().filter.storeUids.activeCount() != 1;
}

bool PurchaseOrderSearchView::isSelectable(const PurchaseOrder& order) const
{
    if (!m_options.isPurchaseOrderSelectable)
        return true;
    return m_options.isPurchaseOrderSelectable(order).value_or(true);
}

void PurchaseOrderSearchView::onSubmitted(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    spawn(lookUp(trimmed), kPurchaseOrderSearchLogName);
}

QCoro::Task<void> PurchaseOrderSearchView::lookUp(QString text)
{
    QPointer<PurchaseOrderSearchView> self = this;
    auto lookup = onSearchForPurchaseOrderExactMatch(this, m_purchases, text);
    const std::optional<PurchaseOrder> found = co_await std::move(lookup);
    if (!self)
        co_return;
    // The exact match is chosen whatever the filter says, but never an order the caller refuses:
    // the ordinary search then shows it greyed.
    if (found && isSelectable(*found)) {
        if (m_options.onPurchaseOrderSelected)
            m_options.onPurchaseOrderSelected(m_list, *found);
        co_return;
    }
    m_cubit->onQueryChanged(text);
}

QWidget* PurchaseOrderSearchView::makeHeader()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("purchaseOrderSearchHeader"));
    m_headerSlot = new QVBoxLayout(holder);
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    m_headerStore = -1;
    rebuildHeader();
    return holder;
}

void PurchaseOrderSearchView::rebuildHeader()
{
    if (!m_headerSlot)
        return;
    const bool store = showsStoreColumn();
    if (int(store) == m_headerStore)
        return;
    m_headerStore = int(store);
    while (QLayoutItem* item = m_headerSlot->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    QList<GlobalListItemBodyColumnWidget*> cells;
    cells.append(headerCell(Columns::purchaseNumber, l.purchaseNumberAbbr(), "purchaseHeaderNumber"));
    cells.append(headerCell(Columns::supplierNumber, l.supplierReferenceNumberAbbr(), "purchaseHeaderSupplierNumber"));
    if (store)
        cells.append(headerCell(Columns::store, l.store(), "purchaseHeaderStore"));
    cells.append(headerCell(Columns::supplier, l.supplier(), "purchaseHeaderSupplier"));
    cells.append(headerCell(Columns::status, l.purchaseOrderStatusTitle(), "purchaseHeaderStatus"));
    cells.append(headerCell(Columns::created, l.createdBy(), "purchaseHeaderCreated"));
    cells.append(headerCell(Columns::currency, l.currency(), "purchaseHeaderCurrency"));
    cells.append(headerCell(Columns::total, l.totalCost(), "purchaseHeaderTotal"));
    GlobalListHeaderOptions header;
    header.columns = new GlobalTouchListItemBodyColumnsWidget(cells);
    auto* widget = new GlobalListHeaderWidget(header);
    widget->setObjectName(QStringLiteral("purchaseOrderListHeader"));
    m_headerSlot->addWidget(widget);
    // Rows made before the store column changed follow with the next page of results.
}

QWidget* PurchaseOrderSearchView::makeRow(const PurchaseOrder& order)
{
    const bool selectable = isSelectable(order);
    const bool greyed = !selectable;
    const AppLocalizations& l = AppLocalizations::current();
    const ThemeManager& theme = ThemeManager::instance();
    const ColorTheme& c = theme.palette();
    TextStyle text = theme.theme().textTheme.bodyMedium;
    if (greyed)
        text = text.withColor(c.textDisabled);
    // Each cell draws its texts and chips itself: one widget a cell.
    QList<GlobalListItemBodyColumnWidget*> cells;
    auto paint = [&cells](ListColumnConfig column, QList<ListCellLine> lines, const char* name = nullptr) {
        auto* cell = new ListPaintedCell(column, std::move(lines));
        if (name)
            cell->setObjectName(QLatin1String(name));
        cells.append(cell);
    };
    auto line = [](ListCellPart part) { return ListCellLine{{std::move(part)}, 0, 0}; };

    QList<ListCellLine> number{line(ListCellPart::textPart(QStringLiteral("purchaseRowNumber"), order.purchaseNumber, text))};
    if (!order.externalId.isEmpty())
        number << line(ListCellPart::textPart(QStringLiteral("purchaseRowExternalId"), order.externalId,
                                              text.withWeight(700)));
    paint(Columns::purchaseNumber, std::move(number));
    paint(Columns::supplierNumber,
          {line(ListCellPart::textPart(QStringLiteral("purchaseRowSupplierNumber"), order.supplierReferenceNumber, text))});
    if (showsStoreColumn())
        paint(Columns::store, {line(ListCellPart::textPart(QStringLiteral("purchaseRowStore"), order.storeName, text))},
              "purchaseRowStore");

    ListCellLine supplier{{}, 4, 0};
    {
        // Coloured from the supplier's uid, the grey of a disabled chip when refused.
        const QColor fill = greyed ? c.textHint : calculateColorFromString(order.supplierUid);
        ListCellPart chip = ListCellPart::chipPart(QStringLiteral("purchaseRowSupplierChip"), order.supplierName,
                                                   theme.theme().textTheme.bodyMedium.withWeight(400).withColor(c.white),
                                                   fill, fill, true);
        chip.maxLines = 2;
        supplier.parts << std::move(chip);
    }
    if (order.interStoreSalesOrder)
        supplier.parts << ListCellPart::glyphPart(QStringLiteral("purchaseRowInterStore"), ViewGlyph::swapHorizontal, 16,
                                                  QColor(), false);
    paint(Columns::supplier, {std::move(supplier)});

    ListCellLine status{{purchaseOrderStatusChipPart(order.status, true)}, 4, 0};
    if (order.hasConfirmedReceivements)
        status.parts << ListCellPart::glyphPart(QStringLiteral("purchaseRowConfirmed"), ViewGlyph::checkCircle, 16,
                                                orderPaidGreen(), false);
    paint(Columns::status, {std::move(status)});

    cells.append(new CreatedColumnCell(
        Columns::created, ListCellPart::textPart(QStringLiteral("purchaseRowCreatedBy"), order.createdBy, text),
        ListCellPart::textPart(QStringLiteral("purchaseRowCreatedAt"),
                               formatDateTime(this, order.createdAt.toQDateTime().toLocalTime()), text)));

    const QString currency = order.currency.code.trimmed().isEmpty() ? deviceCurrency() : order.currency.code;
    paint(Columns::currency, {line(ListCellPart::textPart(QStringLiteral("purchaseRowCurrency"), currency, text))});
    const qint64 total = order.isInLocalCurrency() ? order.totalCost() : order.totalCostInLocalCurrency();
    paint(Columns::total,
          {line(ListCellPart::textPart(QStringLiteral("purchaseRowTotal"), Price::fromInt(total).displayable(), text))});

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("purchaseOrderRowBody"));
    GlobalTouchListItemBodyColumnsWidget::layOutIn(body, cells);

    GlobalListItemOptions item;
    item.body = body;
    item.copyText = order.purchaseNumber;
    item.copyLabel = l.purchaseNumberAbbr();
    auto anchor = std::make_shared<QPointer<QWidget>>();
    if (selectable && m_options.onPurchaseOrderSelected) {
        auto pressed = m_options.onPurchaseOrderSelected;
        item.onTap = [anchor, pressed, order] {
            if (*anchor)
                pressed(*anchor, order);
        };
    }
    auto* row = new GlobalListItem(std::move(item));
    *anchor = row;
    row->setObjectName(QStringLiteral("purchaseOrderRow-%1").arg(order.purchaseNumber));
    row->setProperty("purchaseOrderSelectable", selectable);
    row->layout()->setContentsMargins(0, 0, 0, kPurchaseOrderRowGap);
    return row;
}

QCoro::Task<std::optional<PurchaseOrder>> onSearchForPurchaseOrderExactMatch(QWidget* context,
                                                                             PurchaseRepository purchases, QString text)
{
    LoadingOverlayHold overlay = GlobalLoadingOverlayWidget::of(context)->hold();
    std::optional<PurchaseOrder> found;
    std::exception_ptr failure;
    try {
        auto lookup = findPurchaseOrderExactMatch(std::move(purchases), text);
        found = co_await std::move(lookup);
    } catch (...) {
        failure = std::current_exception();
    }
    overlay.release();
    if (failure) {
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return std::nullopt;
    }
    co_return found;
}

bool closePurchaseOrderSearchDialog(QWidget* context, const PurchaseOrder& order)
{
    for (QWidget* w = context; w; w = w->parentWidget()) {
        auto* dialog = qobject_cast<GlobalDialog*>(w);
        if (!dialog)
            continue;
        auto* choice = dynamic_cast<PurchaseOrderChoice*>(
            dialog->findChild<QObject*>(QStringLiteral("purchaseOrderChoice"), Qt::FindDirectChildrenOnly));
        if (!choice)
            continue;
        *choice->chosen = order;
        dialog->pop(true);
        return true;
    }
    return false;
}

QCoro::Task<std::optional<PurchaseOrder>>
openPurchaseOrderSearchDialog(QWidget* context, PurchaseRepository purchases, QString title, PurchaseOrderSearchFilter filter,
                              std::function<void(QWidget* context, const PurchaseOrder& order)> onPurchaseOrderSelected,
                              std::function<std::optional<bool>(const PurchaseOrder& order)> isPurchaseOrderSelectable,
                              std::function<void(QWidget* context)> onFilterPressed)
{
    PurchaseOrderSearchViewOptions options;
    options.filter = std::move(filter);
    options.onPurchaseOrderSelected = std::move(onPurchaseOrderSelected);
    options.isPurchaseOrderSelectable = std::move(isPurchaseOrderSelectable);
    options.onFilterPressed = std::move(onFilterPressed);
    options.padding = 0;
    auto* view = new PurchaseOrderSearchView(std::move(purchases), std::move(options));

    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.width = kDialogWidth;
    frame.height = kDialogHeight;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("purchaseOrderSearchDialog"));
    auto* choice = new PurchaseOrderChoice(dialog);
    const auto chosen = choice->chosen;
    DialogLayer* layer = dialog->makeLayer();
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> closed = co_await std::move(waiting);
    if (!closed)
        co_return std::nullopt;
    co_return *chosen;
}

} // namespace tallyra
