/*
 * Draws a case log as day groups of rows, with filter chips and a count above and a button for
 * more rows below. Data runs one way: setInputs compares new inputs with the held ones, readRows
 * derives the rows and their event types, applyFilter narrows them, and buildDayWidgets brings the
 * widgets in line. Nothing is drawn until that last step, so code that changes the filter or the
 * shown count must call it afterwards. Day and row widgets are reused by date and row key, so a
 * refresh does not throw away a focused row. Menus run as coroutines and focus moves are put off
 * to the event loop, so both check a QPointer before touching the timeline again.
 */
#include "service/service_order_case/timeline/service_order_case_timeline_widget.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/string_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/widgets/service_order_case_menu_search.h"
#include "service/service_order_case/widgets/service_order_case_section_heading.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

namespace CaseLogGlyph {
constexpr char32_t history = 0xE889;
constexpr char32_t filter = 0xEF4F;
constexpr char32_t filterOff = 0xEB32;
constexpr char32_t note = 0xF1FC;
constexpr char32_t send = 0xE163;
} // namespace CaseLogGlyph

constexpr int kCaseLogMenuWidth = 300;

// The label has no parent yet, so the caller must put it in a layout. Plain text format keeps
// angle brackets in a text from being read as markup.
QLabel* caseLogMuted(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(
        label,
        ThemeManager::instance().theme().textTheme.bodyMedium.withColor(ThemeManager::instance().palette().textMedium));
    return label;
}

// A day of the log: its heading band and its rows, a divider between rows.
class CaseLogDayView : public QWidget {
public:
    explicit CaseLogDayView(const QDate& day)
    {
        setObjectName(QStringLiteral("ServiceOrderCaseTimelineDay"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        const ColorTheme& palette = ThemeManager::instance().palette();
        // A light band of the primary colour over the page.
        const QColor band =
            ColorUtils::applyOverlayColor(palette.white, ColorUtils::withEmphasis(palette.primary, Emphasis::focus));
        auto* heading = new PaintedBox([band](const ColorTheme&) { return BoxLook{band, QColor(), 0, 4}; });
        heading->setObjectName(QStringLiteral("ServiceOrderCaseTimelineDayHeading"));
        auto* headingRow = new QHBoxLayout(heading);
        headingRow->setContentsMargins(8, 4, 8, 4);
        m_title = serviceOrderCaseTimelineDayHeading(day, intlLocale());
        headingRow->addWidget(new GlobalElidedLabel(
            m_title,
            ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(600).withColor(palette.textMedium)));
        column->addWidget(heading);
        // The rows get a layout of their own below the heading, so setRows can empty it without
        // touching the heading.
        m_rows = new QVBoxLayout;
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
        column->addLayout(m_rows);
    }
    QString title() const { return m_title; }

    // Lays out the day's rows in the given order. It does not delete rows that drop out;
    // buildDayWidgets does that after all days have taken theirs.
    void setRows(const QList<ServiceOrderCaseTimelineRowWidget*>& rows)
    {
        // The lists are compared by pointer, so a row whose content changed but whose widget was
        // reused needs no new layout.
        if (rows == m_shown)
            return;
        // Only the layout items are deleted here. An item does not own its widget, and the widgets
        // may be added again just below.
        while (QLayoutItem* item = m_rows->takeAt(0))
            delete item;
        for (int i = 0; i < rows.size(); ++i) {
            // Three rows get no line, a line and a line, because the first one sits right under
            // the heading band. The flag is set each time since a reused row may have changed its
            // position.
            rows[i]->setDividerAbove(i > 0);
            m_rows->addWidget(rows[i]);
            // Adding a row makes it a child of this day, also when it came from another one. The
            // explicit show makes it visible without waiting for the layout.
            rows[i]->show();
        }
        m_shown = rows;
    }

private:
    QString m_title;
    QVBoxLayout* m_rows = nullptr;
    QList<ServiceOrderCaseTimelineRowWidget*> m_shown;
};

QList<Store> caseLogStoresOf(const QList<Store>& stores) { return stores; }

} // namespace

// Makes a new heading on each call and leaves it without a parent; rebuildTop needs a fresh one
// whenever it replaces the top.
QWidget* serviceOrderCaseLogHeading()
{
    auto* heading = new ServiceOrderCaseSectionHeadingWidget(CaseLogGlyph::history,
                                                             AppLocalizations::current().serviceOrderCaseLog());
    heading->setObjectName(QStringLiteral("ServiceOrderCaseLogHeading"));
    return heading;
}

// ---- The filter menu

ServiceOrderCaseLogFilterMenuWidget::ServiceOrderCaseLogFilterMenuWidget(
    QList<ServiceOrderCaseLogFilterOption> options, std::optional<int> selected,
    std::function<void(std::optional<int>)> onChosen, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_selected(selected), m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("ServiceOrderCaseLogFilterMenu"));
    setFixedWidth(kCaseLogMenuWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    // The search field must be decided before the first rebuild, because rebuild looks at m_search
    // to choose whether a tile may take the focus.
    if (isSearchable(int(m_options.size()))) {
        // The field is given the address of m_query, the same member rebuild filters by, so both
        // belong to this menu and share its lifetime.
        m_search = serviceOrderCaseMenuSearch(
            &m_query, [this] { rebuild(); }, QStringLiteral("ServiceOrderCaseLogFilterSearch"));
        column->addWidget(m_search);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(4, 0, 4, 0);
    m_listLayout->setSpacing(0);
    scroll->setWidget(m_list);
    // The list grows to 360 scaled points but no further than half the screen. With a factor of
    // 1.5 and 900 points available, 540 is cut to 450 and the rest scrolls. Without a screen the
    // second limit is a plain 360.
    const QScreen* screen = QApplication::primaryScreen();
    const int halfScreen = screen ? screen->availableGeometry().height() / 2 : 360;
    scroll->setMaximumHeight(std::min(int(360 * AppSizesScaler::instance().factor()), halfScreen));
    column->addWidget(scroll);
    rebuild();
}

// Reads back the labels that rebuild stored as a property on each tile, so the property name must
// be the same in both places. The result is empty when no option matches.
QStringList ServiceOrderCaseLogFilterMenuWidget::shownLabels() const
{
    QStringList labels;
    for (QWidget* tile : m_tiles)
        labels.append(tile->property("tallyraOption").toString());
    return labels;
}

// Makes the tiles anew for the current query, once from the constructor and then on each callback
// of the search field.
void ServiceOrderCaseLogFilterMenuWidget::rebuild()
{
    // Widgets are deleted at once and the tile list is emptied right after, so shownLabels cannot
    // meet a deleted tile. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_tiles.clear();
    // Query and label are folded the same way before they are compared. A query of spaces only is
    // trimmed to nothing and shows all options.
    const QString query = StringX::foldedForSearch(m_query.trimmed());
    QList<QWidget*> tiles;
    for (const ServiceOrderCaseLogFilterOption& option : m_options) {
        if (!query.isEmpty() && !StringX::foldedForSearch(option.label).contains(query))
            continue;
        GlobalListTileOptions tile;
        tile.title = option.label;
        tile.dense = true;
        // The option for "all" has no value and equals an empty selection, so it is the one marked
        // when no filter is set.
        tile.selected = option.value == m_selected;
        // With a search field no tile asks for the focus. The list is rebuilt during a search, and
        // a new selected tile would otherwise ask for it while the user types.
        tile.autofocus = !m_search && tile.selected;
        // The value is copied because the tap handler runs long after the loop variable is gone.
        const std::optional<int> value = option.value;
        tile.onTap = [this, value] {
            if (m_onChosen)
                m_onChosen(value);
        };
        auto* view = new GlobalListTileWidget(tile);
        view->setProperty("tallyraOption", option.label);
        tiles.append(view);
    }
    m_tiles = tiles;
    if (tiles.isEmpty()) {
        auto* none = caseLogMuted(AppLocalizations::current().serviceOrdersFilterNoMatch());
        none->setObjectName(QStringLiteral("ServiceOrderCaseLogFilterNoMatch"));
        none->setContentsMargins(12, 8, 12, 8);
        m_listLayout->addWidget(none);
    } else {
        m_listLayout->addWidget(new GlobalKeyboardTraversalListWidget(tiles));
    }
    // The stretch takes the spare height, so a short list stays at the top.
    m_listLayout->addStretch(1);
}

// ---- The filter chip

ServiceOrderCaseLogFilterChipWidget::ServiceOrderCaseLogFilterChipWidget(QString label, std::optional<QString> value,
                                                                         FocusNode* focusNode, Press onPressed,
                                                                         QWidget* parent)
    : QWidget(parent), m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("ServiceOrderCaseLogFilterChip"));
    const AppLocalizations& l = AppLocalizations::current();
    // With a value the chip shows label and value together, without one just the label. The
    // tooltip below then names "all" as the value, so the state can be read either way.
    const QString text = value ? l.serviceOrdersFilterSummaryItem(label, *value) : label;
    m_chevron = new GlobalDropdownIcon(false);
    ButtonOptions options;
    options.symbol = CaseLogGlyph::filter;
    options.compact = true;
    options.focusNode = focusNode;
    options.suffixWidget = m_chevron;
    // The handler holds a guarded pointer because rebuildTop replaces chips while the timeline
    // lives on.
    QPointer<ServiceOrderCaseLogFilterChipWidget> self(this);
    m_button = new GlobalButton(
        GlobalButtonKind::outline, text,
        [self] {
            // A press while the menu is open is ignored, so one chip cannot start a second menu.
            // The flag is cleared again at the end of onPressed.
            if (self && !self->m_open)
                spawn(self->onPressed(), QStringLiteral("case log filter chip"));
        },
        options);
    m_button->setToolTip(value ? text : l.serviceOrdersFilterSummaryItem(label, l.all()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Falls back to the accessible name when the button has no visible text, so a caller gets the
// wording in both cases.
QString ServiceOrderCaseLogFilterChipWidget::text() const
{
    return m_button->text().isEmpty() ? m_button->accessibleName() : m_button->text();
}

// Marks the chip as open, waits until the press handler has finished, then closes it again. For
// the timeline's chips the handler is onMenuPressed, so the wait also covers applying the chosen
// filter.
QCoro::Task<void> ServiceOrderCaseLogFilterChipWidget::onPressed()
{
    QPointer<ServiceOrderCaseLogFilterChipWidget> self(this);
    m_open = true;
    m_chevron->setExpanded(true);
    if (m_onPressed) {
        auto pressing = m_onPressed(this);
        co_await std::move(pressing);
    }
    // The choice may have rebuilt the top and deleted this chip during the wait, so no member may
    // be touched before this check.
    if (self) {
        self->m_open = false;
        self->m_chevron->setExpanded(false);
    }
}

// ---- The timeline

ServiceOrderCaseTimelineWidget::ServiceOrderCaseTimelineWidget(Inputs inputs, Open onEntryOpened, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_onEntryOpened(std::move(onEntryOpened))
{
    setObjectName(QStringLiteral("ServiceOrderCaseTimeline"));
    // The focus nodes belong to the timeline and are made once. The chips come and go in
    // rebuildTop, and each new chip is handed the same node.
    m_showMoreNode = new FocusNode(this);
    m_placeNode = new FocusNode(this);
    m_kindNode = new FocusNode(this);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_top = new QWidget;
    auto* topColumn = new QVBoxLayout(m_top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_top);
    m_column->addSpacing(8);
    m_errorLine = new QWidget;
    auto* errorColumn = new QVBoxLayout(m_errorLine);
    // The gap below the error line is a margin inside its container, so it disappears together
    // with the line.
    errorColumn->setContentsMargins(0, 0, 0, 8);
    m_column->addWidget(m_errorLine);

    const AppLocalizations& l = AppLocalizations::current();
    m_empty = caseLogMuted(l.serviceOrderCaseTimelineEmpty());
    m_empty->setObjectName(QStringLiteral("ServiceOrderCaseTimelineEmpty"));
    m_empty->setWordWrap(true);
    m_column->addWidget(m_empty);

    // The no-match area: its own focus group, so the view can tell whether the focus is in it.
    m_noMatch = new QWidget;
    m_noMatch->setObjectName(QStringLiteral("ServiceOrderCaseLogNoMatch"));
    m_noMatch->setFocusPolicy(Qt::NoFocus);
    auto* noMatch = new QVBoxLayout(m_noMatch);
    noMatch->setContentsMargins(0, 20, 0, 20);
    noMatch->setSpacing(0);
    noMatch->addWidget(new SymbolIconView(CaseLogGlyph::filterOff, 24, ThemeManager::instance().palette().textMedium),
                       0, Qt::AlignHCenter);
    noMatch->addSpacing(8);
    auto* noMatchText = caseLogMuted(l.serviceOrderCaseLogNoMatch());
    noMatchText->setAlignment(Qt::AlignCenter);
    noMatchText->setWordWrap(true);
    noMatch->addWidget(noMatchText);
    noMatch->addSpacing(12);
    ButtonOptions clear;
    clear.symbol = CaseLogGlyph::filterOff;
    m_clearFilters = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceOrderCaseLogClearFilters(), [this] { onFiltersCleared(); }, clear);
    m_clearFilters->setObjectName(QStringLiteral("ServiceOrderCaseLogClearFilters"));
    noMatch->addWidget(m_clearFilters, 0, Qt::AlignHCenter);
    m_column->addWidget(m_noMatch);

    m_days = new QWidget;
    m_days->setObjectName(QStringLiteral("ServiceOrderCaseTimelineDays"));
    m_daysLayout = new QVBoxLayout(m_days);
    m_daysLayout->setContentsMargins(0, 0, 0, 0);
    m_daysLayout->setSpacing(8);
    m_column->addWidget(m_days);

    // The gap is a widget and not layout spacing, so that it can be hidden along with the button.
    m_showMoreGap = new QWidget;
    m_showMoreGap->setFixedHeight(8);
    m_column->addWidget(m_showMoreGap);
    ButtonOptions more;
    more.focusNode = m_showMoreNode;
    more.compact = true;
    m_showMore = new GlobalButton(
        GlobalButtonKind::text, l.showMore(), [this] { onShowMorePressed(); }, more);
    m_showMore->setObjectName(QStringLiteral("ServiceOrderCaseTimelineShowMore"));
    // A click leaves the focus where it was; the keyboard reaches the button by Tab and arrows.
    m_showMore->setFocusPolicy(Qt::TabFocus);
    m_column->addWidget(m_showMore, 0, Qt::AlignLeft);

    // This must stay last: buildDayWidgets uses the containers, layouts and button made above
    // without checking them for null.
    readRows(serviceOrderCaseTimelineRows(m_inputs.events, m_inputs.notifications));
    buildDayWidgets();
}

// A menu may still be open when the timeline goes, and its choice would have nothing left to act
// on.
ServiceOrderCaseTimelineWidget::~ServiceOrderCaseTimelineWidget()
{
    if (m_menu)
        m_menu->close();
}

// Looked up on each call and not stored, because the widget can be built before it has its parent.
// The result may be null, and callers that use it directly check for that.
ServiceOrderCaseFocus* ServiceOrderCaseTimelineWidget::caseFocus() const { return ServiceOrderCaseFocus::of(this); }

// Rows built in the constructor may have found no case focus. They are registered again when the
// parent changes, and also on show, since a widget gets no parent event when something further up
// is moved.
bool ServiceOrderCaseTimelineWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        syncRegistrations();
    return QWidget::event(event);
}

void ServiceOrderCaseTimelineWidget::syncRegistrations()
{
    ServiceOrderCaseFocus* focus = caseFocus();
    for (ServiceOrderCaseTimelineRowWidget* row : std::as_const(m_rowViews))
        row->registerWith(focus);
}

// Takes a new set of unfiltered rows. The event types must be read before applyFilter, which needs
// them to work out the filter in force. Widgets are not touched here.
void ServiceOrderCaseTimelineWidget::readRows(const QList<ServiceOrderCaseTimelineRow>& rows)
{
    m_allRows = rows;
    m_eventTypes = serviceOrderCaseTimelineEventTypes(rows);
    applyFilter();
}

// Keeps the user's choice apart from the filter in force, which is derived from that choice and
// the event types now in the log. The choice is not overwritten, so it can be judged again when
// the rows change.
void ServiceOrderCaseTimelineWidget::applyFilter()
{
    m_activeFilter = serviceOrderCaseActiveLogFilter(m_chosenFilter, m_eventTypes);
    m_filteredRows = serviceOrderCaseFilteredTimelineRows(m_allRows, m_activeFilter);
}

// Replaces the heading, chips, count and filter note, but only when something they show has
// changed. An unneeded rebuild would swap a chip under its open menu.
void ServiceOrderCaseTimelineWidget::rebuildTop()
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool noRows = m_allRows.isEmpty();
    const bool filtered = !m_activeFilter.isEmpty();
    const QString count = serviceOrderCaseLogCountText(int(m_allRows.size()), filtered, int(m_filteredRows.size()));
    QStringList typeNames;
    for (ServiceEventTypeENUM type : m_eventTypes)
        typeNames.append(QString::number(int(type)));
    // The key joins what the top depends on. With event types 2 and 5 in the log, place 1 chosen
    // and no kind, the middle parts read 2,5 then 1 then -1, where -1 means no filter. Anything
    // new shown in the top must be added here, or its changes will not appear.
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5|%6")
                              .arg(noRows)
                              .arg(count)
                              .arg(typeNames.join(u','))
                              .arg(m_activeFilter.place ? int(*m_activeFilter.place) : -1)
                              .arg(m_activeFilter.eventType ? int(*m_activeFilter.eventType) : -1)
                              .arg(l.localeName());
    if (shape == m_topShape)
        return;
    m_topShape = shape;
    // The chips are rebuilt with their labels; the focus nodes keep the focus on the new ones.
    const bool placeHadFocus = m_placeNode->hasFocus();
    // Both focus states are read before the old chips are hidden, because hiding a focused widget
    // takes the focus away from it.
    const bool kindHadFocus = m_kindNode->hasFocus();
    QLayout* topLayout = m_top->layout();
    while (QLayoutItem* item = topLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden now and deleted later: a chip being replaced may still be in the middle of
            // its own press, and without hiding it would stay visible until the deletion.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These pointed into the widgets just given up. The early return and the branches below leave
    // some of them null, so null means the part is not shown.
    m_count = nullptr;
    m_filterInfo = nullptr;
    m_placeChip = nullptr;
    m_kindChip = nullptr;
    if (noRows) {
        topLayout->addWidget(serviceOrderCaseLogHeading());
        return;
    }
    m_count = caseLogMuted(count);
    m_count->setObjectName(QStringLiteral("ServiceOrderCaseLogCount"));
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("ServiceOrderCaseLogFilters"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(8);
    auto* left = new QWidget;
    auto* flow = new FlowLayout(left, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(serviceOrderCaseLogHeading());
    // Without any event type there is nothing to filter by, and both chips are left out.
    // filterChipFocusNode follows the same condition.
    if (!m_eventTypes.isEmpty()) {
        m_placeChip = new ServiceOrderCaseLogFilterChipWidget(
            l.serviceOrderCaseLogFilterAudience(),
            m_activeFilter.place ? std::optional<QString>(label(*m_activeFilter.place)) : std::nullopt, m_placeNode,
            [this](QWidget* chip) { return onMenuPressed(chip, false); });
        m_placeChip->setObjectName(QStringLiteral("ServiceOrderCaseLogFilterPlace"));
        m_kindChip = new ServiceOrderCaseLogFilterChipWidget(
            l.serviceOrderCaseLogFilterKind(),
            m_activeFilter.eventType ? std::optional<QString>(label(*m_activeFilter.eventType)) : std::nullopt,
            m_kindNode, [this](QWidget* chip) { return onMenuPressed(chip, true); });
        m_kindChip->setObjectName(QStringLiteral("ServiceOrderCaseLogFilterEventType"));
        flow->addWidget(m_placeChip);
        flow->addWidget(m_kindChip);
    }
    barRow->addWidget(left, 1);
    barRow->addWidget(m_count, 0, Qt::AlignTop | Qt::AlignRight);
    topLayout->addWidget(bar);
    if (filtered) {
        m_filterInfo = caseLogMuted(l.serviceOrderCaseLogFilterInfo());
        m_filterInfo->setObjectName(QStringLiteral("ServiceOrderCaseLogFilterInfo"));
        m_filterInfo->setWordWrap(true);
        m_filterInfo->setContentsMargins(0, 4, 0, 0);
        topLayout->addWidget(m_filterInfo);
    }
    // The focus can go back only now that the new chips stand in the layout. If the chip was left
    // out this time, no focus is requested here.
    if (placeHadFocus && m_placeChip)
        m_placeNode->requestFocus();
    else if (kindHadFocus && m_kindChip)
        m_kindNode->requestFocus();
}

// Brings the widgets in line with the filtered rows. Views still needed are taken out of the old
// maps and reused, missing ones are created, and what remains in the old maps at the end is no
// longer drawn and is removed.
void ServiceOrderCaseTimelineWidget::buildDayWidgets()
{
    rebuildTop();

    // The messages' error line.
    QLayout* errorLayout = m_errorLine->layout();
    while (QLayoutItem* item = errorLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_inputs.notificationsError) {
        auto* line =
            new ServiceOrderIntakeCautionLineWidget(*m_inputs.notificationsError, warningRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderCaseTimelineMessagesError"));
        errorLayout->addWidget(line);
    }
    m_errorLine->setVisible(m_inputs.notificationsError.has_value());
    m_empty->setVisible(m_allRows.isEmpty());
    // The two empty states exclude each other: a log without rows shows the plain empty text,
    // while five rows of which none match show the no-match area with its clear button.
    m_noMatch->setVisible(!m_allRows.isEmpty() && m_filteredRows.isEmpty());

    // The shown count may be larger than the list, and mid stops at the end: 30 matching rows with
    // a count of 50 give 30.
    const QList<ServiceOrderCaseTimelineRow> drawn = m_filteredRows.mid(0, m_shownCount);
    const QList<ServiceOrderCaseTimelineDay> days = serviceOrderCaseTimelineDays(drawn, m_inputs.zone);
    const bool namesStores = serviceOrderCaseNamesEntryStores(m_inputs.serviceOrder, m_inputs.events);
    const ServiceOrderCaseStoreNamer namer = serviceOrderCaseStoreNamer(caseLogStoresOf(m_inputs.stores));
    const AppLocalizations& l = AppLocalizations::current();

    // Each map holds one view per key, so row keys must be unique within the log.
    QHash<QString, ServiceOrderCaseTimelineRowWidget*> keptRows;
    QMap<QDate, QWidget*> keptDays;
    ServiceOrderCaseFocus* focus = caseFocus();
    QList<QWidget*> dayOrder;
    for (const ServiceOrderCaseTimelineDay& day : days) {
        const QDate date = day.day.date();
        // The map stores plain QWidget pointers, and the cast holds because this method alone
        // fills it, with day views only. Taking the entry out also marks the day as still in use.
        auto* dayView = static_cast<CaseLogDayView*>(m_dayViews.take(date));
        if (!dayView)
            dayView = new CaseLogDayView(date);
        keptDays.insert(date, dayView);
        dayOrder.append(dayView);
        QList<ServiceOrderCaseTimelineRowWidget*> rowViews;
        for (const ServiceOrderCaseTimelineRow& row : day.rows) {
            ServiceOrderCaseTimelineRowWidget::Inputs inputs;
            inputs.row = row;
            inputs.zone = m_inputs.zone;
            // A row without an event keeps an empty status name and default facts.
            if (row.event) {
                inputs.statusName = serviceOrderCaseStatusName(*row.event, m_inputs.serviceStatuses);
                inputs.facts = serviceOrderCaseEntryFacts(*row.event, l, namesStores, m_inputs.serviceOrder,
                                                          m_inputs.shipments, namer);
            }
            QPointer<ServiceOrderCaseTimelineWidget> self(this);
            // The handler remembers the key and not the row. It looks the row up when it is
            // opened, so it passes on the current data and does nothing if the row has since left
            // the log.
            const QString key = row.key();
            auto open = [self, key] {
                if (!self || !self->m_onEntryOpened)
                    return;
                for (const ServiceOrderCaseTimelineRow& r : std::as_const(self->m_allRows))
                    if (r.key() == key) {
                        // The callback is copied first, so that it stays alive if the call
                        // destroys this timeline.
                        auto run = self->m_onEntryOpened;
                        run(r);
                        return;
                    }
            };
            // Reusing the view keeps the same widget, and with it the focus, across a refresh. It
            // gets the new inputs and handler in place.
            ServiceOrderCaseTimelineRowWidget* view = m_rowViews.take(key);
            if (view) {
                view->setInputs(std::move(inputs));
                view->setOnOpened(open);
            } else {
                view = new ServiceOrderCaseTimelineRowWidget(std::move(inputs), open);
            }
            view->registerWith(focus);
            keptRows.insert(key, view);
            rowViews.append(view);
        }
        dayView->setRows(rowViews);
    }
    // What is no longer drawn goes.
    for (ServiceOrderCaseTimelineRowWidget* gone : std::as_const(m_rowViews)) {
        // Deletion waits for the event loop, so the row is hidden and its registration dropped
        // right away. Otherwise a lookup by key could still hand out a row about to vanish.
        gone->hide();
        gone->registerWith(nullptr);
        gone->deleteLater();
    }
    // A reused row that moved to another day was already made a child of that day by setRows, so
    // deleting the old day does not take it along.
    for (QWidget* gone : std::as_const(m_dayViews)) {
        gone->hide();
        gone->deleteLater();
    }
    m_rowViews = keptRows;
    m_dayViews = keptDays;
    // Only days at the wrong index are moved. When A is new before B and C, its index is -1 and it
    // is inserted at 0; B and C are then found at 1 and 2 and stay put. A day awaiting deletion is
    // pushed behind the drawn ones.
    for (int i = 0; i < dayOrder.size(); ++i) {
        if (m_daysLayout->indexOf(dayOrder[i]) != i) {
            m_daysLayout->removeWidget(dayOrder[i]);
            m_daysLayout->insertWidget(i, dayOrder[i]);
        }
        dayOrder[i]->show();
    }
    m_days->setVisible(!dayOrder.isEmpty());
    // With 60 matching rows and 50 shown the button appears; once the count reaches the number of
    // matches it is hidden.
    const bool more = m_shownCount < m_filteredRows.size();
    m_showMoreGap->setVisible(more);
    m_showMore->setVisible(more);
}

// The order comes from the filtered rows, because the hash of views has none.
QList<ServiceOrderCaseTimelineRowWidget*> ServiceOrderCaseTimelineWidget::rowWidgets() const
{
    QList<ServiceOrderCaseTimelineRowWidget*> rows;
    for (const ServiceOrderCaseTimelineRow& row : m_filteredRows.mid(0, m_shownCount))
        if (ServiceOrderCaseTimelineRowWidget* view = m_rowViews.value(row.key()))
            rows.append(view);
    return rows;
}

QStringList ServiceOrderCaseTimelineWidget::dayHeadings() const
{
    QStringList titles;
    for (int i = 0; i < m_daysLayout->count(); ++i)
        if (auto* day = dynamic_cast<CaseLogDayView*>(m_daysLayout->itemAt(i)->widget()))
            titles.append(day->title());
    return titles;
}

// The row widget itself holds the focus, so comparing pointers is enough. No key means that the
// focus is somewhere else.
std::optional<QString> ServiceOrderCaseTimelineWidget::focusedRowKey() const
{
    const QWidget* focused = QApplication::focusWidget();
    for (auto it = m_rowViews.cbegin(); it != m_rowViews.cend(); ++it)
        if (it.value() == focused)
            return it.key();
    return std::nullopt;
}

// The area takes no focus itself, so only its descendants need to be checked.
bool ServiceOrderCaseTimelineWidget::noMatchHasFocus() const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && m_noMatch->isAncestorOf(focused);
}

// The place to send the focus when a row is gone: the kind chip if a kind is filtered, otherwise
// the place chip, and null when no chips are shown.
QWidget* ServiceOrderCaseTimelineWidget::filterChipFocusNode() const
{
    if (m_eventTypes.isEmpty())
        return nullptr;
    return m_activeFilter.eventType ? m_kindNode->widget() : m_placeNode->widget();
}

// Called after a rebuild with the key of the row that had the focus before it. If that row is
// still drawn nothing happens; if not, the first drawn row is tried and then the fallback. Without
// a key the fallback is used directly.
void ServiceOrderCaseTimelineWidget::keepFocusInLog(QPointer<QWidget> fallback, std::optional<QString> key)
{
    if (key) {
        for (const ServiceOrderCaseTimelineRow& row : m_filteredRows.mid(0, m_shownCount))
            if (row.key() == *key)
                return;
        const QList<ServiceOrderCaseTimelineRow> drawn = m_filteredRows.mid(0, m_shownCount);
        focusAfterFrame(fallback, drawn.isEmpty() ? std::nullopt : std::optional<QString>(drawn.first().key()));
        return;
    }
    focusAfterFrame(fallback, std::nullopt);
}

// Tries the row with the key, then the fallback, then the case's own work focus. The row is looked
// up when the timer fires and not now, so the search sees the registrations as they are after the
// rebuild.
void ServiceOrderCaseTimelineWidget::focusAfterFrame(QPointer<QWidget> fallback, std::optional<QString> key)
{
    QPointer<ServiceOrderCaseTimelineWidget> self(this);
    QTimer::singleShot(0, this, [self, fallback, key] {
        if (!self || !self->isVisible())
            return;
        ServiceOrderCaseFocus* focus = self->caseFocus();
        if (key && focus)
            if (QWidget* node = focus->entryFocusNode(*key)) {
                ServiceOrderCaseFocus::revealFocus(node);
                return;
            }
        // A chip replaced in the meantime is hidden or deleted and fails this test, so the focus
        // does not land on a leftover.
        if (fallback && fallback->isVisible() && self->isAncestorOf(fallback)) {
            ServiceOrderCaseFocus::revealFocus(fallback);
            return;
        }
        if (focus)
            focus->focusWork();
    });
}

void ServiceOrderCaseTimelineWidget::onShowMorePressed()
{
    // Read before the rebuild, which hides the button when no more rows are left.
    const bool fromKeyboard = m_showMoreNode->hasFocus();
    std::optional<QString> firstNew;
    // The shown count is also the index of the first row not yet drawn: with 50 shown of 120,
    // index 50 is the 51st row. From the keyboard the focus goes there, so reading continues where
    // the new rows begin.
    if (m_shownCount < m_filteredRows.size())
        firstNew = m_filteredRows[m_shownCount].key();
    m_shownCount += kPage;
    buildDayWidgets();
    if (fromKeyboard && firstNew) {
        QPointer<ServiceOrderCaseTimelineWidget> self(this);
        const QString key = *firstNew;
        QTimer::singleShot(0, this, [self, key] {
            if (!self || !self->isVisible())
                return;
            if (ServiceOrderCaseFocus* focus = self->caseFocus())
                if (QWidget* node = focus->entryFocusNode(key))
                    ServiceOrderCaseFocus::revealFocus(node);
        });
    }
}

// The shown count is left as it is, so rows opened with the button stay open across a change of
// filter.
void ServiceOrderCaseTimelineWidget::onFilterChosen(const ServiceOrderCaseLogFilter& filter)
{
    m_chosenFilter = filter;
    applyFilter();
    buildDayWidgets();
}

void ServiceOrderCaseTimelineWidget::onFiltersCleared()
{
    // Must be asked first, because clearing the filters hides the area together with its focused
    // button.
    const bool hadFocus = noMatchHasFocus();
    onFilterChosen(ServiceOrderCaseLogFilter{});
    if (hadFocus) {
        const QList<ServiceOrderCaseTimelineRow> drawn = m_filteredRows.mid(0, m_shownCount);
        focusAfterFrame(m_placeNode->widget(),
                        drawn.isEmpty() ? std::nullopt : std::optional<QString>(drawn.first().key()));
    }
}

// Shows the menu for one chip and applies the choice; kind selects between event types and places.
// The coroutine can outlast the timeline, so everything after the wait goes through self.
QCoro::Task<void> ServiceOrderCaseTimelineWidget::onMenuPressed(QWidget* chip, bool kind)
{
    QPointer<ServiceOrderCaseTimelineWidget> self(this);
    // Remembered before the popover opens and can take the focus.
    const std::optional<QString> focusedKey = focusedRowKey();
    const AppLocalizations& l = AppLocalizations::current();
    QList<ServiceOrderCaseLogFilterOption> options{{l.all(), std::nullopt}};
    std::optional<int> selected;
    if (kind) {
        for (ServiceEventTypeENUM type : m_eventTypes)
            options.append({label(type), int(type)});
        if (m_activeFilter.eventType)
            selected = int(*m_activeFilter.eventType);
    } else {
        for (ServiceOrderCaseLogPlaceENUM place : serviceOrderCaseLogPlaces())
            options.append({label(place), int(place)});
        if (m_activeFilter.place)
            selected = int(*m_activeFilter.place);
    }
    // The popover is kept in m_menu while it is open so that the destructor can close it.
    auto showing = GlobalPopover::show(chip, [self, options, selected](GlobalPopover* popover) -> QWidget* {
        if (self)
            self->m_menu = popover;
        QPointer<GlobalPopover> shown(popover);
        return new ServiceOrderCaseLogFilterMenuWidget(options, selected, [shown](std::optional<int> value) {
            // "All" comes back as -1, a dismissal as nothing.
            if (shown)
                shown->close(QVariant(value.value_or(-1)));
        });
    });
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!self)
        co_return;
    self->m_menu = nullptr;
    if (result) {
        // A dismissal brings no result and leaves the filter alone. A result of -1 clears this
        // half of the filter, and 0 or more is the enum value, so the enums must not use negative
        // numbers. The other chip's part is carried over from the filter in force.
        const int value = result->toInt();
        if (kind)
            self->onFilterChosen(self->m_activeFilter.withEventType(
                value < 0 ? std::nullopt : std::optional<ServiceEventTypeENUM>(ServiceEventTypeENUM(value))));
        else
            self->onFilterChosen(self->m_activeFilter.withPlace(
                value < 0 ? std::nullopt
                          : std::optional<ServiceOrderCaseLogPlaceENUM>(ServiceOrderCaseLogPlaceENUM(value))));
    }
    // Also runs after a dismissal. The chip's widget is asked for only now, because a choice may
    // have replaced the chip that opened the menu.
    self->keepFocusInLog(kind ? self->m_kindNode->widget() : self->m_placeNode->widget(), focusedKey);
}

void ServiceOrderCaseTimelineWidget::setInputs(Inputs inputs)
{
    // Both comparisons must come before the move below, which overwrites the old inputs. Changed
    // events or messages need new rows and filtering, while changed facts only need the existing
    // rows drawn again.
    const bool rowsChanged = inputs.events != m_inputs.events || inputs.notifications != m_inputs.notifications;
    const bool factsChanged = inputs.serviceStatuses != m_inputs.serviceStatuses || inputs.stores != m_inputs.stores
        || inputs.shipments != m_inputs.shipments || !(inputs.serviceOrder == m_inputs.serviceOrder)
        || inputs.notificationsError != m_inputs.notificationsError || inputs.zone != m_inputs.zone;
    m_inputs = std::move(inputs);
    if (!rowsChanged && !factsChanged)
        return;
    std::optional<QString> focusedKey;
    bool noMatchFocused = false;
    if (rowsChanged) {
        // The focus is noted before buildDayWidgets, which may remove the row or hide the area
        // that holds it.
        focusedKey = focusedRowKey();
        noMatchFocused = noMatchHasFocus();
        const int before = int(m_filteredRows.size());
        readRows(serviceOrderCaseTimelineRows(m_inputs.events, m_inputs.notifications));
        const int after = int(m_filteredRows.size());
        // Entries that arrived above keep the drawn ones drawn.
        if (after > before && m_shownCount < before)
            m_shownCount += after - before;
    }
    buildDayWidgets();
    if (focusedKey) {
        // A focused row that disappeared passes the focus on within the log. If the focus was in
        // the no-match area and rows match again, it goes to the first of them, since that area is
        // now hidden.
        keepFocusInLog(filterChipFocusNode(), focusedKey);
    } else if (noMatchFocused && !m_filteredRows.isEmpty()) {
        focusAfterFrame(filterChipFocusNode(), m_filteredRows.first().key());
    }
}

// ---- The log block

ServiceOrderCaseLogWidget::ServiceOrderCaseLogWidget(ServiceOrderCaseTimelineWidget* timeline, FocusNode* noteFocusNode,
                                                     std::function<void()> onNote, std::function<void()> onMessage,
                                                     QWidget* parent)
    : QWidget(parent), m_timeline(timeline)
{
    setObjectName(QStringLiteral("ServiceOrderCaseLog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each button appears only if its callback is given. With neither, the bar and the gap below
    // it are left out and the timeline starts at the top.
    if (onNote || onMessage) {
        auto* buttons = new QWidget;
        auto* flow = new FlowLayout(buttons, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        const AppLocalizations& l = AppLocalizations::current();
        if (onNote) {
            ButtonOptions note;
            note.symbol = CaseLogGlyph::note;
            note.shortcutLabel = QStringLiteral("Ctrl+N");
            note.focusNode = noteFocusNode;
            m_note = new GlobalButton(GlobalButtonKind::secondary, l.serviceEventTypeNoteLabel(), onNote, note);
            m_note->setObjectName(QStringLiteral("ServiceOrderCaseNoteButton"));
            flow->addWidget(m_note);
        }
        if (onMessage) {
            ButtonOptions message;
            message.symbol = CaseLogGlyph::send;
            message.shortcutLabel = QStringLiteral("Ctrl+Shift+M");
            m_message =
                new GlobalButton(GlobalButtonKind::secondary, l.serviceOrderCaseMessageTab(), onMessage, message);
            m_message->setObjectName(QStringLiteral("ServiceOrderCaseMessageButton"));
            flow->addWidget(m_message);
        }
        column->addWidget(buttons);
        column->addSpacing(12);
    }
    // The timeline is built by the caller; adding it to the layout makes it a child of this block,
    // which then deletes it.
    column->addWidget(m_timeline);
}

} // namespace tallyra
