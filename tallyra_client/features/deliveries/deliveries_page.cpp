#include "features/deliveries/deliveries_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/ui/focus_node.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/deliveries/deliveries_search_cubit.h"
#include "features/deliveries/update_deliveries_cubit.h"
#include "features/filter/filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/navigation/app_page_widget.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_filter.h"
#include "features/orders/search/order_search_view.h"
#include "features/orders/sections/order_deviations_section.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kDeliveriesPageLogName = QStringLiteral("DeliveriesPage");

using DeliveriesList =
    InfinitePaginationListView<OrderDeliverySearchResponse, OrderDeliverySearchListResponse, DeliveriesSearchFilter,
                               DeliveriesInfinitePaginationSearchCubit>;

constexpr char32_t kDeliveriesCalendarGlyph = 0xE935;
constexpr char32_t kDeliveriesTruckGlyph = 0xE558;
constexpr char32_t kDeliveriesPrintGlyph = 0xE8AD;
constexpr char32_t kDeliveriesClockGlyph = 0xE8B5;
constexpr char32_t kDeliveriesCheckGlyph = 0xE5CA;
constexpr int kDeliveriesRowGap = 2;
constexpr int kDeliveriesFilterGap = 16;

namespace DeliveryColumns {
inline constexpr auto order = columnFlex(2);
inline constexpr auto state = columnWidth(120).centered();
inline constexpr auto paid = columnWidth(50);
inline constexpr auto from = columnFlex(2);
inline constexpr auto address = columnFlex(2);
inline constexpr auto method = columnFlex(2).centered();
inline constexpr auto date = columnWidth(110);
} // namespace DeliveryColumns

const ShortcutConfig kChangeTimesKey{Qt::Key_T, true};
const ShortcutConfig kChangeMethodKey{Qt::Key_M, true};
const ShortcutConfig kPrintPackingListKey{Qt::Key_P, true};

QLabel* deliveryCellText(const QString& text, const char* name, int maxLines = 1, bool semiBold = false)
{
    QLabel* label = styledLabel(text, [semiBold](const TextTheme& t, const ColorTheme&) {
        TextStyle s = t.bodyMedium;
        if (semiBold)
            s.fontWeight = 600;
        return s;
    });
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(maxLines > 1);
    if (maxLines > 1) {
        const int line = label->fontMetrics().lineSpacing();
        label->setMaximumHeight(line * maxLines + 2);
    }
    return label;
}

QString deliveryDay(const std::optional<api::DateTime>& t)
{
    if (!t)
        return QString();
    return DateTimeX::toUserFacedTime(t->toQDateTime(), {.excludeTime = true, .includeDate = true});
}

// The cells of one row (or of the header) in the columns' boxes, laid out by a single layout: fixed
// columns their width, flex columns shares of the rest, 16 apart. A cell holds lines stacked 2 apart,
// a line one or more views side by side 4 apart, each at its natural size within the box, the cell
// centred in the row's height. Rows are many, so no widget or layout per cell.
class DeliveryRowLayout : public QLayout {
public:
    static constexpr int kColumnGap = 16;
    static constexpr int kLineGap = 2;
    static constexpr int kViewGap = 4;

    using Line = QList<QWidget*>;

    explicit DeliveryRowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~DeliveryRowLayout() override
    {
        for (Cell& c : m_cells)
            for (QList<QWidgetItemV2*>& line : c.lines)
                qDeleteAll(line);
        qDeleteAll(m_stray);
    }

    // An empty cell keeps its box.
    void addCell(ListColumnConfig column, const QList<Line>& lines = {})
    {
        Cell cell{column, {}};
        for (const Line& line : lines) {
            QList<QWidgetItemV2*> items;
            for (QWidget* view : line)
                if (view) {
                    addChildWidget(view);
                    auto* item = new QWidgetItemV2(view);
                    item->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                    items.append(item);
                }
            if (!items.isEmpty())
                cell.lines.append(items);
        }
        m_cells.append(cell);
        invalidate();
    }

    void addItem(QLayoutItem* item) override
    {
        // Only cells are added; a stray item is kept so that it is deleted with the layout.
        m_stray.append(item);
    }
    int count() const override { return int(flat().size()); }
    QLayoutItem* itemAt(int index) const override
    {
        const QList<QLayoutItem*> all = flat();
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        int i = 0;
        for (Cell& c : m_cells)
            for (QList<QWidgetItemV2*>& line : c.lines)
                for (qsizetype k = 0; k < line.size(); ++k, ++i)
                    if (i == index) {
                        QLayoutItem* item = line.takeAt(k);
                        invalidate();
                        return item;
                    }
        const int stray = index - i;
        if (stray >= 0 && stray < m_stray.size())
            return m_stray.takeAt(stray);
        return nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (m_hfwWidth != width) {
            m_hfwWidth = width;
            int height = 0;
            const QList<QRect> boxes = columnBoxes(QRect(0, 0, width, 0));
            for (qsizetype i = 0; i < m_cells.size(); ++i)
                height = std::max(height, cellHeight(m_cells[i], boxes[i].width()));
            m_hfwHeight = height;
        }
        return m_hfwHeight;
    }
    QSize sizeHint() const override { return naturalSize(false); }
    QSize minimumSize() const override { return naturalSize(true); }
    void invalidate() override
    {
        m_hfwWidth = -1;
        QLayout::invalidate();
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        const QList<QRect> boxes = columnBoxes(rect);
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            const Cell& c = m_cells[i];
            const QRect box = boxes[i];
            const int height = cellHeight(c, box.width());
            int y = rect.y() + (rect.height() - height) / 2;
            for (const QList<QWidgetItemV2*>& line : c.lines) {
                const QList<QSize> sizes = lineSizes(line, box.width());
                int lineWidth = 0;
                int lineHeight = 0;
                for (const QSize& size : sizes) {
                    lineWidth += size.width() + (lineWidth ? kViewGap : 0);
                    lineHeight = std::max(lineHeight, size.height());
                }
                int x = box.x();
                if (c.column.alignment == ListColumnConfig::Alignment::center)
                    x += (box.width() - lineWidth) / 2;
                else if (c.column.alignment == ListColumnConfig::Alignment::centerRight)
                    x += box.width() - lineWidth;
                for (qsizetype k = 0; k < line.size(); ++k) {
                    const QSize size = sizes[k];
                    line[k]->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
                    x += size.width() + kViewGap;
                }
                y += lineHeight + kLineGap;
            }
        }
    }

private:
    struct Cell {
        ListColumnConfig column;
        QList<QList<QWidgetItemV2*>> lines;
    };

    QList<QLayoutItem*> flat() const
    {
        QList<QLayoutItem*> all;
        for (const Cell& c : m_cells)
            for (const QList<QWidgetItemV2*>& line : c.lines)
                for (QWidgetItemV2* item : line)
                    all.append(item);
        all.append(m_stray);
        return all;
    }

    // The views of a line at their natural sizes, the last one narrowed to what is left of the box.
    static QList<QSize> lineSizes(const QList<QWidgetItemV2*>& line, int boxWidth)
    {
        QList<QSize> sizes;
        int left = boxWidth;
        for (QWidgetItemV2* item : line) {
            if (item->isEmpty()) {
                sizes.append(QSize(0, 0));
                continue;
            }
            const QSize hint = item->sizeHint().boundedTo(item->maximumSize());
            const int width = std::max(0, std::min(hint.width(), left));
            const int height = item->hasHeightForWidth() ? std::min(item->heightForWidth(width), item->maximumSize().height())
                                                         : hint.height();
            sizes.append(QSize(width, height));
            left -= width + kViewGap;
        }
        return sizes;
    }

    static int cellHeight(const Cell& c, int boxWidth)
    {
        int height = 0;
        for (const QList<QWidgetItemV2*>& line : c.lines) {
            int lineHeight = 0;
            for (const QSize& size : lineSizes(line, boxWidth))
                lineHeight = std::max(lineHeight, size.height());
            height += lineHeight + (height ? kLineGap : 0);
        }
        return height;
    }

    QList<QRect> columnBoxes(const QRect& rect) const
    {
        int fixed = 0;
        int shares = 0;
        for (const Cell& c : m_cells) {
            if (c.column.width)
                fixed += *c.column.width;
            else
                shares += c.column.flex.value_or(0);
        }
        const int gaps = m_cells.isEmpty() ? 0 : kColumnGap * int(m_cells.size() - 1);
        const int free = std::max(0, rect.width() - fixed - gaps);
        QList<QRect> boxes;
        int x = rect.x();
        int sharesBefore = 0;
        for (const Cell& c : m_cells) {
            int width = 0;
            if (c.column.width) {
                width = *c.column.width;
            } else if (shares > 0) {
                const int share = c.column.flex.value_or(0);
                width = free * (sharesBefore + share) / shares - free * sharesBefore / shares;
                sharesBefore += share;
            }
            boxes.append(QRect(x, rect.y(), width, rect.height()));
            x += width + kColumnGap;
        }
        return boxes;
    }

    QSize naturalSize(bool minimum) const
    {
        int width = 0;
        int height = 0;
        for (const Cell& c : m_cells) {
            if (c.column.width)
                width += *c.column.width;
            int cell = 0;
            for (const QList<QWidgetItemV2*>& line : c.lines) {
                int lineHeight = 0;
                for (QWidgetItemV2* item : line)
                    lineHeight = std::max(lineHeight, (minimum ? item->minimumSize() : item->sizeHint()).height());
                cell += lineHeight + (cell ? kLineGap : 0);
            }
            height = std::max(height, cell);
        }
        if (!m_cells.isEmpty())
            width += kColumnGap * int(m_cells.size() - 1);
        return QSize(width, height);
    }

    QList<Cell> m_cells;
    QList<QLayoutItem*> m_stray;
    mutable int m_hfwWidth = -1;
    mutable int m_hfwHeight = 0;
};

GlobalCheckboxListTileWidget* deliveryFilterBox(const QString& title, const QString& name, bool value,
                                                std::function<void()> onPressed,
                                                QList<GlobalCheckboxListTileWidget*> children = {})
{
    GlobalCheckboxListTileOptions o;
    o.titleText = title;
    o.value = value;
    o.children = std::move(children);
    o.onChanged = [onPressed](bool) {
        if (onPressed)
            onPressed();
    };
    auto* box = new GlobalCheckboxListTileWidget(std::move(o));
    box->setObjectName(name);
    return box;
}

} // namespace

// ---- Rows

DeliveryStateChipStyle deliveryStateChipStyle(DeliveryStateENUM state)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& c = ThemeManager::instance().palette();
    switch (state) {
    case DeliveryStateENUM::notDelivered:
        return {l.deliveryStateNotDelivered(), orderGuestChipText(), orderGuestChipFill()};
    case DeliveryStateENUM::new_:
        return {label(state), orderGuestChipText(), c.tileBackground};
    case DeliveryStateENUM::started:
        return {l.deliveryStateStarted(), orderAmberText(), c.tileBackground};
    case DeliveryStateENUM::inTransit:
        return {l.deliveryStateInTransit(), noticeInfoText(), noticeInfoBackground()};
    case DeliveryStateENUM::delivered:
        return {l.deliveryStateDelivered(), orderPositiveText(), c.isChain() ? orderPaidGreen() : orderPositiveFill()};
    case DeliveryStateENUM::unknown:
        break;
    }
    return {l.unknown(), c.onSurface, c.tileBackground};
}

QString deliveryRowOrderText(const AssociatedOrder& order)
{
    if (order.voucherNumber.isEmpty())
        return order.orderNumber;
    return order.orderNumber + QStringLiteral(" (") + order.voucherNumber + QLatin1Char(')');
}

QString deliveryRowAddressLine(const OrderDeliveryAddress& address)
{
    QStringList parts;
    for (const QString& p : {address.address, address.postalCode, address.city})
        if (!p.trimmed().isEmpty())
            parts << p;
    return parts.join(QStringLiteral(", "));
}

DeliveryListItemBodyWidget::DeliveryListItemBodyWidget(const OrderDeliverySearchResponse& row,
                                                       std::optional<DeliveryProviderWithMethod> pair, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deliveryRowBody"));
    auto* cells = new DeliveryRowLayout(this);

    QWidget* deviation = nullptr;
    if (row.hasDeviations()) {
        deviation = new GlobalOrderDeviationChipWidget(std::nullopt, true);
        deviation->setObjectName(QStringLiteral("deliveryRowDeviation"));
    }
    cells->addCell(DeliveryColumns::order,
                   {{deliveryCellText(deliveryRowOrderText(row.order), "deliveryRowOrder", 2)}, {deviation}});

    const DeliveryStateChipStyle style = deliveryStateChipStyle(row.deliveryState);
    auto* chip = new GlobalChipWidget(
        {.dense = true, .backgroundColor = style.chip, .borderColor = style.chip, .textColor = style.text}, style.label);
    chip->setObjectName(QStringLiteral("deliveryRowStateChip"));
    cells->addCell(DeliveryColumns::state, {{chip}});

    QWidget* paid = nullptr;
    if (row.order.settleState == OrderSettleStateENUM::complete) {
        paid = new SymbolIconView(kDeliveriesCheckGlyph, 20, orderPaidGreen());
        paid->setObjectName(QStringLiteral("deliveryRowPaid"));
    }
    cells->addCell(DeliveryColumns::paid, {{paid}});
    cells->addCell(DeliveryColumns::from, {{deliveryCellText(row.warehouseNames(), "deliveryRowFrom", 2)}});

    if (row.deliveryType == OrderDeliveryTypeENUM::storePickup) {
        const OrderDeliveryStorePickup pickup = row.storePickup.value_or(OrderDeliveryStorePickup{});
        cells->addCell(DeliveryColumns::date,
                       {{deliveryCellText(deliveryDay(pickup.earliestPickupDate), "deliveryRowEarliest")}});
        cells->addCell(DeliveryColumns::date,
                       {{deliveryCellText(deliveryDay(pickup.agreedPickupDate), "deliveryRowAgreed")}});
        cells->addCell(DeliveryColumns::date,
                       {{deliveryCellText(deliveryDay(pickup.latestPickupDate), "deliveryRowLatest")}});
    } else {
        const OrderDeliveryShipping shipping = row.shipping.value_or(OrderDeliveryShipping::empty());
        cells->addCell(DeliveryColumns::address,
                       {{deliveryCellText(shipping.deliveryAddress.displayName, "deliveryRowAddressName", 1, true)},
                        {deliveryCellText(deliveryRowAddressLine(shipping.deliveryAddress), "deliveryRowAddress", 2)}});
        QWidget* method = nullptr;
        if (pair) {
            const QString text = pair->label();
            auto* chipText = new QLabel(text);
            chipText->setTextFormat(Qt::PlainText);
            chipText->setWordWrap(true);
            auto* methodChip = GlobalChipWidget::colorByNameHash(chipText, text, true);
            methodChip->setObjectName(QStringLiteral("deliveryRowMethodChip"));
            m_methodChip = methodChip;
            method = methodChip;
        }
        cells->addCell(DeliveryColumns::method, {{method}});
        DeliveryRowLayout::Line slot;
        if (!shipping.timeslot.name.isEmpty())
            slot = {new SymbolIconView(kDeliveriesClockGlyph, 16),
                    deliveryCellText(shipping.timeslot.name, "deliveryRowTimeslot")};
        cells->addCell(DeliveryColumns::date,
                       {{deliveryCellText(deliveryDay(shipping.expectedDeliveryDate), "deliveryRowExpected")}, slot});
        cells->addCell(DeliveryColumns::date,
                       {{deliveryCellText(deliveryDay(shipping.agreedDeliveryDate), "deliveryRowAgreed")}});
    }
}

QWidget* deliveryListHeaderColumns(OrderDeliveryTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* header = new QWidget;
    auto* cells = new DeliveryRowLayout(header);
    const auto title = [&](ListColumnConfig column, const QString& text, const char* name) {
        QWidget* label = infinitePaginationHeaderTitle(text);
        label->setObjectName(QLatin1String(name));
        cells->addCell(column, {{label}});
    };
    title(DeliveryColumns::order, l.order(), "deliveryHeaderOrder");
    title(DeliveryColumns::state, l.orderSearchFilterStatusTitle(), "deliveryHeaderState");
    title(DeliveryColumns::paid, l.paid(), "deliveryHeaderPaid");
    title(DeliveryColumns::from, l.from(), "deliveryHeaderFrom");
    if (type == OrderDeliveryTypeENUM::storePickup) {
        title(DeliveryColumns::date, l.earliestDate(), "deliveryHeaderEarliest");
        title(DeliveryColumns::date, l.agreedDate(), "deliveryHeaderAgreed");
        title(DeliveryColumns::date, l.latestDate(), "deliveryHeaderLatest");
    } else {
        title(DeliveryColumns::address, l.toAddress(), "deliveryHeaderAddress");
        title(DeliveryColumns::method, l.deliveryMethod(), "deliveryHeaderMethod");
        title(DeliveryColumns::date, l.expectedDate(), "deliveryHeaderExpected");
        title(DeliveryColumns::date, l.agreedDate(), "deliveryHeaderAgreed");
    }
    return header;
}

// ---- List

DeliveriesSearchView::DeliveriesSearchView(OrderDeliveryTypeENUM type, DeliveriesPageContext context,
                                           std::shared_ptr<UpdateDeliveriesCubit> updates, QWidget* parent)
    : QWidget(parent), m_type(type), m_context(std::move(context)), m_updates(std::move(updates)),
      m_lastUpdates(std::make_unique<UpdateDeliveriesState>(m_updates->state()))
{
    setObjectName(type == OrderDeliveryTypeENUM::shipping ? QStringLiteral("deliveriesSearchView")
                                                          : QStringLiteral("pickupsSearchView"));
    m_cubit = DeliveriesInfinitePaginationSearchCubit::create(
        m_updates->state().deliveryProvidersWithMethod.data.value_or(QList<DeliveryProviderWithMethod>{}),
        m_context.deliveries, type);
    connect(m_updates.get(), &CubitBase::changed, this, [this] { onUpdatesChanged(); });

    const AppLocalizations& l = AppLocalizations::current();
    DeliveriesList::Options o;
    auto cubit = m_cubit;
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.noResultsText = l.listNoMoreResultsTip();
    o.searchData.hintText = l.deliverySearchLabelText();
    QPointer<DeliveriesSearchView> self = this;
    o.searchData.onFilterPressed = [self](QWidget*) {
        if (self)
            self->onFilterPressed();
    };
    o.itemData.itemsHeaderBuilder = [type](QWidget*, bool allSelected, std::function<void()> toggleAll) {
        GlobalListHeaderOptions header;
        header.selectable = true;
        header.columns = deliveryListHeaderColumns(type);
        header.allSelected = allSelected;
        header.onSelectAllToggled = std::move(toggleAll);
        auto* widget = new GlobalListHeaderWidget(header);
        widget->setObjectName(QStringLiteral("deliveryListHeader"));
        return static_cast<QWidget*>(widget);
    };
    o.itemData.itemBuilder = [this](QWidget* at, const InfinitePaginationItemBuilderData<OrderDeliverySearchResponse>& d) {
        return makeRow(at, d.item, d.isSelected);
    };
    const auto bindings = [self] {
        ShortcutBindings keys;
        keys.append(kChangeTimesKey.bind([self] {
            if (self)
                self->onChangeTimes();
        }));
        if (self && self->m_type == OrderDeliveryTypeENUM::shipping)
            keys.append(kChangeMethodKey.bind([self] {
                if (self)
                    self->onChangeMethod();
            }));
        keys.append(kPrintPackingListKey.bind([self] {
            if (self)
                self->onPrintPackingList();
        }));
        return keys;
    };
    o.shortcuts = [bindings](QWidget*) { return bindings(); };
    InfinitePaginationItemSelectionData<OrderDeliverySearchResponse, DeliveriesSearchFilter,
                                        OrderDeliverySearchListResponse, DeliveriesInfinitePaginationSearchCubit>
        selection;
    selection.selectionActionsBuilder = [self](QWidget*, const auto&) {
        return self ? self->selectionActions() : QList<QWidget*>{};
    };
    selection.selectionShortcutsBuilder = [bindings](QWidget*, auto&, const auto&) { return bindings(); };
    o.itemSelectionData = selection;
    m_list = new DeliveriesList(std::move(o), this);
    m_list->setObjectName(QStringLiteral("deliveriesList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_list);
}

DeliveriesSearchView::~DeliveriesSearchView()
{
    // The list reads the controller while it goes.
    delete m_list;
    m_list = nullptr;
    m_cubit->close();
}

QList<QWidget*> DeliveriesSearchView::selectionActions()
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<DeliveriesSearchView> self = this;
    QList<QWidget*> out;
    auto* times = GlobalButtonSecondary::withShortcutHint(
        l.deliveryChangeTimesButtonLabel(),
        [self] {
            if (self)
                self->onChangeTimes();
        },
        kChangeTimesKey, {.symbol = kDeliveriesCalendarGlyph});
    times->setObjectName(QStringLiteral("deliveriesChangeTimes"));
    out.append(times);
    if (m_type == OrderDeliveryTypeENUM::shipping) {
        auto* method = GlobalButtonSecondary::withShortcutHint(
            l.deliveryChangeDeliveryMethodButtonLabel(),
            [self] {
                if (self)
                    self->onChangeMethod();
            },
            kChangeMethodKey, {.symbol = kDeliveriesTruckGlyph});
        method->setObjectName(QStringLiteral("deliveriesChangeMethod"));
        out.append(method);
    }
    auto* print = GlobalButtonSecondary::withShortcutHint(
        l.deliveryPrintPackingListButtonLabel(),
        [self] {
            if (self)
                self->onPrintPackingList();
        },
        kPrintPackingListKey, {.symbol = kDeliveriesPrintGlyph});
    print->setObjectName(QStringLiteral("deliveriesPrintPackingList"));
    out.append(print);
    return out;
}

QWidget* DeliveriesSearchView::makeRow(QWidget*, const OrderDeliverySearchResponse& row, bool selected)
{
    GlobalListItemOptions item;
    auto* holder = new QWidget;
    item.body = new DeliveryListItemBodyWidget(row, m_updates->state().getDeliveryProviderWithMethodForDelivery(row));
    QPointer<DeliveriesSearchView> self = this;
    item.onTap = [self, row] {
        if (self)
            self->onRowChosen(row);
    };
    item.copyText = row.order.orderNumber;
    item.copyLabel = AppLocalizations::current().orderNumber();
    item.selectable = true;
    item.selected = selected;
    std::weak_ptr<DeliveriesInfinitePaginationSearchCubit> weak = m_cubit;
    item.onSelectionToggled = [weak, row] {
        if (auto c = weak.lock())
            c->onItemSelectionToggled(row);
    };
    const auto& all = m_cubit->state().result.allItems;
    item.autofocus = !all.isEmpty() && all.first().deliveryUid == row.deliveryUid;
    auto* wrap = new QVBoxLayout(holder);
    wrap->setContentsMargins(0, 0, 0, kDeliveriesRowGap);
    // Made in its holder: moving a finished row polishes its styled children again.
    auto* listItem = new GlobalListItem(std::move(item), holder);
    listItem->setObjectName(QStringLiteral("deliveryRow-%1").arg(row.deliveryUid));
    wrap->addWidget(listItem);
    return holder;
}

void DeliveriesSearchView::refetch()
{
    spawn(m_cubit->onRefreshResults(false), kDeliveriesPageLogName);
}

void DeliveriesSearchView::onChangeTimes()
{
    if (m_busy || m_cubit->state().selectedItems.isEmpty() || !m_context.timeslots)
        return;
    spawn(changeTimes(this), kDeliveriesPageLogName);
}

void DeliveriesSearchView::onChangeMethod()
{
    if (m_busy || m_type != OrderDeliveryTypeENUM::shipping || m_cubit->state().selectedItems.isEmpty())
        return;
    spawn(changeMethod(this), kDeliveriesPageLogName);
}

void DeliveriesSearchView::onPrintPackingList()
{
    const QList<QString> uids = mapSelectedItemsToDeliveryUids(m_cubit->state());
    if (m_busy || uids.isEmpty() || m_updates->state().createDeliveryPackingListState.isInProgress())
        return;
    spawn(m_updates->onDownloadDeliveriesPackingList(uids), kDeliveriesPageLogName);
}

void DeliveriesSearchView::onFilterPressed()
{
    spawn(DeliveriesFilterDialog::open(this, m_cubit, m_updates, m_context.stores), kDeliveriesPageLogName);
}

void DeliveriesSearchView::onRowChosen(const OrderDeliverySearchResponse& row)
{
    if (m_busy)
        return;
    spawn(openRow(this, row), kDeliveriesPageLogName);
}

QCoro::Task<void> DeliveriesSearchView::changeTimes(QPointer<DeliveriesSearchView> self)
{
    self->m_busy = true;
    const auto selected = self->m_cubit->state().selectedItems;
    const auto pairs = self->m_cubit->pairs();
    auto opening = ChangeDeliveryDateDialog::open(self, self->m_updates,
                                                  mapSelectedItemsToDeliveryDataUpdate(self->m_cubit->state(), pairs),
                                                  *self->m_context.timeslots);
    const std::optional<ChangeDeliveryDateResult> result = co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    if (result) {
        QList<OrderDeliverySearchResponse> changed;
        for (const auto& row : selected)
            changed.append(withChangedTimes(row, *result, pairs));
        self->m_cubit->onRowsChangedLocally(changed);
    }
    if (self->isVisible())
        self->refetch();
}

QCoro::Task<void> DeliveriesSearchView::changeMethod(QPointer<DeliveriesSearchView> self)
{
    self->m_busy = true;
    const auto selected = self->m_cubit->state().selectedItems;
    const auto pairs = self->m_cubit->pairs();
    std::optional<DeliveryProviderWithMethod> initial;
    if (selected.size() == 1)
        initial = self->m_updates->state().getDeliveryProviderWithMethodForDelivery(selected.first());
    auto opening = ChangeDeliveryProviderMethodDialog::open(
        self, self->m_updates, mapSelectedItemsToDeliveryDataUpdate(self->m_cubit->state(), pairs), initial);
    const std::optional<DeliveryProviderWithMethod> chosen = co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    if (chosen) {
        QList<OrderDeliverySearchResponse> changed;
        for (const auto& row : selected)
            changed.append(withChangedMethod(row, *chosen));
        self->m_cubit->onRowsChangedLocally(changed);
    }
    if (self->isVisible())
        self->refetch();
}

QCoro::Task<void> DeliveriesSearchView::openRow(QPointer<DeliveriesSearchView> self, OrderDeliverySearchResponse row)
{
    if (!self->m_context.openDelivery)
        co_return;
    self->m_busy = true;
    auto opening = self->m_context.openDelivery(self, row.deliveryUid, row.order.orderUid, row.order.storeUid,
                                                self->m_updates);
    co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    self->refetch();
}

void DeliveriesSearchView::onUpdatesChanged()
{
    const UpdateDeliveriesState now = m_updates->state();
    const auto before = std::exchange(*m_lastUpdates, now).createDeliveryPackingListState;
    const auto& list = now.createDeliveryPackingListState;
    if (list == before)
        return;
    if (list.isInProgress()) {
        if (!m_hold)
            m_hold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
        return;
    }
    if (list.isError()) {
        m_hold.reset();
        const QString text = list.error.value_or(QString());
        GlobalBanner::showErrorBanner(text.isEmpty() ? AppLocalizations::current().somethingWentWrong() : text);
        return;
    }
    if (list.isComplete() && list.data) {
        spawn(printPackingList(QByteArray::fromBase64(list.data->content.toLatin1())), kDeliveriesPageLogName);
        return;
    }
    m_hold.reset();
}

QCoro::Task<void> DeliveriesSearchView::printPackingList(QByteArray pdf)
{
    QPointer<DeliveriesSearchView> self = this;
    bool printed = false;
    QString failure;
    try {
        auto printing = pdfPrinter().printPdf(std::move(pdf), AppLocalizations::current().packingList());
        printed = co_await std::move(printing);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        GlobalBanner::showErrorBanner(failure);
    else if (printed)
        GlobalBanner::showSuccessBanner(AppLocalizations::current().deliveryPackingListsSentToPrinterSuccessText());
    if (self)
        self->m_hold.reset();
}

// ---- Page

DeliveriesPage::DeliveriesPage(OrderDeliveryTypeENUM type, DeliveriesPageContext context, QWidget* parent)
    : QWidget(parent), m_type(type), m_context(std::move(context))
{
    setObjectName(type == OrderDeliveryTypeENUM::shipping ? QStringLiteral("deliveriesPage")
                                                          : QStringLiteral("pickupsPage"));
    m_updates = UpdateDeliveriesCubit::create(m_context.deliveries, m_context.orders);
    auto* holder = new QWidget;
    m_slot = new QVBoxLayout(holder);
    m_slot->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(holder));
    connect(m_updates.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

DeliveriesPage::~DeliveriesPage()
{
    // The list goes before the controller it reads.
    delete m_body;
    m_body = nullptr;
    m_updates->close();
}

void DeliveriesPage::render()
{
    const auto& pairs = m_updates->state().deliveryProvidersWithMethod;
    const int status = int(pairs.status);
    if (status == m_shownStatus && m_body)
        return;
    m_shownStatus = status;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    if (pairs.isError()) {
        std::weak_ptr<UpdateDeliveriesCubit> weak = m_updates;
        auto* error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), kDeliveriesPageLogName);
            },
            AppLocalizations::current().somethingWentWrong(), true, pairs.error.value_or(QString()));
        error->setObjectName(QStringLiteral("deliveriesPageError"));
        m_body = error;
    } else if (pairs.isComplete()) {
        m_view = new DeliveriesSearchView(m_type, m_context, m_updates);
        m_body = m_view;
    } else {
        m_body = new QWidget;
        auto* center = new QHBoxLayout(m_body);
        center->addStretch(1);
        center->addWidget(new GlobalWorkingIndicatorWidget(32));
        center->addStretch(1);
        m_body->setObjectName(QStringLiteral("deliveriesPageLoading"));
    }
    m_slot->addWidget(m_body);
}

// ---- Filter

DeliveriesFilterDialog::DeliveriesFilterDialog(std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> cubit,
                                               std::shared_ptr<UpdateDeliveriesCubit> updates,
                                               const StoreRepository* stores, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_updates(std::move(updates)), m_stores(stores),
      m_dateRangeFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("deliveriesFilterDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    build();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

DeliveriesFilterDialog::~DeliveriesFilterDialog() = default;

void DeliveriesFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

void DeliveriesFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    DeliveriesInfinitePaginationSearchCubit* c = m_cubit.get();
    const DeliveriesSearchFilter& f = c->state().filter;
    auto filter = [c]() -> const DeliveriesSearchFilter& { return c->state().filter; };
    const auto add = [this](QWidget* section, std::function<void()> refresh) {
        m_column->addWidget(section);
        m_column->addSpacing(kDeliveriesFilterGap);
        m_refreshers.append(std::move(refresh));
    };
    using Range = NullableFilterValue<DateRange> DeliveriesSearchFilter::*;
    using Change = void (DeliveriesInfinitePaginationSearchCubit::*)(const std::optional<DateRange>&);
    const auto dateRange = [&](Range part, Change onChanged, const QString& title, const char* name,
                               FocusNode* node) {
        if (!(f.*part).show)
            return;
        DateRangeFilterListItemOptions o;
        o.title = title;
        o.intervalTypes = {DateRangeIntervalTypeENUM::today,    DateRangeIntervalTypeENUM::tomorrow,
                           DateRangeIntervalTypeENUM::yesterday, DateRangeIntervalTypeENUM::thisWeek,
                           DateRangeIntervalTypeENUM::nextWeek,  DateRangeIntervalTypeENUM::previousWeek,
                           DateRangeIntervalTypeENUM::next10Days, DateRangeIntervalTypeENUM::next20Days,
                           DateRangeIntervalTypeENUM::custom};
        o.value = (f.*part).value.value;
        o.focusNode = node;
        o.onChanged = [c, onChanged](const std::optional<DateRange>& range) { (c->*onChanged)(range); };
        auto* item = new DateRangeFilterListItem(std::move(o));
        item->setObjectName(QLatin1String(name));
        add(item, [item, filter, part] { item->setValue((filter().*part).value.value); });
    };
    dateRange(&DeliveriesSearchFilter::earliestDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onEarliestDateRangeChanged, l.earliestDate(),
              "deliveriesFilterEarliest", m_dateRangeFocusNode);
    dateRange(&DeliveriesSearchFilter::expectedDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onExpectedDateRangeChanged, l.expectedDate(),
              "deliveriesFilterExpected", nullptr);
    dateRange(&DeliveriesSearchFilter::agreedDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onAgreedDateRangeChanged, l.agreedDate(),
              "deliveriesFilterAgreed", nullptr);
    dateRange(&DeliveriesSearchFilter::latestDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onLatestDateRangeChanged, l.latestDate(),
              "deliveriesFilterLatest", nullptr);

    // The stores are read from the repository; without one the entry is left out.
    if (f.storeUids.show && m_stores) {
        StoreFilterListItemOptions o;
        o.repository = m_stores;
        o.activeCount = f.storeUids.activeCount();
        o.defaultStoreUid = DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();
        o.isChecked = [filter](const Store& s) { return filter().isStoreActive(s.storeUid); };
        o.onToggle = [c](const Store& s) { c->onStoreFilterToggled(s.storeUid); };
        o.onValuesChanged = [c](const QStringList& uids) { c->onStoreFilterChanged(uids); };
        auto* item = new StoreFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("deliveriesFilterStores"));
        add(item, [item, filter] { item->refresh(filter().storeUids.activeCount()); });
    }

    const auto boxColumn = [&](const QString& title, const char* name, QList<GlobalCheckboxListTileWidget*> boxes,
                               std::function<void()> refresh) {
        QList<QWidget*> children;
        for (auto* b : boxes)
            children.append(b);
        auto* column = new GlobalFilterCheckboxColumnWidget(title, 4, children);
        column->setObjectName(QLatin1String(name));
        add(column, std::move(refresh));
    };
    if (f.deliveryStates.show) {
        QList<GlobalCheckboxListTileWidget*> boxes;
        const QList<DeliveryStateENUM> states = DeliveryStateENUMX::validValues();
        for (DeliveryStateENUM s : states)
            boxes.append(deliveryFilterBox(label(s), QStringLiteral("deliveriesFilterState-") + memberName(s),
                                           f.isDeliveryStateActive(s), [c, s] { c->onDeliveryStateFilterToggled(s); }));
        boxColumn(l.orderSearchFilterStatusTitle(), "deliveriesFilterStates", boxes, [boxes, states, filter] {
            for (int i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().isDeliveryStateActive(states.at(i)));
        });
    }
    if (f.orderOrderStates.show) {
        QList<GlobalCheckboxListTileWidget*> boxes;
        const QList<OrderOrderStateENUM> states = OrderOrderStateENUMX::deliverySearchFilterValues();
        for (OrderOrderStateENUM s : states)
            boxes.append(deliveryFilterBox(label(s), QStringLiteral("deliveriesFilterOrderState-") + memberName(s),
                                           f.isOrderOrderStateActive(s),
                                           [c, s] { c->onOrderOrderStateFilterToggled(s); }));
        boxColumn(l.orderOrderState(), "deliveriesFilterOrderStates", boxes, [boxes, states, filter] {
            for (int i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().isOrderOrderStateActive(states.at(i)));
        });
    }
    if (f.onlyPaidOrders.show) {
        auto* box = deliveryFilterBox(l.paid(), QStringLiteral("deliveriesFilterPaid"), f.onlyPaidOrders.value,
                                      [c] { c->onOnlyPaidOrdersFilterToggled(); });
        boxColumn(l.payment(), "deliveriesFilterPayment", {box},
                  [box, filter] { box->setValue(filter().onlyPaidOrders.value); });
    }
    if (f.deliveryProviderUids.show) {
        const UpdateDeliveriesState updates = m_updates->state();
        QList<GlobalCheckboxListTileWidget*> providerBoxes;
        QList<std::function<void()>> refresh;
        for (const DeliveryProvider& p : updates.deliveryProviders()) {
            const QString providerUid = p.deliveryProviderUid;
            QList<GlobalCheckboxListTileWidget*> methodBoxes;
            for (const DeliveryProviderMethod& m : updates.deliveryProviderMethods(providerUid)) {
                const QString methodUid = m.deliveryProviderMethodUid;
                auto* box = deliveryFilterBox(m.name, QStringLiteral("deliveriesFilterMethod-") + methodUid,
                                              f.isDeliveryProviderMethodActive(methodUid),
                                              [c, methodUid] { c->onDeliveryProviderMethodFilterToggled(methodUid); });
                methodBoxes.append(box);
                refresh.append([box, filter, methodUid] {
                    box->setValue(filter().isDeliveryProviderMethodActive(methodUid));
                });
            }
            auto* box = deliveryFilterBox(p.name, QStringLiteral("deliveriesFilterProvider-") + providerUid,
                                          f.isDeliveryProviderActive(providerUid),
                                          [c, providerUid] { c->onDeliveryProviderFilterToggled(providerUid); },
                                          methodBoxes);
            providerBoxes.append(box);
            refresh.append(
                [box, filter, providerUid] { box->setValue(filter().isDeliveryProviderActive(providerUid)); });
        }
        boxColumn(l.deliveryMethod(), "deliveriesFilterMethods", providerBoxes, [refresh] {
            for (const auto& r : refresh)
                r();
        });
    }
    m_column->addStretch(1);
}

void DeliveriesFilterDialog::render()
{
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

QWidget* DeliveriesFilterDialog::initialFocus() const
{
    const auto& earliest = m_cubit->state().filter.earliestDateRange;
    if (!earliest.show || (earliest.value.value && earliest.value.value->isCustom()))
        return nullptr;
    return m_dateRangeFocusNode->widget();
}

void DeliveriesFilterDialog::onResetFilter()
{
    m_cubit->onFilterReset();
    m_dateRangeFocusNode->requestFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> DeliveriesFilterDialog::open(QWidget* context,
                                               std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> cubit,
                                               std::shared_ptr<UpdateDeliveriesCubit> updates,
                                               const StoreRepository* stores)
{
    if (!cubit || !updates)
        co_return;
    auto* content = new DeliveriesFilterDialog(cubit, updates, stores);
    co_await openFilterSheet(context, content, &DeliveriesFilterDialog::onResetFilter, cubit->state().totalCount, QStringLiteral("deliveriesFilterFrame"),
                             content->initialFocus());
}

// ---- Sold, not delivered

OrderHandlingSoldNotDeliveredPage::OrderHandlingSoldNotDeliveredPage(const OrderRepository& orders,
                                                                     const ProductRepository& products,
                                                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("soldNotDeliveredPage"));
    OrderSearchViewOptions o;
    const QString store = DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();
    o.filter = OrderSearchFilter::soldNotDelivered({store});
    o.sortBy = QStringLiteral("settledAt");
    o.withProductStockInfo = true;
    o.showReservationInfo = true;
    o.onFilterPressed = orderSearchFilterDialogOf();
    o.onItemPressed = [](QWidget* context, const Order& order) {
        spawn(onOrderSearchDetailsChosen(context, order), kDeliveriesPageLogName);
    };
    m_view = new OrderSearchView(orders, products, std::move(o));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(m_view));
}

} // namespace tallyra
