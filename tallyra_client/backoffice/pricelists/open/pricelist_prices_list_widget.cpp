/*
 * Shows the pricelist's prices as a searchable, paged list whose rows edit price, start date and
 * start time in place. Two cubits feed it: one supplies the rows, the search and the selection,
 * the other holds the unsaved edits. A field reports a change to the pricelist cubit, and the
 * cubit's changed signal comes back to the edit cells, which mark what differs from the stored
 * price, and to the fields without focus, which take over edits made elsewhere. Selection buttons
 * and shortcuts hand the selected rows or their uids to the callbacks in m_actions. Some object
 * names matter here, because moving focus between rows looks widgets up by them.
 */
#include "backoffice/pricelists/open/pricelist_prices_list_widget.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/prices/pricelist_price_search_cubit.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/list_search_page/back_office_list_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/time_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

const QString kPricelistPricesLogName = QStringLiteral("PricelistPricesListWidget");
constexpr char32_t kPricelistEditGlyph = 0xE3C9;

using PricelistPriceList = InfinitePaginationListView<PricelistPrice, PricelistPriceListResponse, NoFilter,
                                                      PricelistPriceInfinitePaginationCubit>;

namespace Columns {
// Header and rows both take their widths from these constants, which keeps the titles above their
// cells. The flex values share the space the fixed columns leave over: of 500 spare pixels, brand
// gets about 200 and product about 300.
constexpr auto brand = columnFlex(2);
constexpr auto product = columnFlex(3);
constexpr auto priceBefore = columnAmount(120);
constexpr auto newPrice = columnWidth(120); // an input: its field scrolls what is typed
constexpr auto fromDate = columnWidth(160);
constexpr auto time = columnWidth(120);
constexpr auto toDate = columnWidth(160);
} // namespace Columns

// The date field, the struck-through old date and the to date all go through this, so a moment
// close to midnight falls on the same local day in each of them.
QDate pricelistDayOf(const api::DateTime& t)
{
    const api::DateTime local = toLocalWallClock(t);
    return QDate(local.year(), local.month(), local.day());
}

// The order is day, month, year whatever the locale: the 5th of March begins with 05 / 03. The old
// time in the time cell follows the locale instead.
QString pricelistSlashDate(const api::DateTime& t)
{
    return pricelistDayOf(t).toString(QStringLiteral("dd / MM / yyyy"));
}

QLabel* pricelistCellText(const QString& text)
{
    QLabel* label = plainLabel(text);
    // By default a QLabel guesses whether its text is rich text, so a product or brand name
    // containing markup would be rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Returned by value, so the closures that capture it keep their own list when the state moves on.
QList<PricelistPrice> selectedPrices(const PaginatedSearchState<PricelistPrice, NoFilter>& state)
{
    return state.selectedItems;
}

QList<QString> selectedPriceUids(const PaginatedSearchState<PricelistPrice, NoFilter>& state)
{
    QList<QString> uids;
    for (const PricelistPrice& p : state.selectedItems)
        uids.append(p.priceUid);
    return uids;
}

// One editable cell: a line above the field that holds the stored value, struck through and red,
// while this cell differs from it; the line is kept while the row has changes, so edited rows keep
// one height.
class PricelistEditCell : public QWidget {
public:
    // Decides which stored value the line above the field shows and which comparison marks the
    // cell as different.
    enum class Kind { newPrice, fromDate, time };

    // The layout makes this cell the parent of field. setFill may be empty, as it is for the date
    // cell, where the old value line alone marks the change. It must be ready to use at once,
    // because the constructor renders.
    PricelistEditCell(Kind kind, std::shared_ptr<PricelistOpenCubit> cubit, PricelistPrice row, QWidget* field,
                      std::function<void(std::optional<QColor>)> setFill)
        : m_kind(kind), m_cubit(std::move(cubit)), m_row(std::move(row)), m_setFill(std::move(setFill))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        m_old = styledLabel(QString(),
                            [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.error); });
        m_old->setTextFormat(Qt::PlainText);
        m_old->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        QFont f = m_old->font();
        f.setStrikeOut(true);
        m_old->setFont(f);
        m_old->setObjectName(QStringLiteral("pricelistOldValue"));
        QSizePolicy keep = m_old->sizePolicy();
        // Lets a hidden label still take up its line. Whether that line has any height is decided
        // by the maximum height set in render.
        keep.setRetainSizeWhenHidden(true);
        m_old->setSizePolicy(keep);
        column->addWidget(m_old);
        column->addWidget(field);
        // With this as the context the connection ends together with the cell, so a removed row is
        // not rendered. The direct call after it gives the first look, as the signal reports later
        // changes only.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }

    QLabel* oldValue() const { return m_old; }

private:
    // Runs in each cell whenever the pricelist's state changes, including for edits of other rows.
    // The text is set every time, because the stored value may have changed; the layout and the
    // fill are touched only when a flag has moved.
    void render()
    {
        const PricelistOpenState& s = m_cubit->state();
        const bool rowChanged = s.priceHasChanges(m_row.priceUid);
        bool differs = false;
        // Asks the state for the stored price instead of using m_row, which is the copy taken when
        // the row was built.
        const PricelistPrice& stored = s.originalPriceOf(m_row);
        switch (m_kind) {
        case Kind::newPrice:
            differs = s.isEditedPriceDifferentThanOldPrice(m_row.priceUid);
            m_old->setText(Price::fromInt(stored.price).displayable());
            break;
        case Kind::fromDate:
            differs = s.isEditedFromDateDifferentThanOldFromDate(m_row.priceUid);
            m_old->setText(pricelistSlashDate(stored.fromDate));
            break;
        case Kind::time:
            differs = s.isEditedFromTimeDifferentThanOldFromTime(m_row.priceUid);
            m_old->setText(
                QLocale().toString(QTime(stored.fromDate.hour(), stored.fromDate.minute()), QLocale::ShortFormat));
            break;
        }
        // Three cases follow. In an untouched row the line has height 0; in a changed row a cell
        // that does not differ keeps a blank line; a cell that differs shows the old value. After
        // editing just the price, the date and time cells get the blank line, so the three fields
        // stay level. The first pass must go through even with both flags false, or an untouched
        // row would keep its reserved line.
        if (rowChanged != m_rowChanged || differs != m_differs || !m_rendered) {
            m_rendered = true;
            m_rowChanged = rowChanged;
            m_differs = differs;
            m_old->setVisible(differs);
            if (!rowChanged && !differs)
                m_old->hide();
            // The reserved line: kept while the row has changes.
            m_old->setMaximumHeight(rowChanged || differs ? QWIDGETSIZE_MAX : 0);
            // An empty optional takes the fill away again when the value is back to the stored
            // one.
            if (m_setFill)
                m_setFill(differs ? std::optional<QColor>(ThemeManager::instance().palette().warningBackground)
                                  : std::nullopt);
        }
    }

    Kind m_kind;
    std::shared_ptr<PricelistOpenCubit> m_cubit;
    PricelistPrice m_row;
    std::function<void(std::optional<QColor>)> m_setFill;
    QLabel* m_old = nullptr;
    // The flags applied last. m_rendered separates "nothing applied yet" from a real pair of false
    // values.
    bool m_rendered = false;
    bool m_rowChanged = false;
    bool m_differs = false;
};

// Enter in a cell moves to the same cell of the next row shown.
void focusCellBelow(QWidget* field, const QString& name)
{
    // Climbs to the list widget by the object name set in its constructor. If the two strings stop
    // matching, Enter no longer moves and nothing reports it.
    QWidget* table = field;
    while (table && table->objectName() != QLatin1String("pricelistPricesList"))
        table = table->parentWidget();
    if (!table)
        return;
    // findChildren follows the widget tree, not the screen, so hidden cells are dropped and the
    // rest are sorted by height. Cells found at 300, 100 and 200 become 100, 200, 300, and Enter
    // in the one at 100 goes to the one at 200.
    QList<QWidget*> shown;
    for (QWidget* w : table->findChildren<QWidget*>(name))
        if (w->isVisible())
            shown.append(w);
    std::stable_sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        // Global positions are needed because each cell sits in its own row, where the local
        // positions would be much the same.
        return a->mapToGlobal(QPoint(0, 0)).y() < b->mapToGlobal(QPoint(0, 0)).y();
    });
    // In the last row shown, or when the field is not among the visible ones, the focus stays
    // where it is.
    const qsizetype at = shown.indexOf(field);
    if (at < 0 || at + 1 >= shown.size())
        return;
    // The name belongs to the wrapping widget, while the keyboard focus has to go to the line edit
    // inside it. A QLineEdit that gains focus for the Tab reason selects its text, so typing
    // replaces the value.
    if (auto* edit = shown.at(at + 1)->findChild<QLineEdit*>()) {
        FocusNodeX::requestFocus(edit, Qt::TabFocusReason);
        // Its row scrolled into view, as the arrow keys' moves are.
        QWidget* row = edit;
        // Looks for the whole row, so that the row and not just the input comes into view. If none
        // is found, the cell itself is used.
        while (row && row->objectName() != QLatin1String("pricelistPriceRow"))
            row = row->parentWidget();
        // Goes through the ancestors up to the window, because scroll areas can be nested and each
        // one may need to move. ensureWidgetVisible expects a widget inside the area's content,
        // which the isAncestorOf test confirms.
        for (QWidget* w = edit->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w);
                area && area->widget() && area->widget()->isAncestorOf(edit))
                area->ensureWidgetVisible(row ? row : shown.at(at + 1), 0, 0);
    }
}

} // namespace

// Both cubits are shared with the caller. The focus node goes to the price field of the first row
// and is not deleted here.
PricelistPricesListWidget::PricelistPricesListWidget(std::shared_ptr<PricelistOpenCubit> pricelist,
                                                     std::shared_ptr<PricelistPriceInfinitePaginationCubit> prices,
                                                     FocusNode* firstPriceFocus, Actions actions, QWidget* parent)
    : QWidget(parent), m_pricelist(std::move(pricelist)), m_prices(std::move(prices)),
      m_firstPriceFocus(firstPriceFocus), m_actions(std::move(actions))
{
    // focusCellBelow stops its climb at this name.
    setObjectName(QStringLiteral("pricelistPricesList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations& l = AppLocalizations::current();

    PricelistPriceList::Options o;
    auto cubit = m_prices;
    // Hands over the existing cubit instead of creating one, so the list and the code that opened
    // it work with the same rows, search and selection.
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.noResultsText = l.pricelistNoProductsFoundText();
    o.searchData.hintText = l.pricelistPriceSearchHintText();
    o.actions = InfinitePaginationListViewActions<PricelistPriceInfinitePaginationCubit, PricelistPriceList::State>{
        [cubit](QWidget*, const PricelistPriceList::State&) {
            std::weak_ptr<PricelistPriceInfinitePaginationCubit> weak = cubit;
            auto* label = plainLabel(AppLocalizations::current().showOnlyActive());
            // Takes its starting position from the cubit. The callback ignores the new value
            // because the cubit's method is a toggle without an argument, and the weak reference
            // makes it do nothing after the cubit is gone.
            auto* toggle = new GlobalTouchSwitchWidget(
                cubit->onlyActivePrices(),
                [weak](bool) {
                    if (auto c = weak.lock())
                        spawn(c->onToggleOnlyActivePrices(), kPricelistPricesLogName);
                },
                label);
            toggle->setObjectName(QStringLiteral("pricelistOnlyActive"));
            return QList<QWidget*>{toggle};
        }};
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    // The index is passed along because the first row is treated differently: it gets the focus
    // node.
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<PricelistPrice>& d) {
        return makeRow(context, d.item, d.index, d.isSelected);
    };
    InfinitePaginationItemSelectionData<PricelistPrice, NoFilter, PricelistPriceListResponse,
                                        PricelistPriceInfinitePaginationCubit>
        selection;
    // Goes with the header, whose own check box is disabled.
    selection.disableSelectAll = true;
    // rows and uids are captured as they are when the buttons are built, so each button acts on
    // exactly that selection. A changed selection needs new buttons, which means another run of
    // this builder.
    selection.selectionActionsBuilder = [this](QWidget*, const auto& data) {
        const AppLocalizations& t = AppLocalizations::current();
        const QList<PricelistPrice> rows = selectedPrices(data.state);
        const QList<QString> uids = selectedPriceUids(data.state);
        // The key given here is repeated in selectionShortcutsBuilder below. Change both together,
        // or the button and the shortcut will disagree. The same goes for the from date button.
        auto* setPrice =
            GlobalButtonSecondary::withShortcutHint(t.pricelistSelectionSetPriceLabel(),
                                                    [this, rows] {
                                                        if (m_actions.setPrice)
                                                            m_actions.setPrice(rows);
                                                    },
                                                    ShortcutConfig(Qt::Key_P, true), {.symbol = kPricelistEditGlyph});
        setPrice->setObjectName(QStringLiteral("pricelistSetPriceSelected"));
        auto* setFrom =
            GlobalButtonSecondary::withShortcutHint(t.pricelistSelectionSetFromDateLabel(),
                                                    [this, rows] {
                                                        if (m_actions.setFromDate)
                                                            m_actions.setFromDate(rows);
                                                    },
                                                    ShortcutConfig(Qt::Key_D, true), {.symbol = kPricelistEditGlyph});
        setFrom->setObjectName(QStringLiteral("pricelistSetFromDateSelected"));
        // Deleting needs the uids alone, while the two edit actions pass whole rows.
        auto* remove = GlobalButtonSecondary::desctructive(t.delete_(), [this, uids] {
            if (m_actions.deletePrices)
                m_actions.deletePrices(uids);
        });
        remove->setObjectName(QStringLiteral("pricelistDeleteSelected"));
        return QList<QWidget*>{setPrice, setFrom, remove};
    };
    // Binds the keys to the same callbacks as the buttons, with the same test for a callback that
    // was not given. Here too the selection is captured at the time of building.
    selection.selectionShortcutsBuilder = [this](QWidget*, auto&, const auto& state) {
        const QList<PricelistPrice> rows = selectedPrices(state);
        const QList<QString> uids = selectedPriceUids(state);
        return ShortcutBindings{ShortcutConfig(Qt::Key_P, true).bind([this, rows] {
                                    if (m_actions.setPrice)
                                        m_actions.setPrice(rows);
                                }),
                                ShortcutConfig(Qt::Key_D, true).bind([this, rows] {
                                    if (m_actions.setFromDate)
                                        m_actions.setFromDate(rows);
                                }),
                                CommonShortcuts{}.destructive.bind([this, uids] {
                                    if (m_actions.deletePrices)
                                        m_actions.deletePrices(uids);
                                })};
    };
    o.itemSelectionData = selection;
    auto* list = new PricelistPriceList(std::move(o));
    list->setObjectName(QStringLiteral("pricelistPriceList"));
    m_list = list;
    column->addWidget(m_list);
}

// QWidget's destructor would delete the children as well, but only after the members of this class
// are gone, and the list's closures use this, m_actions and the cubits. Deleting the children in
// the body keeps those members alive for as long as the list is.
PricelistPricesListWidget::~PricelistPricesListWidget()
{
    // The list calls back into this widget; it goes first.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget* PricelistPricesListWidget::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto title = [](const QString& text) { return infinitePaginationHeaderTitle(text); };
    GlobalListItemOptions item;
    // The check box is hidden but keeps its place above the rows' boxes.
    item.selectable = true;
    item.selectionDisabled = true;
    // The order must match the order in which makeRow adds its cells. A new column needs an entry
    // here, a cell there and a constant in Columns.
    return listHeaderRow(listRowBody({{Columns::brand, title(l.brand())},
                                      {Columns::product, title(l.product())},
                                      {Columns::priceBefore, title(l.priceBefore())},
                                      {Columns::newPrice, title(l.newPrice())},
                                      {Columns::fromDate, title(l.fromDate())},
                                      {Columns::time, title(l.time())},
                                      {Columns::toDate, title(l.toDate())}}),
                         QStringLiteral("pricelistPriceListHeader"), std::move(item));
}

// Builds one row from a copy of the price. The callbacks capture that copy, so the cubit always
// receives the price the row was made for, even when the list has loaded other rows since.
QWidget* PricelistPricesListWidget::makeRow(QWidget* context, const PricelistPrice& price, int index, bool selected)
{
    (void)context;
    const PricelistOpenState& s = m_pricelist->state();
    // Points into the cubit's current state and is null for an untouched row. It is used for the
    // starting values only and is not captured, because the next change can replace that state;
    // the handler further down looks the edit up again.
    const PricelistPriceFormData* edit = s.getPriceFormData(price);
    std::weak_ptr<PricelistOpenCubit> weak = m_pricelist;

    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);

    // Brand
    QWidget* brand = new QWidget;
    // Without a brand the empty widget is still added, so the cells after it stay under their
    // titles.
    if (!price.brand.name.isEmpty()) {
        auto* chip = GlobalChipWidget::colorByNameHash(pricelistCellText(price.brand.name), price.brand.brandUid, true);
        auto* row = new QHBoxLayout(brand);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(chip);
        // Takes up the rest of the column, so the chip keeps its natural width at the left edge.
        row->addStretch(1);
    }
    cells->addWidget(Columns::brand.toBodyColumnWidget(brand), Columns::brand.flex.value_or(0));

    // Product
    auto* product = new QWidget;
    auto* lines = new QVBoxLayout(product);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    QLabel* name = pricelistCellText(price.productName);
    name->setObjectName(QStringLiteral("pricelistPriceProductName"));
    lines->addWidget(name);
    // The article number and the group path are optional lines: a product with neither shows its
    // name alone, one with both shows three lines.
    for (const QString& secondary : {price.productSku, price.productGroup.pathString()}) {
        if (secondary.isEmpty())
            continue;
        QLabel* label = styledLabel(
            secondary, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); });
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
    }
    cells->addWidget(Columns::product.toBodyColumnWidget(product), Columns::product.flex.value_or(0));

    // Preliminary price
    QLabel* before = pricelistCellText(price.productRecommendedRetailPrice
                                           ? Price::fromInt(*price.productRecommendedRetailPrice).displayable()
                                           : QString());
    before->setObjectName(QStringLiteral("pricelistPricePriceBefore"));
    // Blank when there is no recommended retail price, which is not the same as a price of 0.
    cells->addWidget(Columns::priceBefore.toBodyColumnWidget(before), 0);

    // New price
    auto numberAt = std::make_shared<QPointer<QWidget>>();
    GlobalListItemNumberFieldOptions number;
    // The options are filled in before the field exists, so the handler gets a holder that is set
    // after the field has been created.
    number.onSubmitted = [numberAt] {
        if (*numberAt)
            focusCellBelow(*numberAt, QStringLiteral("pricelistPriceNewPrice"));
    };
    // An unsaved edit wins over the stored price, so a row that is built again still shows it.
    // With 1000 stored and 1200 typed, the field starts at 1200 and the line above it shows 1000.
    number.initialValue = edit ? edit->newPrice : price.price;
    number.allowDecimal = true;
    number.allowNegative = false;
    // Lets the owner of the node put the focus into the first price field without knowing the
    // rows.
    if (index == 0)
        number.focusNode = m_firstPriceFocus;
    number.onChanged = [weak, price](qint64 value) {
        if (auto c = weak.lock())
            c->onPriceNewPriceChanged(value, price);
    };
    auto* numberField = new GlobalListItemNumberFieldWidget(number);
    numberField->setObjectName(QStringLiteral("pricelistPriceNewPrice"));
    // Must be set before the cell is made: the fill callback copies it, and the cell's constructor
    // already calls that callback. It turns null if the field is destroyed before the cell stops
    // rendering.
    QPointer<GlobalListItemNumberFieldWidget> numberRef(numberField);
    *numberAt = numberField;
    auto* newPriceCell = new PricelistEditCell(PricelistEditCell::Kind::newPrice, m_pricelist, price, numberField,
                                               [numberRef](std::optional<QColor> fill) {
                                                   if (numberRef)
                                                       numberRef->field()->field()->setFillColor(fill);
                                               });
    newPriceCell->setObjectName(QStringLiteral("pricelistNewPriceCell"));
    // Named by its column's title and the product as the row is made: the first row is shown
    // before its header is placed.
    nameCellControls({product, newPriceCell},
                     {AppLocalizations::current().product(), AppLocalizations::current().newPrice()}, 0);
    cells->addWidget(Columns::newPrice.toBodyColumnWidget(newPriceCell), 0);

    // From date
    GlobalDateFieldOptions date;
    date.isRequired = true;
    date.tableCellStyle = true;
    date.initialDate = pricelistDayOf(edit ? edit->fromDate : price.fromDate);
    // A cleared or invalid date leaves the edit as it was. The time of day is not part of this
    // call and is reported by the time field.
    date.onChanged = [weak, price](std::optional<QDate> day) {
        auto c = weak.lock();
        if (!c || !day || !day->isValid())
            return;
        c->onPriceFromDateChanged(api::DateTime::local(day->year(), day->month(), day->day()), price);
    };
    auto* dateField = new GlobalDateFieldWidget(date);
    dateField->setObjectName(QStringLiteral("pricelistPriceFromDate"));
    // No fill callback is given, so a changed date shows by the old value above it and not by a
    // coloured field.
    auto* fromDateCell = new PricelistEditCell(PricelistEditCell::Kind::fromDate, m_pricelist, price, dateField, {});
    fromDateCell->setObjectName(QStringLiteral("pricelistFromDateCell"));
    cells->addWidget(Columns::fromDate.toBodyColumnWidget(fromDateCell), 0);

    // Time of day
    auto timeAt = std::make_shared<QPointer<QWidget>>();
    GlobalTimeFormFieldOptions time;
    time.onSubmitted = [timeAt] {
        if (*timeAt)
            focusCellBelow(*timeAt, QStringLiteral("pricelistPriceTime"));
    };
    time.tableCellStyle = true;
    time.invalidTimeText = AppLocalizations::current().invalid();
    // An edit keeps its time apart from its date, while a stored price has both in fromDate.
    time.initialTime = edit ? edit->fromTime : TimeOfDay{price.fromDate.hour(), price.fromDate.minute()};
    // Text that is not a time arrives as an empty optional and is dropped, so a half-typed time
    // does not overwrite the last good one.
    time.onChanged = [weak, price](std::optional<TimeOfDay> t) {
        auto c = weak.lock();
        if (c && t)
            c->onPriceFromTimeChanged(*t, price);
    };
    auto* timeField = new GlobalTimeFormFieldWidget(time);
    timeField->setObjectName(QStringLiteral("pricelistPriceTime"));
    // The column's title names the cell.
    timeField->field()->setLabel(QString());
    QPointer<GlobalTimeFormFieldWidget> timeRef(timeField);
    *timeAt = timeField;
    auto* timeCell = new PricelistEditCell(PricelistEditCell::Kind::time, m_pricelist, price, timeField,
                                           [timeRef](std::optional<QColor> fill) {
                                               if (timeRef)
                                                   timeRef->field()->setFillColor(fill);
                                           });
    timeCell->setObjectName(QStringLiteral("pricelistTimeCell"));
    cells->addWidget(Columns::time.toBodyColumnWidget(timeCell), 0);

    // Edits made elsewhere (the selection's dialogs) show in the fields.
    QPointer<GlobalDateFieldWidget> dateRef(dateField);
    // The connection ends with body, and so with the row. When the price dialog puts 500 on three
    // selected rows, the handler of each row finds its own edit and writes 500 into its field. A
    // row without an edit has nothing to take over.
    connect(m_pricelist.get(), &CubitBase::changed, body, [weak, price, numberRef, dateRef, timeRef] {
        auto c = weak.lock();
        if (!c)
            return;
        const PricelistPriceFormData* e = c->state().getPriceFormData(price);
        if (!e)
            return;
        // Skips the field being typed in. That typing is what changed the state, and writing the
        // value back could disturb the text and the cursor. The date and time fields are guarded
        // likewise.
        if (numberRef && !numberRef->lineEdit()->hasFocus())
            numberRef->setInitialValue(e->newPrice);
        if (dateRef && !dateRef->hasFocusInside())
            dateRef->setInitialDate(pricelistDayOf(e->fromDate));
        // The time is also compared as text, so a field that already shows it is not set again on
        // each change elsewhere.
        if (timeRef && !timeRef->field()->lineEdit()->hasFocus()
            && timeRef->text() != GlobalTimeFormFieldWidget::timeText(e->fromTime))
            timeRef->setInitialTime(e->fromTime);
    });

    // To date
    QLabel* to = pricelistCellText(price.toDate ? pricelistSlashDate(*price.toDate) : QString());
    to->setObjectName(QStringLiteral("pricelistPriceToDate"));
    // Blank for a price without an end date.
    cells->addWidget(Columns::toDate.toBodyColumnWidget(to), 0);

    GlobalListItemOptions item;
    item.body = body;
    item.selectable = true;
    item.selected = selected;
    std::weak_ptr<PricelistPriceInfinitePaginationCubit> weakPrices = m_prices;
    // A tap on the row and a tap on its check box do the same thing. The closure just tells the
    // prices cubit; the tick itself comes from selected, which the list passes in when it builds
    // the row.
    const auto toggle = [weakPrices, price] {
        if (auto c = weakPrices.lock())
            c->onItemSelectionToggled(price);
    };
    item.onTap = toggle;
    item.onSelectionToggled = toggle;
    auto* row = new GlobalListItem(std::move(item));
    // focusCellBelow looks for this name to scroll the whole row into view.
    row->setObjectName(QStringLiteral("pricelistPriceRow"));
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("pricelistPriceRowHolder"));
    auto* wrap = new QVBoxLayout(holder);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(row);
    return holder;
}

} // namespace tallyra
