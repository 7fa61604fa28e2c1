/*
 * Shows the cases that are out at external workshops as a table in which they are ticked by hand
 * or by scan, given a note and received. Each change of the cubit or of the shared ticks runs
 * render(), which picks the waiting page or the content page and then calls renderTable(). That
 * method sums up what the rows show in a shape string and builds the whole table again only when
 * the string differs. Row and button callbacks change the cubit, mostly by way of m_scan, and the
 * resulting change signal brings the new state back to the screen. Rows and note fields are looked
 * up by key across builds.
 */
#include "service/shipments/service_shipment_external_cases_view.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_orders/service_order_cells.h"
#include "service/shipments/cubit/service_shipment_external_cases_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/rules/service_shipment_external_cases.h"
#include "service/shipments/rules/service_shipment_scan.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/widgets/service_shipment_case_rows.h"
#include "service/shipments/widgets/service_shipment_cases_widget.h"
#include "service/shipments/widgets/service_shipment_view_parts.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kExternalInventoryIcon = 0xE1A1;
constexpr char32_t kExternalInboxIcon = 0xE168;
constexpr char32_t kExternalNoteIcon = 0xE745;

// The width is cut to whole pixels: a factor of 1.25 gives 60. The heading, the rows and the
// indent of the note line use this same value, which keeps the columns in line.
int externalTickWidth() { return int(48 * AppSizesScaler::instance().factor()); }

// The palette is read at each call, so a later table build takes the colours of the theme then in
// force.
QColor externalTickedColor()
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    return stateChipColors(StateTone::green, palette).fill;
}

} // namespace

// Heading and rows both take their fixed widths from these two functions and must go on doing so,
// or the columns drift apart. The width left over goes to title, workshop and sent by the stretch
// factors 4, 3 and 3, so 500 pixels split into about 200, 150 and 150.
int ServiceShipmentExternalCasesTableFlex::number() { return touchModeAdaptiveValue(100, 120); }
int ServiceShipmentExternalCasesTableFlex::note() { return touchModeAdaptiveValue(130, 160); }

// The order matters: the scan capture comes first because the scan bar's callbacks and the content
// page use it, and the signals are connected before the read starts, so that changes made by the
// read reach render(). The render() before the read draws the state the cubit already has.
ServiceShipmentExternalCasesView::ServiceShipmentExternalCasesView(
    std::shared_ptr<ServiceShipmentExternalCasesCubit> cubit, std::shared_ptr<ServiceShipmentsOptionsCubit> options,
    std::shared_ptr<ServiceShipmentTicksCubit> ticks, std::function<void(const QString&)> onShipmentOpened,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_options(std::move(options)), m_ticks(std::move(ticks)),
      m_onShipmentOpened(std::move(onShipmentOpened))
{
    setObjectName(QStringLiteral("ServiceShipmentExternalCasesView"));
    m_scan = new ServiceShipmentScanCapture(this, *this);
    m_scan->onFocusFlagsChanged = [this] { placeSuppressor(); };
    m_rows = std::make_unique<ServiceShipmentCaseRows>(this);
    m_stack = new QStackedLayout(this);
    // render() takes this page's layout and casts it to QVBoxLayout, so the page must keep a
    // layout of that type.
    m_waiting = new QWidget;
    new QVBoxLayout(m_waiting);
    m_stack->addWidget(m_waiting);

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const AppLocalizations& l = AppLocalizations::current();
    ServiceShipmentScanBarOptions bar;
    bar.submitLabel = l.serviceShipmentsScanTick();
    bar.submitIcon = ViewGlyph::check;
    bar.onSubmitted = [this](const QString& text) { m_scan->onScanSubmitted(text); };
    bar.onRefusalDismissed = [this](int turn) {
        // The copied shared_ptr keeps the cubit alive for the action without going through the
        // view.
        auto c = m_cubit;
        m_scan->thenScanNow([c, turn] { c->onScanRefusalDismissed(turn); });
    };
    m_scanBar = new ServiceShipmentScanBarWidget(bar);
    m_scan->setScanField(m_scanBar->field());
    column->addWidget(m_scanBar);
    m_tableSlot = new QVBoxLayout;
    m_tableSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_tableSlot, 1);
    m_content = m_scan->scanArea(inner);
    m_stack->addWidget(m_content);

    // A shape holds at least the '|' sign, so a cleared one never matches and renderTable() is
    // sure to build again with the new row colours.
    m_rows->onFlashChanged = [this] {
        m_tableShape.clear();
        renderTable();
    };
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The ticks cubit may be null; then only the view's own cubit triggers a render.
    if (m_ticks)
        connect(m_ticks.get(), &CubitBase::changed, this, [this] { render(); });
    render();
    spawn(m_cubit->onRead(), QStringLiteral("ServiceShipmentExternalCases.read"));
}

ServiceShipmentExternalCasesView::~ServiceShipmentExternalCasesView() = default;

// Scans are taken only once the cases have been read. The separate refresh status is not looked
// at, so a re-read alone does not change the answer.
bool ServiceShipmentExternalCasesView::takesScans() const { return m_cubit->state().cases.isComplete(); }

void ServiceShipmentExternalCasesView::onScanned(const QString& text) { m_cubit->onTickScanned(text); }

bool ServiceShipmentExternalCasesView::takesScanInField(const QString& text) const
{
    return m_cubit->takesScanInField(text);
}

// The key is the trip key, not the service order uid. A trip for which no field has been made
// gives null.
GlobalTextFieldWidget* ServiceShipmentExternalCasesView::noteField(const QString& tripKey) const
{
    return m_notes.value(tripKey);
}

QWidget* ServiceShipmentExternalCasesView::rowOf(const QString& serviceOrderUid) const
{
    return m_rows->existingRow(serviceOrderUid);
}

std::optional<QString> ServiceShipmentExternalCasesView::flashedUid() const { return m_rows->flashedUid(); }

// Compares the statuses with those of the last call to find the moments of change. The error
// banner appears when refresh turns to error; a further render with the same status, such as after
// a tick, does not show it again.
void ServiceShipmentExternalCasesView::render()
{
    const ServiceShipmentExternalCasesState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // The banner of a failed re-read, and the tab counts after every read.
    const int refresh = int(s.refresh.status);
    const int cases = int(s.cases.status);
    if (refresh != m_shownRefreshStatus && s.refresh.isError()) {
        GlobalBanner::showErrorBanner(failureText(s.refresh.error));
    }
    // Leaving inProgress counts whether the read succeeded or failed. A refresh that goes from
    // inProgress to error therefore raises the banner and also has the tab counts read again.
    const bool leftProgress = (m_shownRefreshStatus == int(AsyncStatus::inProgress) && !s.refresh.isInProgress())
        || (m_shownCasesStatus == int(AsyncStatus::inProgress) && !s.cases.isInProgress());
    // Both statuses are stored before the counts are asked for and before the early return below,
    // so the next render compares with this one and does not find the same change twice.
    m_shownRefreshStatus = refresh;
    m_shownCasesStatus = cases;
    if (leftProgress && m_options)
        spawn(m_options->onViewCountsRefreshed(), QStringLiteral("ServiceShipmentExternalCases.counts"));

    if (!s.cases.isComplete()) {
        QLayout* box = m_waiting->layout();
        // takeAt() hands over the layout item, which must be deleted here, but not the widget
        // inside it. The widget goes by deleteLater() because this can run from a click on its own
        // retry button, whose handler still has to return.
        while (QLayoutItem* item = box->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        if (s.cases.isError()) {
            // The retry action holds the cubit itself, so it does not depend on the view.
            auto c = m_cubit;
            auto* error = new GlobalErrorWidget(
                l.somethingWentWrong(), s.cases.error,
                {GlobalErrorActionItem{
                    l.retry(), [c] { spawn(c->onRead(), QStringLiteral("ServiceShipmentExternalCases.retry")); }}});
            error->setObjectName(QStringLiteral("ServiceShipmentExternalCasesError"));
            static_cast<QVBoxLayout*>(box)->addWidget(error, 1, Qt::AlignCenter);
        } else {
            static_cast<QVBoxLayout*>(box)->addWidget(new GlobalWorkingIndicatorWidget(50), 1, Qt::AlignCenter);
        }
        m_stack->setCurrentWidget(m_waiting);
        // This branch returns before the call at the end of the method, so it has to bring the
        // suppressor up to date itself.
        placeSuppressor();
        return;
    }
    m_stack->setCurrentWidget(m_content);
    const QList<ServiceShipmentExternalCase> list = s.cases.data.value_or(QList<ServiceShipmentExternalCase>{});
    const QList<QString> ticks = m_cubit->ticks();
    // With two of five cases ticked the count text is made from 2 and 5. An empty list gets no
    // count text.
    m_scanBar->setState(s.scanFeedback.value, s.scanRefusals, false,
                        list.isEmpty() ? QString()
                                       : l.serviceShipmentsScanTickedCount(int(ticks.size()), int(list.size())));
    // The table comes before the flash, since the flash looks for a row of the current list. When
    // the flashed row changes, onFlashChanged builds the table once more in the new colours.
    renderTable();
    m_rows->flashScanned(s.scanFeedback.value);
    placeSuppressor();
    // The scan field is focused only after the first complete read. Doing it on every render would
    // pull the focus out of a note field with each key typed there. The zero timer lets the page
    // switch and layout finish first, and a view that is hidden by then is left alone.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        QPointer<ServiceShipmentExternalCasesView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible())
                self->m_scan->refocusScanField();
        });
    }
}

// Builds the table from nothing or leaves it wholly untouched; there is no partial update. It can
// be called at any time, as the shape test makes a repeated call cheap.
void ServiceShipmentExternalCasesView::renderTable()
{
    const ServiceShipmentExternalCasesState& s = m_cubit->state();
    const QList<ServiceShipmentExternalCase> list = s.cases.data.value_or(QList<ServiceShipmentExternalCase>{});
    const QList<QString> ticks = m_cubit->ticks();
    // The string joins the flashed uid with, for each case in order, its trip key, tick, open note
    // and shipment hash. A ticked trip "T1" with a closed note and hash 7, with nothing flashed,
    // gives "|T1+_7" and a line break. Note text is left out on purpose of the comparison, so
    // typing does not rebuild the table under the cursor. A new value drawn in the rows must be
    // added here, or a change in it alone will not show.
    QString shape = m_rows->flashedUid().value_or(QString()) + u'|';
    for (const ServiceShipmentExternalCase& c : list)
        shape += c.tripKey() + (ticks.contains(c.item.serviceOrderUid) ? u'+' : u'-')
            + (s.showsNote(c.tripKey()) ? u'n' : u'_') + QString::number(qulonglong(c.shipment.hash())) + u'\n';
    if (shape == m_tableShape && m_table)
        return;
    m_tableShape = shape;

    // The build takes rows out of their old table, which loses the keyboard focus. The uid is kept
    // rather than the pointer, so the row can be found again at the end.
    QString focusedRow;
    if (auto* row = qobject_cast<ServiceShipmentCaseRowWidget*>(QApplication::focusWidget()))
        focusedRow = row->uid();
    // The note fields live on across builds of the table.
    for (auto it = m_notes.begin(); it != m_notes.end(); ++it)
        if (*it)
            (*it)->setParent(nullptr);
    // Deleting the table deletes everything still parented below it, so the note fields have to be
    // detached before this point.
    if (m_table)
        delete m_table;
    // These point into the table just deleted. The branch for an empty list returns without making
    // new ones, so they must be null from here on.
    m_tickAllBox = nullptr;
    m_receive = m_tickAll = m_clearTicks = nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    m_table = new QWidget;
    m_table->setObjectName(QStringLiteral("ServiceShipmentExternalCasesTable"));
    auto* column = new QVBoxLayout(m_table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tableSlot->addWidget(m_table);
    // Callbacks test this guarded pointer before using the view, as they may run after it has been
    // destroyed. The shared cubit is captured beside it and stays valid either way.
    QPointer<ServiceShipmentExternalCasesView> self(this);
    auto cubit = m_cubit;

    // An empty list ends here with no footer, so the accessors for its buttons give null. With
    // nothing flashed its shape is "|", and since m_table is set, the next equal call returns
    // early.
    if (list.isEmpty()) {
        column->addStretch(1);
        column->addWidget(new SymbolIconView(kExternalInventoryIcon, 48, palette.textMedium), 0, Qt::AlignHCenter);
        QLabel* empty = shipmentLabel(l.serviceShipmentsAtExternalWorkshopsEmpty(), 600);
        empty->setObjectName(QStringLiteral("ServiceShipmentExternalCasesEmpty"));
        empty->setMaximumWidth(500);
        column->addWidget(empty, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return;
    }

    QList<ServiceShipmentItem> items;
    for (const ServiceShipmentExternalCase& c : list)
        items.append(c.item);
    // Set and true means that a click on the heading box clears the ticks. False and unset are
    // treated alike: the click ticks all.
    const std::optional<bool> all = serviceShipmentAllTicked(items, ticks);
    auto* header = new QWidget;
    header->setFixedHeight(40);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    {
        auto* holder = new QWidget;
        holder->setFixedWidth(externalTickWidth());
        auto* box = new QHBoxLayout(holder);
        box->setContentsMargins(8, 0, 0, 0);
        m_tickAllBox = new ServiceShipmentTickBoxWidget(all, [self, cubit, all] {
            if (!self)
                return;
            self->m_scan->thenScanNow([cubit, all] { all&&* all ? cubit->onTicksCleared() : cubit->onAllTicked(); });
        });
        m_tickAllBox->setObjectName(QStringLiteral("ServiceShipmentExternalCasesTickAll"));
        box->addWidget(m_tickAllBox);
        headerRow->addWidget(holder);
    }
    const auto heading = [&palette](const QString& text) { return shipmentLabel(text, 600, palette.textMedium); };
    QLabel* number = heading(l.serviceShipmentsCase());
    number->setFixedWidth(ServiceShipmentExternalCasesTableFlex::number());
    headerRow->addWidget(number);
    headerRow->addWidget(heading(l.title()), 4);
    headerRow->addWidget(heading(l.workshop()), 3);
    headerRow->addWidget(heading(l.sent()), 3);
    // The column has no visible heading. This empty widget holds its width and takes a name from
    // the catalogue instead.
    auto* noteHeading = new QWidget;
    noteHeading->setFixedWidth(ServiceShipmentExternalCasesTableFlex::note());
    nameByCatalogue(noteHeading, &AppLocalizations::serviceEventTypeNoteLabel);
    headerRow->addWidget(noteHeading);
    column->addWidget(header);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsBox = new QWidget;
    auto* rows = new QVBoxLayout(rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const ServiceShipmentExternalCase& c : list) {
        // Copied out of the loop variable, because the callbacks below run long after the local
        // list is gone.
        const QString uid = c.item.serviceOrderUid;
        const QString trip = c.tripKey();
        const bool ticked = ticks.contains(uid);
        const bool flashed = m_rows->flashedUid() == uid;
        ServiceShipmentCaseRowWidget* row = m_rows->row(uid);
        row->setParent(rowsBox);
        row->setFixedHeight(int(ServiceShipmentCasesWidget::rowHeight()));
        // The flash wins over the tick colour, so a case that was just scanned and thereby ticked
        // still stands out. A row with neither gets no background.
        row->setBackground(flashed      ? std::optional<QColor>(noticeInfoBackground())
                               : ticked ? std::optional<QColor>(externalTickedColor())
                                        : std::nullopt);
        // A row handed out by m_rows may still hold the cells of an earlier build. The old layout
        // has to go first, because Qt does not install a second layout on a widget that has one.
        // Only direct children are listed, since each deletes its own descendants and a full list
        // would delete those twice.
        delete row->layout();
        qDeleteAll(row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(8);
        // The wanted tick value is fixed when the row is built, not flipped at the click. That
        // holds because a changed tick changes the shape, and the rebuilt row gets callbacks with
        // the new value.
        const auto toggleRefocus = [self, cubit, uid, ticked] {
            if (self)
                self->m_scan->thenScanNow([cubit, uid, ticked] { cubit->onTickToggled(uid, !ticked); });
        };
        // The same change without m_scan, used for Enter and Space, so a user moving through the
        // rows by keyboard is not sent to the scan field.
        const auto toggleKeep = [cubit, uid, ticked] { cubit->onTickToggled(uid, !ticked); };
        {
            auto* holder = new QWidget;
            holder->setFixedWidth(externalTickWidth());
            auto* box = new QHBoxLayout(holder);
            box->setContentsMargins(8, 0, 0, 0);
            auto* mark = new ServiceShipmentTickBoxWidget(ticked, toggleRefocus);
            mark->setObjectName(QStringLiteral("ServiceShipmentExternalCaseTick-") + uid);
            box->addWidget(mark);
            cells->addWidget(holder);
        }
        const ServiceShipmentItem item = c.item;
        ButtonOptions link;
        link.compact = true;
        link.leftAligned = true;
        auto* open = new GlobalButton(
            GlobalButtonKind::text, item.serviceNumber,
            [self, cubit, item] {
                if (self)
                    spawn(self->m_scan->thenScan(onOpenServiceShipmentExternalCase(self, cubit, item)),
                          QStringLiteral("ServiceShipmentExternalCases.open"));
            },
            link);
        // Without a focus policy the link stays out of the Tab order and a click on it does not
        // take the focus.
        open->setFocusPolicy(Qt::NoFocus);
        open->setFixedWidth(ServiceShipmentExternalCasesTableFlex::number());
        cells->addWidget(open);
        cells->addWidget(new ServiceOrderTextCellWidget(item.title.isEmpty() ? QStringLiteral("—") : item.title), 4);
        cells->addWidget(new ServiceOrderTextCellWidget(c.shipment.receiverExternalWorkshopName), 3);
        {
            auto* holder = new QWidget;
            auto* sent = new QVBoxLayout(holder);
            sent->setContentsMargins(0, 2, 0, 2);
            sent->setSpacing(0);
            if (c.shipment.sentAt)
                sent->addWidget(shipmentLabel(shipmentDay(*c.shipment.sentAt)));
            else
                sent->addWidget(new ServiceOrderEmptyValueWidget);
            const QString boxUid = c.shipment.serviceShipmentUid;
            // The callback is copied so that the link does not need the view, and it may be empty,
            // hence the test before the call.
            auto opened = m_onShipmentOpened;
            auto* boxLink = new GlobalButton(
                GlobalButtonKind::text, l.serviceShipmentsBoxHeading(c.shipment.shipmentNumber),
                [opened, boxUid] {
                    if (opened)
                        opened(boxUid);
                },
                link);
            boxLink->setFocusPolicy(Qt::NoFocus);
            boxLink->setObjectName(QStringLiteral("ServiceShipmentExternalCaseBox-") + uid);
            sent->addWidget(boxLink, 0, Qt::AlignLeft);
            cells->addWidget(holder, 3);
        }
        {
            auto* holder = new QWidget;
            holder->setFixedWidth(ServiceShipmentExternalCasesTableFlex::note());
            auto* box = new QHBoxLayout(holder);
            box->setContentsMargins(0, 0, 8, 0);
            // The button appears only for a ticked case whose note is closed. Once the note is
            // open, the line below the row takes its place; an unticked case shows neither.
            if (ticked && !s.showsNote(trip)) {
                ButtonOptions o = link;
                o.symbol = kExternalNoteIcon;
                auto* noteOpen = new GlobalButton(
                    GlobalButtonKind::text, l.serviceEventTypeNoteLabel(),
                    [self, cubit, trip] {
                        cubit->onNoteOpened(trip);
                        // The note field comes into being with the table build that follows
                        // onNoteOpened(), so it is looked up by trip key on the next turn rather
                        // than captured here. Null is returned when the view is gone or the field
                        // is not visible.
                        FocusNodeX::requestFocusNextTurn(self, [self, trip]() -> QWidget* {
                            if (!self)
                                return nullptr;
                            if (GlobalTextFieldWidget* field = self->noteField(trip); field && field->isVisible())
                                return field->editor();
                            return nullptr;
                        });
                    },
                    o);
                noteOpen->setObjectName(QStringLiteral("ServiceShipmentExternalCaseNoteOpen-") + uid);
                box->addWidget(noteOpen);
            }
            cells->addWidget(holder);
        }
        row->onTap = toggleRefocus;
        // A plain pointer is enough: m_rows belongs to this view, and so do the rows that call it.
        ServiceShipmentCaseRows* mechanics = m_rows.get();
        row->onEnter = [mechanics, uid, toggleKeep] { return mechanics->onRowEnter(uid, {}, toggleKeep); };
        row->onSpace = [mechanics, uid, toggleKeep] { return mechanics->onRowSpace(uid, toggleKeep); };
        rows->addWidget(row);
        // Qt hides a widget when its parent changes, so a row moved into the new table has to be
        // shown explicitly.
        row->show();

        if (ticked && s.showsNote(trip)) {
            auto* line = new QWidget;
            line->setObjectName(QStringLiteral("ServiceShipmentExternalCaseNoteLine-") + uid);
            line->setAttribute(Qt::WA_StyledBackground);
            ViewStyles::box(line, QLatin1Char('#') + line->objectName(),
                            ViewStyles::BoxLook().filled(ViewStyles::translucent(externalTickedColor())));
            auto* lineRow = new QHBoxLayout(line);
            // The indent puts the note under the title column: tick width, number width and two
            // gaps of 8. At factor 1 with a number width of 100 that is 48 + 100 + 16 = 164.
            lineRow->setContentsMargins(externalTickWidth() + ServiceShipmentExternalCasesTableFlex::number() + 16, 4,
                                        8, 8);
            // A field from an earlier build is used again, which keeps its text and cursor. The
            // initial text from the state is therefore read only when a field is first made for
            // the trip.
            QPointer<GlobalTextFieldWidget> field = m_notes.value(trip);
            ServiceShipmentScanTakingField* taking = nullptr;
            if (!field) {
                GlobalTextFieldOptions o;
                o.label = l.serviceEventTypeNoteLabel();
                o.initialText = s.notes.value(trip);
                o.leftTraversal = o.rightTraversal = o.upTraversal = o.downTraversal = true;
                o.onChanged = [cubit, trip](const QString& text) { cubit->onNoteChanged(trip, text); };
                // Enter in the note ends the typing and puts the focus back in the scan field,
                // ready for the next case.
                o.onSubmitted = [self](const QString&) {
                    if (self)
                        self->m_scan->refocusScanField();
                };
                field = new GlobalTextFieldWidget(o);
                field->setObjectName(QStringLiteral("ServiceShipmentExternalCaseNote-") + uid);
                m_notes.insert(trip, field);
            }
            // The wrapper is new with every build while the field inside it is kept. Both the
            // field and the wrapper report text to onNoteChanged() under the same trip key.
            taking = new ServiceShipmentScanTakingField(
                field, [cubit, trip](const QString& text) { cubit->onNoteChanged(trip, text); });
            taking->setMaximumWidth(560);
            lineRow->addWidget(taking);
            lineRow->addStretch(1);
            rows->addWidget(line);
        }
    }
    // Takes up the spare height, so a short list keeps its rows together at the top.
    rows->addStretch(1);
    scroll->setWidget(rowsBox);
    // Must be set again on each build, because the former scroll area was deleted with the old
    // table.
    m_rows->setScrollArea(scroll);
    column->addWidget(scroll, 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("ServiceShipmentExternalCasesFooter"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 16, 0, 0);
    footerRow->setSpacing(12);
    ButtonOptions tickAll;
    // Disabled only when the value is set and true; an unset one leaves the button usable.
    tickAll.disabled = all && *all;
    m_tickAll = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceShipmentsTickAll(),
        [self, cubit] {
            if (self)
                self->m_scan->thenScanNow([cubit] { cubit->onAllTicked(); });
        },
        tickAll);
    m_tickAll->setObjectName(QStringLiteral("ServiceShipmentExternalCasesTickAllButton"));
    footerRow->addWidget(m_tickAll);
    ButtonOptions clear;
    clear.disabled = ticks.isEmpty();
    m_clearTicks = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceShipmentsClearTicks(),
        [self, cubit] {
            if (self)
                self->m_scan->thenScanNow([cubit] { cubit->onTicksCleared(); });
        },
        clear);
    m_clearTicks->setObjectName(QStringLiteral("ServiceShipmentExternalCasesClearTicks"));
    footerRow->addWidget(m_clearTicks);
    footerRow->addStretch(1);
    ButtonOptions receive;
    receive.large = true;
    receive.symbol = kExternalInboxIcon;
    // With no ticks the button is disabled and has a plain label. With three ticks the label
    // carries the count 3. A changed tick rebuilds the table, so label and state follow the ticks.
    receive.disabled = ticks.isEmpty();
    m_receive = new GlobalButton(
        GlobalButtonKind::primary,
        ticks.isEmpty() ? l.serviceShipmentsReceive() : l.serviceShipmentsReceiveCount(int(ticks.size())),
        [self, cubit] {
            if (self)
                spawn(self->m_scan->thenScan(onReceiveServiceShipmentExternalCases(self, cubit)),
                      QStringLiteral("ServiceShipmentExternalCases.receive"));
        },
        receive);
    m_receive->setObjectName(QStringLiteral("ServiceShipmentExternalCasesReceive"));
    footerRow->addWidget(m_receive);
    column->addWidget(footer);

    // Gives the focus back to the row that had it before the build. After a receive or a re-read
    // that case may no longer be listed, so the row can be missing or hidden, and then the focus
    // is left alone.
    if (!focusedRow.isEmpty())
        if (QWidget* again = m_rows->existingRow(focusedRow); again && again->isVisible())
            FocusNodeX::requestFocus(again);
}

// Keeps one GlobalIgnoreScan alive while neither the scan field nor a scan-taking note field has
// the focus, and none otherwise. A call with unchanged focus does nothing, so both render() and
// the focus callback can call it freely.
void ServiceShipmentExternalCasesView::placeSuppressor()
{
    const bool wanted = !m_scan->scanFieldHasFocus() && !m_scan->takingFieldHasFocus();
    if (wanted && !m_ignore) {
        // It is a child of the view and not of either stacked page, so switching pages does not
        // hide it. With size zero it takes no room on screen.
        m_ignore = new GlobalIgnoreScan(new QWidget, this);
        m_ignore->setFixedSize(0, 0);
        m_ignore->show();
    } else if (!wanted && m_ignore) {
        // Deletion sets the QPointer to null by itself, which lets the next call without focus
        // create a new one.
        delete m_ignore.data();
    }
}

} // namespace tallyra
