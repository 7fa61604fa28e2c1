/*
 * Shows how one purchase order line was received over time, as a paged list inside a dialog. The
 * dialog creates one cubit and hands it to the list, which asks it for pages of receivements; each
 * receivement is then cut down to the items of the chosen line and drawn as an entry. The request
 * selects by product while the cut is by line, so an entry can be built with no items at all, and
 * the entry code has to cope with that. Each entry reads its warehouse on its own, after the rest
 * of it is already laid out.
 */
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_history_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "data/device/device_manager.h"
#include "data/models/warehouse/warehouse.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

using HistoryList = InfinitePaginationListView<Receivement, ReceivementListResponse, NoFilter, ReceivementHistoryCubit>;

// Largest gap, in microseconds and in either direction, between the receipt and the item's last
// change. A gap of exactly 2,000,000 still counts as inside.
constexpr qint64 kHistoryReceiverWindowMicros = 2'000'000;
constexpr char32_t kHistoryChatGlyph = 0xE0B7;

// Looked up again on each call, so a request uses the tenant known at that moment. Without device
// info the result is an empty string and the caller still sends its request.
QString historyTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

// An empty 40-pixel circle where no receiver is known.
class HistoryEmptyInitials : public QWidget {
public:
    // Same size as the initials badge it stands in for, so the texts beside it line up across
    // entries.
    HistoryEmptyInitials() { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The palette is read while painting, so a repaint after a theme change picks up the new
        // colour.
        p.setBrush(ThemeManager::instance().palette().outlineLight);
        p.drawEllipse(rect());
    }
};

QLabel* historyTextIcon(const QString& text)
{
    auto* label = new QLabel(text);
    // Plain text keeps QLabel from detecting and rendering markup in the string.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("receivementHistoryTextIcon"));
    // font() hands out a copy, so the bold flag takes effect only through the setFont call below.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// ---- Controller ---------------------------------------------------------------------------------

ReceivementHistoryCubit::ReceivementHistoryCubit(QString productUid, QString storeUid, QString purchaseOrderUid,
                                                 ReceivementRepository receivements)
    : InfinitePaginationSearchCubit([](const Receivement& r) { return r.receivementUid; }, NoFilter{},
                                    [](const Receivement& a, const Receivement& b) { return a == b; },
                                    QStringLiteral("createdAt"), SortDirectionENUM::desc),
      m_productUid(std::move(productUid)), m_storeUid(std::move(storeUid)),
      m_purchaseOrderUid(std::move(purchaseOrderUid)), m_receivements(std::move(receivements))
{}

// Fetches one page. The search text has no influence on the request, which fits a list whose
// search field is hidden.
QCoro::Task<ReceivementListResponse> ReceivementHistoryCubit::fetchQuery(int page, std::optional<QString>,
                                                                         HttpRequestAbortContext)
{
    ReceivementListOptions options;
    options.pageNumber = page;
    options.pageSize = kPageSize;
    options.productUid = m_productUid;
    // Only the sort field follows the state, with the creation time as fallback. The direction is
    // fixed to descending, so a changed direction in the state would not reach the request.
    options.sortBy = state().sortBy.value_or(QStringLiteral("createdAt"));
    options.sortDirection = SortDirectionENUM::desc;
    // The status list limits the request to received receivements, so a delivery that is merely
    // confirmed is not asked for.
    auto call = m_receivements.listReceivements(m_purchaseOrderUid, {ReceivementStatusENUM::received}, m_storeUid,
                                                historyTenantUid(), options);
    co_return co_await std::move(call);
}

// ---- Content box --------------------------------------------------------------------------------

ReceivementContentBox::ReceivementContentBox(QColor color, QWidget* leading, const QString& text, QWidget* parent)
    : QWidget(parent), m_color(std::move(color))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    // The leading view is optional; without it the text takes the whole row. Adding it to the
    // layout makes this box its parent and owner.
    if (leading)
        row->addWidget(leading, 0, Qt::AlignTop);
    // Measuring by the longest line lets the box hug a short text instead of claiming the full
    // permitted width. Text beyond three lines ends in an ellipsis.
    m_text = RichTextBuilder{.textCutOff = TextCutOff::ellipsis,
                             .maxLines = 3,
                             .parts = {SimpleRichTextX::normal(text)},
                             .widthBasis = TextWidthBasis::longestLine}
                 .build();
    m_text->setObjectName(QStringLiteral("receivementContentBoxText"));
    row->addWidget(m_text, 1);
    const QScreen* screen = QApplication::primaryScreen();
    // Half the usable width of the primary screen: 1920 pixels give a limit of 960. The 640
    // applies when there is no screen to ask.
    setMaximumWidth(screen ? screen->availableGeometry().width() / 2 : 640);
    // With the Maximum policy the size hint is the upper bound, so a layout may shrink the box but
    // does not stretch it across the entry.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

// Fills the rounded background only. Qt paints child widgets after their parent, so the icon and
// the text end up on top.
void ReceivementContentBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, m_color);
}

// ---- Entry --------------------------------------------------------------------------------------

std::optional<QString> ReceivementItemListTileBody::receiverOf(const Receivement& receivement,
                                                               const QList<ReceivementItem>& items)
{
    // The empty check also protects the first() calls below, which require a non-empty list.
    if (!receivement.receivedAt || items.isEmpty())
        return std::nullopt;
    // Both times are brought to UTC first, so differing offsets cannot distort the gap. A change
    // 1.5 seconds after the receipt gives 1,500,000 and names the editor; one an hour later gives
    // 3,600,000,000 and names nobody.
    const qint64 apart = items.first().lastModifiedAt.toUtc().micros() - receivement.receivedAt->toUtc().micros();
    // A later edit overwrites the last editor, who then need not be the person who took the goods
    // in. Beyond the window the receiver therefore counts as unknown.
    if (std::llabs(apart) > kHistoryReceiverWindowMicros)
        return std::nullopt;
    return items.first().lastModifiedBy;
}

// Adds the raw hundredths and formats once at the end, so fractions add up exactly: 250 and 150
// make 400, which is 4 pieces. An empty list gives the text for zero.
QString ReceivementItemListTileBody::quantityText(const QList<ReceivementItem>& items)
{
    qint64 sum = 0;
    for (const auto& i : items)
        sum += i.quantity;
    return orderActionQuantityText(sum);
}

// Builds the whole entry once; only the warehouse text arrives later. With no items, the quantity
// is zero, the initials are an empty circle, and cost and total keep their labels but show no
// amount.
ReceivementItemListTileBody::ReceivementItemListTileBody(QString storeUid, Receivement receivement,
                                                         QList<ReceivementItem> items, WarehouseRepository warehouses,
                                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receivementHistoryEntry"));
    const AppLocalizations& l = AppLocalizations::current();
    using namespace SimpleRichTextX;
    const std::optional<QString> receiver = receiverOf(receivement, items);
    // Points into the items parameter, so it is valid only while this constructor runs and the
    // list stays unchanged. It must not be captured by the builders below, which run later.
    const ReceivementItem* first = items.isEmpty() ? nullptr : &items.first();
    qint64 quantity = 0;
    for (const auto& i : items)
        quantity += i.quantity;
    // An item without a unit cost counts as zero and shows a zero price, unlike an entry without
    // items, whose price stays blank.
    const qint64 unitCost = first ? first->unitCost.value_or(0) : 0;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(16);
    QWidget* initials = nullptr;
    if (receiver) {
        auto* badge = new GlobalTouchUserInitialsWidget(nullptr, *receiver);
        badge->setFixedSize(40, 40);
        initials = badge;
    } else {
        initials = new HistoryEmptyInitials;
    }
    initials->setObjectName(QStringLiteral("receivementHistoryInitials"));
    row->addWidget(initials, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto* parts = new QHBoxLayout;
    parts->setSpacing(16);

    const QString quantityShown = quantityText(items);
    // The coroutine lambda takes its data as parameters instead of captures. The lambda object is
    // a temporary that is gone after this statement, while parameters are copied into the
    // coroutine frame and survive the wait for the warehouse. Captures would dangle on resumption.
    auto* warehouse = new GlobalFutureBuilderWidget<Warehouse>(
        [](WarehouseRepository repository, QString store, QString tenant,
           QString uid) -> QCoro::Task<std::optional<Warehouse>> {
            auto call = repository.getWarehouse(store, tenant, uid);
            co_return co_await std::move(call);
        }(warehouses, storeUid, historyTenantUid(), receivement.warehouse.warehouseUid),
        [] {
            auto* working = new GlobalWorkingIndicatorWidget(20);
            working->setObjectName(QStringLiteral("receivementHistoryWarehouseLoading"));
            return working;
        },
        [quantityShown](const Warehouse& w) -> QWidget* {
            // Runs once the warehouse has arrived, after the constructor has returned, which is
            // why the quantity text is captured by value.
            const QString full =
                AppLocalizations::current().purchaseOrderReceivementHistoryReceivedToWarehouse(quantityShown, w.name);
            // The sentence is translated as a whole and the two values are passed again for
            // emphasis, so no word order is assumed here.
            RichTextView* text = RichTextBuilder{
                .parts = SimpleRichTextX::emphasizing(full, {quantityShown, w.name}, [](const QString& s) {
                    return SimpleRichTextX::semiBold(s);
                })}.build();
            text->setObjectName(QStringLiteral("receivementHistoryReceivedInto"));
            return text;
        },
        [](std::exception_ptr) -> QWidget* {
            // A failed read replaces only the warehouse text; quantity, cost, serial numbers and
            // note do not depend on it.
            auto* error = orderActionText(AppLocalizations::current().somethingWentWrong(),
                                          "receivementHistoryWarehouseError", 1);
            return error;
        });
    parts->addWidget(warehouse, 2);
    auto priceText = [](qint64 minor) { return Price::fromInt(minor).displayable(); };
    RichTextView* cost = RichTextBuilder{.parts = {normal(l.costPrice() + QStringLiteral(": ")),
                                                   semiBold(first ? priceText(unitCost) : QString())}}
                             .build();
    cost->setObjectName(QStringLiteral("receivementHistoryCost"));
    parts->addWidget(cost, 1);
    // The quantity is in hundredths, hence the division by 100: a unit cost of 1250 and a quantity
    // of 350 give 4375 minor units. llround rounds halves away from zero, so 333 times 150 becomes
    // 499.5 and then 500.
    RichTextView* total =
        RichTextBuilder{
            .parts = {normal(l.total() + QStringLiteral(": ")),
                      semiBold(first ? priceText(qint64(std::llround(double(unitCost) * double(quantity) / 100.0)))
                                     : QString())}}
            .build();
    total->setObjectName(QStringLiteral("receivementHistoryTotal"));
    parts->addWidget(total, 1);
    QList<SimpleTextSpanItem> receivedSpans = {
        normal(l.received() + QLatin1Char(' ')),
        semiBold(receivement.receivedAt ? DateTimeNullableX::toUserFacedTime(receivement.receivedAt->toQDateTime())
                                        : QString())};
    // Same receiver as the initials, so badge and name are either both present or both absent.
    if (receiver)
        receivedSpans << normal(QStringLiteral(" - ")) << semiBold(*receiver);
    // The leading line break puts the package slip on a line of its own; without a slip no blank
    // line remains.
    if (!receivement.packingList.isEmpty())
        receivedSpans << normal(QStringLiteral("\n") + l.packageSlip() + QLatin1Char(' ') + receivement.packingList);
    RichTextView* received = RichTextBuilder{.parts = receivedSpans}.build();
    received->setObjectName(QStringLiteral("receivementHistoryReceived"));
    parts->addWidget(received, 2);
    right->addLayout(parts);

    QStringList serials;
    // The optional is tested before it is read, and empty serial numbers are dropped so that the
    // joined text has no stray commas. If none remain, the box is left out.
    for (const auto& i : items)
        if (i.serialnumber && !i.serialnumber->isEmpty())
            serials << *i.serialnumber;
    if (!serials.isEmpty()) {
        auto* box = new ReceivementContentBox(noticeInfoBackground(), historyTextIcon(QStringLiteral("sn")),
                                              serials.join(QStringLiteral(", ")));
        box->setObjectName(QStringLiteral("receivementHistorySerials"));
        right->addWidget(box, 0, Qt::AlignLeft);
    }
    const bool anyNote =
        std::any_of(items.begin(), items.end(), [](const ReceivementItem& i) { return !i.note.isEmpty(); });
    if (anyNote && first) {
        auto* box = new ReceivementContentBox(ThemeManager::instance().palette().noteBackground,
                                              new SymbolIconView(kHistoryChatGlyph, 18), first->note);
        box->setObjectName(QStringLiteral("receivementHistoryNote"));
        right->addWidget(box, 0, Qt::AlignLeft);
    }
    row->addLayout(right, 1);
}

// ---- Dialog -------------------------------------------------------------------------------------

QCoro::Task<void> PurchaseOrderReceivementHistoryDialog::open(QWidget* context, PurchaseOrder purchaseOrder,
                                                              PurchaseOrderItem line,
                                                              PurchaseOrderReceivementHistoryRepositories repositories)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = std::make_shared<ReceivementHistoryCubit>(line.productUid, purchaseOrder.storeUid,
                                                           purchaseOrder.purchaseOrderUid, repositories.receivements);
    HistoryList::Options options;
    // The factory returns the cubit made above, not a new one, because this function has to close
    // that same instance at the end.
    options.createCubit = [cubit](QWidget*) { return cubit; };
    options.noResultsText = l.receivementHistoryDialogNoItemsFound();
    // With no search field to type into, the first page has to be requested by the list itself.
    options.searchOnInit = true;
    options.searchData.hideSearchField = true;
    options.autofocus = true;
    const QString storeUid = purchaseOrder.storeUid;
    const QString lineUid = line.purchaseOrderItemUid;
    const WarehouseRepository warehouses = repositories.warehouses;
    options.itemData.itemBuilder = [storeUid, lineUid,
                                    warehouses](QWidget*, const InfinitePaginationItemBuilderData<Receivement>& d) {
        // A receivement can cover several lines. If it holds two items of this line and one of
        // another, only the two reach the entry and its sums.
        QList<ReceivementItem> items;
        for (const ReceivementItem& i : d.item.items)
            if (i.purchaseOrderItemUid == lineUid)
                items << i;
        GlobalListItemOptions o;
        o.body = new ReceivementItemListTileBody(storeUid, d.item, items, warehouses);
        o.copyText = d.item.receivementUid;
        auto* item = new GlobalListItem(o);
        item->setObjectName(QStringLiteral("receivementHistoryItem"));
        return static_cast<QWidget*>(item);
    };
    auto* list = new HistoryList(std::move(options));
    list->setObjectName(QStringLiteral("receivementHistoryList"));

    const QWidget* window = context ? context->window() : nullptr;
    // The size is taken once from the window of the context, or from 1280 by 720 without a
    // context; that fallback gives a width of 1088. Resizing the window later does not change
    // these values.
    const QSize room = window ? window->size() : QSize(1280, 720);
    GlobalDialogOptions frame;
    frame.header = RichTextBuilder{.parts = {SimpleRichTextX::normal(l.receivementHistory() + QStringLiteral(": ")),
                                             SimpleRichTextX::semiBold(line.productName)}}
                       .build();
    frame.width = int(room.width() * 0.85);
    frame.height = int(room.height() * 0.7);
    auto* dialog = new GlobalDialog(frame, list);
    dialog->setObjectName(QStringLiteral("receivementHistoryDialog"));
    auto showing = openLayer(context, dialog->makeLayer(true));
    co_await std::move(showing);
    // Must stay behind the wait, since the list works on this cubit as long as the dialog is open.
    cubit->close();
}

} // namespace tallyra
