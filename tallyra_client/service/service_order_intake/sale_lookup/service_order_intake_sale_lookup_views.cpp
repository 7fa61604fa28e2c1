/*
 * Turns the state of a shared cubit into widgets and sends the user's input back through callbacks
 * that hold the cubit weakly. Nothing here subscribes to the cubit: the filters, the results and
 * the use-units bar have a render() that the caller runs after a state change. The results'
 * render() either marks ticks in place or rebuilds the scroll content, with real widgets near the
 * top and spacers of estimated height further down. Scrolling, resizing or showing the viewport
 * then swaps nearby spacers for purchases. The use-units bar derives its ticked lines from the
 * state it is handed, so it should be rendered from the same state as the results.
 */
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_views.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "core/ui/layout_swap.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"
#include "service/service_order_intake/rules/sale_lookup/service_order_intake_sale_lookup_labels.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_stores.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

TextStyle saleLookupViewsSecondary(const TextTheme& t, const ColorTheme& c)
{
    return t.bodyMedium.withColor(c.textMedium);
}

// A label made without a parent has no owner until a layout installed on a widget takes it in, so
// callers add it to one right away. The name becomes the object name and is read as Latin-1.
QLabel* saleLookupViewsText(const QString& text, const char* name, QWidget* parent = nullptr)
{
    auto* label = styledLabel(text, saleLookupViewsSecondary, true, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A road's place in this list plus one is its button index, while the index of the chosen road is
// computed from the enum's number plus one. The order here must therefore follow the numeric order
// of the enum, or the marked button and the road sent to the cubit would differ.
const QList<ServiceIntakeLookupRoadENUM> kSaleLookupViewsRoads{
    ServiceIntakeLookupRoadENUM::serial, ServiceIntakeLookupRoadENUM::text, ServiceIntakeLookupRoadENUM::voucher};

// A day of the field as the start of that day in the zone.
std::optional<QDateTime> saleLookupViewsMoment(std::optional<QDate> day, const QTimeZone& zone)
{
    // An emptied field and an invalid date both come out as no moment, which is how a bound of the
    // purchase window is cleared.
    if (!day || !day->isValid())
        return std::nullopt;
    // Without a valid zone the day starts at midnight of the system's local time.
    return zone.isValid() ? QDateTime(*day, QTime(0, 0), zone) : QDateTime(*day, QTime(0, 0));
}

// The inverse of saleLookupViewsMoment: the moment is moved into the zone before its date is
// taken. For example, 23:00 UTC on 1 March is 2 March in a zone two hours ahead, and the field
// must show the 2nd.
std::optional<QDate> saleLookupViewsDay(const std::optional<QDateTime>& moment, const QTimeZone& zone)
{
    if (!moment)
        return std::nullopt;
    return (zone.isValid() ? moment->toTimeZone(zone) : *moment).date();
}

// The uid of the line row that holds the focus, "" when none does.
QString saleLookupViewsFocusedLine(const QWidget* area)
{
    // The rows carry this prefix followed by the line's uid as their object name. render() looks a
    // row up by the same name to give the focus back, so both places must change together.
    const QString prefix = QStringLiteral("ServiceSaleLookupLine-");
    // The focus may sit on a child inside a row, so the search climbs from the focused widget
    // through its parents and ends at the area itself.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == area)
            break;
        if (w->objectName().startsWith(prefix))
            return w->objectName().mid(prefix.size());
    }
    return {};
}

} // namespace

ServiceOrderIntakeSaleLookupSourceWidget::ServiceOrderIntakeSaleLookupSourceWidget(
    ServiceIntakeSaleSourceENUM source, std::function<void(ServiceIntakeSaleSourceENUM)> onChanged, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ServiceSaleLookupSource"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(saleLookupViewsText(l.serviceSaleLookupSourceLabel(), "ServiceSaleLookupSourceLabel"), 0,
                   Qt::AlignVCenter);
    GlobalSegmentedRadioButtonsOptions<ServiceIntakeSaleSourceENUM> o;
    o.options = {{ServiceIntakeSaleSourceENUM::internal, l.serviceSaleLookupSourceInternal()},
                 {ServiceIntakeSaleSourceENUM::external, l.serviceSaleLookupSourceExternal()}};
    o.value = source;
    o.onChanged = std::move(onChanged);
    o.tabFocusesNext = true;
    m_buttons = new GlobalSegmentedRadioButtonsWidget<ServiceIntakeSaleSourceENUM>(std::move(o), this);
    // Stretch 2 here against stretch 3 for the empty rest gives the buttons two fifths of the
    // width left after the label and the spacing.
    row->addWidget(m_buttons, 2);
    row->addStretch(3);
}

void ServiceOrderIntakeSaleLookupSourceWidget::setSource(ServiceIntakeSaleSourceENUM source)
{
    m_buttons->setValue(source);
}

ServiceOrderIntakeSaleLookupFiltersWidget::ServiceOrderIntakeSaleLookupFiltersWidget(
    std::shared_ptr<ServiceOrderIntakeSaleLookupCubit> cubit, QList<ServiceStore> stores, QString userStoreUid,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ServiceSaleLookupFilters"));
    const ServiceOrderIntakeSaleLookupState& s = m_cubit->state();
    // The callbacks keep a weak reference, so a callback stored in a child widget does not prolong
    // the cubit's life; once the cubit is gone they do nothing.
    std::weak_ptr<ServiceOrderIntakeSaleLookupCubit> weak = m_cubit;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* roadsBox = new QWidget(this);
    auto* roadsRow = new QHBoxLayout(roadsBox);
    roadsRow->setContentsMargins(0, 0, 0, 0);
    roadsRow->setSpacing(16);
    roadsRow->addWidget(saleLookupViewsText(l.serviceSaleLookupSearchBy(), "ServiceSaleLookupSearchBy"), 0,
                        Qt::AlignVCenter);
    GlobalSegmentedRadioButtonsOptions<int> r;
    r.options.append({0, l.serviceSaleLookupRoadAll()});
    for (int i = 0; i < int(kSaleLookupViewsRoads.size()); ++i)
        r.options.append({i + 1, label(kSaleLookupViewsRoads.at(i), l)});
    // Index 0 stands for no chosen road, so the roads are shifted by one: the road numbered 0
    // marks button 1. render() uses the same formula.
    r.value = s.road ? int(*s.road) + 1 : 0;
    r.tabFocusesNext = true;
    r.onChanged = [weak](const int& index) {
        if (auto c = weak.lock()) {
            // Stays empty for index 0, which tells the cubit to search by all roads; index 1
            // becomes the first entry of the list.
            std::optional<ServiceIntakeLookupRoadENUM> road;
            if (index > 0)
                road = kSaleLookupViewsRoads.value(index - 1);
            spawn(c->onRoadChanged(road), QStringLiteral("ServiceOrderIntakeSaleLookup.road"));
        }
    };
    m_roads = new GlobalSegmentedRadioButtonsWidget<int>(std::move(r), roadsBox);
    m_roads->setObjectName(QStringLiteral("ServiceSaleLookupRoads"));
    roadsRow->addWidget(m_roads, 1);
    row->addWidget(roadsBox, 3);
    // Decided once, at construction: a model that turns up in a later state gets no checkbox, and
    // render() has to test m_model for null.
    if (s.model) {
        row->addSpacing(4);
        GlobalCheckboxOptions c;
        c.value = s.isModelApplied;
        c.checkboxFirst = true;
        c.label = l.serviceSaleLookupModel(s.model->productName);
        c.labelMaxLines = 1;
        // The checkbox's new value is ignored because the cubit flips its own flag. render() then
        // writes the state's value back, so the state decides what is shown.
        c.onChanged = [weak](bool) {
            if (auto cubit = weak.lock())
                spawn(cubit->onModelToggled(), QStringLiteral("ServiceOrderIntakeSaleLookup.model"));
        };
        m_model = new GlobalCheckboxWidget(std::move(c), this);
        m_model->setObjectName(QStringLiteral("ServiceSaleLookupModel"));
        row->addWidget(m_model, 2, Qt::AlignVCenter);
    } else {
        // Takes the same share as the checkbox would, so the roads keep their width with or
        // without a model.
        row->addStretch(2);
    }
    column->addLayout(row);

    m_window = new QWidget(this);
    m_window->setObjectName(QStringLiteral("ServiceSaleLookupWindow"));
    auto* windowColumn = new QVBoxLayout(m_window);
    windowColumn->setContentsMargins(0, 16, 0, 0);
    windowColumn->setSpacing(8);
    auto* windowRow = new QHBoxLayout;
    windowRow->setSpacing(16);
    // Read once and used in both directions, for showing the state's moments as days and for
    // turning picked days into moments. With two different zones a picked day could come back as
    // its neighbour.
    m_zone = m_cubit->location();
    const QTimeZone zone = m_zone;
    GlobalDateFieldOptions from;
    from.label = l.serviceSaleLookupPurchasedFrom();
    from.initialDate = saleLookupViewsDay(s.window.purchasedFrom, zone);
    from.onChanged = [weak, zone](std::optional<QDate> day) {
        if (auto c = weak.lock())
            c->onPurchasedFromChanged(saleLookupViewsMoment(day, zone));
    };
    m_from = new GlobalDateFieldWidget(std::move(from), m_window);
    m_from->setObjectName(QStringLiteral("ServiceSaleLookupPurchasedFrom"));
    GlobalDateFieldOptions to;
    to.label = l.serviceSaleLookupPurchasedTo();
    to.initialDate = saleLookupViewsDay(s.window.purchasedTo, zone);
    to.onChanged = [weak, zone](std::optional<QDate> day) {
        if (auto c = weak.lock())
            c->onPurchasedToChanged(saleLookupViewsMoment(day, zone));
    };
    m_to = new GlobalDateFieldWidget(std::move(to), m_window);
    m_to->setObjectName(QStringLiteral("ServiceSaleLookupPurchasedTo"));
    m_stores = new ServiceOrderIntakeSaleLookupStoresWidget(
        stores, userStoreUid, s.window.shopUids,
        [weak](const QList<QString>& uids) {
            if (auto c = weak.lock())
                c->onShopsChanged(uids);
        },
        m_window);
    windowRow->addWidget(m_from, 1, Qt::AlignBottom);
    windowRow->addWidget(m_to, 1, Qt::AlignBottom);
    windowRow->addWidget(m_stores, 1, Qt::AlignBottom);
    windowColumn->addLayout(windowRow);
    m_backwards = new ServiceOrderIntakeCautionLineWidget(l.serviceSaleLookupPurchasedBackwards(), destructiveRed(),
                                                          ViewGlyph::error, m_window);
    m_backwards->setObjectName(QStringLiteral("ServiceSaleLookupPurchasedBackwards"));
    windowColumn->addWidget(m_backwards);
    column->addWidget(m_window);
    // Sets the first visibility of the window and of the backwards line, so it has to come after
    // both are created.
    render(s);
}

// Leaves the date fields and the store choice alone. They take their values from the state at
// construction and afterwards hold what the user entered; a window changed elsewhere would not
// show up in them.
void ServiceOrderIntakeSaleLookupFiltersWidget::render(const ServiceOrderIntakeSaleLookupState& s)
{
    m_roads->setValue(s.road ? int(*s.road) + 1 : 0);
    if (m_model)
        m_model->setValue(s.isModelApplied);
    m_window->setVisible(s.isWindowShown());
    m_backwards->setVisible(s.window.isBackwards());
}

ServiceOrderIntakeSaleLookupResultsWidget::ServiceOrderIntakeSaleLookupResultsWidget(
    ServiceOrderIntakeSaleLookupResultsInputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("ServiceSaleLookupResults"));
    // The results take the height the controls above and the bar below leave.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // With the Ignored policy the size hint no longer claims any height, so this minimum is what
    // keeps the results from being squeezed to nothing in a low dialog.
    setMinimumHeight(120);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ServiceSaleLookupResultsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
    // Moving the scroll bar reveals further places. A resize need not change its value, which is
    // why the viewport is watched as well.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildNearViewport(); });
    m_scroll->viewport()->installEventFilter(this);
}

bool ServiceOrderIntakeSaleLookupResultsWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A taller viewport shows more: built once the content has its new size.
    if (watched == m_scroll->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // The call is queued because the event arrives before the content's layout has settled,
        // and the spacers' positions would still be the old ones.
        QPointer<ServiceOrderIntakeSaleLookupResultsWidget> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->buildNearViewport();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Slots that still hold a spacer are skipped, so the list can be shorter than purchaseCount() and
// grows as the user scrolls.
QList<ServiceOrderIntakeSaleLookupSaleWidget*> ServiceOrderIntakeSaleLookupResultsWidget::sales() const
{
    QList<ServiceOrderIntakeSaleLookupSaleWidget*> built;
    for (const Slot& slot : m_slots)
        if (slot.widget)
            built.append(slot.widget);
    return built;
}

// Extends the measured purchase by line count. If the measured one is 120 high with 2 lines and a
// line step of 40, a purchase of 5 lines is estimated at 120 + 3 * 40 = 240 and one of a single
// line at 80.
int ServiceOrderIntakeSaleLookupResultsWidget::estimatedHeight(const Slot& slot) const
{
    const int lines = int(slot.inputs.sale.lines.size());
    // Nothing has been measured since the last rebuild; render() takes this as a reason to build
    // the purchase instead of reserving a place for it.
    if (m_measuredHeight < 0)
        return 0;
    return std::max(0, m_measuredHeight + (lines - m_measuredLines) * m_lineStep);
}

// Does nothing for a purchase already built, so it can be called repeatedly. It works in two
// situations: during render() there is no spacer and the purchase is appended, later it takes the
// position of its spacer.
void ServiceOrderIntakeSaleLookupResultsWidget::buildSlot(qsizetype at)
{
    Slot& slot = m_slots[at];
    if (slot.widget || !m_content)
        return;
    QWidget* content = m_content->parentWidget();
    auto* sale = new ServiceOrderIntakeSaleLookupSaleWidget(slot.inputs, content);
    slot.widget = sale;
    if (slot.place) {
        // The index is read before the spacer is removed, and the purchase goes in at that index,
        // which keeps the order and the spacing items around it. takeAt() hands over ownership, so
        // the spacer is deleted here, and the pointer is cleared so that buildNearViewport() does
        // not read it again.
        const int index = m_content->indexOf(slot.place);
        delete m_content->takeAt(index);
        slot.place = nullptr;
        m_content->insertWidget(index, sale);
        // A child added to a parent that is already visible starts out hidden. During render() the
        // content is not visible yet and its children appear together with it.
        if (content->isVisible())
            sale->show();
    } else {
        // Appending is right only because render() goes through the purchases in order and calls
        // this before adding what follows.
        m_content->addWidget(sale);
    }
    // The first purchase with line rows serves as the measure for the rest of this rebuild. One
    // without rows would give no line step, so it is passed over.
    if (m_measuredHeight < 0 && !sale->lineRows().isEmpty()) {
        // Applies the style first, as fonts and padding from it change the size hint.
        sale->ensurePolished();
        m_measuredHeight = sale->sizeHint().height();
        m_measuredLines = int(sale->lineRows().size());
        // One more line: its row and the column's spacing.
        m_lineStep = sale->lineRows().first()->sizeHint().height() + 4;
    }
}

void ServiceOrderIntakeSaleLookupResultsWidget::buildNearViewport()
{
    // Replacing a spacer can alter the scroll range and with it the scroll value, which calls this
    // method again through valueChanged. The flag stops that inner call while the loop is running.
    if (m_building || !m_content)
        return;
    QScopedValueRollback building(m_building, true);
    // The scroll value is the content's y coordinate at the top edge of the viewport, so it can be
    // compared with the spacers' geometry. With a value of 1000 and a view of 600 the margin is
    // 300, and places touching 700 to 1900 are built.
    const int top = m_scroll->verticalScrollBar()->value();
    const int view = m_scroll->viewport()->height();
    const int margin = view / 2;
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        // A place has no position before the content is first laid out; after a purchase above it
        // was built, its position is off by that purchase's error until the next layout.
        const QSpacerItem* place = m_slots.at(i).place;
        const QRect at = place ? place->geometry() : QRect();
        // Slots already built have no spacer and yield a null rectangle, which this test rejects
        // along with spacers not yet laid out.
        if (at.isValid() && at.bottom() >= top - margin && at.top() <= top + view + margin)
            buildSlot(i);
    }
}

void ServiceOrderIntakeSaleLookupResultsWidget::setIntakeCases(QList<ServiceOrder> openCases,
                                                               QHash<QString, QString> openSerialNumbers)
{
    // Equal data returns early, because a rebuild throws away the rows and the scroll position.
    if (openCases == m_openCases && openSerialNumbers == m_openSerialNumbers)
        return;
    m_openCases = std::move(openCases);
    m_openSerialNumbers = std::move(openSerialNumbers);
    // The cases and serial numbers are not part of the lookup state, so render() would see no
    // difference and keep the old rows. Dropping the snapshot forces the rebuild.
    m_built.reset();
    render();
}

// Unlike setIntakeCases() this does not render. It marks the rows as outdated, and the new uid
// takes effect at the caller's next render().
void ServiceOrderIntakeSaleLookupResultsWidget::setFirstNewLineUid(std::optional<QString> uid)
{
    if (uid != m_firstNewLineUid)
        m_built.reset();
    m_firstNewLineUid = std::move(uid);
}

void ServiceOrderIntakeSaleLookupResultsWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderIntakeSaleLookupState& s = m_inputs.cubit->state();
    const QSet<QString>& registered = m_inputs.registeredLineUids;
    // The snapshot is given the current ticks and then compared: if it now equals the state,
    // nothing but the ticks can have changed. Going from ticks {A} to {A, B} takes this path,
    // while a newly loaded page of lines does not.
    if (m_built && !m_slots.isEmpty() && m_built->copyWith({.tickedLineUids = s.tickedLineUids}) == s) {
        const QList<QString> ticks = s.liveTicks(registered);
        for (Slot& slot : m_slots) {
            // Purchases not built yet get the ticks too, since buildSlot() later creates them from
            // these inputs.
            slot.inputs.liveTicks = ticks;
            if (slot.widget)
                slot.widget->setLiveTicks(ticks);
        }
        m_built = std::make_shared<const ServiceOrderIntakeSaleLookupState>(s);
        return;
    }
    m_built = std::make_shared<const ServiceOrderIntakeSaleLookupState>(s);
    // Both focus facts must be read before setWidget() below deletes the old content, as the
    // focused widget goes with it.
    const QString focusedUid = saleLookupViewsFocusedLine(this);
    const bool focusInside = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    // The old widgets live on until setWidget(), but the pointers to them are dropped here so that
    // the new slots start empty. The old measurement is dropped with them.
    m_slots.clear();
    m_measuredHeight = -1;
    m_texts.clear();
    m_showMore = nullptr;
    m_notice = nullptr;
    // Made in the viewport it goes to: moved there when filled, every styled row would be polished again.
    auto* content = new QWidget(m_scroll->viewport());
    content->setObjectName(QStringLiteral("ServiceSaleLookupResultsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(0);
    m_content = column;
    // Records the text alongside its widget, so m_texts keeps the order on screen. The
    // shown-of-total text is recorded by hand because its label goes into a row of its own.
    auto addText = [&](QWidget* w, const QString& text) {
        m_texts << text;
        column->addWidget(w);
    };

    const ServiceIntakeSaleLookupQuestion question = s.question();
    if (s.askedText && !m_openCases.isEmpty()) {
        m_notice = new ServiceOrderIntakeOpenCasesNoticeWidget(m_openCases, m_inputs.opensServiceOrdersReadOnly,
                                                               m_inputs.onOpenedCaseChanged, content);
        column->addWidget(m_notice);
        column->addSpacing(16);
    }
    if (question.ask == ServiceIntakeSaleLookupAskENUM::nothing) {
        column->addSpacing(36);
        column->addWidget(new SymbolIconView(ViewGlyph::search, 30, ThemeManager::instance().palette().textMedium), 0,
                          Qt::AlignHCenter);
        column->addSpacing(12);
        QStringList prompt{l.serviceSaleLookupPromptType()};
        if (s.isWindowShown())
            prompt << l.serviceSaleLookupPromptOr() << l.serviceSaleLookupPromptChoose();
        for (const QString& line : prompt) {
            auto* label = saleLookupViewsText(line, "ServiceSaleLookupPrompt");
            label->setAlignment(Qt::AlignHCenter);
            addText(label, line);
        }
        column->addSpacing(36);
    }
    if (question.ask == ServiceIntakeSaleLookupAskENUM::unanswerable) {
        QStringList ways;
        for (ServiceIntakeLookupRoadENUM road : question.roads)
            ways << label(road, l);
        const QString text = l.serviceSaleLookupUnanswerable(ways.join(QStringLiteral(", ")));
        addText(saleLookupViewsText(text, "ServiceSaleLookupUnanswerable"), text);
    }
    // Independent of the groups: a failure line can stand above purchases that were already found.
    if (const std::optional<QString> failure = s.failure()) {
        const QString text = failureText(failure);
        auto* line = new ServiceOrderIntakeCautionLineWidget(text, destructiveRed(), ViewGlyph::error, content);
        line->setObjectName(QStringLiteral("ServiceSaleLookupFailure"));
        addText(line, text);
        if (s.failedOnServer && !s.productUid().isEmpty()) {
            const QString hint = l.serviceSaleLookupModelMayRefuse();
            auto* label = plainLabel(hint, true, content);
            label->setObjectName(QStringLiteral("ServiceSaleLookupModelMayRefuse"));
            addText(label, hint);
        }
        column->addSpacing(16);
    }
    const QList<ServiceIntakeSaleLookupGroup> groups = s.groups();
    // The indicator is left out while there are groups to show, so a further search does not push
    // them down.
    if (s.isSearching() && groups.isEmpty()) {
        column->addSpacing(36);
        auto* working = new GlobalWorkingIndicatorWidget(50);
        working->setObjectName(QStringLiteral("ServiceSaleLookupWorking"));
        column->addWidget(working, 0, Qt::AlignHCenter);
        column->addSpacing(36);
    }
    if (s.hasNoMatch()) {
        auto* none = new GlobalDataEmptyWidget(l.serviceSaleLookupNoMatch(), ViewGlyph::search);
        none->setObjectName(QStringLiteral("ServiceSaleLookupNoMatch"));
        addText(none, l.serviceSaleLookupNoMatch());
    }

    const QList<ServiceIntakeSaleLine> drawn = serviceIntakeSaleLookupDrawnLines(groups);
    // The first line not yet registered gets the first-row focus. It stays empty when the drawn
    // lines are all registered.
    QString firstRowUid;
    for (const ServiceIntakeSaleLine& line : drawn)
        if (!registered.contains(line.orderItemUid)) {
            firstRowUid = line.orderItemUid;
            break;
        }
    // Collected by sale key over the drawn lines of all groups, whereas the loop below splits the
    // sales within one group. A purchase with lines in two groups thus still knows its full set of
    // lines.
    const QHash<QString, ServiceIntakeSaleLookupSale> whole = serviceIntakeSaleLookupWholeSales(drawn);
    const QList<QString> ticks = serviceIntakeLiveTicks(s.tickedLineUids, drawn, registered);
    std::weak_ptr<ServiceOrderIntakeSaleLookupCubit> weak = m_inputs.cubit;
    const int maxUnits = m_inputs.maxUnits;
    // The captures are copies, including the set behind the registered reference, because the rows
    // call this long after render() has returned.
    ServiceIntakeSaleLinePick toggle = [weak, maxUnits, registered](const ServiceIntakeSaleLine& line) {
        if (auto c = weak.lock())
            c->onLineTickToggled(line, maxUnits, registered);
    };
    auto tickAll = [weak](const QList<ServiceIntakeSaleLine>& lines) {
        if (auto c = weak.lock())
            c->onTickAllPressed(lines);
    };
    // Built now: the purchases within the viewport and half its height below it, and those of the
    // rows the focus goes to; the rest hold their places.
    const int view = std::max(m_scroll->viewport()->height(), 480);
    // One and a half views, counted from the top of the content. A viewport of 600 gives 900; one
    // of 300, perhaps not laid out yet, is raised to 480 and gives 720.
    const int budget = view + view / 2;
    // Sums purchase heights without headings and spacing, so it lags behind the real position and
    // errs towards building a purchase too many.
    int placed = 0;
    for (const ServiceIntakeSaleLookupGroup& group : groups) {
        column->addSpacing(16);
        const QString heading = label(group.match, l);
        addText(saleLookupViewsText(heading, "ServiceSaleLookupGroupHeading"), heading);
        column->addSpacing(4);
        for (const ServiceIntakeSaleLookupSale& sale : serviceIntakeSaleLookupSales(group.lines)) {
            ServiceOrderIntakeSaleLookupSaleInputs in;
            in.sale = sale;
            in.registeredLineUids = registered;
            in.openSerialNumbers = m_openSerialNumbers;
            in.onPicked = m_inputs.onPicked;
            in.firstRowFocus = m_inputs.firstRowFocus;
            in.firstRowUid = firstRowUid;
            in.firstNewRowFocus = m_inputs.firstNewRowFocus;
            in.firstNewRowUid = m_firstNewLineUid.value_or(QString());
            in.wholeSale = whole.value(sale.key, sale);
            in.maxUnits = maxUnits;
            in.liveTicks = ticks;
            in.onTickToggled = toggle;
            in.onTickAll = tickAll;
            in.zone = m_inputs.zone;
            // A row can take the focus only if it exists, so a purchase holding one of these three
            // lines is built even far below the budget.
            bool focusGoesHere = false;
            for (const ServiceIntakeSaleLine& line : sale.lines)
                focusGoesHere = focusGoesHere || line.orderItemUid == firstRowUid || line.orderItemUid == focusedUid
                    || line.orderItemUid == in.firstNewRowUid;
            m_slots.append(Slot{std::move(in)});
            const qsizetype at = m_slots.size() - 1;
            const int height = estimatedHeight(m_slots.last());
            // The last condition keeps building until a purchase has been measured, so a spacer is
            // not created from the placeholder estimate of 0.
            if (placed < budget || focusGoesHere || m_measuredHeight < 0) {
                buildSlot(at);
            } else {
                // A spacer, not a widget: nothing to polish or paint.
                auto* place = new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
                m_slots.last().place = place;
                column->addSpacerItem(place);
            }
            // The purchase that supplied the measurement was estimated at 0 beforehand, so it is
            // estimated again. If it came out 120 high, placed grows by 120 instead of 0.
            placed += m_slots.at(at).widget && height == 0 ? estimatedHeight(m_slots.at(at)) : height;
            column->addSpacing(8);
        }
    }
    const std::optional<ServiceIntakeSaleLookupTruncation> showing = s.showing();
    if (showing || s.hasMore()) {
        column->addSpacing(16);
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        if (showing) {
            const QString text = l.serviceSaleLookupShowing(showing->shown, showing->total);
            auto* label = saleLookupViewsText(text, "ServiceSaleLookupShowing");
            m_texts << text;
            row->addWidget(label, 0, Qt::AlignVCenter);
        }
        row->addStretch(1);
        if (s.hasMore()) {
            // Copied so that the button's callback does not depend on this widget; an empty
            // function makes the click do nothing.
            auto onShowMore = m_inputs.onShowMore;
            m_showMore = new GlobalButton(
                GlobalButtonKind::secondary, l.serviceSaleLookupShowMore(),
                [onShowMore] {
                    if (onShowMore)
                        spawn(onShowMore(), QStringLiteral("ServiceOrderIntakeSaleLookup.showMore"));
                },
                ButtonOptions{.working = s.isLoadingMore()}, content);
            m_showMore->setObjectName(QStringLiteral("ServiceSaleLookupShowMore"));
            row->addWidget(m_showMore);
        }
        column->addLayout(row);
    }
    // The scroll area stretches the content to the viewport, and this takes up the surplus so that
    // short results stay at the top.
    column->addStretch(1);
    // Deletes the previous content with its rows, takes ownership of the new one and puts the
    // scroll position back to the top.
    m_scroll->setWidget(content);

    // A row that had the focus keeps it across the rebuild (a tick toggled by keys).
    if (!focusedUid.isEmpty()) {
        // The row exists if its line is still among the results, as its purchase was built for the
        // focus. If the line is gone, nothing is found and the focus is not requested.
        if (auto* row = content->findChild<QWidget*>(QStringLiteral("ServiceSaleLookupLine-") + focusedUid))
            FocusNodeX::requestFocus(row);
    } else if (focusInside && m_showMore) {
        // The focus was inside but not on a row, for example on the old show-more button, so the
        // new button takes it over.
        FocusNodeX::requestFocus(m_showMore);
    }
}

ServiceOrderIntakeSaleLookupUseUnitsWidget::ServiceOrderIntakeSaleLookupUseUnitsWidget(
    QSet<QString> registeredLineUids, int maxUnits, std::function<void(const QList<ServiceIntakeSaleLine>&)> onUse,
    QWidget* parent)
    : QWidget(parent), m_registered(std::move(registeredLineUids)), m_maxUnits(maxUnits), m_onUse(std::move(onUse))
{
    setObjectName(QStringLiteral("ServiceSaleLookupUseUnits"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 16, 0, 0);
    m_row->setSpacing(16);
    m_row->addStretch(1);
    m_cap = saleLookupViewsText(AppLocalizations::current().serviceSaleLookupTickCap(maxUnits),
                                "ServiceSaleLookupTickCap", this);
    m_row->addWidget(m_cap, 0, Qt::AlignVCenter);
    // Creates the disabled button for zero lines and moves m_count from -1 to 0, so a first
    // render() without ticks has nothing to replace.
    placeButton(0);
}

// The button's label counts the ticked lines, so it is made anew when the count changes.
void ServiceOrderIntakeSaleLookupUseUnitsWidget::placeButton(int count)
{
    QPointer<ServiceOrderIntakeSaleLookupUseUnitsWidget> self(this);
    auto* button = new GlobalButton(
        GlobalButtonKind::primary, AppLocalizations::current().serviceSaleLookupUseUnits(count),
        [self] {
            // The ticked lines are read at the click, not when the button is made. This matters
            // because the button stays in place when the lines change but their number does not.
            if (self && !self->m_ticked.isEmpty() && self->m_onUse) {
                auto use = self->m_onUse;
                use(self->m_ticked);
            }
        },
        ButtonOptions{.disabled = count == 0}, this);
    button->setObjectName(QStringLiteral("ServiceSaleLookupUseUnitsButton"));
    if (m_button) {
        // Has to be asked before the swap, since the old button loses the focus when it leaves the
        // layout. Without this a keyboard user would lose their place whenever the count changes.
        const bool focused = m_button->hasFocus();
        swapLayoutWidget(m_row, m_button, button);
        button->show();
        if (focused)
            FocusNodeX::requestFocus(button);
    } else {
        m_row->addWidget(button);
    }
    m_button = button;
    m_count = count;
}

void ServiceOrderIntakeSaleLookupUseUnitsWidget::render(const ServiceOrderIntakeSaleLookupState& s)
{
    const QList<ServiceIntakeSaleLine> drawn = s.drawnLines();
    bool shown = false;
    // With room for a single unit there is nothing to collect, so the bar stays hidden and the
    // lines are not examined.
    if (m_maxUnits > 1) {
        const QHash<QString, ServiceIntakeSaleLookupSale> whole = serviceIntakeSaleLookupWholeSales(drawn);
        for (const ServiceIntakeSaleLine& line : drawn)
            if (serviceIntakeSaleLineTicks(line, whole.value(line.saleKey()), m_maxUnits, m_registered)) {
                // One tickable line is enough to show the bar, even before something is ticked.
                shown = true;
                break;
            }
    }
    setVisible(shown);
    // Updated before the button is replaced, so that its label and the lines handed over on a
    // click come from the same state.
    m_ticked = serviceIntakeTickedLines(drawn, serviceIntakeLiveTicks(s.tickedLineUids, drawn, m_registered));
    // With a limit of 3 the cap text is hidden at 2 ticked lines and appears at 3.
    m_cap->setVisible(int(m_ticked.size()) >= m_maxUnits);
    // Exchanging one ticked line for another leaves the label correct, so the button is kept.
    if (int(m_ticked.size()) != m_count)
        placeButton(int(m_ticked.size()));
}

} // namespace tallyra
