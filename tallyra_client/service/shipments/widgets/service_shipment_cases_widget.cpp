/*
 * Draws the cases of one shipment as a table with a header, scrolling rows, an empty view and a
 * footer, and passes ticks, openings and line actions on to callbacks given at construction.
 * setInputs stores a whole new set of inputs and calls render, which works out the columns once as
 * a Shape and hands it to the header and to each row. Nothing is compared on the way in; header
 * and rows instead keep a key of what they were built from and skip the work when it is unchanged.
 * Callbacks change nothing here by themselves: a tick shows once the owner calls setInputs again.
 * Flashes come from the rows object and repaint backgrounds without a render.
 */
#include "service/shipments/widgets/service_shipment_cases_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/service_order_cells.h"
#include "service/shared/service_shipment_status.h"
#include "service/shipments/rules/service_shipment_items.h"
#include "service/shipments/rules/service_shipment_scan.h"
#include "service/shipments/widgets/service_shipment_case_rows.h"
#include "service/shipments/widgets/service_shipment_chips.h"
#include "service/shipments/widgets/service_shipment_view_parts.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kShipmentInventoryIcon = 0xE1A1;
constexpr char32_t kShipmentTillIcon = 0xF17E;

// Header and rows both take the tick column's width from here, so their columns line up. The
// product is cut to whole pixels: a factor of 1.25 gives 60.
int casesTickWidth() { return int(48 * AppSizesScaler::instance().factor()); }

// A line's action button: `act` runs with the line, where it is set.
GlobalButton* caseLineButton(const QString& text, std::function<void(const ServiceShipmentItem&)> act,
                             ServiceShipmentItem line, ButtonOptions options, const QString& objectName)
{
    // The lambda owns copies of the callback and the line, so a click still has its case after the
    // inputs it was built from are replaced. The button has no parent until the caller adds it to
    // a layout.
    auto* button = new GlobalButton(
        GlobalButtonKind::secondary, text,
        [act = std::move(act), line = std::move(line)] {
            if (act)
                act(line);
        },
        options);
    button->setObjectName(objectName);
    return button;
}

} // namespace

// Used for the heading as well as for the number in each row; a width changed in one place alone
// would shift the columns against each other.
int ServiceShipmentCasesTableFlex::number() { return touchModeAdaptiveValue(100, 120); }
int ServiceShipmentCasesTableFlex::action() { return touchModeAdaptiveValue(250, 320); }

// What the columns of the table are for the present inputs.
struct ServiceShipmentCasesWidget::Shape {
    bool showsTicks = false;
    bool offersSale = false;
    bool showsActions = false;
    bool isSent = false;
    bool showsDirection = false;
    int statusFlex = 3;
    int actionWidth = 250;
    // Not part of key(), because it reaches the cells only through showsDirection and
    // readsAtWorkshop, which are. A new field that cells read directly has to be added to the key,
    // or rows keep their old look.
    bool toWorkshop = false;
    bool readsAtWorkshop = false;

    // Two shapes with the same key give the same columns. With ticks, no sale, actions, sent,
    // direction, flex 3, width 250 and no workshop reading, the key is "10111/3/2500".
    QString key() const
    {
        return QStringLiteral("%1%2%3%4%5/%6/%7%8")
            .arg(showsTicks)
            .arg(offersSale)
            .arg(showsActions)
            .arg(isSent)
            .arg(showsDirection)
            .arg(statusFlex)
            .arg(actionWidth)
            .arg(readsAtWorkshop);
    }
};

ServiceShipmentTickBoxWidget::ServiceShipmentTickBoxWidget(std::optional<bool> value, std::function<void()> onPressed,
                                                           QWidget* parent)
    : QWidget(parent), m_value(value), m_onPressed(std::move(onPressed))
{
    // Clicking the box leaves the keyboard focus where it is; Enter and Space are handled by the
    // row through bindRow.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
}

void ServiceShipmentTickBoxWidget::setState(std::optional<bool> value, std::function<void()> onPressed)
{
    // The callback is replaced even when the value stays the same, since functions cannot be
    // compared and the new one may have captured other state. Only a changed value needs a
    // repaint.
    m_onPressed = std::move(onPressed);
    if (value != m_value) {
        m_value = value;
        update();
    }
}

void ServiceShipmentTickBoxWidget::press()
{
    if (m_onPressed) {
        // Runs a copy, because the callback can lead to setState, which would replace m_onPressed
        // while it is still running.
        auto pressed = m_onPressed;
        pressed();
    }
}

void ServiceShipmentTickBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintCheckboxMarkIn(p, QRectF(rect()), m_value);
}

void ServiceShipmentTickBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the box does nothing here, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
        // Leaving without the base call keeps the event accepted, so the release does not travel
        // on to the parent widget as well.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

ServiceShipmentCasesWidget::ServiceShipmentCasesWidget(ServiceShipmentCasesActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_rows(std::make_unique<ServiceShipmentCaseRows>(this))
{
    setObjectName(QStringLiteral("ServiceShipmentCases"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("ServiceShipmentCasesHeader"));
    m_header->setFixedHeight(40);
    // renderHeader casts this layout back to QHBoxLayout without a check, so its type has to stay
    // the same.
    new QHBoxLayout(m_header);
    column->addWidget(m_header);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("ServiceShipmentCasesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsBox = new QWidget;
    m_rowsBox->setObjectName(QStringLiteral("ServiceShipmentCasesRows"));
    m_rowsColumn = new QVBoxLayout(m_rowsBox);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(0);
    // The stretch keeps a short list at the top. Rows are inserted by index in front of it, so it
    // stays the last item of the column.
    m_rowsColumn->addStretch(1);
    m_scroll->setWidget(m_rowsBox);
    m_rows->setScrollArea(m_scroll);
    // The scroll area and the empty view both take the free height; render shows one and hides the
    // other.
    column->addWidget(m_scroll, 1);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("ServiceShipmentCasesEmpty"));
    column->addWidget(m_empty, 1);
    m_empty->hide();

    m_footerBox = new QWidget;
    m_footerBox->setObjectName(QStringLiteral("ServiceShipmentCasesFooter"));
    auto* footerColumn = new QVBoxLayout(m_footerBox);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_footerBox);
    m_footerBox->hide();

    // A flash changes the background of the row it starts or ends on, nothing else.
    m_rows->onFlashChanged = [this] { showFlash(); };
}

// Defined here because the header only forward-declares ServiceShipmentCaseRows, and the
// unique_ptr needs the complete type to delete it.
ServiceShipmentCasesWidget::~ServiceShipmentCasesWidget() = default;

// A factor of 1 gives 60 and 1.25 gives 72. Rows are fixed to this height, cut to whole pixels.
double ServiceShipmentCasesWidget::rowHeight() { return 48 * AppSizesScaler::instance().factor() + 12; }

ServiceShipmentCaseRowWidget* ServiceShipmentCasesWidget::rowOf(const QString& uid) const
{
    return m_rows->existingRow(uid);
}

std::optional<QString> ServiceShipmentCasesWidget::flashedUid() const { return m_rows->flashedUid(); }

void ServiceShipmentCasesWidget::setInputs(ServiceShipmentCasesInputs inputs)
{
    m_inputs = std::move(inputs);
    render();
    // Comes after render so that the row of a case that has just joined the box is already in its
    // place when the scan's answer is flashed.
    m_rows->flashScanned(m_inputs.scanFeedback);
}

// Takes ownership of the footer and deletes the one before, so each call needs a different widget.
// Null clears the footer and hides its box.
void ServiceShipmentCasesWidget::setFooter(QWidget* footer)
{
    QLayout* box = m_footerBox->layout();
    // Taking an item out of the layout does not delete its widget, so both are disposed of
    // separately.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_footerBox->setVisible(footer != nullptr);
    if (!footer)
        return;
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("ServiceShipmentCasesFooterDivider"));
    box->addWidget(divider);
    box->addWidget(footer);
    // Shown now, not on the next turn: the rows' height is the same when a row is scrolled to.
    divider->show();
    footer->show();
}

// Works in a fixed order: shape, header, empty view, the key part shared by rows, row order, then
// row contents. renderRow reads m_rowsCommon, so that must be set before any row is rendered.
void ServiceShipmentCasesWidget::render()
{
    const ServiceShipment& box = m_inputs.shipment;
    const ServiceShipmentActs& acts = m_inputs.acts;
    Shape shape;
    shape.showsTicks = acts.takesTicks;
    // The permission alone is not enough; without a case awaiting sale, no room is kept for the
    // sale button.
    shape.offersSale = acts.offersSaleReady && serviceShipmentAwaitingSaleCount(box.items) > 0;
    shape.showsActions = acts.takesCases || acts.mayTakeBack || shape.offersSale;
    shape.isSent = box.status != ServiceShipmentStatusENUM::notSent;
    shape.toWorkshop = !box.receiverExternalWorkshopUid.isEmpty();
    // Direction is shown for a sent box that does not go to an external workshop; for one that
    // does, the column is left out.
    shape.showsDirection = shape.isSent && !shape.toWorkshop;
    // The status column widens from 3 to 4 with take-back or sale actions, and a sale also fixes
    // the action column at 320. Header and rows read both values from the shape, which keeps them
    // aligned.
    shape.statusFlex = acts.mayTakeBack || shape.offersSale ? 4 : 3;
    shape.actionWidth = shape.offersSale ? 320 : ServiceShipmentCasesTableFlex::action();
    shape.readsAtWorkshop = serviceShipmentReadsAtExternalWorkshop(box.status, shape.toWorkshop);

    renderHeader(shape);

    const bool empty = box.items.isEmpty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty) {
        // The body text depends on takesCases, so that flag is the whole key. Before the first
        // build the property is unset and reads as an empty string, which differs from both "0"
        // and "1".
        const QString emptyShape = QString::number(acts.takesCases);
        if (m_empty->property("shape").toString() != emptyShape) {
            m_empty->setProperty("shape", emptyShape);
            // A widget holds one layout at a time, so the old one goes before a new one is set.
            // Deleting it leaves its widgets alive, which is why they are deleted next.
            delete m_empty->layout();
            qDeleteAll(m_empty->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
            const AppLocalizations& l = AppLocalizations::current();
            auto* column = new QVBoxLayout(m_empty);
            column->addStretch(1);
            column->addWidget(
                new SymbolIconView(kShipmentInventoryIcon, 48, ThemeManager::instance().palette().textMedium), 0,
                Qt::AlignHCenter);
            QLabel* title = shipmentLabel(l.serviceShipmentsEmptyCases(), 600);
            title->setObjectName(QStringLiteral("ServiceShipmentCasesEmptyTitle"));
            title->setAlignment(Qt::AlignHCenter);
            title->setMaximumWidth(500);
            column->addWidget(title, 0, Qt::AlignHCenter);
            if (acts.takesCases) {
                QLabel* body = shipmentLabel(l.serviceShipmentsEmptyCasesBody(), 400,
                                             ThemeManager::instance().palette().textMedium);
                body->setObjectName(QStringLiteral("ServiceShipmentCasesEmptyBody"));
                body->setAlignment(Qt::AlignHCenter);
                column->addWidget(body, 0, Qt::AlignHCenter);
            }
            column->addStretch(1);
        }
    }

    // A change in any of these values rebuilds every row. For the sale, only whether one is
    // running goes in here; which row it belongs to is kept in that row's saleThis.
    m_rowsCommon = shape.key()
        + QStringLiteral("|%1/%2/%3|%4%5%6%7")
              .arg(m_inputs.arrivalStatusUid.value_or(QString()), m_inputs.arrivalStatusProblem.value_or(QString()))
              .arg(m_inputs.readingArrivalStatus)
              .arg(bool(m_inputs.saleUid))
              .arg(acts.takesCases)
              .arg(acts.mayTakeBack)
              .arg(acts.offersSaleReady);
    // The rows in box order, moved in place: rows already standing where they belong stay, a new
    // case's row is put in at its place, and rows of cases that left are kept but hidden.
    QString order;
    QSet<QString> inBox;
    for (const ServiceShipmentItem& item : box.items) {
        order += item.serviceOrderUid + u'\n';
        inBox.insert(item.serviceOrderUid);
    }
    // Skips all layout work while the same cases stand in the same order. Going from A, B, C to C,
    // A first takes out B, then moves C from place 1 to place 0, and finds A already at place 1.
    if (order != m_order) {
        m_order = order;
        // Runs backwards because taking an item out shifts the ones after it. The stretch has no
        // widget, so the cast gives null and it is passed over.
        for (int i = m_rowsColumn->count() - 1; i >= 0; --i) {
            auto* row = qobject_cast<ServiceShipmentCaseRowWidget*>(m_rowsColumn->itemAt(i)->widget());
            if (row && !inBox.contains(row->uid())) {
                // Deletes the layout item, not the row. The row's entry in m_rowShapes stays too,
                // so a case that comes back unchanged needs no new cells.
                delete m_rowsColumn->takeAt(i);
                row->hide();
            }
        }
        // After step i, places 0 to i hold the first i + 1 cases, so later steps never disturb a
        // row already placed.
        for (int i = 0; i < box.items.size(); ++i) {
            ServiceShipmentCaseRowWidget* row = m_rows->row(box.items[i].serviceOrderUid);
            if (QLayoutItem* at = m_rowsColumn->itemAt(i); at && at->widget() == row)
                continue;
            if (const int was = m_rowsColumn->indexOf(row); was >= 0)
                delete m_rowsColumn->takeAt(was);
            if (row->parentWidget() != m_rowsBox)
                row->setParent(m_rowsBox);
            // A new row gets its cells while hidden: they show with it, in one layout pass.
            if (!m_rowShapes.contains(box.items[i].serviceOrderUid))
                renderRow(box.items[i], shape);
            m_rowsColumn->insertWidget(i, row);
            // Needed for rows that were hidden when their case left, and for those just given a
            // new parent, since setParent hides a widget.
            row->show();
        }
    }
    // Covers rows that did not move as well. Those already built in the loop above match their key
    // and return early.
    for (const ServiceShipmentItem& item : box.items)
        renderRow(item, shape);
    // renderRow has just painted each background with the current flash, so showFlash must compare
    // with this one from now on.
    m_shownFlash = m_rows->flashedUid();
}

// The order of the checks is the priority. A case that is both ticked and flashed shows the flash
// colour, and turns green once the flash ends; no value means the row has no colour of its own.
std::optional<QColor> ServiceShipmentCasesWidget::rowBackground(const ServiceShipmentItem& item, bool ticked,
                                                                bool flashed) const
{
    if (flashed)
        return noticeInfoBackground();
    if (ticked)
        return stateChipColors(StateTone::green).fill;
    if (item.takenBackAt)
        return ThemeManager::instance().palette().tableRowBackground;
    return std::nullopt;
}

void ServiceShipmentCasesWidget::showFlash()
{
    const std::optional<QString> flashed = m_rows->flashedUid();
    if (flashed == m_shownFlash)
        return;
    for (const ServiceShipmentItem& item : m_inputs.shipment.items) {
        const QString& uid = item.serviceOrderUid;
        // An empty optional equals no uid, so when a flash starts or ends only one row passes this
        // check, and when it moves from one case to another both do.
        if (uid != m_shownFlash && uid != flashed)
            continue;
        ServiceShipmentCaseRowWidget* row = m_rows->existingRow(uid);
        if (!row)
            continue;
        // Has to match how renderRow works out ticked, or a row would change colour when its flash
        // ends.
        const bool ticked =
            m_inputs.acts.takesTicks && serviceShipmentItemIsRemaining(item) && m_inputs.ticks.contains(uid);
        row->setBackground(rowBackground(item, ticked, uid == flashed));
    }
    m_shownFlash = flashed;
}

void ServiceShipmentCasesWidget::renderHeader(const Shape& shape)
{
    const QList<ServiceShipmentItem>& items = m_inputs.shipment.items;
    const bool anyRemaining = !serviceShipmentRemainingItems(items).isEmpty();
    // Has three states: true, false, or no value for a mixed selection, which is written into the
    // key as 2.
    const std::optional<bool> all = serviceShipmentAllTicked(items, m_inputs.ticks);
    const QString key = shape.key() + QStringLiteral("|%1|%2").arg(anyRemaining).arg(all ? int(*all) : 2);
    if (key == m_headerShape)
        return;
    m_headerShape = key;
    auto* row = static_cast<QHBoxLayout*>(m_header->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        // Deletion is deferred because the tick box being removed may still be handling the press
        // that led to this render.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old box is on its way out, and tickAllBox() must give null when the new header has none.
    m_tickAll = nullptr;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const AppLocalizations& l = AppLocalizations::current();
    if (shape.showsTicks) {
        auto* holder = new QWidget;
        holder->setFixedWidth(casesTickWidth());
        auto* box = new QHBoxLayout(holder);
        box->setContentsMargins(8, 0, 0, 0);
        // With nothing left to tick the box is dropped, but its holder stays so that the headings
        // keep their place over the cells.
        if (anyRemaining) {
            auto tickAll = m_actions.tickAll;
            m_tickAll = new ServiceShipmentTickBoxWidget(all, [tickAll, all] {
                // Pressing a fully ticked box asks for false; an empty or mixed one asks for true.
                // The state is captured at build time, which is why it is part of the header's
                // key.
                if (tickAll)
                    tickAll(!(all && *all));
            });
            m_tickAll->setObjectName(QStringLiteral("ServiceShipmentCasesTickAll"));
            box->addWidget(m_tickAll);
        }
        row->addWidget(holder);
    }
    const auto heading = [](const QString& text) {
        QLabel* label = shipmentLabel(text, 600, ThemeManager::instance().palette().textMedium);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    QLabel* number = heading(l.serviceShipmentsCase());
    number->setFixedWidth(ServiceShipmentCasesTableFlex::number());
    number->setContentsMargins(8, 0, 0, 0);
    row->addWidget(number);
    // The stretch factors 4, 3, statusFlex and 3 are repeated in renderRow and have to change
    // together.
    row->addWidget(heading(l.title()), 4);
    if (shape.showsDirection)
        row->addWidget(heading(l.serviceShipmentsDirection()), 3);
    row->addWidget(heading(l.status()), shape.statusFlex);
    if (shape.isSent)
        row->addWidget(heading(l.serviceShipmentStatusReceivedLabel()), 3);
    if (shape.showsActions) {
        auto* action = new QWidget;
        action->setFixedWidth(shape.actionWidth);
        row->addWidget(action);
    }
}

// Ends in one of three ways: the key matches and the cells stay, only the tick differs and two
// parts are swapped, or all cells are built anew. The background is set in each case, as the flash
// is not part of the key.
void ServiceShipmentCasesWidget::renderRow(const ServiceShipmentItem& item, const Shape& shape)
{
    const ServiceShipmentActs& acts = m_inputs.acts;
    const QString uid = item.serviceOrderUid;
    const bool tickable = shape.showsTicks && serviceShipmentItemIsRemaining(item);
    // A uid still in ticks counts for nothing once its case can no longer be ticked.
    const bool ticked = tickable && m_inputs.ticks.contains(uid);
    const bool flashed = m_rows->flashedUid() == uid;
    const bool writingThis = m_inputs.writingUid == uid;
    // While one case is being written, its own button shows as working and those of the other rows
    // are disabled.
    const bool writingOther = m_inputs.writingUid && !writingThis;
    const bool saleThis = m_inputs.saleUid == uid;
    const std::optional<ServiceStatus> status =
        m_inputs.serviceStatusFor ? m_inputs.serviceStatusFor(item.serviceStatusUid) : std::nullopt;
    RowShape rowKey;
    rowKey.common = m_rowsCommon;
    // Stands for the whole item, so a change to the case that alters its hash rebuilds the row.
    rowKey.item = item.hash();
    rowKey.tickable = tickable;
    rowKey.ticked = ticked;
    rowKey.writingThis = writingThis;
    rowKey.writingOther = writingOther;
    rowKey.saleThis = saleThis;
    // Covers the two parts of the status that go into its cell; without a status the key part
    // stays empty and the cell shows the empty value.
    if (status)
        rowKey.status = status->name + u'/' + status->color;
    ServiceShipmentCaseRowWidget* row = m_rows->row(uid);
    const ColorTheme& palette = ThemeManager::instance().palette();
    // The background follows the flash and the tick at once.
    row->setBackground(rowBackground(item, ticked, flashed));
    const auto known = m_rowShapes.constFind(uid);
    if (known != m_rowShapes.cend() && *known == rowKey)
        return;
    // A tick alone changes the tick mark and the received cell in place.
    RowShape untickedKey = rowKey;
    // Flips the tick in an otherwise equal key. If the stored key equals this one, nothing but the
    // tick has changed since the cells were built.
    untickedKey.ticked = !ticked;
    auto* receivedHolder = row->findChild<QWidget*>(QStringLiteral("ServiceShipmentCaseReceivedCell"));
    auto* mark = row->findChild<ServiceShipmentTickBoxWidget*>(QStringLiteral("ServiceShipmentCaseTick-") + uid);
    // Falls back to a full rebuild when the mark is not there, or when a sent box has no received
    // cell to refill.
    if (known != m_rowShapes.cend() && *known == untickedKey && mark && (receivedHolder || !shape.isSent)) {
        m_rowShapes.insert(uid, rowKey);
        auto tick = m_actions.tick;
        // The callback captured the former tick, so it is renewed with the mark; otherwise the
        // next press would ask for the state the row already has.
        mark->setState(ticked, [tick, uid, ticked] {
            if (tick)
                tick(uid, !ticked);
        });
        if (receivedHolder) {
            QLayout* box = receivedHolder->layout();
            while (QLayoutItem* old = box->takeAt(0)) {
                delete old->widget();
                delete old;
            }
            QWidget* cell = receivedCell(item, ticked, shape);
            box->addWidget(cell);
            // A widget added to a visible parent is otherwise shown on a later turn of the event
            // loop, which would leave the cell blank for a moment.
            cell->show();
        }
        // The row's handlers captured the former tick as well.
        bindRow(row, item, tickable, ticked);
        return;
    }
    m_rowShapes.insert(uid, rowKey);

    const AppLocalizations& l = AppLocalizations::current();
    // The layout goes first, then the direct children with everything inside them, so that a new
    // layout can be set on the row.
    delete row->layout();
    qDeleteAll(row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    row->setFixedHeight(int(rowHeight()));
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(8);

    // item refers into m_inputs, which the next setInputs replaces, so the button callbacks keep
    // their own copy.
    const ServiceShipmentItem copy = item;
    auto tick = m_actions.tick;
    auto tickByKeyboard = m_actions.tickByKeyboard;
    auto open = m_actions.open;
    if (shape.showsTicks) {
        auto* holder = new QWidget;
        holder->setFixedWidth(casesTickWidth());
        auto* box = new QHBoxLayout(holder);
        box->setContentsMargins(8, 0, 0, 0);
        if (tickable) {
            auto* mark = new ServiceShipmentTickBoxWidget(ticked, [tick, uid, ticked] {
                if (tick)
                    tick(uid, !ticked);
            });
            // The name carries the uid, and the tick-only path above finds the mark by it.
            mark->setObjectName(QStringLiteral("ServiceShipmentCaseTick-") + uid);
            box->addWidget(mark);
        }
        cells->addWidget(holder);
    }
    QWidget* number = nullptr;
    // A tap on a tickable row ticks it, so the number becomes a button that opens the case. In
    // other rows the tap itself opens it and a plain label is enough.
    if (tickable) {
        ButtonOptions o;
        o.compact = true;
        o.leftAligned = true;
        auto* button = new GlobalButton(
            GlobalButtonKind::text, item.serviceNumber,
            [open, copy] {
                if (open)
                    open(copy);
            },
            o);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QStringLiteral("ServiceShipmentCaseNumber-") + uid);
        number = button;
    } else {
        QLabel* label = shipmentLabel(item.serviceNumber, 600);
        label->setContentsMargins(8, 0, 0, 0);
        number = label;
    }
    number->setFixedWidth(ServiceShipmentCasesTableFlex::number());
    cells->addWidget(number);
    cells->addWidget(new ServiceOrderTextCellWidget(item.title.isEmpty() ? QStringLiteral("—") : item.title), 4);
    if (shape.showsDirection) {
        // Any other leg shows the empty value, so the column keeps its place.
        if (item.leg == ServiceShipmentLegENUM::toWorkshop || item.leg == ServiceShipmentLegENUM::toStore)
            cells->addWidget(new ServiceOrderTextCellWidget(label(item.leg)), 3);
        else
            cells->addWidget(new ServiceOrderEmptyValueWidget, 3);
    }
    {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        if (status)
            column->addWidget(
                new ServiceOrderStatusCellWidget(status->name, status->displayColor(), false, 1, std::nullopt, false));
        else
            column->addWidget(new ServiceOrderEmptyValueWidget);
        if (item.awaitingSale)
            column->addWidget(new ServiceShipmentWaitingChipWidget);
        cells->addWidget(holder, shape.statusFlex);
    }
    if (shape.isSent) {
        auto* holder = new QWidget;
        // The tick-only path looks the holder up by this name and swaps its contents, leaving the
        // cell's place and stretch in the row untouched.
        holder->setObjectName(QStringLiteral("ServiceShipmentCaseReceivedCell"));
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(receivedCell(item, ticked, shape));
        cells->addWidget(holder, 3);
    }
    if (shape.showsActions) {
        auto* holder = new QWidget;
        holder->setFixedWidth(shape.actionWidth);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 8, 0);
        line->addStretch(1);
        ButtonOptions o;
        o.compact = true;
        o.working = writingThis;
        o.disabled = writingOther;
        // At most one action is offered per row: taking out comes before taking back, and that
        // before the sale. The holder is added even when none applies, to keep the column's width.
        if (acts.takesCases) {
            o.symbol = ViewGlyph::close;
            auto* b = caseLineButton(l.serviceShipmentsTakeOut(), m_actions.takeOut, copy, o,
                                     QStringLiteral("ServiceShipmentCaseTakeOut-") + uid);
            line->addWidget(b);
        } else if (acts.mayTakeBack && serviceShipmentItemIsRemaining(item)) {
            o.symbol = ViewGlyph::undo;
            auto* b = caseLineButton(l.serviceShipmentsTakeBack(), m_actions.takeBack, copy, o,
                                     QStringLiteral("ServiceShipmentCaseTakeBack-") + uid);
            line->addWidget(b);
        } else if (acts.offersSaleReady && item.awaitingSale) {
            // Without an arrival status, and with none being read, a note replaces the sale
            // button: the problem text in red if reading failed, otherwise the hint that no ready
            // status exists.
            if (!m_inputs.arrivalStatusUid && !m_inputs.readingArrivalStatus) {
                const bool failed = m_inputs.arrivalStatusProblem.has_value();
                auto* caution = new ServiceOrderIntakeCautionLineWidget(
                    failed ? *m_inputs.arrivalStatusProblem : l.serviceShipmentActNoReadyStatus(),
                    failed ? destructiveRed() : palette.textMedium, ViewGlyph::info);
                caution->setObjectName(QStringLiteral("ServiceShipmentCaseSaleReadyNoStatus-") + uid);
                line->addWidget(caution, 1);
            } else {
                ButtonOptions s;
                s.compact = true;
                s.symbol = kShipmentTillIcon;
                s.labelMaxLines = 1;
                s.working = saleThis;
                // Disabled while the arrival status is being read or another case's sale is
                // running. With saleUid A, row A shows as working and row B is disabled.
                s.disabled = m_inputs.readingArrivalStatus || (m_inputs.saleUid && !saleThis);
                auto* b = caseLineButton(l.serviceOrderStatusSaleFirstAction(), m_actions.saleAction, copy, s,
                                         QStringLiteral("ServiceShipmentCaseSaleReady-") + uid);
                line->addWidget(b);
            }
        }
        cells->addWidget(holder);
    }

    bindRow(row, item, tickable, ticked);
}

QWidget* ServiceShipmentCasesWidget::receivedCell(const ServiceShipmentItem& item, bool ticked,
                                                  const Shape& shape) const
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    QWidget* received = nullptr;
    // Being taken back outranks being received, so a case with both times shows as taken out. A
    // tick counts only when neither time is set.
    if (item.takenBackAt) {
        received = shipmentTwoLines(l.serviceShipmentsTakenOut(), shipmentEventAt(*item.takenBackAt), 600);
    } else if (item.receivedAt) {
        received = shipmentTwoLines(shipmentEventAt(*item.receivedAt), item.receivedBy, 400);
    } else if (ticked) {
        auto* holder = new QWidget;
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new SymbolIconView(ViewGlyph::check, 18, tillOpenColor()));
        QLabel* text = shipmentLabel(l.serviceShipmentsTicked(), 600, tillOpenColor());
        text->setObjectName(QStringLiteral("ServiceShipmentCaseTicked"));
        line->addWidget(text);
        line->addStretch(1);
        received = holder;
    } else {
        received = shipmentLabel(shape.readsAtWorkshop ? label(ServiceStateENUM::atExternalWorkshop)
                                                       : l.serviceShipmentsInTransit(),
                                 400, palette.textMedium);
    }
    return received;
}

// Handlers hold copies of the tick and the case, so this runs again after each change to the row's
// cells. A row whose key is unchanged keeps its earlier handlers.
void ServiceShipmentCasesWidget::bindRow(ServiceShipmentCaseRowWidget* row, const ServiceShipmentItem& item,
                                         bool tickable, bool ticked)
{
    const ServiceShipmentItem copy = item;
    const QString uid = item.serviceOrderUid;
    auto tick = m_actions.tick;
    auto tickByKeyboard = m_actions.tickByKeyboard;
    auto open = m_actions.open;
    // Pointer: tick a tickable row, open any other; keyboard: Enter and Space.
    ServiceShipmentCaseRows* rows = m_rows.get();
    auto openByKeyboard = m_actions.openByKeyboard;
    const auto keyboardOpen = [rows, openByKeyboard, copy] {
        // Calling an empty std::function throws, so each optional callback is checked before use.
        if (!openByKeyboard)
            return;
        // The callback returns a coroutine task; the rows object takes it over together with the
        // uid, and spawn runs the result without this handler waiting for it.
        auto opening = openByKeyboard(copy);
        spawn(rows->openCaseByKeyboard(copy.serviceOrderUid, std::move(opening)),
              QStringLiteral("ServiceShipmentCases.openByKeyboard"));
    };
    // Stays empty for a row that cannot be ticked, and is passed on like that to the Enter and
    // Space handlers.
    std::function<void()> keyboardToggle;
    if (tickable)
        keyboardToggle = [tickByKeyboard, uid, ticked] {
            if (tickByKeyboard)
                tickByKeyboard(uid, !ticked);
        };
    row->onTap = [tickable, tick, open, uid, ticked, copy] {
        if (tickable) {
            if (tick)
                tick(uid, !ticked);
        } else if (open) {
            open(copy);
        }
    };
    row->onEnter = [rows, uid, keyboardOpen, keyboardToggle] {
        return rows->onRowEnter(uid, keyboardOpen, keyboardToggle);
    };
    // Space is given no way to open the case, unlike Enter, which receives both actions.
    row->onSpace = [rows, uid, keyboardToggle] { return rows->onRowSpace(uid, keyboardToggle); };
}

} // namespace tallyra
