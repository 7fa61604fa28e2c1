/*
 * Lays out the filter panel of the service order list as a column of named sections and keeps it
 * in step with two cubits: the list with its filter, and the loaded options. A control writes
 * straight to the list cubit; the change signal comes back through renderList(), where a section
 * updates in place if its part of the filter differs. Changed options come through
 * renderOptions(), which makes the affected sections anew. The text fields stand apart: they are
 * read out on submit, save and close, and are not written back from the filter. open() runs the
 * panel from start to end, and the button widget shows the count of active filters.
 */
#include "service/service_orders/filter/service_orders_filter_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <vector>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "features/exclude_focus/exclude_focus.h"
#include "features/filter/filter_list_items.h"
#include "l10n/app_localizations.h"
#include "service/service_orders/filter/service_orders_assignee_search_cubit.h"
#include "service/service_orders/filter/service_orders_filter_panels.h"
#include "service/service_orders/filter/service_orders_filter_rules.h"
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "service/service_orders/service_order_cells.h"
#include "service/widgets/service_type_icon_view.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kFilterDialogLog = QStringLiteral("ServiceOrdersFilterDialog");
constexpr char32_t kSaveListGlyph = 0xE866;
// Used as the bottom margin of a section's slot and not as spacing of the column, so the gap goes
// away together with a hidden section. The store section reuses it between its own entries.
constexpr int kFilterSectionGap = 16;
// Only open, the store entries, on its way, states and statuses fill the first screen.
constexpr int kFilterImmediateSections = 5;

using Options = ServiceOrdersOptionsState;

// While the filter's open flag is set, the state and status lists disable the entries for which
// this is true, as finished cases contradict "only open".
bool isFinishedState(ServiceStateENUM state)
{
    return state == ServiceStateENUM::complete || state == ServiceStateENUM::cancelled;
}

// A label with tags in the muted colour and an optional leading icon, one line.
QWidget* filterOptionLabel(const QString& text, const QStringList& tags, QWidget* icon = nullptr)
{
    auto* box = new QWidget;
    // Mouse events pass through the label, so a click on the text reaches the widget that hosts it
    // instead of ending here.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (icon)
        row->addWidget(icon, 0, Qt::AlignVCenter);
    const AppTheme& theme = ThemeManager::instance().theme();
    auto* label = new QLabel(text);
    // QLabel guesses the format by default, so a name with angle brackets could be drawn as
    // markup. Plain text shows it as it was entered.
    label->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(label, theme.textTheme.bodyMedium.withColor(theme.palette.textHigh));
    row->addWidget(label);
    if (!tags.isEmpty()) {
        auto* tagLabel = new QLabel(tags.join(u' '));
        tagLabel->setObjectName(QStringLiteral("filterOptionTags"));
        tagLabel->setTextFormat(Qt::PlainText);
        ControlStyles::textStyle(tagLabel, theme.textTheme.bodyMedium.withColor(theme.palette.textMedium));
        row->addWidget(tagLabel);
    }
    // The stretch takes the spare width and keeps icon, name and tags together at the leading
    // edge.
    row->addStretch(1);
    return box;
}

// The status counterpart of filterOptionLabel(): the name is drawn by the same kind of cell the
// case list uses, and only the deprecated tag is added as text. The caller works out `disabled`,
// which is fixed for the widget made here.
QWidget* statusLabel(const ServiceStatus& status, bool disabled)
{
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(
        new ServiceOrderStatusCellWidget(status.name, status.displayColor(), disabled, 1, std::nullopt, false));
    if (status.deprecated) {
        const AppTheme& theme = ThemeManager::instance().theme();
        auto* tag = new QLabel(AppLocalizations::current().serviceDeprecated());
        tag->setObjectName(QStringLiteral("filterOptionTags"));
        tag->setTextFormat(Qt::PlainText);
        ControlStyles::textStyle(tag, theme.textTheme.bodyMedium.withColor(theme.palette.textMedium));
        row->addWidget(tag);
    }
    row->addStretch(1);
    return box;
}

template <class T>
QStringList keysOf(const QList<T>& values, std::function<QString(const T&)> key)
{
    QStringList out;
    for (const T& v : values)
        out.append(key(v));
    return out;
}

// Runs apply only when the key differs from the one seen last (at first, the one when made).
template <class K>
std::function<void()> whenChanged(std::function<K()> key, std::function<void()> apply)
{
    // Held by shared pointer because the returned lambda is stored in a std::function: copies of
    // it must share one remembered key, and its const call operator could not change a plain
    // captured value.
    auto last = std::make_shared<K>(key());
    return [key = std::move(key), apply = std::move(apply), last] {
        K now = key();
        if (now == *last)
            return;
        *last = std::move(now);
        // The new key is stored before this call. If apply() sets off another change signal, the
        // nested run finds the key equal and stops. Example: the key is false when made; a signal
        // with false does nothing, the first one with true applies once, later ones with true do
        // nothing.
        apply();
    };
}

} // namespace

// One part of the body: made again when its options change, told the filter after each change.
struct ServiceOrdersFilterDialog::Section {
    // Doubles as the object name of the content and as the key for section(), so it must be unique
    // within the dialog.
    QString name;
    // Stays in the column for the dialog's whole life and holds the section's place there, while
    // the content inside it is replaced.
    QWidget* slot = nullptr;
    // Replaced content is removed with deleteLater(), and a guarded pointer turns null by itself
    // once that has happened.
    QPointer<QWidget> content;
    // Runs again on each rebuild and, for later sections, first after build() has returned. It may
    // capture locals of build() only by value.
    std::function<QWidget*()> build;
    // Gets the previous and the present options and tells whether the content made from them is
    // out of date.
    std::function<bool(const Options&, const Options&)> rebuildOn;
    // Updates the content in place after a change of the list cubit. May be empty, as for the text
    // fields.
    std::function<void()> refresh;
    // An empty function means that the section is shown regardless of state.
    std::function<bool()> shown;
    // Set by the first rebuildSection(), also when the section turned out hidden. Until then
    // renderOptions() leaves the section alone.
    bool built = false;
};

ServiceOrdersFilterDialog::ServiceOrdersFilterDialog(ServiceOrdersFilterScope scope, QWidget* parent)
    : QWidget(parent), m_scope(std::move(scope)), m_onlyOpenFocusNode(new FocusNode(this)),
      m_createdAtFocusNode(new FocusNode(this)), m_readyAtEstimateFocusNode(new FocusNode(this)),
      m_finishedAtFocusNode(new FocusNode(this)), m_optionsShown(m_scope.options->state())
{
    setObjectName(QStringLiteral("serviceOrdersFilterDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    const ServiceOrdersState& s = m_scope.list->state();
    // An empty page counts as 0 results whatever total its paging carries; so does a list without
    // a page. renderList() applies the same rule.
    m_resultCount = s.page() && !s.page()->items.isEmpty() ? int(s.page()->paging.totalCount) : 0;
    // Must be set before build(), because making the refresh of the priorities section already
    // calls its visibility test. Remembering it keeps that section in place when the user unticks
    // the last priority while the panel is open.
    m_priorityFilterInForceAtOpen = !s.filter.priorities.isEmpty();
    build();
    // Connected after build(), so both handlers find the sections registered. The dialog is the
    // receiver, which ends the connections when it is destroyed.
    connect(m_scope.options.get(), &CubitBase::changed, this, &ServiceOrdersFilterDialog::renderOptions);
    connect(m_scope.list.get(), &CubitBase::changed, this, &ServiceOrdersFilterDialog::renderList);
    // The body scrolls to the control that takes the focus, also with the arrow keys.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now))
            return;
        // Looks upwards for the nearest scroll area, because the dialog does not own one: the
        // frame around it does the scrolling. Without such an area nothing happens.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                // Keeps 24 pixels free above and below the focused control, so it does not stick
                // to the edge of the viewport.
                area->ensureWidgetVisible(now, 0, 24);
                return;
            }
    });
}

ServiceOrdersFilterDialog::~ServiceOrdersFilterDialog() = default;

void ServiceOrdersFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    // Hands over the present count at once, as renderList() sends one only after the next change
    // of the list.
    if (m_frame)
        m_frame->setResultCount(m_resultCount);
}

// Finds the content of a section that is on show. The result is null for an unknown name, for a
// hidden section and for one not built yet, so refresh code has to test it. isHidden() looks at
// the slot's own flag, which makes this work before the panel itself is visible.
QWidget* ServiceOrdersFilterDialog::section(const QString& name) const
{
    for (const auto& s : m_sections)
        if (s->name == name)
            return s->slot->isHidden() ? nullptr : s->content.data();
    return nullptr;
}

// Registers a section and puts its slot at the end of the column. The order of the calls therefore
// sets the order on the screen, and also decides which sections are built at once.
void ServiceOrdersFilterDialog::addSection(const QString& name, std::function<QWidget*()> build,
                                           std::function<bool(const Options&, const Options&)> rebuildOn,
                                           std::function<void()> refresh, std::function<bool()> shown)
{
    auto s = std::make_shared<Section>();
    s->name = name;
    s->slot = new QWidget;
    s->slot->setObjectName(name + QStringLiteral("Slot"));
    auto* column = new QVBoxLayout(s->slot);
    column->setContentsMargins(0, 0, 0, kFilterSectionGap);
    column->setSpacing(0);
    s->build = std::move(build);
    s->rebuildOn = std::move(rebuildOn);
    s->refresh = std::move(refresh);
    s->shown = std::move(shown);
    // Has to come before rebuildSection(): the layout gives the slot its parent, and a slot made
    // visible without a parent would open as a window of its own.
    m_column->addWidget(s->slot);
    // Appended before the size is tested, so the count includes this section: the fifth one gives
    // 5 <= 5 and is built now, the sixth gives 6 and waits for buildDeferred().
    m_sections.append(s);
    // What the first screen shows is made at once, the rest right after the panel has shown.
    if (m_sections.size() <= kFilterImmediateSections)
        rebuildSection(*s);
    else
        s->slot->hide();
}

// Builds what addSection() put off. A section may have been built in between, as a refresh can
// call rebuildSection() when the visibility of the priorities changes, and is then skipped.
void ServiceOrdersFilterDialog::buildDeferred()
{
    for (const auto& s : m_sections)
        if (!s->built)
            rebuildSection(*s);
}

// Makes the content anew from the present state, or removes it if the section is not to be shown.
// Used for the first build as well, when there is no old content and neither focus nor expansion
// to carry over.
void ServiceOrdersFilterDialog::rebuildSection(Section& s)
{
    s.built = true;
    const bool visible = !s.shown || s.shown();
    // The slot is hidden as a whole, including its bottom margin. section() and renderOptions()
    // read this flag to learn whether the section is on show.
    s.slot->setVisible(visible);
    if (!visible) {
        if (s.content) {
            s.content->hide();
            // Deletion is put off because a rebuild can start inside a signal of this very widget:
            // a toggle changes the cubit, whose signal leads back here. Deleting at once would
            // pull the widget away under its own running handler.
            s.content->deleteLater();
        }
        return;
    }
    // An entry made again keeps the focus and stays open.
    const bool hadFocus = s.content && s.content->isAncestorOf(QApplication::focusWidget());
    // Focus and expansion are read before the old content is hidden, since hiding a widget takes
    // the focus away from it. Content that is not an expandable entry, such as the error view,
    // gives null and counts as closed.
    auto* oldEntry = qobject_cast<ExpansionListFilterItemBase*>(s.content.data());
    const bool wasExpanded = oldEntry && oldEntry->isExpanded();
    if (s.content) {
        s.content->hide();
        s.content->deleteLater();
    }
    QWidget* content = s.build();
    // Replaces whatever name build() gave the outer widget, so the content can be found by its
    // section name.
    content->setObjectName(s.name);
    s.content = content;
    s.slot->layout()->addWidget(content);
    if (auto* entry = qobject_cast<ExpansionListFilterItemBase*>(content); entry && wasExpanded)
        entry->setExpanded(true);
    if (hadFocus)
        if (auto* entry = qobject_cast<ExpansionListFilterItemBase*>(content); entry && entry->header()) {
            // A widget added to the layout of a visible parent is shown only later, from the event
            // loop, and a hidden one cannot take the focus yet. Hence the explicit show() first.
            content->show();
            // The focus goes to the header row of the new entry, even if it was on a check box
            // inside the old one, as that box no longer exists.
            FocusNodeX::requestFocus(entry->header()->row());
        }
}

// Stands in for a section whose options failed to load, under the section's own heading. The retry
// state is read once, when the view is made, so the sections that can show this view also compare
// optionsRetry in their rebuildOn.
QWidget* ServiceOrdersFilterDialog::optionsError(const QString& heading, const QString& error)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(heading);
    title->setTextFormat(Qt::PlainText);
    const AppTheme& theme = ThemeManager::instance().theme();
    ControlStyles::textStyle(title, theme.textTheme.titleSmall.withColor(theme.palette.textHigh));
    column->addWidget(title);
    // The button holds the cubit weakly, so it does not prolong the cubit's life; a press after
    // the cubit is gone does nothing.
    std::weak_ptr<ServiceOrdersOptionsCubit> options = m_scope.options;
    auto* view = new GlobalErrorWidget(AppLocalizations::current().somethingWentWrong(), error,
                                       {{AppLocalizations::current().retry(),
                                         [options] {
                                             if (auto held = options.lock())
                                                 spawn(held->onRetryFailedOptions(), kFilterDialogLog);
                                         },
                                         m_scope.options->state().isRetryingFailedOptions()}},
                                       false);
    view->setObjectName(QStringLiteral("serviceOrdersOptionsError"));
    column->addWidget(view);
    return box;
}

namespace {

// An expandable check box list over a criterion of the filter.
template <class T>
ExpansionListFilterItem<T>* criterionList(ExpansionListFilterItemOptions<T> o)
{
    // Hundreds of stores or statuses: their boxes are made when the entry opens.
    o.lazyBody = true;
    return new ExpansionListFilterItem<T>(std::move(o));
}

} // namespace

// Makes five entries over the same stores: the case store, which has an "all" choice, and four
// plain lists that differ only in the criterion they read and write. If the stores failed to load,
// one error view replaces all five.
QWidget* ServiceOrdersFilterDialog::storeSection()
{
    const AppLocalizations& l = AppLocalizations::current();
    const Options& options = m_scope.options->state();
    if (options.stores.isError())
        return optionsError(l.serviceOrdersFilterCaseStore(), options.stores.error.value_or(QString()));
    // Borrowed from m_scope. The callbacks below keep this raw pointer, so they must not outlive
    // the dialog.
    ServiceOrdersCubit* c = m_scope.list.get();
    // The own store is passed in with the loaded ones, so the choices are worked out with it in
    // mind. With no match among them ownStore stays empty and "all" has no default to fall back
    // on.
    const QString own = c->filter().defaultCaseStoreUid;
    const QList<ServiceStore> stores =
        serviceOrdersStoreChoices(options.stores.data.value_or(QList<ServiceStore>{}), own);
    std::optional<ServiceStore> ownStore;
    for (const ServiceStore& s : stores)
        if (s.storeUid == own)
            ownStore = s;

    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFilterSectionGap);
    // Holds `stores` by reference, so it may be called only while storeSection() runs. The
    // callbacks it puts into the options capture by value and can be kept by the entries.
    const auto base = [&stores](const QString& title, std::function<const QList<QString>&()> chosen) {
        ExpansionListFilterItemOptions<ServiceStore> o;
        o.title = title;
        o.activeCount = int(chosen().size());
        o.items = stores;
        // `chosen` returns a reference to the list inside the cubit's filter and is called on each
        // test, so a tick reflects the filter of that moment and not the one at build time.
        o.isChecked = [chosen](const ServiceStore& s) { return chosen().contains(s.storeUid); };
        o.itemKey = [](const ServiceStore& s) { return s.storeUid; };
        o.itemLabel = [](const ServiceStore& s) { return formatStoreName(s.name); };
        o.itemLabelBuilder = [](const ServiceStore& s) -> QWidget* {
            return filterOptionLabel(formatStoreName(s.name),
                                     s.isActive ? QStringList{}
                                                : QStringList{AppLocalizations::current().serviceStoreInactive()});
        };
        return o;
    };
    // The case store: "All stores" hands the own store back while ticked.
    {
        auto o = base(QString(), [c]() -> const QList<QString>& { return c->filter().caseStoreUids; });
        // The choice is spelled out in the title, which is why the count beside it is set to 0
        // below. The refresh of this section has to repeat both.
        o.title = l.serviceOrdersFilterSummaryItem(l.serviceOrdersFilterCaseStore(),
                                                   serviceOrdersCaseStoresSummary(c->filter(), stores));
        o.activeCount = 0;
        // An empty list of uids means "no restriction by case store", which is shown as "all"
        // being ticked.
        o.isAllChecked = c->filter().caseStoreUids.isEmpty();
        o.allLabel = l.serviceOrdersFilterAllStores();
        o.defaultItem = ownStore;
        o.onToggle = [c](const ServiceStore& s) {
            c->onCaseStoreToggled(!c->filter().caseStoreUids.contains(s.storeUid), s.storeUid);
        };
        // An empty key list selects all stores; otherwise the first key is switched on. Keys
        // {"s1"} lead to onCaseStoreToggled(true, "s1"), and further keys would be ignored.
        o.onValuesChanged = [c](const QStringList& keys) {
            if (keys.isEmpty())
                c->onAllCaseStoresSelected();
            else
                c->onCaseStoreToggled(true, keys.front());
        };
        auto* item = criterionList(std::move(o));
        item->setObjectName(QStringLiteral("serviceOrdersFilterCaseStores"));
        // Records which choice the entry was last drawn with. The section's refresh compares it
        // with the filter to leave unchanged entries alone, so whoever redraws an entry must
        // update it.
        item->setProperty("tallyraShownChoice", QStringList(c->filter().caseStoreUids));
        column->addWidget(item);
    }
    // What sets the four plain lists apart. Note the argument order of `toggle`: the uid first and
    // then the new state, the reverse of onCaseStoreToggled().
    struct Plain {
        QString name;
        QString title;
        std::function<const QList<QString>&()> chosen;
        std::function<void(const QString&, bool)> toggle;
        std::function<void()> clear;
    };
    const QList<Plain> plains = {
        {QStringLiteral("serviceOrdersFilterStores"), l.store(),
         [c]() -> const QList<QString>& { return c->filter().storeUids; },
         [c](const QString& uid, bool on) { c->onStoreToggled(uid, on); }, [c] { c->onStoresCleared(); }},
        {QStringLiteral("serviceOrdersFilterWorkshops"), l.workshop(),
         [c]() -> const QList<QString>& { return c->filter().workshopStoreUids; },
         [c](const QString& uid, bool on) { c->onWorkshopStoreToggled(uid, on); },
         [c] { c->onWorkshopStoresCleared(); }},
        {QStringLiteral("serviceOrdersFilterLocations"), l.serviceOrderCaseStoresLocation(),
         [c]() -> const QList<QString>& { return c->filter().locationStoreUids; },
         [c](const QString& uid, bool on) { c->onLocationStoreToggled(uid, on); },
         [c] { c->onLocationStoresCleared(); }},
        {QStringLiteral("serviceOrdersFilterCreatedFrom"), l.serviceOrdersFilterCreatedFromStore(),
         [c]() -> const QList<QString>& { return c->filter().createdFromStoreUids; },
         [c](const QString& uid, bool on) { c->onCreatedFromStoreToggled(uid, on); },
         [c] { c->onCreatedFromStoresCleared(); }},
    };
    for (const Plain& p : plains) {
        auto o = base(p.title, p.chosen);
        // Captures a copy of the Plain, because the list it comes from ends with this function
        // while the entry keeps the callback. The new state is the opposite of what the filter
        // holds at the moment of the click.
        o.onToggle = [p](const ServiceStore& s) { p.toggle(s.storeUid, !p.chosen().contains(s.storeUid)); };
        // The keys are ignored: these lists set no default item, and a change of the whole
        // selection is taken as clearing it.
        o.onValuesChanged = [p](const QStringList&) { p.clear(); };
        auto* item = criterionList(std::move(o));
        item->setObjectName(p.name);
        item->setProperty("tallyraShownChoice", QStringList(p.chosen()));
        column->addWidget(item);
    }
    return box;
}

// Registers the sections from top to bottom; the first five are built during this call and the
// others after it. Builders that run later fetch the localizations again or hold their title by
// value, and those on the list cubit read the filter at the time they run.
void ServiceOrdersFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrdersCubit* c = m_scope.list.get();
    const auto filter = [c]() -> const ServiceOrdersFilter& { return c->filter(); };
    // For sections whose content does not depend on the loaded options, or follows them by itself.
    const auto never = [](const Options&, const Options&) { return false; };
    std::weak_ptr<ServiceOrdersOptionsCubit> weakOptions = m_scope.options;

    // 1. Only open cases.
    addSection(
        QStringLiteral("serviceOrdersFilterOnlyOpen"),
        [this, c, weakOptions] {
            const AppLocalizations& l = AppLocalizations::current();
            GlobalCheckboxListTileOptions o;
            o.titleText = l.serviceOrdersFilterOnlyOpen();
            o.value = c->filter().open;
            o.focusNode = m_onlyOpenFocusNode;
            o.onChanged = [c, weakOptions](bool open) {
                // The finished statuses go along with the new value so the list cubit gets them
                // without knowing the options cubit. If the options are gone, an empty list is
                // passed.
                auto options = weakOptions.lock();
                c->onOpenChanged(open, options ? options->state().finishedServiceStatusUids() : QList<QString>{});
            };
            m_onlyOpen = new GlobalCheckboxListTileWidget(std::move(o));
            return m_onlyOpen;
        },
        never,
        whenChanged<bool>([filter] { return filter().open; }, [this, filter] { m_onlyOpen->setValue(filter().open); }));

    // 2. Stores.
    addSection(
        QStringLiteral("serviceOrdersFilterStoreSection"), [this] { return storeSection(); },
        [](const Options& a, const Options& b) { return !(a.stores == b.stores) || a.optionsRetry != b.optionsRetry; },
        whenChanged<std::vector<QList<QString>>>(
            [filter] {
                // All five lists form one key, so a change to one of them runs the refresh below,
                // which then sorts out which entry is concerned.
                const ServiceOrdersFilter& f = filter();
                return std::vector<QList<QString>>{f.caseStoreUids, f.storeUids, f.workshopStoreUids,
                                                   f.locationStoreUids, f.createdFromStoreUids};
            },
            [this, filter] {
                const ServiceOrdersFilter& f = filter();
                QWidget* box = section(QStringLiteral("serviceOrdersFilterStoreSection"));
                // Null while the slot is hidden. If the error view is shown instead, the box
                // exists but holds none of the entries, and the loop below skips them all.
                if (!box)
                    return;
                // Only the entries whose choice changed are made again.
                const QList<ServiceStore> stores = m_scope.options->state().stores.data.value_or(QList<ServiceStore>{});
                const std::pair<const char*, const QList<QString>*> lists[] = {
                    {"serviceOrdersFilterCaseStores", &f.caseStoreUids},
                    {"serviceOrdersFilterStores", &f.storeUids},
                    {"serviceOrdersFilterWorkshops", &f.workshopStoreUids},
                    {"serviceOrdersFilterLocations", &f.locationStoreUids},
                    {"serviceOrdersFilterCreatedFrom", &f.createdFromStoreUids}};
                for (const auto& [name, list] : lists) {
                    auto* item = box->findChild<ExpansionListFilterItemBase*>(QString::fromLatin1(name));
                    const QVariant shown = item ? item->property("tallyraShownChoice") : QVariant();
                    // Example: ticking a workshop changes the common key, but four of the five
                    // recorded choices still equal the filter, so only the workshop entry is
                    // redrawn.
                    if (!item || (shown.isValid() && shown.toStringList() == QStringList(*list)))
                        continue;
                    item->setProperty("tallyraShownChoice", QStringList(*list));
                    if (item->objectName() != QStringLiteral("serviceOrdersFilterCaseStores")) {
                        item->refresh(int(list->size()));
                        continue;
                    }
                    const AppLocalizations& l = AppLocalizations::current();
                    // Mirrors storeSection(): the count stays 0 and an empty list ticks "all". The
                    // title names the choice, so it has to be set again as well.
                    item->refresh(0, list->isEmpty());
                    if (item->header())
                        item->header()->setTitle(l.serviceOrdersFilterSummaryItem(
                            l.serviceOrdersFilterCaseStore(), serviceOrdersCaseStoresSummary(f, stores)));
                }
            }));

    // 3. In transit.
    addSection(
        QStringLiteral("serviceOrdersFilterInTransit"),
        [c] {
            const AppLocalizations& l = AppLocalizations::current();
            GlobalCheckboxListTileOptions o;
            o.titleText = l.serviceOrdersFilterInTransit();
            o.value = c->filter().inTransit;
            o.onChanged = [c](bool on) { c->onInTransitChanged(on); };
            return new GlobalCheckboxListTileWidget(std::move(o));
        },
        never,
        whenChanged<bool>([filter] { return filter().inTransit; },
                          [this, filter] {
                              // The static_cast relies on this section having a single builder
                              // that makes this type. section() gives null for a hidden slot,
                              // hence the test.
                              if (auto* box = static_cast<GlobalCheckboxListTileWidget*>(
                                      section(QStringLiteral("serviceOrdersFilterInTransit"))))
                                  box->setValue(filter().inTransit);
                          }));

    // 4. States.
    const auto stateChoices = [this, filter] {
        // Worked out from the chosen states and the loaded statuses together, so both a click and
        // freshly loaded options can change which states are offered.
        return serviceOrdersStateFilterChoices(
            filter().serviceStates, m_scope.options->state().serviceStatuses.data.value_or(QList<ServiceStatus>{}));
    };
    // Shared by the builder, which stores the states it offered, and the refresh, which compares
    // them with those due now.
    auto shownStates = std::make_shared<QList<ServiceStateENUM>>();
    addSection(
        QStringLiteral("serviceOrdersFilterStates"),
        [c, stateChoices, shownStates] {
            const AppLocalizations& l = AppLocalizations::current();
            ExpansionListFilterItemOptions<ServiceStateENUM> o;
            o.title = l.serviceOrdersFilterState();
            o.activeCount = int(c->filter().serviceStates.size());
            o.items = *shownStates = stateChoices();
            o.isChecked = [c](ServiceStateENUM s) { return c->filter().serviceStates.contains(s); };
            o.onToggle = [c](ServiceStateENUM s) {
                c->onServiceStateToggled(!c->filter().serviceStates.contains(s), s);
            };
            o.onValuesChanged = [c](const QStringList&) { c->onServiceStatesCleared(); };
            o.itemLabel = [](ServiceStateENUM s) { return label(s); };
            o.itemKey = [](ServiceStateENUM s) { return memberName(s); };
            // Depends on the open flag as well as on the state. That is why the key of this
            // section's refresh pairs the chosen states with `open`: switching "only open" must
            // redraw the entries though the choice is the same.
            o.isItemDisabled = [c](ServiceStateENUM s) { return c->filter().open && isFinishedState(s); };
            return criterionList(std::move(o));
        },
        [](const Options& a, const Options& b) { return !(a.serviceStatuses == b.serviceStatuses); },
        whenChanged<std::pair<QList<ServiceStateENUM>, bool>>(
            [filter] { return std::make_pair(filter().serviceStates, filter().open); },
            [this, filter, stateChoices, shownStates] {
                // refresh() on an entry updates counts and ticks but not its set of items, so
                // different choices need a rebuild. rebuildSection() keeps the entry open and
                // focused, and the fresh entry already shows the right count, so nothing is left
                // to do.
                if (stateChoices() != *shownStates) {
                    for (const auto& s : m_sections)
                        if (s->name == QStringLiteral("serviceOrdersFilterStates"))
                            rebuildSection(*s);
                    return;
                }
                if (auto* item = qobject_cast<ExpansionListFilterItemBase*>(
                        section(QStringLiteral("serviceOrdersFilterStates"))))
                    item->refresh(int(filter().serviceStates.size()));
            }));

    // 5. Statuses.
    addSection(
        QStringLiteral("serviceOrdersFilterStatuses"),
        [this, c]() -> QWidget* {
            const AppLocalizations& l = AppLocalizations::current();
            const Options& o0 = m_scope.options->state();
            // Unlike the states, which can be offered without loaded statuses, this list has
            // nothing to show after a failed load and gives way to the error view.
            if (o0.serviceStatuses.isError())
                return optionsError(l.status(), o0.serviceStatuses.error.value_or(QString()));
            ExpansionListFilterItemOptions<ServiceStatus> o;
            o.title = l.status();
            o.activeCount = int(c->filter().serviceStatusUids.size());
            o.items = o0.serviceStatusChoices();
            o.isChecked = [c](const ServiceStatus& s) {
                return c->filter().serviceStatusUids.contains(s.serviceStatusUid);
            };
            o.onToggle = [c](const ServiceStatus& s) {
                c->onServiceStatusToggled(!c->filter().serviceStatusUids.contains(s.serviceStatusUid),
                                          s.serviceStatusUid);
            };
            o.onValuesChanged = [c](const QStringList&) { c->onServiceStatusesCleared(); };
            o.itemLabel = [](const ServiceStatus& s) { return s.name; };
            o.itemKey = [](const ServiceStatus& s) { return s.serviceStatusUid; };
            o.isItemDisabled = [c](const ServiceStatus& s) {
                return c->filter().open && isFinishedState(s.serviceState);
            };
            o.itemLabelBuilder = [c](const ServiceStatus& s) -> QWidget* {
                // Gives the label the same condition as isItemDisabled above. The two must stay
                // alike, or an entry would look available and not react, or the other way round.
                return statusLabel(s, c->filter().open && isFinishedState(s.serviceState));
            };
            // Puts the statuses under a heading named after their state.
            o.itemGroup = [](const ServiceStatus& s) -> std::optional<QString> { return label(s.serviceState); };
            return criterionList(std::move(o));
        },
        [](const Options& a, const Options& b) {
            return !(a.serviceStatuses == b.serviceStatuses) || a.optionsRetry != b.optionsRetry;
        },
        whenChanged<std::pair<QList<QString>, bool>>(
            [filter] { return std::make_pair(filter().serviceStatusUids, filter().open); },
            [this, filter] {
                if (auto* item = qobject_cast<ExpansionListFilterItemBase*>(
                        section(QStringLiteral("serviceOrdersFilterStatuses"))))
                    item->refresh(int(filter().serviceStatusUids.size()));
            }));

    // 6. Assignees.
    addSection(
        QStringLiteral("serviceOrdersFilterAssignees"),
        [this]() -> QWidget* {
            // Made once and then kept, as it works on the cubits directly. The member lets the
            // refresh reach render(); it is null until the deferred build has run.
            m_assignee = new ServiceOrdersAssigneeFilterWidget(m_scope.list, m_scope.assignees);
            return m_assignee;
        },
        never,
        whenChanged<std::pair<QList<QString>, QMap<QString, QString>>>(
            [c] {
                // The names carried by the listed cases are part of the key, since a newly loaded
                // page can bring the name of a chosen colleague while the chosen uids stay the
                // same. Before any page is loaded the map is empty.
                const auto& st = c->state();
                return std::make_pair(st.filter.assignedUserUids,
                                      st.itemList.data ? assigneeNamesOf(st.itemList.data->items)
                                                       : QMap<QString, QString>{});
            },
            [this] {
                if (m_assignee)
                    m_assignee->render();
            }));

    // 7. Service types.
    addSection(
        QStringLiteral("serviceOrdersFilterTypes"),
        [this, c]() -> QWidget* {
            const AppLocalizations& l = AppLocalizations::current();
            const Options& o0 = m_scope.options->state();
            // Without types there is nothing to tick, so the error view with its retry button
            // takes the place of the entry.
            if (o0.serviceTypes.isError())
                return optionsError(l.serviceOrdersTableServiceType(), o0.serviceTypes.error.value_or(QString()));
            ExpansionListFilterItemOptions<ServiceType> o;
            o.title = l.serviceOrdersTableServiceType();
            o.activeCount = int(c->filter().serviceTypeUids.size());
            o.items = o0.serviceTypes.data.value_or(QList<ServiceType>{});
            o.isChecked = [c](const ServiceType& t) { return c->filter().serviceTypeUids.contains(t.serviceTypeUid); };
            o.onToggle = [c](const ServiceType& t) {
                c->onServiceTypeToggled(!c->filter().serviceTypeUids.contains(t.serviceTypeUid), t.serviceTypeUid);
            };
            o.onValuesChanged = [c](const QStringList&) { c->onServiceTypesCleared(); };
            o.itemLabel = [](const ServiceType& t) { return t.name; };
            o.itemKey = [](const ServiceType& t) { return t.serviceTypeUid; };
            o.itemLabelBuilder = [](const ServiceType& t) -> QWidget* {
                return filterOptionLabel(
                    t.name, t.deprecated ? QStringList{AppLocalizations::current().serviceDeprecated()} : QStringList{},
                    new ServiceTypeIconView(t.iconKey, 16));
            };
            return criterionList(std::move(o));
        },
        [](const Options& a, const Options& b) {
            return !(a.serviceTypes == b.serviceTypes) || a.optionsRetry != b.optionsRetry;
        },
        whenChanged<QList<QString>>([filter] { return filter().serviceTypeUids; },
                                    [this, filter] {
                                        if (auto* item = qobject_cast<ExpansionListFilterItemBase*>(
                                                section(QStringLiteral("serviceOrdersFilterTypes"))))
                                            item->refresh(int(filter().serviceTypeUids.size()));
                                    }));

    // 8. Job types.
    addSection(
        QStringLiteral("serviceOrdersFilterJobTypes"),
        [this, c]() -> QWidget* {
            const AppLocalizations& l = AppLocalizations::current();
            // A copy and not a reference: the label builder below keeps it, and with a lazy body
            // the labels are made only when the entry opens, by which time the cubit may hold
            // other options.
            const Options o0 = m_scope.options->state();
            if (o0.serviceJobTypes.isError())
                return optionsError(l.serviceOrdersFilterJobType(), o0.serviceJobTypes.error.value_or(QString()));
            ExpansionListFilterItemOptions<ServiceJobType> o;
            o.title = l.serviceOrdersFilterJobType();
            o.activeCount = int(c->filter().serviceJobTypeUids.size());
            o.items = o0.serviceJobTypes.data.value_or(QList<ServiceJobType>{});
            o.isChecked = [c](const ServiceJobType& j) {
                return c->filter().serviceJobTypeUids.contains(j.serviceJobTypeUid);
            };
            o.onToggle = [c](const ServiceJobType& j) {
                c->onServiceJobTypeToggled(!c->filter().serviceJobTypeUids.contains(j.serviceJobTypeUid),
                                           j.serviceJobTypeUid);
            };
            o.onValuesChanged = [c](const QStringList&) { c->onServiceJobTypesCleared(); };
            o.itemLabel = [](const ServiceJobType& j) { return j.name; };
            o.itemKey = [](const ServiceJobType& j) { return j.serviceJobTypeUid; };
            o.itemLabelBuilder = [o0](const ServiceJobType& j) -> QWidget* {
                QStringList tags;
                // A job type is tagged with the service type it belongs to, then with the
                // deprecated mark if that applies; an unknown or nameless type adds no tag.
                // Because of this tag the section is also rebuilt when the service types change.
                if (const auto type = o0.serviceTypeFor(j.serviceTypeUid); type && !type->name.isEmpty())
                    tags.append(type->name);
                if (j.deprecated)
                    tags.append(AppLocalizations::current().serviceDeprecated());
                return filterOptionLabel(j.name, tags);
            };
            return criterionList(std::move(o));
        },
        [](const Options& a, const Options& b) {
            return !(a.serviceJobTypes == b.serviceJobTypes) || !(a.serviceTypes == b.serviceTypes)
                || a.optionsRetry != b.optionsRetry;
        },
        whenChanged<QList<QString>>([filter] { return filter().serviceJobTypeUids; },
                                    [this, filter] {
                                        if (auto* item = qobject_cast<ExpansionListFilterItemBase*>(
                                                section(QStringLiteral("serviceOrdersFilterJobTypes"))))
                                            item->refresh(int(filter().serviceJobTypeUids.size()));
                                    }));

    // 9-11. Priorities, coverages, payment states.
    const auto enumSection = [this, filter]<class E>(const QString& name, const QString& title, QList<E> values,
                                                     std::function<const QList<E>&()> chosen,
                                                     std::function<void(bool, E)> toggle, std::function<void()> clear,
                                                     std::function<bool()> shown = {}) {
        // The arguments are captured by value, since the builder runs after build() and this
        // helper have returned. `chosen` reads the live filter, so a late build still starts from
        // the present choice.
        addSection(
            name,
            [title, values, chosen, toggle, clear] {
                ExpansionListFilterItemOptions<E> o;
                o.title = title;
                o.activeCount = int(chosen().size());
                o.items = values;
                o.isChecked = [chosen](E v) { return chosen().contains(v); };
                o.onToggle = [chosen, toggle](E v) { toggle(!chosen().contains(v), v); };
                o.onValuesChanged = [clear](const QStringList&) { clear(); };
                o.itemLabel = [](E v) { return label(v); };
                o.itemKey = [](E v) { return memberName(v); };
                return criterionList(std::move(o));
            },
            [](const Options&, const Options&) { return false; },
            whenChanged<std::pair<QList<E>, bool>>(
                [chosen, shown] { return std::make_pair(chosen(), shown ? shown() : true); },
                [this, name, chosen, shown] {
                    if (shown) {
                        // Rebuilds only if the wanted visibility differs from the slot's present
                        // one: now true with a hidden slot compares true != false and rebuilds,
                        // now true with a shown slot does not. Afterwards section() gives null if
                        // the section has just been hidden.
                        const bool now = shown();
                        for (const auto& s : m_sections)
                            if (s->name == name && (now != !s->slot->isHidden()))
                                rebuildSection(*s);
                    }
                    if (auto* item = qobject_cast<ExpansionListFilterItemBase*>(section(name)))
                        item->refresh(int(chosen().size()));
                }),
            shown);
    };
    // The enum is named explicitly at the calls, because neither a braced list nor a lambda passed
    // for a std::function lets the compiler deduce it.
    enumSection.template operator()<PriorityENUM>(
        QStringLiteral("serviceOrdersFilterPriorities"), l.priority(),
        {PriorityENUM::highest, PriorityENUM::high, PriorityENUM::low, PriorityENUM::none},
        [c]() -> const QList<PriorityENUM>& { return c->filter().priorities; },
        [c](bool on, PriorityENUM v) { c->onPriorityToggled(on, v); }, [c] { c->onPrioritiesCleared(); },
        [this, c] {
            // Three reasons to show the section: the options offer priorities, a priority was in
            // force when the panel opened, or one is chosen now. The last two keep a filter that
            // is in force reachable, so it can be removed even where priorities are not offered.
            return m_scope.options->state().offersPriorityFilter() || m_priorityFilterInForceAtOpen
                || !c->filter().priorities.isEmpty();
        });
    enumSection.template operator()<ServiceOrderCoverageENUM>(
        QStringLiteral("serviceOrdersFilterCoverages"), l.serviceOrdersFilterCoverage(),
        ServiceOrderCoverageENUMX::validValues(),
        [c]() -> const QList<ServiceOrderCoverageENUM>& { return c->filter().coverages; },
        [c](bool on, ServiceOrderCoverageENUM v) { c->onCoverageToggled(on, v); }, [c] { c->onCoveragesCleared(); });
    enumSection.template operator()<ServiceOrderPaymentStateENUM>(
        QStringLiteral("serviceOrdersFilterPaymentStates"), l.payment(),
        {ServiceOrderPaymentStateENUM::nothingToPay, ServiceOrderPaymentStateENUM::unpaid,
         ServiceOrderPaymentStateENUM::paymentInProgress, ServiceOrderPaymentStateENUM::paid},
        [c]() -> const QList<ServiceOrderPaymentStateENUM>& { return c->filter().paymentStates; },
        [c](bool on, ServiceOrderPaymentStateENUM v) { c->onPaymentStateToggled(on, v); },
        [c] { c->onPaymentStatesCleared(); });

    // 12. Intake answers.
    addSection(
        QStringLiteral("serviceOrdersFilterAnswers"),
        [this]() -> QWidget* {
            // Like the other option lists, it shows the error view if loading failed. The fields
            // are handed over when the widget is made, so changed fields need a rebuild, while
            // changed answers only need render().
            const AppLocalizations& l = AppLocalizations::current();
            const Options& o0 = m_scope.options->state();
            if (o0.serviceFormFields.isError())
                return optionsError(l.serviceOrdersFilterAnswers(), o0.serviceFormFields.error.value_or(QString()));
            m_answers = new ServiceOrdersAnswerFilterWidget(m_scope.list, o0.answerFilterFields());
            return m_answers;
        },
        [](const Options& a, const Options& b) {
            return !(a.serviceFormFields == b.serviceFormFields) || a.optionsRetry != b.optionsRetry;
        },
        whenChanged<QList<ServiceOrderFormValueFilter>>([filter] { return filter().formValueFilters; },
                                                        [this] {
                                                            if (m_answers)
                                                                m_answers->render();
                                                        }),
        [this] {
            // Shown as long as the fields are not completely loaded, and after that only if at
            // least one of them can be filtered by. When loading ends with none, renderOptions()
            // sees that the wish and the slot disagree and hides the section.
            const Options& o0 = m_scope.options->state();
            return !o0.serviceFormFields.isComplete() || !o0.answerFilterFields().isEmpty();
        });

    // 13. Products.
    addSection(
        QStringLiteral("serviceOrdersFilterProducts"),
        [this]() -> QWidget* {
            // Gets the options cubit itself and not a list taken from it, so new options need no
            // rebuild here.
            m_product = new ServiceOrdersProductFilterWidget(m_scope.list, m_scope.options);
            return m_product;
        },
        never,
        whenChanged<QList<QString>>([filter] { return filter().productUids; },
                                    [this] {
                                        if (m_product)
                                            m_product->render();
                                    }));

    // 14. The four texts.
    addSection(
        QStringLiteral("serviceOrdersFilterTexts"),
        [this, c] {
            const AppLocalizations& l = AppLocalizations::current();
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            const ServiceOrdersFilter& f = c->filter();
            // The order is binding: onTextFiltersSubmitted() reads the fields by index, 0 for the
            // serial number, 1 for the external service number, 2 for the claim number and 3 for
            // the external sales order number. The names below follow the same order.
            const std::pair<QString, QString> texts[] = {
                {l.serialNumber(), f.serial},
                {l.serviceOrdersFilterExternalServiceNumber(), f.externalServiceNumber},
                {l.serviceOrdersFilterClaimNumber(), f.claimNumber},
                {l.serviceOrdersFilterExternalSalesOrderNumber(), f.externalSalesOrderNumber}};
            const char* names[] = {"serviceOrdersFilterSerial", "serviceOrdersFilterExternalServiceNumber",
                                   "serviceOrdersFilterClaimNumber", "serviceOrdersFilterExternalSalesOrderNumber"};
            for (int i = 0; i < 4; ++i) {
                GlobalTextFieldOptions o;
                o.label = texts[i].first;
                o.initialText = texts[i].second;
                o.upTraversal = true;
                o.downTraversal = true;
                // Submitting one field sends all four, so text typed into another field and not
                // yet submitted is applied too. The section is registered without a refresh, which
                // means that a change of the filter elsewhere does not overwrite what is being
                // typed.
                o.onSubmitted = [this](const QString&) { onTextFiltersSubmitted(); };
                m_texts[i] = new GlobalTextFieldWidget(std::move(o));
                m_texts[i]->setObjectName(QString::fromLatin1(names[i]));
                column->addWidget(m_texts[i]);
            }
            return box;
        },
        never);

    // 15-17. Dates.
    const auto dateSection = [this](const QString& name, const QString& title, QList<DateRangeIntervalTypeENUM> types,
                                    FocusNode* node, std::function<const std::optional<DateRange>&()> value,
                                    std::function<void(const std::optional<DateRange>&)> onChanged) {
        // Shared by the three date ranges. The focus nodes belong to the dialog and are only lent
        // to the item, so they outlast its content.
        addSection(
            name,
            [title, types, node, value, onChanged] {
                DateRangeFilterListItemOptions o;
                o.title = title;
                o.intervalTypes = types;
                o.value = value();
                o.focusNode = node;
                o.onChanged = onChanged;
                return new DateRangeFilterListItem(std::move(o));
            },
            [](const Options&, const Options&) { return false; },
            whenChanged<std::optional<DateRange>>([value] { return value(); },
                                                  [this, name, value] {
                                                      if (auto* item =
                                                              static_cast<DateRangeFilterListItem*>(section(name)))
                                                          item->setValue(value());
                                                  }));
    };
    using D = DateRangeIntervalTypeENUM;
    dateSection(
        QStringLiteral("serviceOrdersFilterCreatedAt"), l.dateCreated(), currentAndPastDates, m_createdAtFocusNode,
        [c]() -> const std::optional<DateRange>& { return c->filter().createdAt; },
        [c](const std::optional<DateRange>& r) { c->onCreatedAtChanged(r); });
    // Estimates can lie ahead, so this range offers tomorrow, next week and the next 10 or 20
    // days, which the creation and completion dates leave out.
    dateSection(
        QStringLiteral("serviceOrdersFilterReadyAtEstimate"), l.serviceOrdersTableEstimated(),
        {D::today, D::tomorrow, D::yesterday, D::thisWeek, D::nextWeek, D::previousWeek, D::next10Days, D::next20Days,
         D::custom},
        m_readyAtEstimateFocusNode, [c]() -> const std::optional<DateRange>& { return c->filter().readyAtEstimate; },
        [c](const std::optional<DateRange>& r) { c->onReadyAtEstimateChanged(r); });
    dateSection(
        QStringLiteral("serviceOrdersFilterFinishedAt"), l.done(), currentAndPastDates, m_finishedAtFocusNode,
        [c]() -> const std::optional<DateRange>& { return c->filter().finishedAt; },
        [c](const std::optional<DateRange>& r) { c->onFinishedAtChanged(r); });

    // 18. Past the estimate.
    addSection(
        QStringLiteral("serviceOrdersFilterOverdue"),
        [c] {
            const AppLocalizations& l = AppLocalizations::current();
            GlobalCheckboxListTileOptions o;
            o.titleText = l.serviceOrdersFilterOverdue();
            o.value = c->filter().overdue;
            o.onChanged = [c](bool on) { c->onOverdueChanged(on); };
            return new GlobalCheckboxListTileWidget(std::move(o));
        },
        never,
        whenChanged<bool>([filter] { return filter().overdue; },
                          [this, filter] {
                              if (auto* box = static_cast<GlobalCheckboxListTileWidget*>(
                                      section(QStringLiteral("serviceOrdersFilterOverdue"))))
                                  box->setValue(filter().overdue);
                          }));

    // The button is made here but not put into the column, which holds the sections only. open()
    // passes it to the sheet, which gets it as a separate widget.
    ButtonOptions save;
    save.expandWidth = true;
    save.symbol = kSaveListGlyph;
    m_saveList = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceOrdersSaveList(), [this] { onSaveList(); }, save);
    m_saveList->setObjectName(QStringLiteral("serviceOrdersFilterSaveList"));
    // The callback runs from the event loop, when the panel may already have been closed and
    // destroyed. The guarded pointer turns it into a no-op then.
    QPointer<ServiceOrdersFilterDialog> self = this;
    // A delay of 0 means once control is back in the event loop, so opening the panel does not
    // wait for the remaining sections.
    m_deferredBuild = appClock().singleShot(0, [self] {
        if (self)
            self->buildDeferred();
    });
}

void ServiceOrdersFilterDialog::renderOptions()
{
    // Swaps in the new snapshot and keeps the old one, as the sections decide by comparing the
    // two. Sections not built yet are skipped because their first build reads the present options
    // anyway. The second test catches a section whose wanted visibility no longer matches its
    // slot, even if its options look unchanged.
    const Options previous = std::exchange(m_optionsShown, m_scope.options->state());
    for (const auto& s : m_sections)
        if (s->built && (s->rebuildOn(previous, m_optionsShown) || (s->shown && s->shown() == s->slot->isHidden())))
            rebuildSection(*s);
}

void ServiceOrdersFilterDialog::renderList()
{
    // Runs on each change of the list cubit, related to the filter or not. That stays cheap
    // because the refreshes are wrapped in whenChanged() and return early if their key is the
    // same.
    for (const auto& s : m_sections)
        if (s->refresh)
            s->refresh();
    const ServiceOrdersState& state = m_scope.list->state();
    // While a new page is loading, the count of the last complete one stays in the frame instead
    // of dropping to 0.
    if (state.itemList.isComplete()) {
        const auto* page = state.page();
        m_resultCount = page && !page->items.isEmpty() ? int(page->paging.totalCount) : 0;
        if (m_frame)
            m_frame->setResultCount(m_resultCount);
    }
}

void ServiceOrdersFilterDialog::onTextFiltersSubmitted()
{
    // The fields come with a deferred section. Before it is built there is nothing typed to send,
    // and the texts already in the filter must stay as they are. The four are made in one go, so
    // testing the first is enough.
    if (!m_texts[0])
        return;
    ServiceOrdersCubit* c = m_scope.list.get();
    // Surrounding blanks are cut off, so a field with only spaces counts as empty: " A12 " is sent
    // as "A12".
    c->onSerialChanged(m_texts[0]->text().trimmed());
    c->onExternalServiceNumberChanged(m_texts[1]->text().trimmed());
    c->onClaimNumberChanged(m_texts[2]->text().trimmed());
    c->onExternalSalesOrderNumberChanged(m_texts[3]->text().trimmed());
}

void ServiceOrdersFilterDialog::onResetFilter()
{
    // Emptied by hand because the fields do not follow the filter. Otherwise a serial "A12" left
    // in its field would be sent again on closing and undo the reset.
    for (GlobalTextFieldWidget* field : m_texts)
        if (field)
            field->setText(QString());
    m_scope.list->onFilterReset();
    // Back to the first control of the panel, so keyboard use starts again from the top.
    m_onlyOpenFocusNode->requestFocus(Qt::OtherFocusReason);
}

void ServiceOrdersFilterDialog::onSaveList()
{
    // Sends typed but unsubmitted texts first, so the saved list includes what the fields show.
    // This happens even if there are no saved lists to write to.
    onTextFiltersSubmitted();
    if (!m_scope.savedLists)
        return;
    spawn(onSaveServiceOrdersList(QPointer<QWidget>(this), m_scope.savedLists, m_scope.savedListsHost),
          kFilterDialogLog);
}

void ServiceOrdersFilterDialog::hideEvent(QHideEvent* event)
{
    // However the panel closes, the texts go in first.
    onTextFiltersSubmitted();
    QWidget::hideEvent(event);
}

// Runs the panel from opening to the flushed filter. `scope` is taken by value, so the coroutine
// keeps its own copy across the waits; `context` is a plain pointer and may be destroyed
// meanwhile, so after the first wait only the guarded `page` is used.
QCoro::Task<void> ServiceOrdersFilterDialog::open(QWidget* context, ServiceOrdersFilterScope scope)
{
    if (!scope.list || !scope.options || !scope.assignees)
        co_return;
    QPointer<QWidget> page(context);
    // Has to be read before the focus is shut out of the page and the sheet takes it, or the
    // former place of the focus would be lost.
    QPointer<QWidget> focused(QApplication::focusWidget());
    // A copy of the page as listed at the start. It is compared after closing to see whether the
    // list still shows the same cases.
    const auto pageAtOpen = scope.list->state().itemList.data;
    excludeFocus(context);
    auto* content = new ServiceOrdersFilterDialog(scope);
    QPointer<ServiceOrdersFilterDialog> guarded(content);
    auto sheet = openFilterSheet(context, content, &ServiceOrdersFilterDialog::onResetFilter, content->resultCount(),
                                 QStringLiteral("serviceOrdersFilterFrame"), nullptr, content->saveListButton());
    co_await std::move(sheet);
    // Applies the texts once more before the changes are flushed, if the dialog still exists. If
    // it is already destroyed, this step is skipped.
    if (guarded)
        guarded->onTextFiltersSubmitted();
    // With the page gone there is nothing to give the focus back to, and the explicit flush below
    // is left out as well.
    if (!page)
        co_return;
    // A QCoro::Task starts when it is called, so the flush is under way before the focus returns.
    // It is awaited last, which lets the page be used again without waiting for it to end.
    auto flushing = scope.list->onFilterChangesFlushed();
    includeFocus(page);
    // The old focus is restored only if the listed data is the same as at opening. After a filter
    // change the focused widget may stand for a case that is no longer listed, so the focus is not
    // forced back.
    if (focused && scope.list->state().itemList.data == pageAtOpen)
        FocusNodeX::requestFocusDelayed(focused);
    co_await std::move(flushing);
}

// ---- Filter button

ServiceOrdersFilterButtonWidget::ServiceOrdersFilterButtonWidget(std::shared_ptr<ServiceOrdersCubit> list,
                                                                 std::function<void(QWidget*)> onPressed,
                                                                 QWidget* parent)
    : QWidget(parent), m_list(std::move(list)), m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("serviceOrdersFilterButton"));
    m_slot = new QVBoxLayout(this);
    m_slot->setContentsMargins(0, 0, 0, 0);
    // The list cubit reports more than filter changes; render() compares the count and ignores the
    // rest.
    connect(m_list.get(), &CubitBase::changed, this, &ServiceOrdersFilterButtonWidget::render);
    render();
}

// Replaces the whole button when the number of active filters changes, as the count bubble is
// given to the button when it is made. m_count must start at a value no real count takes, or the
// constructor's call would return without making a button.
void ServiceOrdersFilterButtonWidget::render()
{
    const int count = m_list->filter().activeFiltersCount();
    if (count == m_count)
        return;
    m_count = count;
    // Read before the old button is hidden, since hiding drops the focus. The new button takes it
    // over at the end, so a keyboard user stays where they were.
    const bool hadFocus = m_button && m_button->hasFocus();
    if (m_button) {
        m_button->hide();
        // Deferred, because the change of count may arrive while a handler of this button is still
        // running.
        m_button->deleteLater();
    }
    auto* bubble = new GlobalCountBubbleWidget(count);
    bubble->setObjectName(QStringLiteral("filterCountBubble"));
    ButtonOptions o;
    o.suffixWidget = bubble;
    o.leftAligned = true;
    m_button = GlobalButtonSecondary::withShortcutHint(
        AppLocalizations::current().filter(),
        [this] {
            // Passes this widget and not the inner button, as the button can be replaced while the
            // receiver still uses the pointer.
            if (m_onPressed)
                m_onPressed(this);
        },
        ShortcutsHelper::defined().filter, o);
    m_button->setObjectName(QStringLiteral("filterButton"));
    m_slot->addWidget(m_button);
    if (hadFocus)
        FocusNodeX::requestFocus(m_button);
}

} // namespace tallyra
