/*
 * Shows the history of a serial number in a dialog, with a search row above and a prompt or the
 * table of entries below. The view holds the picked product and hands it to the cubit with the
 * typed text on submit; state changes return through onCubitChanged, which swaps prompt and table
 * and may move the focus. A tapped row goes through openEntry to onOpenSerialHistoryEntry, which
 * opens the document, re-reads the page after a change and restores the focus. m_opening and
 * m_openCount keep overlapping openings apart.
 */
#include "backoffice/report/serial_history/serial_history_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "backoffice/report/history_report_openers.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/time/run_later.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/store_product_search_filter.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kSerialHistoryScanGlyph = 0xF206;
// Pause before the focus moves in onReadEnded and after the product search; the callbacks test
// their target again when they run.
constexpr int kSerialHistoryFocusDelayMs = 20;
const QString kSerialHistoryLog = QStringLiteral("SerialHistoryDialog");
const QString kSerialHistoryEmptyMark = QStringLiteral("—");

using SerialHistoryTable = ListSearchPageLayoutWidget<SerialTimelineEntry, SerialTimelineListResponse,
                                                      SerialHistoryFilter, SerialHistoryCubit>;

// The switch has no default, so a compiler can warn about a kind without a glyph. A value outside
// the enum ends at the last line and gets the glyph of unknown.
char32_t serialHistoryKindGlyph(SerialTimelineEntryKindENUM kind)
{
    switch (kind) {
    case SerialTimelineEntryKindENUM::unknown:
        return 0xE39E;
    case SerialTimelineEntryKindENUM::stockReceived:
        return 0xE168;
    case SerialTimelineEntryKindENUM::sold:
        return 0xF1CC;
    case SerialTimelineEntryKindENUM::serviceRegistered:
        return 0xF88C;
    case SerialTimelineEntryKindENUM::servicePartInstalled:
        return 0xE147;
    case SerialTimelineEntryKindENUM::servicePartRemoved:
        return 0xE15C;
    case SerialTimelineEntryKindENUM::serviceCompleted:
        return 0xE86C;
    case SerialTimelineEntryKindENUM::rmaSent:
        return 0xE558;
    case SerialTimelineEntryKindENUM::stockCounted:
        return 0xF0C5;
    }
    return 0xE39E;
}

TextStyle serialHistoryMuted(const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); }

// A missing value in a cell.
QWidget* serialHistoryEmptyValue()
{
    QLabel* label = styledLabel(kSerialHistoryEmptyMark, serialHistoryMuted);
    label->setObjectName(QStringLiteral("serialHistoryEmptyValue"));
    return label;
}

QWidget* serialHistoryPadded(QWidget* child)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(child, 1);
    return box;
}

QWidget* serialHistoryWhatCell(const SerialTimelineEntry& e)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("serialHistoryWhat"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(
        new SymbolIconView(serialHistoryKindGlyph(e.kind), 16, ThemeManager::instance().palette().textMedium), 0,
        Qt::AlignVCenter);
    if (e.title.isEmpty())
        row->addWidget(serialHistoryEmptyValue(), 1);
    else
        row->addWidget(new GlobalCellTextWidget(e.title, 2), 1);
    return box;
}

QWidget* serialHistoryProductCell(const SerialTimelineEntry& e)
{
    // A product without a name counts as missing, even when it has an sku.
    if (!e.product || e.product->name.isEmpty())
        return serialHistoryEmptyValue();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GlobalCellTextWidget(e.product->name, 1));
    if (!e.product->sku.isEmpty())
        column->addWidget(styledLabel(e.product->sku, serialHistoryMuted));
    return box;
}

// An entry has no uid of its own: all it holds names it.
QString serialHistoryRecordKey(const SerialTimelineEntry& e) { return QString::number(qulonglong(e.hash()), 16); }

// The first document present decides, even if its number is empty; the cell then shows the mark
// for a missing value.
QString serialHistoryReferenceNumber(const SerialTimelineEntry& e)
{
    if (e.serviceOrder)
        return e.serviceOrder->serviceNumber;
    if (e.salesOrder)
        return e.salesOrder->orderNumber;
    if (e.receivement)
        return e.receivement->packingList;
    if (e.rmaOrder)
        return e.rmaOrder->rmaNumber;
    return QString();
}

QWidget* serialHistoryReferenceCell(const SerialTimelineEntry& e, bool opens)
{
    const QString number = serialHistoryReferenceNumber(e);
    if (number.isEmpty())
        return serialHistoryEmptyValue();
    QLabel* label = opens ? styledLabel(number,
                                        [](const TextTheme& t, const ColorTheme& c) {
                                            return t.bodyMedium.withColor(c.primary).withWeight(600);
                                        })
                          : plainLabel(number);
    label->setObjectName(opens ? QStringLiteral("serialHistoryReferenceLink")
                               : QStringLiteral("serialHistoryReferencePlain"));
    return label;
}

QTimeZone serialHistoryZone()
{
    // The tenant's zone comes first, so the times do not depend on where the machine stands; the
    // system zone steps in when the tenant's is unknown or invalid.
    const std::optional<QTimeZone> zone = DeviceManager::instance().tenantTimeZone();
    return zone && zone->isValid() ? *zone : QTimeZone::systemTimeZone();
}

GlobalTableHeaderWidget* serialHistoryHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto cell = [](int flex, const QString& text) {
        QLabel* label = plainLabel(text);
        return GlobalTableCell::ofFlex(
            flex, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, serialHistoryPadded(label)));
    };
    // The shares 200, 340, 220, 160 and 136 are repeated in the cellsBuilder of rebuildResult.
    // Change them in both places, or the headings no longer stand above their cells.
    auto* header =
        new GlobalTableHeaderWidget({cell(200, l.serialHistoryColumnWhen()), cell(340, l.serialHistoryColumnWhat()),
                                     cell(220, l.product()), cell(160, l.store()), cell(136, l.reference())});
    header->setObjectName(QStringLiteral("serialHistoryHeader"));
    return header;
}

} // namespace

// m_shown starts as the cubit's current state, so the first change already has something to be
// compared with. The product is copied from the filter and then lives in the view until the next
// submit.
SerialHistoryView::SerialHistoryView(std::shared_ptr<SerialHistoryCubit> cubit, QString storeUid, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_storeUid(std::move(storeUid)), m_shown(m_cubit->state()),
      m_serialNode(new FocusNode(this)), m_productNode(new FocusNode(this)), m_searchNode(new FocusNode(this)),
      m_firstRowNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("serialHistoryView"));
    m_serialNode->setObjectName(QStringLiteral("SerialHistorySerial"));
    m_productNode->setObjectName(QStringLiteral("SerialHistoryProduct"));
    m_searchNode->setObjectName(QStringLiteral("SerialHistorySearch"));
    m_firstRowNode->setObjectName(QStringLiteral("SerialHistoryFirstRow"));
    m_product = m_cubit->state().filter.product;
    const AppLocalizations& l = AppLocalizations::current();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* searchRow = new QWidget(this);
    searchRow->setObjectName(QStringLiteral("serialHistorySearchRow"));
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The callbacks below hold this guarded pointer and test it, so one that runs after the view
    // is destroyed does nothing.
    QPointer<SerialHistoryView> self(this);

    GlobalTextFieldOptions serial;
    serial.label = l.serialNumber();
    serial.initialText = m_cubit->state().filter.serial;
    serial.autofocus = true;
    serial.onSubmitted = [self](const QString&) {
        if (self)
            self->submit();
    };
    // Left and Right link the serial field, the product picker and the search button in that
    // order, and Down leads from each of the three to the result.
    serial.rightTraversal = true;
    serial.rightOverride = [self] {
        if (self)
            self->m_productNode->requestFocus();
    };
    serial.downTraversal = true;
    serial.downOverride = [self] {
        if (self)
            self->focusBelowSearchRow();
    };
    m_serialField = new GlobalTextFieldWidget(serial);
    m_serialField->setObjectName(QStringLiteral("serialHistorySerialField"));
    ScanDetector::takeScansIn(m_serialField);
    m_serialNode->attach(m_serialField->lineEdit());
    m_serialField->setMaximumWidth(320);
    row->addWidget(m_serialField, 320, Qt::AlignBottom);

    GlobalDropdownButtonWithoutItems::Options picker;
    picker.label = l.product();
    picker.emptyText = l.all();
    picker.focusNode = m_productNode;
    picker.onTap = [self] {
        if (self)
            spawn(self->onProductPressed(), kSerialHistoryLog);
    };
    picker.valueSuffixBuilder = [self]() -> QWidget* {
        if (!self || !self->m_product)
            return nullptr;
        auto* clear = new GlobalDialogCloseButtonWidget([self] {
            if (self)
                self->onProductCleared();
        });
        clear->setObjectName(QStringLiteral("serialHistoryProductClear"));
        return clear;
    };
    m_productPicker = new GlobalDropdownButtonWithoutItems(picker);
    m_productPicker->setObjectName(QStringLiteral("serialHistoryProductPicker"));
    m_productPicker->setMaximumWidth(340);
    GlobalCallbackShortcuts::attach(m_productPicker,
                                    ShortcutBindings{ShortcutConfig(Qt::Key_Left, false).bind([self] {
                                                         if (self)
                                                             self->m_serialNode->requestFocus();
                                                     }),
                                                     ShortcutConfig(Qt::Key_Right, false).bind([self] {
                                                         if (self)
                                                             self->m_searchNode->requestFocus();
                                                     }),
                                                     ShortcutConfig(Qt::Key_Down, false).bind([self] {
                                                         if (self)
                                                             self->focusBelowSearchRow();
                                                     })});
    row->addWidget(m_productPicker, 340, Qt::AlignBottom);

    m_searchButton = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->submit();
        },
        {.symbol = 0xE8B6}, l.search());
    m_searchButton->setObjectName(QStringLiteral("serialHistorySearchButton"));
    m_searchNode->attach(m_searchButton);
    GlobalCallbackShortcuts::attach(m_searchButton,
                                    ShortcutBindings{ShortcutConfig(Qt::Key_Left, false).bind([self] {
                                                         if (self)
                                                             self->m_productNode->requestFocus();
                                                     }),
                                                     ShortcutConfig(Qt::Key_Down, false).bind([self] {
                                                         if (self)
                                                             self->focusBelowSearchRow();
                                                     })});
    row->addWidget(m_searchButton, 0, Qt::AlignBottom);
    row->addStretch(1);
    column->addWidget(searchRow);

    QLabel* info = styledLabel(l.serialHistoryMatchInfo(), serialHistoryMuted, true);
    info->setObjectName(QStringLiteral("serialHistoryMatchInfo"));
    column->addWidget(info);

    m_resultSlot = new QVBoxLayout;
    m_resultSlot->setContentsMargins(0, 8, 0, 0);
    column->addLayout(m_resultSlot, 1);

    // Attached to the view and not to one field, so the submit shortcut is not tied to the serial
    // field.
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->submit();
                                    }}));
    renderProduct();
    // The first content is built by hand, as no change has been signalled yet. With the view as
    // receiver, Qt ends the connection below when the view is destroyed.
    rebuildResult();
    connect(m_cubit.get(), &CubitBase::changed, this, &SerialHistoryView::onCubitChanged);
}

SerialHistoryView::~SerialHistoryView() = default;

void SerialHistoryView::submit()
{
    // The product and the text reach the filter here and not while they are being edited. The
    // cubit trims the text, so a blank one brings the prompt back.
    spawn(m_cubit->onSearchSubmitted(m_product, m_serialField->text()), kSerialHistoryLog);
}

void SerialHistoryView::onCubitChanged()
{
    // Keeps the old state for the comparisons and stores the new one first, because rebuildResult
    // and onReadEnded both read m_shown.
    const SerialHistoryState previous = std::exchange(m_shown, m_cubit->state());
    if (!(previous.filter == m_shown.filter))
        rebuildResult();
    // The step from in progress to finished is what counts. onCurrentPageReread emits no progress
    // state, so a silent re-read does not get here and cannot pull the focus to the serial field.
    if (previous.itemList.isInProgress() && !m_shown.itemList.isInProgress())
        onReadEnded();
}

// Afterwards exactly one of m_table and m_prompt is set. Going from serial "A1" to "B2" keeps the
// table, which is bound to the cubit; going from "A1" to an empty serial replaces it with the
// prompt, and the next search replaces the prompt with a new table.
void SerialHistoryView::rebuildResult()
{
    const bool searching = !m_shown.filter.serial.isEmpty();
    if (searching && m_table)
        return;
    if (!searching && m_prompt)
        return;
    // Deletion waits for the event loop, since the change may have started in a handler of the
    // widget being replaced. The pointers are cleared at once, so the old widget is not used in
    // between.
    if (m_table)
        m_table->deleteLater();
    if (m_prompt)
        m_prompt->deleteLater();
    m_table = nullptr;
    m_prompt = nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    if (!searching) {
        m_prompt = new GlobalDataEmptyWidget(l.serialHistoryPrompt(), kSerialHistoryScanGlyph);
        m_prompt->setObjectName(QStringLiteral("serialHistoryPrompt"));
        m_resultSlot->addWidget(m_prompt, 1);
        return;
    }
    QPointer<SerialHistoryView> self(this);
    SerialHistoryTable::Options o;
    o.frame.tableHeader = serialHistoryHeader();
    o.frame.firstRowFocusNode = m_firstRowNode;
    o.frame.showErrorBanner = false;
    o.rowOptions.cellsBuilder = [self](const SerialTimelineEntry& e, bool) {
        // Same rule and same set of open cases as in onOpenSerialHistoryEntry, so a number looks
        // like a link exactly when a tap on its row has a document to open.
        const QSet<QString> open = self ? self->m_cubit->openServiceOrderUids() : QSet<QString>();
        const bool opens = serialHistoryRecordOf(e, open).has_value();
        QLabel* when = plainLabel(formatSerialHistoryOccurredAt(e.occurredAt, QLocale(), serialHistoryZone()));
        when->setObjectName(QStringLiteral("serialHistoryWhen"));
        QWidget* store = e.store.name.isEmpty() ? serialHistoryEmptyValue() : new GlobalCellTextWidget(e.store.name, 1);
        return QList<GlobalTableCell>{
            GlobalTableCell::ofFlex(200, serialHistoryPadded(when)),
            GlobalTableCell::ofFlex(340, serialHistoryPadded(serialHistoryWhatCell(e))),
            GlobalTableCell::ofFlex(220, serialHistoryPadded(serialHistoryProductCell(e))),
            GlobalTableCell::ofFlex(160, serialHistoryPadded(store)),
            GlobalTableCell::ofFlex(136, serialHistoryPadded(serialHistoryReferenceCell(e, opens)))};
    };
    o.rowOptions.rowHeight = 56;
    o.rowOptions.rowHeightFor = [](const SerialTimelineEntry&) { return std::optional<double>(56); };
    o.rowOptions.onTap = [self](const SerialTimelineEntry& e) {
        if (self)
            self->openEntry(e);
    };
    o.rowOptions.keypressArgsBuilder = [self](QWidget*, LayerLink*, const SerialTimelineEntry&, int index,
                                              bool) -> std::optional<KeypressArgs> {
        // The first row's Up key leads back to the serial field; the rows below it get no key
        // handling of their own here.
        if (index != 0)
            return std::nullopt;
        KeypressArgs args;
        args.onArrowUp = [self] {
            if (self)
                self->m_serialNode->requestFocus();
            return KeyResult::handled;
        };
        return args;
    };
    o.emptyStateBuilder = [](const SerialHistoryState& s) -> std::optional<ListSearchPageLayoutEmptyState> {
        ListSearchPageLayoutEmptyState e;
        // The serial comes from the state and not from the text field, which may already hold the
        // next one.
        e.title = AppLocalizations::current().serialHistoryEmpty(s.filter.serial);
        e.text = std::nullopt;
        e.icon = kSerialHistoryScanGlyph;
        return e;
    };
    auto* table = new SerialHistoryTable(m_cubit, serialHistoryRecordKey, std::move(o));
    table->setObjectName(QStringLiteral("serialHistoryTable"));
    m_table = table;
    m_resultSlot->addWidget(table, 1);
}

bool SerialHistoryView::isTopmost() const
{
    // False without a host or a top layer, and while another dialog lies above this one.
    DialogHost* host = DialogHost::of(this);
    DialogLayer* top = host ? host->top() : nullptr;
    return top && top->isAncestorOf(this);
}

void SerialHistoryView::onReadEnded()
{
    // The history can be opened with a product known by its uid alone; the first page that names
    // it supplies the picker's text. This runs before the check for the topmost dialog because it
    // moves no focus and may happen behind another dialog.
    if (m_product && m_product->name.isEmpty()) {
        if (const SerialTimelineListResponse* page = m_shown.page())
            if (auto named = serialHistoryNamedProduct(page->items, m_product->productUid)) {
                m_product = named;
                renderProduct();
            }
    }
    // With another dialog on top, the focus must stay there.
    if (!isTopmost())
        return;
    const SerialTimelineListResponse* page = m_shown.page();
    // After a failure or an empty page the focus goes back to the serial field, ready for the next
    // serial. A page with rows leaves it where it is.
    if (m_shown.itemList.isError() || (page && page->items.isEmpty())) {
        QPointer<SerialHistoryView> self(this);
        appClock().singleShot(kSerialHistoryFocusDelayMs, [self] {
            if (self)
                self->m_serialNode->requestFocus();
        });
    }
}

// Goes to the first row, to the table itself while it has no rows, and nowhere while the prompt is
// shown.
void SerialHistoryView::focusBelowSearchRow()
{
    if (m_table && !m_table->rows().isEmpty()) {
        FocusNodeX::requestFocus(m_table->rows().first(), Qt::TabFocusReason);
        return;
    }
    if (m_table)
        FocusNodeX::requestFocus(m_table, Qt::TabFocusReason);
}

// No product clears the value, a product without a name shows the mark, and otherwise the name is
// shown. Call it after each change of m_product, as the picker does not follow that field by
// itself.
void SerialHistoryView::renderProduct()
{
    if (!m_product)
        m_productPicker->setValueText(std::nullopt);
    else
        m_productPicker->setValueText(m_product->name.isEmpty() ? kSerialHistoryEmptyMark : m_product->name);
}

QCoro::Task<void> SerialHistoryView::onProductPressed()
{
    QPointer<SerialHistoryView> self(this);
    auto picking = onPickSerialHistoryProduct(this, m_product, m_productNode, m_storeUid);
    const std::optional<Wrapped<SerialTimelineProduct>> picked = co_await std::move(picking);
    // The outer optional tells whether a choice was made, the inner one what it was: an empty
    // picked leaves the product alone, while a picked with an empty value removes it. The view may
    // have gone during the wait, so it is tested first.
    if (!self || !picked)
        co_return;
    // Changes the picker and nothing else; the rows stay as they are until the next submit.
    m_product = picked->value;
    renderProduct();
}

void SerialHistoryView::onProductCleared()
{
    m_product.reset();
    renderProduct();
    // Without a product the picker has no clear button any more, so the focus needs a new place.
    m_productNode->requestFocus();
}

void SerialHistoryView::openEntry(const SerialTimelineEntry& entry)
{
    // A second tap while a document is being opened or shown is ignored, so a double click does
    // not open two dialogs.
    if (m_opening)
        return;
    m_opening = true;
    // The number of this opening. Say opening 1 has closed its document and is re-reading the page
    // when opening 2 starts: m_openCount is now 2, so what is left of opening 1 counts as stale
    // and neither frees m_opening nor takes the focus.
    const quint64 mine = ++m_openCount;
    QPointer<SerialHistoryView> self(this);
    auto isStale = [self, mine] { return !self || self->m_openCount != mine; };
    auto rowGone = [self] {
        if (self)
            self->onOpenedRowGone();
    };
    auto recordClosed = [self, mine](bool changed) {
        if (!self)
            return;
        // Frees the view as soon as the document is closed, before the page is re-read, so the
        // next entry can be opened during that read.
        if (self->m_openCount == mine)
            self->m_opening = false;
        if (changed) {
            // Recorded ahead of the re-read, so the change counts even if that read fails.
            self->m_changed = true;
            if (self->onChanged)
                self->onChanged();
        }
    };
    // The lambda captures nothing: it is gone when openEntry returns, while its coroutine may go
    // on, and captures would go with it. Parameters are kept in the coroutine frame instead.
    auto run = [](QPointer<SerialHistoryView> self, quint64 mine, QCoro::Task<void> opening) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await std::move(opening);
        } catch (...) {
            failure = std::current_exception();
        }
        // Covers the ways out that do not reach recordClosed, such as an entry without a document
        // or an exception; without it no further entry could be opened. The failure is passed on
        // only after that.
        if (self && self->m_openCount == mine)
            self->m_opening = false;
        if (failure)
            std::rethrow_exception(failure);
    };
    // QCoro starts a task as soon as it is called, so m_opening, the count and the callbacks have
    // to be ready before this line.
    auto opening = onOpenSerialHistoryEntry(this, m_cubit, entry, isStale, rowGone, recordClosed);
    spawn(run(self, mine, std::move(opening)), kSerialHistoryLog);
}

// Chosen when the widget that had the focus was destroyed or hidden while the document was open.
// The last row takes over, or the serial field if the page has no rows left.
void SerialHistoryView::onOpenedRowGone()
{
    if (m_table && !m_table->rows().isEmpty()) {
        FocusNodeX::requestFocus(m_table->rows().last());
        return;
    }
    m_serialNode->requestFocus();
}

// Finds the document, reads it first where its dialog needs the data, waits for the dialog, then
// re-reads the page after a change and restores the focus. Widgets can be destroyed during each
// wait, so they are held by QPointer and tested again; the shared pointer keeps the cubit alive
// throughout.
QCoro::Task<void> onOpenSerialHistoryEntry(QWidget* context, std::shared_ptr<SerialHistoryCubit> cubit,
                                           SerialTimelineEntry entry, std::function<bool()> isStale,
                                           std::function<void()> rowGone, std::function<void(bool)> recordClosed)
{
    const std::optional<SerialHistoryRecord> record = serialHistoryRecordOf(entry, cubit->openServiceOrderUids());
    if (!record)
        co_return;
    QPointer<QWidget> view = context;
    QPointer<QWidget> focused = QApplication::focusWidget();
    // Kept as a flag, because the pointer becomes null when the focused row is destroyed. Without
    // the flag that would look the same as no focus at the start.
    const bool hadFocus = !focused.isNull();
    bool changed = false;
    if (const auto* service = std::get_if<SerialHistoryServiceOrderRecord>(&*record)) {
        auto opening = openerSet<HistoryReportOpeners>().serviceOrder(context, service->serviceOrderUid);
        changed = co_await std::move(opening);
    } else if (const auto* sale = std::get_if<SerialHistorySalesOrderRecord>(&*record)) {
        // The overlay is held for the length of the read and released before a banner or dialog
        // appears, so it does not lie over them.
        std::optional<LoadingOverlayHold> hold(GlobalLoadingOverlayWidget::of(context)->hold());
        auto reading = cubit->onSaleRead(sale->orderUid);
        const AsyncData<Order> order = co_await std::move(reading);
        hold.reset();
        // A failed read and a read that completed without data take the same way out.
        if (!order.isComplete() || !order.data) {
            GlobalBanner::showErrorBanner(failureText(order.error));
        } else if (view) {
            // Shared with the callback, which may outlive this block. The sale counts as changed
            // when its dialog answers true or when a service case reached from it changed; a
            // dialog closed without an answer adds nothing.
            auto serviceChanged = std::make_shared<bool>(false);
            OrderDetailsDialogOptions options;
            options.hideActions = true;
            options.viewMode = true;
            options.onServiceOrderChanged = [serviceChanged] { *serviceChanged = true; };
            auto details = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(view, *order.data, options);
            const std::optional<bool> result = co_await std::move(details);
            changed = result.value_or(false) || *serviceChanged;
        }
    } else if (const auto* rma = std::get_if<SerialHistoryRmaOrderRecord>(&*record)) {
        // This dialog reports no result, so changed stays false and the page is not re-read.
        auto opening = openerSet<HistoryReportOpeners>().rmaOrder(context, rma->rmaOrderUid);
        co_await std::move(opening);
    } else if (const auto* receipt = std::get_if<SerialHistoryReceivementRecord>(&*record)) {
        std::optional<LoadingOverlayHold> hold(GlobalLoadingOverlayWidget::of(context)->hold());
        auto reading = cubit->onReceivementRead(receipt->receivementUid, receipt->storeUid);
        const AsyncData<Receivement> receivement = co_await std::move(reading);
        if (!receivement.isComplete() || !receivement.data) {
            hold.reset();
            GlobalBanner::showErrorBanner(failureText(receivement.error));
        } else if (!receivement.data->purchaseOrder.purchaseOrderUid.isEmpty()) {
            // A goods receipt opens the purchase order it belongs to. Without one nothing opens,
            // and leaving the block releases the overlay.
            const QString purchaseOrderUid = receivement.data->purchaseOrder.purchaseOrderUid;
            const QString storeUid = receivement.data->store.storeUid;
            // Read to learn whether the order can be reached: the edit dialog gets the uids and
            // not this data. One hold spans both reads, so the overlay stays up between them.
            auto readingOrder = cubit->onPurchaseOrderRead(purchaseOrderUid, storeUid);
            const AsyncData<PurchaseOrder> order = co_await std::move(readingOrder);
            hold.reset();
            if (!order.isComplete())
                GlobalBanner::showErrorBanner(failureText(order.error));
            else if (view) {
                auto opening = onOpenPurchaseOrderEditDialog(view, purchaseOrderUid, storeUid);
                // The answer is not used, so closing this dialog does not lead to a re-read.
                [[maybe_unused]] const auto result = co_await std::move(opening);
            }
        }
    }
    // Comes before the test of the view and before the re-read: the caller learns of the change
    // even if the view is gone, and can accept the next entry while the page is still being read.
    if (recordClosed)
        recordClosed(changed);
    if (!view)
        co_return;
    if (changed) {
        auto rereading = cubit->onCurrentPageReread();
        const std::optional<QString> failure = co_await std::move(rereading);
        if (!view)
            co_return;
        // There is also no text when a newer read overtook this one, so an outdated failure shows
        // no banner.
        if (failure)
            GlobalBanner::showErrorBanner(*failure);
    }
    // After the frame, once the rows of a re-read page are built.
    auto pause = delayBoundTo(view, 0);
    const bool paused = co_await std::move(pause);
    // The focus is left alone when the pause reports false, the view is gone, nothing had the
    // focus at the start, or a newer opening has begun.
    if (!paused || !view || !hadFocus || (isStale && isStale()))
        co_return;
    // If the widget survived and is visible it gets the focus back; a row replaced by the re-read
    // is null here, and the caller picks a substitute.
    if (focused && focused->isVisible())
        FocusNodeX::requestFocus(focused);
    else if (rowGone)
        rowGone();
}

QCoro::Task<std::optional<Wrapped<SerialTimelineProduct>>>
onPickSerialHistoryProduct(QWidget* context, std::optional<SerialTimelineProduct> current, FocusNode* pickerNode,
                           QString storeUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<QWidget> view = context;
    QPointer<FocusNode> node = pickerNode;
    StoreProductSearchDialogArgs args;
    args.title = l.products();
    args.saleFilter = false;
    args.filterButton = true;
    args.addAndShowActions = true;
    args.selectInsteadOfAdd = true;
    args.presetFilter = std::make_shared<const StoreProductSearchFilter>(StoreProductSearchFilter::service(storeUid));
    auto searching = openerSet<FeatureDialogOpeners>().openStoreProductSearchDialog(context, std::move(args));
    const std::optional<StoreProductSearchChoice> chosen = co_await std::move(searching);
    // Runs after a cancelled search too, so the focus returns to the picker either way.
    if (view && node) {
        appClock().singleShot(kSerialHistoryFocusDelayMs, [node] {
            if (node)
                node->requestFocus();
        });
    }
    if (!chosen)
        co_return std::nullopt;
    // Choosing the current product again removes it. With "p1" picked, choosing "p1" gives a
    // Wrapped with an empty value, choosing "p2" gives "p2", and a cancelled search gives nullopt,
    // which changes nothing.
    if (current && current->productUid == chosen->product.productUid)
        co_return Wrapped<SerialTimelineProduct>{std::nullopt};
    co_return Wrapped<SerialTimelineProduct>{
        SerialTimelineProduct{chosen->product.productUid, chosen->product.name, chosen->product.sku}};
}

QCoro::Task<bool> SerialHistoryDialog::open(QWidget* context, std::optional<SerialTimelineProduct> product,
                                            QString serial)
{
    const HistoryReportOpeners& openers = openerSet<HistoryReportOpeners>();
    std::optional<SerialHistoryDialogContext> dialog =
        openers.serialHistoryContext ? openers.serialHistoryContext() : std::nullopt;
    // With no context registered, or none available at the moment, no dialog opens and the answer
    // is that nothing changed.
    if (!dialog)
        co_return false;
    auto task = open(context, std::move(*dialog), std::move(product), std::move(serial));
    co_return co_await std::move(task);
}

QCoro::Task<bool> SerialHistoryDialog::open(QWidget* context, SerialHistoryDialogContext dialog,
                                            std::optional<SerialTimelineProduct> product, QString serial)
{
    // Copied first, because dialog.user is moved into the cubit below.
    const QString storeUid = dialog.user.storeUid;
    // The open cases are taken once, at this moment, so a history opened from a case dialog does
    // not offer that same case a second time.
    auto cubit =
        SerialHistoryCubit::create(SerialHistoryFilter{serial.trimmed(), std::move(product)}, std::move(dialog.backend),
                                   std::move(dialog.user), openerSet<HistoryReportOpeners>().serviceOrderUidsOpen());
    auto* view = new SerialHistoryView(cubit, storeUid);
    // Shared with the callback, so the answer can be read after the layer has closed without
    // touching the view, which may be destroyed by then.
    auto changed = std::make_shared<bool>(false);
    view->onChanged = [changed] { *changed = true; };
    GlobalDialogOptions options;
    options.dialogTitle = AppLocalizations::current().serialHistoryTitle();
    options.fullWidth = true;
    options.fullHeight = true;
    auto* frame = new GlobalDialog(options, view);
    frame->setObjectName(QStringLiteral("serialHistoryDialog"));
    DialogLayer* layer = frame->makeLayer();
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    // Closed only when the layer is done, as the view works with the cubit until then.
    cubit->close();
    co_return *changed;
}

} // namespace tallyra
