/*
 * Shows the transfers list and opens the dialogs that work on it. The page first reads the stores,
 * showing a working indicator, then replaces it with an error view that can retry or with the
 * list; m_body is whichever of these is shown. Rows carry only store uids, so the names come from
 * the stores read beforehand. The page, the list and the filter dialog share one controller, made
 * once the stores are in. Creating and opening an order share m_busy, so only one of those two
 * runs at a time, and the list is read again after an order's dialog closes.
 */
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/internal_purchase_orders/create/create_internal_purchase_order_dialog.h"
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_cubit.h"
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_filter_dialog.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/time/date_utils.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/list_search_page/back_office_list_view.h"
#include "features/navigation/app_page_widget.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kIpoPageLog = QStringLiteral("InternalPurchaseOrdersPage");
// At most this many pages of stores are read.
constexpr qint64 kIpoPageStorePages = 20;

using IpoListView = InfinitePaginationListView<InternalPurchaseOrder, InternalPurchaseOrderListResponse,
                                               InternalPurchaseOrderFilter, InternalPurchaseOrdersCubit>;

// Plain text is set because a QLabel otherwise guesses the format, and a store or user name that
// looks like markup would be rendered as such.
QLabel* ipoCell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel* label = plainLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align);
    return label;
}

QWidget* ipoHeaderTitle(const QString& text) { return infinitePaginationHeaderTitle(text); }

} // namespace

// The switch names each status and has no default, so a compiler that warns about missing cases
// can point here when a status is added. The colours are taken from the theme in force when the
// chip is made.
GlobalChipWidget* internalPurchaseOrderStatusChip(InternalPurchaseOrderStatusENUM status)
{
    StateTone tone = StateTone::neutral;
    switch (status) {
    case InternalPurchaseOrderStatusENUM::new_:
        tone = StateTone::blue;
        break;
    case InternalPurchaseOrderStatusENUM::readyForConfirmation:
        tone = StateTone::amber;
        break;
    // Orders under way keep the neutral tone set above.
    case InternalPurchaseOrderStatusENUM::preparingForShipment:
    case InternalPurchaseOrderStatusENUM::inTransit:
    case InternalPurchaseOrderStatusENUM::arrived:
        break;
    case InternalPurchaseOrderStatusENUM::complete:
        tone = StateTone::green;
        break;
    // A status that is not recognised is shown in red like a cancelled one, so it stands out.
    case InternalPurchaseOrderStatusENUM::cancelled:
    case InternalPurchaseOrderStatusENUM::unknown:
        tone = StateTone::red;
        break;
    }
    const TextOnFill colors = stateChipColors(tone, ThemeManager::instance().theme().palette);
    const QColor ink = colors.text;
    const QColor fill = colors.fill;
    GlobalChipOptions options;
    options.dense = true;
    options.backgroundColor = fill;
    // The border has the fill's colour, so no outline shows.
    options.borderColor = fill;
    options.textColor = ink;
    auto* chip = new GlobalChipWidget(options, label(status));
    chip->setObjectName(QStringLiteral("internalPurchaseOrderStatusChip"));
    return chip;
}

// The column must exist before readStores, because a QCoro task runs at once up to its first wait:
// the working indicator is added before the constructor returns.
InternalPurchaseOrdersPage::InternalPurchaseOrdersPage(InternalPurchaseOrdersPageRepositories repositories,
                                                       QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories))
{
    setObjectName(QStringLiteral("internalPurchaseOrdersPage"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 20, 20, 20);
    spawn(readStores(), kIpoPageLog);
}

// The body is deleted here by hand because QWidget's own destructor would delete it only after the
// page's members are gone, and the list's callbacks use them.
InternalPurchaseOrdersPage::~InternalPurchaseOrdersPage()
{
    // The list calls back into the page; it goes first, then its controller is closed.
    if (m_body)
        delete m_body.data();
    // There is no controller when the page closes before its stores have been read.
    if (m_cubit)
        m_cubit->close();
}

std::shared_ptr<InternalPurchaseOrdersCubit> InternalPurchaseOrdersPage::cubit() const { return m_cubit; }

// Finds nothing for a store that was not among the pages read. A row then shows the word for
// unknown, and opening the order is refused.
std::optional<Store> InternalPurchaseOrdersPage::storeOf(const QString& storeUid) const
{
    for (const Store& s : m_stores)
        if (s.storeUid == storeUid)
            return s;
    return std::nullopt;
}

// Serves both the first load and a retry. It may outlive the page while it waits, so self is
// checked before a member is touched again.
QCoro::Task<void> InternalPurchaseOrdersPage::readStores()
{
    QPointer<InternalPurchaseOrdersPage> self(this);
    // On a retry the body is the error view whose button led here, so it can't be deleted in
    // place.
    if (m_body) {
        // Out of sight at once; deleted when the event loop comes round.
        m_body->hide();
        m_body->deleteLater();
    }
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("internalPurchaseOrdersLoading"));
    auto* center = new QHBoxLayout(loading);
    center->addStretch(1);
    center->addWidget(new GlobalWorkingIndicatorWidget(50));
    center->addStretch(1);
    m_body = loading;
    m_column->addWidget(loading);
    const QString tenantUid = UserManager::instance().user().tenantUid;
    // A copy in the coroutine's frame: the loop goes on reading even if the page is destroyed
    // between two answers.
    StoreRepository stores = m_repositories.stores;
    std::optional<QString> error;
    QList<Store> all;
    try {
        // Pages count from 1. With a total of 120 and answers of 50, 50 and 20 stores, the third
        // brings the list to 120 and ends the loop. An empty answer ends it too, so a total that
        // is never reached does not cause further reads.
        for (qint64 page = 1; page <= kIpoPageStorePages; ++page) {
            StoreListOptions options;
            options.pageNumber = page;
            auto read = stores.listStores(tenantUid, options);
            StoreListResponse answer = co_await std::move(read);
            all.append(answer.items);
            if (answer.items.isEmpty() || all.size() >= answer.paging.totalCount)
                break;
        }
    } catch (...) {
        // One failed read fails the whole load. The pages already read stay in the local list and
        // are dropped with it; m_stores is set only after a full pass.
        error = exceptionMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // The body is now the working indicator, which makes way for the error view or the list.
    if (m_body) {
        // Out of sight at once; deleted when the event loop comes round.
        m_body->hide();
        m_body->deleteLater();
    }
    if (error) {
        // The callback holds the page through a QPointer, so pressing retry does nothing once the
        // page is gone.
        auto* failed = GlobalErrorWidget::retry(
            [self] {
                if (self)
                    spawn(self->readStores(), kIpoPageLog);
            },
            AppLocalizations::current().somethingWentWrong(), true, *error);
        failed->setObjectName(QStringLiteral("internalPurchaseOrdersError"));
        m_body = failed;
        m_column->addWidget(failed);
        co_return;
    }
    // Set before showList, since the rows look up their store names in it.
    m_stores = std::move(all);
    showList();
}

void InternalPurchaseOrdersPage::showList()
{
    const AppLocalizations& l = AppLocalizations::current();
    m_cubit = std::make_shared<InternalPurchaseOrdersCubit>(m_repositories.dialog.form.internalPurchases);
    IpoListView::Options o;
    auto cubit = m_cubit;
    // Hands the list the page's own controller instead of a new one, so a filter chosen in the
    // dialog acts on this list.
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.autofocus = true;
    o.searchData.hideSearchField = true;
    // This callback and those below hold a plain this, which is why the destructor removes the
    // list first.
    o.searchData.onFilterPressed = [this](QWidget*) { onOpenFilterDialog(); };
    o.actions = InfinitePaginationListViewActions<InternalPurchaseOrdersCubit, IpoListView::State>{
        [this](QWidget*, const IpoListView::State&) -> QList<QWidget*> {
            auto* create =
                GlobalButtonPrimary::createNew(AppLocalizations::current().createNew(),
                                               [this] { onCreateInternalPurchaseOrder(); }, {.symbol = 0xE145});
            create->setObjectName(QStringLiteral("internalPurchaseOrdersCreateNew"));
            return {create};
        }};
    o.shortcuts = [this](QWidget*) {
        return ShortcutBindings{CommonShortcuts{}.createNew.bind([this] { onCreateInternalPurchaseOrder(); })};
    };
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    o.itemData.itemBuilder = [this](QWidget*, const InfinitePaginationItemBuilderData<InternalPurchaseOrder>& d) {
        return makeRow(d.item);
    };
    auto* list = new IpoListView(std::move(o));
    list->setObjectName(QStringLiteral("internalPurchaseOrderList"));
    QPointer<IpoListView> listRef(list);
    // Other methods refresh through this function; it does nothing once the list is gone.
    m_refreshList = [listRef] {
        if (listRef)
            listRef->refreshResults();
    };
    m_list = list;
    (void)l;
    auto* page = new AppPageWidget(list);
    m_body = page;
    m_column->addWidget(page);

    // The page takes the focus once its first page is in, so its keys (Ctrl+N) work as it opens:
    // the first row, or Create new when there is none. A focus inside the page, or in a dialog
    // over it, stays where it is.
    QPointer<InternalPurchaseOrdersPage> self(this);
    const auto takeFocus = [self, listRef] {
        if (!self || !listRef)
            return;
        // May be null when nothing has the focus; isAncestorOf then answers false and the search
        // for a target goes on.
        QWidget* focus = QApplication::focusWidget();
        if (self->isAncestorOf(focus))
            return;
        if (DialogHost* host = DialogHost::of(self); host && host->layerHolding(focus))
            return;
        const QList<QWidget*> rows = listRef->rowWidgets();
        const QList<QWidget*> inFirstRow = rows.isEmpty() ? QList<QWidget*>{} : focusableControls(rows.first());
        // Create new is also the target when the first row has no control that can take the focus.
        QWidget* target = !inFirstRow.isEmpty()
            ? inFirstRow.first()
            : listRef->findChild<QWidget*>(QStringLiteral("internalPurchaseOrdersCreateNew"));
        if (target)
            FocusNodeX::requestFocus(target);
    };
    // A failed first page counts as an answer too: there are no rows then, but Create new can
    // still take the focus. An error on a later page does not count.
    const auto answered = [cubit = m_cubit] {
        const PaginatedSearchStatus status = cubit->state().status;
        return status == PaginatedSearchStatus::success || status == PaginatedSearchStatus::firstPageError;
    };
    // If the answer is already there, no further change may come to wait for, so the focus is set
    // from here.
    if (answered()) {
        // The zero timer lets the event loop come round first, so the rows can be built before
        // they are looked up. With the list as context, the call is dropped if the list is
        // destroyed before then.
        QTimer::singleShot(0, list, takeFocus);
        return;
    }
    // The handler has to end its own connection, but the handle exists only once connect has
    // returned. The shared pointer lets the handler find it afterwards.
    auto firstAnswer = std::make_shared<QMetaObject::Connection>();
    *firstAnswer = connect(m_cubit.get(), &CubitBase::changed, list, [list, takeFocus, answered, firstAnswer] {
        if (!answered())
            return;
        // Only the first answer moves the focus; a later refresh or filter change must not take it
        // away from the user.
        QObject::disconnect(*firstAnswer);
        QTimer::singleShot(0, list, takeFocus);
    });
}

namespace {

// The total's column: 120 wide, and never narrower than the largest amount the bounds allow.
int ipoTotalWidth() { return std::max(120, amountColumnWidth()); }

} // namespace

// The stretch factors 1, 3, 3, 2, 3 and the spacing must match those in makeRow, or titles and
// cells drift apart. With a body 1380 wide and a total of 120, the five gaps take 60 and leave
// 1200 for 12 parts: 100, 300, 300, 200 and 300, unless a cell needs more.
QWidget* InternalPurchaseOrdersPage::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    cells->addWidget(ipoHeaderTitle(l.order()), 1);
    cells->addWidget(ipoHeaderTitle(l.fromStore()), 3);
    cells->addWidget(ipoHeaderTitle(l.toStore()), 3);
    cells->addWidget(ipoHeaderTitle(l.status()), 2);
    cells->addWidget(ipoHeaderTitle(l.createdBy()), 3);
    QWidget* total = ipoHeaderTitle(l.totalCost());
    // The same fixed width as in the rows; a stretch here would let the header and the rows come
    // out differently.
    total->setFixedWidth(ipoTotalWidth());
    cells->addWidget(total);
    return listHeaderRow(body, QStringLiteral("internalPurchaseOrderListHeader"));
}

QWidget* InternalPurchaseOrdersPage::makeRow(const InternalPurchaseOrder& order)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    QLabel* number = ipoCell(order.internalPurchaseOrderNumber);
    number->setObjectName(QStringLiteral("internalPurchaseOrderNumber"));
    cells->addWidget(number, 1);
    // Looked up when the row is built, from the stores read at the start; no request is made per
    // row.
    const std::optional<Store> from = storeOf(order.sendingStoreUid);
    const std::optional<Store> to = storeOf(order.receivingStoreUid);
    QLabel* fromName = ipoCell(from ? from->name : l.unknown());
    fromName->setObjectName(QStringLiteral("internalPurchaseOrderFromStore"));
    cells->addWidget(fromName, 3);
    QLabel* toName = ipoCell(to ? to->name : l.unknown());
    toName->setObjectName(QStringLiteral("internalPurchaseOrderToStore"));
    cells->addWidget(toName, 3);
    // The chip sits in a cell with a stretch behind it, so it keeps its own width at the left
    // instead of filling the column.
    auto* statusCell = new QWidget;
    auto* statusRow = new QHBoxLayout(statusCell);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(internalPurchaseOrderStatusChip(order.status));
    statusRow->addStretch(1);
    cells->addWidget(statusCell, 2);
    auto* created = new QWidget;
    auto* createdRow = new QHBoxLayout(created);
    createdRow->setContentsMargins(0, 0, 0, 0);
    createdRow->addWidget(ipoCell(order.createdBy), 1);
    // The time is converted to the local time zone before formatting, so the date shown can differ
    // from the stored one around midnight.
    createdRow->addWidget(ipoCell(formatDateTime(this, order.createdAt.toQDateTime().toTimeZone(localTimeZone())),
                                  Qt::AlignRight | Qt::AlignVCenter));
    cells->addWidget(created, 3);
    auto* total = new GlobalAmountTextWidget(order.totalCost().asIntApiValue());
    total->setAlignment(Qt::AlignCenter);
    total->setFixedWidth(ipoTotalWidth());
    cells->addWidget(total);
    GlobalListItemOptions item;
    item.body = body;
    item.copyText = order.internalPurchaseOrderNumber;
    item.copyLabel = l.orderNumber();
    QPointer<InternalPurchaseOrdersPage> self(this);
    // The order is captured by value, as the tap comes long after the reference given to makeRow
    // has served its purpose.
    item.onTap = [self, order] {
        if (self)
            self->openOpenInternalPurchaseOrder(order);
    };
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("internalPurchaseOrderRow"));
    return row;
}

// Does nothing until the list has been made.
void InternalPurchaseOrdersPage::refresh()
{
    if (m_refreshList)
        m_refreshList();
}

// Passes on the shared controller, so choices reach the list while the sheet is still open and
// nothing has to be applied when it closes.
void InternalPurchaseOrdersPage::onOpenFilterDialog()
{
    if (m_cubit)
        spawn(InternalPurchaseOrdersFilterDialog::open(this, m_cubit, m_repositories.stores), kIpoPageLog);
}

// The dialog needs both stores as full records, so an order with a store that was not read ends in
// an error banner. That check comes before m_busy is set, so a refusal does not block the next
// attempt.
void InternalPurchaseOrdersPage::openOpenInternalPurchaseOrder(const InternalPurchaseOrder& order)
{
    const std::optional<Store> from = storeOf(order.sendingStoreUid);
    const std::optional<Store> to = storeOf(order.receivingStoreUid);
    if (!from || !to) {
        GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
        return;
    }
    if (m_busy)
        return;
    m_busy = true;
    // The lambda captures nothing and takes everything as parameters: these are copied into the
    // coroutine's frame, while captures would live in the lambda object, which is gone once this
    // method returns.
    auto opening = [](QPointer<InternalPurchaseOrdersPage> self, InternalPurchaseOrderDialogRepositories r, Store from,
                      InternalPurchaseOrder order, Store to) -> QCoro::Task<void> {
        auto showing = InternalPurchaseOrderOpenDialog::open(self, std::move(r), from, std::move(order), to);
        co_await std::move(showing);
        // The page may have been closed with the dialog still open; there is then no flag to clear
        // and no list to refresh.
        if (!self)
            co_return;
        self->m_busy = false;
        // The dialog reports no result, so the list is read again whether or not the order was
        // changed.
        self->refresh();
    };
    spawn(opening(this, m_repositories.dialog, *from, order, *to), kIpoPageLog);
}

// While a create or order dialog is open, a second press of the button or its shortcut is ignored.
void InternalPurchaseOrdersPage::onCreateInternalPurchaseOrder()
{
    if (m_busy)
        return;
    m_busy = true;
    // Parameters instead of captures, for the same reason as in opening an order.
    auto creating = [](QPointer<InternalPurchaseOrdersPage> self,
                       InternalPurchaseOrderCreateRepositories r) -> QCoro::Task<void> {
        auto asking = CreateInternalPurchaseOrderDialog::open(self, std::move(r));
        const std::optional<InternalPurchaseOrder> created = co_await std::move(asking);
        if (!self)
            co_return;
        // Cleared before the new order is opened, because openOpenInternalPurchaseOrder returns at
        // once while the flag is set.
        self->m_busy = false;
        // The new order opens straight away, and the list picks it up when that dialog closes. A
        // cancelled creation leaves the list as it was.
        if (created)
            self->openOpenInternalPurchaseOrder(*created);
    };
    spawn(creating(this, {m_repositories.stores, m_repositories.dialog.form.internalPurchases}), kIpoPageLog);
}

} // namespace tallyra
