/*
 * Shows purchase requests in one of two modes, as order lines under a header for their customer
 * order or as products, with a toggle to switch. PurchaseRequestsSearchView holds one list and one
 * controller at a time; a mode change drops both and buildList makes the other pair. The list
 * calls back into makeOrderLineRow or makeProductRow for its rows. A click goes from a row to the
 * controller, whose change signal then updates the order headers and the select-all box. Further
 * helpers build cells and chips, and move the keyboard focus between the toggle and the list's
 * toolbar.
 */
#include "features/purchase_orders/purchase_requests/purchase_requests_search_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/text_theme.h"
#include "core/theme/view_styles.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/choice_controls.h"
#include "widgets/content_box.h"
#include "widgets/copy_views.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

using OrderLineList =
    InfinitePaginationListView<PurchaseRequestOrderLine, PurchaseRequestOrderLineListResponse, PurchaseRequestsFilter,
                               PurchaseRequestsByOrderInfinitePaginationCubit>;
using ProductList =
    InfinitePaginationListView<PurchaseRequestProductExtended, PurchaseRequestProductExtendedListResponse,
                               PurchaseRequestsFilter, PurchaseRequestsInfinitePaginationCubit>;

constexpr int kRequestsMargin = 20;
constexpr int kRequestsGap = 16;
constexpr int kToggleWidth = 420;
constexpr int kChipGap = 8;

namespace RequestOrderColumns {
// Shared by the list header and the line rows, so a changed width moves both together. Both also
// have to add their cells in this same order, or the titles stand over the wrong values.
inline constexpr auto indent = columnWidth(24);
inline constexpr auto productName = columnFlex(3);
inline constexpr auto sku = columnFlex(2);
inline constexpr auto suppliers = columnFlex(3);
inline constexpr auto quantity = columnWidth(60).centered();
inline constexpr auto note = columnFlex(3).centered();
} // namespace RequestOrderColumns

namespace RequestOrderHeaderColumns {
// Used only by the customer order rows between the lines. They have no titles in the list header,
// so these widths need not match the line columns above.
inline constexpr auto orderNumberWithCustomer = columnFlex(6);
inline constexpr auto createdAt = columnWidth(160);
inline constexpr auto store = columnFlex(3);
} // namespace RequestOrderHeaderColumns

namespace RequestProductColumns {
// The product list's header and makeProductRow both follow this order; a column added here has to
// be added in both places.
inline constexpr auto productName = columnFlex(3);
inline constexpr auto suppliers = columnFlex(3);
inline constexpr auto existingPurchaseOrders = columnFlex(4);
inline constexpr auto orderNumberWithCustomer = columnFlex(4);
inline constexpr auto oldestOrderDate = columnWidth(160);
inline constexpr auto orderCount = columnWidth(50).centered();
inline constexpr auto quantity = columnWidth(60).centered();
} // namespace RequestProductColumns

// An arrow key heard before the traversal; the callback tells whether it took the key.
class RequestsArrowKey : public KeyChainAttachment {
public:
    RequestsArrowKey(QWidget* host, Qt::Key key, std::function<bool()> onKey)
        : KeyChainAttachment(host), m_key(key), m_onKey(std::move(onKey))
    {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // Only presses count, otherwise the release would move the focus a second time. Shift,
        // Ctrl, Alt or Meta leave the key to others, while the keypad modifier is let through
        // because Qt also sets it for arrow keys on macOS.
        if (event.type() == QEvent::KeyRelease || event.key() != m_key || (event.modifiers() & ~Qt::KeypadModifier))
            return KeyResult::ignored;
        // A callback that finds nowhere to go returns false, and the key is then reported as
        // ignored instead of being swallowed.
        return m_onKey() ? KeyResult::handled : KeyResult::ignored;
    }

private:
    Qt::Key m_key;
    std::function<bool()> m_onKey;
};

// Gives the view the keyboard when it is shown and nothing has it (the menu row that opened the
// page is gone), so its keys work at once: the segment of the current mode.
class RequestsFocusOnShow : public QObject {
public:
    // The view becomes the parent, so this object is deleted with it and the caller need not keep
    // the pointer.
    RequestsFocusOnShow(QWidget* view, std::function<void()> focus) : QObject(view), m_focus(std::move(focus))
    {
        view->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The zero timer puts the check off until the event loop runs again, so a widget that
        // takes the focus while the view is being shown is noticed and left alone. With this
        // object as the context, the call is dropped if the view is deleted first.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] {
                if (!QApplication::focusWidget() && m_focus)
                    m_focus();
            });
        // The show event is only observed: the base returns false, so the view still receives it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_focus;
};

// Makes a cell label that shows its text literally. Names and notes are data, and QLabel's
// automatic format would render a text that looks like markup instead of showing its characters.
QLabel* requestCellText(const QString& text, int maxLines = 1, int weight = 400, Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = styledLabel(
        text, [weight](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(weight); },
        maxLines > 1);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    // Caps the height at maxLines lines plus 2 pixels: with a line spacing of 18 and two lines the
    // limit is 38. It is worked out once, from the font the label has at this point.
    if (maxLines > 1)
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 2);
    return label;
}

// Returned as QWidget*, but the object is a GlobalListItemBodyColumnWidget; the header builders in
// buildList rely on that when they static_cast the result.
QWidget* requestHeaderCell(ListColumnConfig column, const QString& title)
{
    return new GlobalListItemBodyColumnWidget(column, infinitePaginationHeaderTitle(title));
}

// Hundredths as a number of pieces, without a fraction when whole.
QString requestQuantityText(qint64 hundredths)
{
    // 1200 takes the whole-number path, 1250 gets one decimal (12.5) and 1225 gets two (12.25).
    // The decimal separator comes from the default QLocale.
    if (hundredths % 100 == 0)
        return displayableQuantity(hundredths);
    return QLocale().toString(double(hundredths) / 100.0, 'f', hundredths % 10 == 0 ? 1 : 2);
}

// Puts the chips into one box, with the same gap between neighbours and between rows. An empty
// list still gives a box, so the caller's cell stays in place and the columns after it do not
// shift.
QWidget* requestChipWrap(const QList<QWidget*>& chips)
{
    auto* box = new QWidget;
    auto* flow = new FlowLayout(box, kChipGap, kChipGap);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* chip : chips)
        flow->addWidget(chip);
    return box;
}

QWidget* requestSupplierChips(const QList<PurchaseRequestSupplier>& suppliers)
{
    QList<QWidget*> chips;
    for (const PurchaseRequestSupplier& s : suppliers) {
        QLabel* name = plainLabel(s.name);
        name->setTextFormat(Qt::PlainText);
        GlobalChipWidget* chip = GlobalChipWidget::colorByNameHash(name, s.supplierUid, true);
        chip->setObjectName(QStringLiteral("purchaseRequestSupplierChip-") + s.supplierUid);
        chips.append(chip);
    }
    auto* box = requestChipWrap(chips);
    box->setObjectName(QStringLiteral("purchaseRequestSuppliers"));
    return box;
}

// The order number, copied on a click, and the customer's name beside it.
QWidget* orderNumberWithCustomer(const QString& orderNumber, const QString& customerName)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = ThemeManager::instance().theme().palette;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("purchaseRequestOrder-") + orderNumber);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 8);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    column->addLayout(row);
    GlobalChipOptions numberLook;
    numberLook.dense = true;
    numberLook.backgroundColor = colors.tileBackground;
    numberLook.borderColor = colors.outlineLight;
    numberLook.textColor = colors.textHigh;
    auto* number = new QToolButton;
    number->setObjectName(QStringLiteral("purchaseRequestOrderNumber"));
    number->setAccessibleName(orderNumber);
    // A QToolButton takes Tab focus by default, so without this each order number in the list
    // would be a Tab stop of its own.
    number->setFocusPolicy(Qt::NoFocus);
    number->setCursor(Qt::PointingHandCursor);
    number->setAutoRaise(true);
    ViewStyles::plainToolButton(number);
    auto* numberChip = new GlobalChipWidget(numberLook, orderNumber);
    auto* numberRow = new QHBoxLayout(number);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(numberChip);
    // QToolButton works out its size hint from its own icon and text, not from a layout placed
    // inside it, so without this minimum the chip could be squeezed.
    number->setMinimumSize(numberChip->sizeHint());
    // Worded here and not in the click handler, so the message keeps the language the row was
    // built in.
    const QString feedback = l.copiedFeedbackText(l.orderNumber() + u' ' + orderNumber);
    QObject::connect(number, &QToolButton::clicked, number, [orderNumber, feedback] {
        GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(orderNumber, feedback);
    });
    row->addWidget(new GlobalTooltip(number, l.clickToCopyOrderNumberTooltipMessage()));
    // An order without a customer name shows its number alone instead of an empty chip beside it.
    if (!customerName.isEmpty()) {
        GlobalChipOptions customerLook;
        customerLook.dense = true;
        customerLook.backgroundColor = colors.primaryBright();
        customerLook.borderColor = colors.primaryBright();
        customerLook.textColor = colors.primary;
        auto* customer = new GlobalChipWidget(customerLook, customerName);
        customer->setObjectName(QStringLiteral("purchaseRequestCustomer"));
        row->addWidget(customer);
    }
    // Takes up the spare width, so the chips keep their size and stay on the left.
    row->addStretch(1);
    return box;
}

QWidget* requestInfoBox(const QString& text)
{
    const ColorTheme& colors = ThemeManager::instance().theme().palette;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Aligned to the top so that the icon stays beside the first line when the description wraps.
    row->addWidget(new SymbolIconView(ViewGlyph::info, 16, colors.info), 0, Qt::AlignTop);
    QLabel* label = styledLabel(
        text, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.info); }, true);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("purchaseRequestsModeDescription"));
    row->addWidget(label, 1);
    GlobalContentBoxWidget::Options o;
    o.color = colors.infoBackground;
    return new GlobalContentBoxWidget(content, o);
}

// The rows shown now: the ticked ones alone while the list shows only those, else the loaded ones.
template <class S>
const auto& shownItemsOf(const S& s)
{
    // Both lists must have the same type: the conditional then yields a reference into s without a
    // copy. With different types it would make a temporary and the returned reference would
    // dangle. The result is valid only as long as s is.
    return s.status == PaginatedSearchStatus::success && s.onlyDisplaySelectedItems ? s.selectedItems
                                                                                    : s.result.allItems;
}

// The header row of a customer order in the list by order: its box is ticked, partly ticked or
// empty as the order's loaded lines are, and follows the controller by itself (the list rebuilds
// only the rows whose own tick changed).
class PurchaseRequestOrderHeaderRow : public QWidget {
public:
    PurchaseRequestOrderHeaderRow(std::shared_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> cubit,
                                  PurchaseRequestOrderGroup order)
        : m_cubit(std::move(cubit)), m_order(std::move(order))
    {
        setObjectName(QStringLiteral("purchaseRequestOrderHeader-") + m_order.orderNumber);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        // Worked out before the first rebuild, which reads m_ticks for the box, the highlight and
        // the property.
        m_ticks = ticks();
        rebuild();
        // A change may have nothing to do with this order, so the row is rebuilt only when its own
        // tick state differs from the last one. With this as the context, the connection ends when
        // the row is deleted.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] {
            const std::optional<bool> now = ticks();
            if (now != m_ticks) {
                m_ticks = now;
                rebuild();
            }
        });
    }
    std::optional<bool> tickState() const { return m_ticks; }
    // Points to the current inner row. A rebuild replaces it, so callers should ask again rather
    // than keep the pointer.
    GlobalListItem* item() const { return m_item; }

private:
    // True when every loaded line is ticked, none (partly) when some are, false when none is.
    std::optional<bool> ticks() const
    {
        const auto& s = m_cubit->state();
        int lines = 0;
        int ticked = 0;
        // Goes through the loaded lines even while the list shows only the ticked ones, so the box
        // still tells whether the order is ticked as a whole. A ticked line that is not loaded
        // does not count.
        for (const PurchaseRequestOrderLine& line : s.result.allItems) {
            if (line.order.orderUid != m_order.orderUid)
                continue;
            ++lines;
            ticked += s.selectedItems.contains(line);
        }
        // Of three loaded lines, two ticked give nullopt and three give true. Zero has to be
        // tested first: with no loaded line of this order, ticked and lines are both 0 and the
        // next test would report true.
        if (ticked == 0)
            return false;
        if (ticked == lines)
            return true;
        return std::nullopt;
    }
    void rebuild()
    {
        // Asked before the old row goes, because hiding it takes the focus away from it. When
        // nothing has the focus, isAncestorOf gets null and returns false.
        const bool hadFocus = m_item && m_item->isAncestorOf(QApplication::focusWidget());
        if (m_item) {
            // Out of the tree at once, so that nothing finds the old row meanwhile.
            m_item->hide();
            m_item->setParent(nullptr);
            // A rebuild can run inside the row's own click, since toggling changes the controller
            // and its signal leads back here. Deleting the row directly would destroy it while its
            // handler is still running, so the deletion waits for the event loop.
            m_item->deleteLater();
        }
        QList<GlobalListItemBodyColumnWidget*> cells;
        cells.append(new GlobalListItemBodyColumnWidget(
            RequestOrderHeaderColumns::orderNumberWithCustomer,
            orderNumberWithCustomer(m_order.orderNumber, m_order.customerDisplayName)));
        // The moment is converted to the local time zone before it is formatted, so the user reads
        // local time whatever zone the value carries.
        cells.append(new GlobalListItemBodyColumnWidget(
            RequestOrderHeaderColumns::createdAt,
            requestCellText(formatDateTime(this, m_order.createdAt.toQDateTime().toTimeZone(localTimeZone())))));
        cells.append(
            new GlobalListItemBodyColumnWidget(RequestOrderHeaderColumns::store, requestCellText(m_order.storeName)));
        GlobalListItemOptions o;
        o.body = new GlobalTouchListItemBodyColumnsWidget(cells);
        o.selectable = true;
        o.selected = m_ticks;
        // Comparing the optional with false also gives true for nullopt, so a partly ticked order
        // is highlighted like a fully ticked one.
        o.highlighted = m_ticks != false;
        o.highlightColor = ThemeManager::instance().theme().palette.focusedBackground();
        std::weak_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> weak = m_cubit;
        // The toggle captures the uid and a weak pointer rather than this: a replaced item has no
        // parent until its deferred deletion and could outlive this header row.
        const QString uid = m_order.orderUid;
        auto toggle = [weak, uid] {
            if (auto c = weak.lock())
                c->onOrderSelectionToggled(uid);
        };
        o.onTap = toggle;
        o.onSelectionToggled = toggle;
        m_item = new GlobalListItem(std::move(o));
        m_item->setObjectName(QStringLiteral("purchaseRequestOrderHeaderItem"));
        // Holds true or false. For a partly ticked order the QVariant is invalid, and Qt removes a
        // dynamic property that is set to an invalid value, so reading it gives an invalid
        // QVariant as well.
        m_item->setProperty("tickState", m_ticks ? QVariant(*m_ticks) : QVariant());
        m_column->addWidget(m_item);
        // Gives the focus to the new row's button, so that someone toggling by keyboard can go on
        // from the same place.
        if (hadFocus)
            FocusNodeX::requestFocus(m_item->rowButton());
    }

    std::shared_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> m_cubit;
    PurchaseRequestOrderGroup m_order;
    QVBoxLayout* m_column;
    GlobalListItem* m_item = nullptr;
    std::optional<bool> m_ticks;
};

// An existing purchase order of a product, with what is still free on it.
QWidget* existingPurchaseOrderChip(const PurchaseOrder& order, const PurchaseRequestProductExtended& item)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString productUid = item.product.productUid;
    // Ordered minus reserved for this one product, in hundredths: 1500 ordered and 450 reserved
    // leave 1050, shown as 10 whole pieces. The colour choice gets the uncut 1050 and does its own
    // rounding down.
    const qint64 free = order.getQuantityOrderedOfItem(productUid) - order.getQuantityReservedOfItem(productUid);
    const qint64 available = free / 100;
    const auto [background, text] = purchaseRequestAvailabilityColors(
        free, item.product.totalQuantityOrdered, ThemeManager::instance().theme().palette.isChain());
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QLabel* number = styledLabel(order.purchaseNumber, [text](const TextTheme& t, const ColorTheme&) {
        return t.bodySmall.withWeight(600).withColor(text);
    });
    number->setTextFormat(Qt::PlainText);
    row->addWidget(number);
    QLabel* availability = styledLabel(
        phraseInText(l.availableToReserve(int(available))),
        [text](const TextTheme& t, const ColorTheme&) { return t.bodySmall.withColor(text); }, true);
    availability->setTextFormat(Qt::PlainText);
    availability->setMaximumHeight(availability->fontMetrics().lineSpacing() * 2 + 2);
    availability->setObjectName(QStringLiteral("purchaseRequestAvailability"));
    row->addWidget(availability);
    GlobalChipOptions look;
    look.dense = true;
    look.backgroundColor = background;
    look.borderColor = background;
    look.textColor = text;
    auto* chip = new GlobalChipWidget(look, content);
    // The purchase number in the object name tells apart the chips that share one cell.
    chip->setObjectName(QStringLiteral("purchaseRequestExistingOrder-") + order.purchaseNumber);
    return chip;
}

// The list header with room for the check box column: a select-all box unless the creator's
// selection settings leave it out, kept in step with the controller's selection.
template <class C>
QWidget* requestListHeader(const QList<GlobalListItemBodyColumnWidget*>& cells, const std::shared_ptr<C>& cubit,
                           bool selectAll, const QString& name)
{
    GlobalListHeaderOptions h;
    h.selectable = true;
    h.selectionDisabled = !selectAll;
    h.columns = new GlobalTouchListItemBodyColumnsWidget(cells);
    std::weak_ptr<C> weak = cubit;
    // Sets only the starting mark and the click handler; the connection made after the header
    // exists keeps the mark current. Without select-all neither is needed, and the header ignores
    // the selection.
    if (selectAll) {
        h.allSelected = cubit->state().isAllItemsSelected();
        h.onSelectAllToggled = [weak] {
            if (auto c = weak.lock())
                c->onAllItemsSelectionToggled();
        };
    }
    auto* header = new GlobalListHeaderWidget(h);
    header->setObjectName(name);
    if (selectAll) {
        // The header is the connection's context, so the connection ends when the header is
        // deleted, even if the controller lives on. The lambda holds the controller weakly because
        // a strong pointer inside the controller's own connection would keep it alive for as long
        // as that connection exists.
        QObject::connect(cubit.get(), &CubitBase::changed, header, [header, weak] {
            auto c = weak.lock();
            if (c && header->checkbox())
                header->checkbox()->setMark(c->state().isAllItemsSelected());
        });
    }
    return header;
}

} // namespace

// Picks the fill and the text colour by whether the free quantity covers the request. With 1050
// free, a request of 1000 is covered, since 10 whole pieces make 1000; a request of 1050 is not,
// because the half piece does not count. classicTheme changes only the fill of the covered case.
std::pair<QColor, QColor> purchaseRequestAvailabilityColors(qint64 available, qint64 requested, bool classicTheme)
{
    // Both in hundredths: the free quantity cut to whole pieces against the requested total.
    if ((available / 100) * 100 >= requested)
        return {classicTheme ? orderPaidGreen() : orderPositiveFill(), orderPositiveText()};
    return {orderNegativeFill(), orderNegativeText()};
}

// Builds the view from top to bottom: toggle, description, list. The focus nodes are made in the
// initialiser list because the toggle's options take two of them, and the two slots must exist
// before updateDescription and buildList fill them.
PurchaseRequestsSearchView::PurchaseRequestsSearchView(PurchaseRequestsSearchViewOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_orderSegment(new FocusNode(this)),
      m_productSegment(new FocusNode(this)), m_listFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("purchaseRequestsSearchView"));
    m_listFocusNode->setObjectName(QStringLiteral("PurchaseRequestsList"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kRequestsMargin, kRequestsMargin, kRequestsMargin, kRequestsMargin);
    column->setSpacing(0);

    GlobalSegmentedRadioButtonsOptions<PurchaseRequestsListMode> toggle;
    toggle.options = {{PurchaseRequestsListMode::order, l.purchaseRequestsGroupedByOrder(), m_orderSegment},
                      {PurchaseRequestsListMode::product, l.purchaseRequestsGroupedByProduct(), m_productSegment}};
    toggle.value = m_mode;
    toggle.onChanged = [this](const PurchaseRequestsListMode& mode) { setMode(mode); };
    m_toggle = new GlobalSegmentedRadioButtonsWidget<PurchaseRequestsListMode>(toggle);
    m_toggle->setObjectName(QStringLiteral("purchaseRequestsModeToggle"));
    m_toggle->setFixedWidth(kToggleWidth);
    column->addWidget(m_toggle, 0, Qt::AlignHCenter);
    // Down leaves the toggle for the topmost control of the list's toolbar. The handler looks the
    // controls up on each press, so it also works for a list built later.
    new RequestsArrowKey(m_toggle, Qt::Key_Down, [this] { return focusToolbarFromToggle(); });
    column->addSpacing(kRequestsGap);

    auto* descriptionHolder = new QWidget;
    m_descriptionSlot = new QVBoxLayout(descriptionHolder);
    m_descriptionSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(descriptionHolder);
    column->addSpacing(kRequestsGap);

    m_listHolder = new QWidget;
    m_listHolder->setObjectName(QStringLiteral("purchaseRequestsListHolder"));
    m_listHolder->setFocusPolicy(Qt::NoFocus);
    m_listFocusNode->attach(m_listHolder);
    m_listSlot = new QVBoxLayout(m_listHolder);
    m_listSlot->setContentsMargins(0, 0, 0, 0);
    // Attached to the holder and not to the list, so it stays in place when a mode change replaces
    // the list.
    new RequestsArrowKey(m_listHolder, Qt::Key_Up, [this] { return focusToolbarAbove(); });
    column->addWidget(m_listHolder, 1);

    // Both are called directly, since setMode returns early when the mode is already the current
    // one.
    updateDescription();
    buildList();

    // The mode is read when the focus is given, not here, so the right segment gets it even if the
    // mode has changed by then.
    new RequestsFocusOnShow(this, [this] { segmentFocusNode(m_mode)->requestFocus(Qt::OtherFocusReason); });
    // The list's filter from anywhere in the view, the mode toggle included.
    GlobalCallbackShortcuts::attach(this, {ShortcutsHelper::defined().filter.bind([this] {
                                        // The list and its button are looked up on each key press
                                        // because a mode change replaces them. The first visible
                                        // button is clicked, which runs the same handlers as a
                                        // mouse click; with none visible the shortcut does
                                        // nothing.
                                        if (!m_list)
                                            return;
                                        for (auto* button :
                                             m_list->findChildren<QAbstractButton*>(QStringLiteral("filterButton")))
                                            if (button->isVisible()) {
                                                button->click();
                                                return;
                                            }
                                    })});
}

PurchaseRequestsSearchView::~PurchaseRequestsSearchView()
{
    // The list goes first, while the controllers and this view are still whole, because its row
    // builders capture this and read the controller members. Left to the QWidget destructor, it
    // would be deleted only after those members are gone. The controllers are closed afterwards,
    // when no row is left to react.
    delete m_list;
    m_list = nullptr;
    if (m_orderCubit)
        m_orderCubit->close();
    if (m_productCubit)
        m_productCubit->close();
}

FocusNode* PurchaseRequestsSearchView::segmentFocusNode(PurchaseRequestsListMode mode) const
{
    return mode == PurchaseRequestsListMode::order ? m_orderSegment : m_productSegment;
}

void PurchaseRequestsSearchView::setMode(PurchaseRequestsListMode mode)
{
    // Choosing the current mode again keeps the list with its loaded rows and ticks; going on
    // would throw them away and search anew.
    if (mode == m_mode)
        return;
    // Set before the toggle is updated: should setValue report the change back through onChanged,
    // the check above ends that second call.
    m_mode = mode;
    m_toggle->setValue(mode);
    updateDescription();
    buildList();
}

void PurchaseRequestsSearchView::updateDescription()
{
    const AppLocalizations& l = AppLocalizations::current();
    // takeAt returns null once the slot is empty, which ends the loop. Widget and layout item are
    // deleted separately because a layout item does not own its widget.
    while (QLayoutItem* item = m_descriptionSlot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_description =
        requestInfoBox(m_mode == PurchaseRequestsListMode::order ? l.purchaseRequestsGroupedByOrderDescription()
                                                                 : l.purchaseRequestsGroupedByProductDescription());
    m_descriptionSlot->addWidget(m_description);
}

// Replaces the list and its controller with the pair for m_mode. Afterwards exactly one of
// m_orderCubit and m_productCubit is set, and the row builders rely on it: makeOrderLineRow reads
// the first, makeProductRow the second. Nothing is copied from the old controller to the new one,
// so its filter and loaded rows are not carried over.
void PurchaseRequestsSearchView::buildList()
{
    // The list is deleted before its controller is closed, as in the destructor. Deleting it also
    // frees its stored callbacks, some of which hold the controller strongly.
    if (m_list) {
        m_list->hide();
        delete m_list;
        m_list = nullptr;
    }
    // Closed explicitly because dropping this pointer may not destroy the controller: an open
    // filter sheet, for one, holds a strong pointer of its own through its target.
    if (m_orderCubit) {
        m_orderCubit->close();
        m_orderCubit.reset();
    }
    if (m_productCubit) {
        m_productCubit->close();
        m_productCubit.reset();
    }
    const PurchaseRequestsFilterRepositories repositories = m_options.filterRepositories;
    if (m_mode == PurchaseRequestsListMode::order) {
        m_orderCubit = PurchaseRequestsByOrderInfinitePaginationCubit::create(m_options.purchases);
        auto cubit = m_orderCubit;
        OrderLineList::Options o;
        // Hands the list a controller made beforehand, so that the list, its header, its rows and
        // this view all work on the same one.
        o.createCubit = [cubit](QWidget*) { return cubit; };
        o.searchOnInit = true;
        o.autofocus = true;
        o.searchData.hideSearchField = true;
        std::weak_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> weak = cubit;
        // The weak pointer is locked only for the press; the target then holds the controller
        // strongly, so it lives as long as the sheet needs it. open returns a task that this plain
        // callback cannot await, which is why it goes to spawn.
        o.searchData.onFilterPressed = [weak, repositories](QWidget* context) {
            if (auto c = weak.lock())
                spawn(PurchaseRequestsFilterDialog::open(context, PurchaseRequestsFilterTarget::of(c), repositories),
                      QStringLiteral("PurchaseRequestsFilterDialog"));
        };
        o.itemSelectionData = m_options.orderSelection;
        const bool orderSelectAll = !m_options.orderSelection.disableSelectAll;
        // The titles are looked up inside the builder, so a header built later uses the language
        // current at that moment.
        o.listHeaderBuilder = [cubit, orderSelectAll](QWidget*, auto&) -> QWidget* {
            const AppLocalizations& m = AppLocalizations::current();
            QList<GlobalListItemBodyColumnWidget*> cells;
            // The blank first title stands over the indent column, which keeps the other titles
            // above the cells of the lines.
            const QList<std::pair<ListColumnConfig, QString>> titles = {
                {RequestOrderColumns::indent, QString()}, {RequestOrderColumns::productName, m.product()},
                {RequestOrderColumns::sku, m.sku()},      {RequestOrderColumns::suppliers, m.suppliers()},
                {RequestOrderColumns::quantity, m.qty()}, {RequestOrderColumns::note, m.note()}};
            for (const auto& [column, title] : titles)
                cells.append(static_cast<GlobalListItemBodyColumnWidget*>(requestHeaderCell(column, title)));
            return requestListHeader(cells, cubit, orderSelectAll, QStringLiteral("purchaseRequestsOrderHeader"));
        };
        // Captures this and depends on m_orderCubit being set, so the builder must not run after
        // the view or its controller is gone; the deletion order above takes care of that.
        o.itemData.itemBuilder = [this](QWidget* context,
                                        const InfinitePaginationItemBuilderData<PurchaseRequestOrderLine>& d) {
            return makeOrderLineRow(context, d.item, d.index, d.isSelected);
        };
        m_list = new OrderLineList(std::move(o));
    } else {
        // The same wiring as in the order mode with the product controller: a shared controller
        // for the list and a weak pointer for the filter button.
        m_productCubit = PurchaseRequestsInfinitePaginationCubit::create(m_options.purchases);
        auto cubit = m_productCubit;
        ProductList::Options o;
        o.createCubit = [cubit](QWidget*) { return cubit; };
        o.searchOnInit = true;
        o.autofocus = true;
        o.searchData.hideSearchField = true;
        std::weak_ptr<PurchaseRequestsInfinitePaginationCubit> weak = cubit;
        o.searchData.onFilterPressed = [weak, repositories](QWidget* context) {
            if (auto c = weak.lock())
                spawn(PurchaseRequestsFilterDialog::open(context, PurchaseRequestsFilterTarget::of(c), repositories),
                      QStringLiteral("PurchaseRequestsFilterDialog"));
        };
        o.itemSelectionData = m_options.productSelection;
        const bool productSelectAll = !m_options.productSelection.disableSelectAll;
        o.listHeaderBuilder = [cubit, productSelectAll](QWidget*, auto&) -> QWidget* {
            const AppLocalizations& m = AppLocalizations::current();
            const ColorTheme& colors = ThemeManager::instance().theme().palette;
            QList<GlobalListItemBodyColumnWidget*> cells;
            cells.append(static_cast<GlobalListItemBodyColumnWidget*>(
                requestHeaderCell(RequestProductColumns::productName, m.product())));
            cells.append(static_cast<GlobalListItemBodyColumnWidget*>(
                requestHeaderCell(RequestProductColumns::suppliers, m.suppliers())));
            // Put together by hand and not with requestHeaderCell, because this title has an info
            // icon with a tooltip beside it. The stretch at the end keeps both to the left.
            auto* purchases = new QWidget;
            auto* purchasesRow = new QHBoxLayout(purchases);
            purchasesRow->setContentsMargins(0, 0, 0, 0);
            purchasesRow->setSpacing(4);
            purchasesRow->addWidget(infinitePaginationHeaderTitle(m.purchases()));
            auto* info = new SymbolIconView(ViewGlyph::info, 16, colors.textMedium);
            info->setObjectName(QStringLiteral("purchaseRequestsPurchasesInfo"));
            purchasesRow->addWidget(
                new GlobalTooltip(info, m.customerReservationsProductPurchaseOrdersColumnTooltip()));
            purchasesRow->addStretch(1);
            cells.append(new GlobalListItemBodyColumnWidget(RequestProductColumns::existingPurchaseOrders, purchases));
            cells.append(static_cast<GlobalListItemBodyColumnWidget*>(
                requestHeaderCell(RequestProductColumns::orderNumberWithCustomer,
                                  m.orderNumber() + QStringLiteral(" / ") + m.customer())));
            cells.append(static_cast<GlobalListItemBodyColumnWidget*>(
                requestHeaderCell(RequestProductColumns::oldestOrderDate, m.oldestOrder())));
            cells.append(static_cast<GlobalListItemBodyColumnWidget*>(
                requestHeaderCell(RequestProductColumns::orderCount, m.orders())));
            cells.append(static_cast<GlobalListItemBodyColumnWidget*>(
                requestHeaderCell(RequestProductColumns::quantity, m.products())));
            return requestListHeader(cells, cubit, productSelectAll, QStringLiteral("purchaseRequestsProductHeader"));
        };
        o.itemData.itemBuilder = [this](QWidget*,
                                        const InfinitePaginationItemBuilderData<PurchaseRequestProductExtended>& d) {
            return makeProductRow(d.item, d.isSelected);
        };
        m_list = new ProductList(std::move(o));
    }
    m_list->setObjectName(m_mode == PurchaseRequestsListMode::order ? QStringLiteral("purchaseRequestsByOrderList")
                                                                    : QStringLiteral("purchaseRequestsByProductList"));
    m_listSlot->addWidget(m_list);
    // A mode change adds the list to a view that is already visible. Qt would then show the new
    // child only once the event loop runs again, so it is shown here at once.
    m_list->show();
}

// Builds a line's row, and puts the order's header above it when the line is the first of its
// order. Header and line share one holder, so the list still counts one row per item and index
// stays the line's place in the shown list.
QWidget* PurchaseRequestsSearchView::makeOrderLineRow(QWidget*, const PurchaseRequestOrderLine& line, int index,
                                                      bool selected)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("purchaseRequestLine-") + line.item.orderItemUid);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 2);
    column->setSpacing(4);
    // Has to be the list the rows come from: while only ticked lines are shown, the line before
    // this one in the loaded list may be a different one.
    const auto& shown = shownItemsOf(m_orderCubit->state());
    // For lines of orders A, A, B, rows 0 and 2 get a header. This needs the lines of an order to
    // stand together; an order split in two runs would get two headers. The size check keeps at()
    // in range: with two items, index 2 still compares with item 1, while index 3 skips the
    // comparison and gets a header.
    const bool firstOfOrder =
        index <= 0 || index > shown.size() || shown.at(index - 1).order.orderUid != line.order.orderUid;
    if (firstOfOrder)
        column->addWidget(new PurchaseRequestOrderHeaderRow(m_orderCubit, line.order));

    QList<GlobalListItemBodyColumnWidget*> cells;
    // An empty cell that sets the line in below its order's header row.
    cells.append(new GlobalListItemBodyColumnWidget(RequestOrderColumns::indent, new QWidget));
    QLabel* name = requestCellText(line.item.productName, 2);
    name->setObjectName(QStringLiteral("purchaseRequestProductName"));
    cells.append(new GlobalListItemBodyColumnWidget(RequestOrderColumns::productName, name));
    auto* sku = new GlobalElidedLabel(
        line.item.sku, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
    cells.append(new GlobalListItemBodyColumnWidget(RequestOrderColumns::sku, sku));
    cells.append(
        new GlobalListItemBodyColumnWidget(RequestOrderColumns::suppliers, requestSupplierChips(line.item.suppliers)));
    QLabel* quantity = requestCellText(requestQuantityText(line.item.quantityOrdered), 1, 400, Qt::AlignHCenter);
    quantity->setObjectName(QStringLiteral("purchaseRequestQuantity"));
    cells.append(new GlobalListItemBodyColumnWidget(RequestOrderColumns::quantity, quantity));
    QLabel* note =
        requestCellText(line.item.note.isEmpty() ? QStringLiteral("-") : line.item.note, 2, 400, Qt::AlignHCenter);
    note->setObjectName(QStringLiteral("purchaseRequestNote"));
    cells.append(new GlobalListItemBodyColumnWidget(RequestOrderColumns::note, note));

    GlobalListItemOptions o;
    o.body = new GlobalTouchListItemBodyColumnsWidget(cells);
    o.selectable = true;
    o.selected = selected;
    std::weak_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> weak = m_orderCubit;
    // The line is captured by copy because the reference belongs to the list's builder data, while
    // the callback runs later, on a click.
    auto toggle = [weak, line] {
        if (auto c = weak.lock())
            c->onItemSelectionToggled(line);
    };
    // A click on the row and one on its check box do the same thing.
    o.onTap = toggle;
    o.onSelectionToggled = toggle;
    auto* item = new GlobalListItem(std::move(o));
    item->setObjectName(QStringLiteral("purchaseRequestLineItem"));
    column->addWidget(item);
    return holder;
}

// Builds the row of one product with all the orders that ask for it. The cells follow
// RequestProductColumns and the list header, cell by cell. Only the product list's builder calls
// this, so m_productCubit is set.
QWidget* PurchaseRequestsSearchView::makeProductRow(const PurchaseRequestProductExtended& item, bool selected)
{
    const PurchaseRequestProduct& p = item.product;
    QList<GlobalListItemBodyColumnWidget*> cells;

    auto* nameBox = new QWidget;
    auto* nameColumn = new QVBoxLayout(nameBox);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(4);
    QLabel* name = requestCellText(p.productName, 2);
    name->setObjectName(QStringLiteral("purchaseRequestProductName"));
    nameColumn->addWidget(name);
    nameColumn->addWidget(new GlobalElidedLabel(
        p.sku, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); }));
    cells.append(new GlobalListItemBodyColumnWidget(RequestProductColumns::productName, nameBox));
    cells.append(
        new GlobalListItemBodyColumnWidget(RequestProductColumns::suppliers, requestSupplierChips(p.suppliers)));

    QList<QWidget*> chips;
    // Purchase orders that are not available for reservation get no chip. If none is left the cell
    // is still added, empty, so the later columns keep their places.
    for (const PurchaseOrder& order : item.purchaseOrders)
        if (order.isAvailableForReservation())
            chips.append(existingPurchaseOrderChip(order, item));
    QWidget* existing = requestChipWrap(chips);
    existing->setObjectName(QStringLiteral("purchaseRequestExistingOrders"));
    cells.append(new GlobalListItemBodyColumnWidget(RequestProductColumns::existingPurchaseOrders, existing));

    auto* orders = new QWidget;
    auto* ordersColumn = new QVBoxLayout(orders);
    ordersColumn->setContentsMargins(0, 0, 0, 0);
    ordersColumn->setSpacing(0);
    // One entry per order and no upper limit, so a product asked for by many orders makes a tall
    // row.
    for (const PurchaseRequestOrder& order : p.orders)
        ordersColumn->addWidget(orderNumberWithCustomer(order.orderNumber, order.customerDisplayName));
    cells.append(new GlobalListItemBodyColumnWidget(RequestProductColumns::orderNumberWithCustomer, orders));
    cells.append(new GlobalListItemBodyColumnWidget(
        RequestProductColumns::oldestOrderDate,
        requestCellText(formatDateTime(this, p.oldestOrderCreatedAt.toQDateTime().toTimeZone(localTimeZone())))));
    // Counts the same p.orders that are listed in the orders cell, so the number and the entries
    // agree.
    QLabel* count = requestCellText(QString::number(p.orders.size()), 1, 400, Qt::AlignHCenter);
    count->setObjectName(QStringLiteral("purchaseRequestOrderCount"));
    cells.append(new GlobalListItemBodyColumnWidget(RequestProductColumns::orderCount, count));
    QLabel* quantity = requestCellText(requestQuantityText(p.totalQuantityOrdered), 1, 400, Qt::AlignHCenter);
    quantity->setObjectName(QStringLiteral("purchaseRequestQuantity"));
    cells.append(new GlobalListItemBodyColumnWidget(RequestProductColumns::quantity, quantity));

    GlobalListItemOptions o;
    o.body = new GlobalTouchListItemBodyColumnsWidget(cells);
    o.selectable = true;
    o.selected = selected;
    std::weak_ptr<PurchaseRequestsInfinitePaginationCubit> weak = m_productCubit;
    // Copies the whole item, which the controller needs to find the selection; the reference
    // passed in may be gone by the time of the click.
    auto toggle = [weak, item] {
        if (auto c = weak.lock())
            c->onItemSelectionToggled(item);
    };
    o.onTap = toggle;
    o.onSelectionToggled = toggle;
    auto* row = new GlobalListItem(std::move(o));
    row->setObjectName(QStringLiteral("purchaseRequestProduct-") + p.productUid);
    // Overrides the margins of the item's own layout, which must exist, to leave 2 pixels below
    // the row. The order lines get the same gap from the layout of their holder.
    row->layout()->setContentsMargins(0, 0, 0, 2);
    return row;
}

// Collects the controls of the list that can be reached with Tab and lie outside its scroll area,
// which the arrow keys treat as the toolbar. They are gathered anew on each call since a mode
// change replaces them. The result is in child order, not screen order, so the callers compare
// positions themselves.
QList<QWidget*> PurchaseRequestsSearchView::toolbarControls() const
{
    QList<QWidget*> out;
    if (!m_list)
        return out;
    QWidget* rows = m_list->scrollArea();
    for (QWidget* w : m_listHolder->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // Leaves out what is inside the rows' scroll area. Without a scroll area nothing is left
        // out.
        if (rows && rows->isAncestorOf(w))
            continue;
        out.append(w);
    }
    return out;
}

bool PurchaseRequestsSearchView::focusToolbarFromToggle()
{
    const QList<QWidget*> controls = toolbarControls();
    if (controls.isEmpty())
        return false;
    QWidget* top = nullptr;
    int topY = 0;
    for (QWidget* w : controls) {
        // Mapped to the view because the controls can have different parents, and a plain y() is
        // relative to the parent.
        const int y = w->mapTo(this, QPoint(0, 0)).y();
        // The strict comparison keeps the earlier control on a tie: for y values of 110, 90 and 90
        // the second control is chosen.
        if (!top || y < topY) {
            top = w;
            topY = y;
        }
    }
    FocusNodeX::requestFocus(top);
    return true;
}

// Moves the focus from a toolbar control to the nearest one above it, or to the segment of the
// current mode when there is none. Returns false when the focus is not on one of the controls, so
// that Up keeps its usual meaning elsewhere.
bool PurchaseRequestsSearchView::focusToolbarAbove()
{
    QWidget* focused = QApplication::focusWidget();
    const QList<QWidget*> controls = toolbarControls();
    QWidget* current = nullptr;
    // The loop does not stop at the first match, so the last one is kept: a focused control listed
    // after its container replaces it.
    for (QWidget* w : controls)
        if (w == focused || w->isAncestorOf(focused))
            current = w;
    if (!current)
        return false;
    const QRect at(current->mapTo(this, QPoint(0, 0)), current->size());
    QList<QWidget*> above;
    QList<QWidget*> overlapping;
    for (QWidget* w : controls) {
        // Containers and contents of the current control cover the same spot, so moving to them
        // would not be a step upwards.
        if (w == current || w->isAncestorOf(current) || current->isAncestorOf(w))
            continue;
        const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
        // A control counts as above only if its centre is higher than the current top edge. With
        // the top at 200, one from y 150 with height 40 has its centre at 169 and counts; a
        // neighbour in the same row has its centre below 200 and is skipped.
        if (r.center().y() >= at.top())
            continue;
        above.append(w);
        // Tests for shared width. If the current control covers x 100 to 199, one covering 180 to
        // 259 overlaps and one starting at 200 does not.
        if (r.left() < at.right() && r.right() > at.left())
            overlapping.append(w);
    }
    // Controls straight above win over those to the side, even when a side one is nearer. The side
    // ones count only when nothing overlaps.
    const QList<QWidget*>& candidates = overlapping.isEmpty() ? above : overlapping;
    QWidget* nearest = nullptr;
    int bottom = 0;
    for (QWidget* w : candidates) {
        // The nearest candidate is the one whose bottom edge is lowest on the screen: a bottom of
        // 180 wins over 120, and on a tie the earlier one stays.
        const int b = w->mapTo(this, QPoint(0, w->height())).y();
        if (!nearest || b > bottom) {
            nearest = w;
            bottom = b;
        }
    }
    if (nearest) {
        FocusNodeX::requestFocus(nearest);
        return true;
    }
    // Nothing lies above, so the toggle is next. The result is passed on, and the key counts as
    // handled only if the request reports success.
    return segmentFocusNode(m_mode)->requestFocus(Qt::OtherFocusReason);
}

} // namespace tallyra
