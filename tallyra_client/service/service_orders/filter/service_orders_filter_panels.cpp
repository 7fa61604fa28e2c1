/*
 * Builds the collapsible filter panels for answers, assignees and products: a header with a count
 * above a column of tick boxes. A derived constructor makes its body, hands it to setUp() and then
 * calls render(), which reads the filter from the orders cubit and rebuilds the boxes between the
 * box column's clear() and restoreFocus(). Ticks go straight to that cubit, which holds the
 * filter; the panels keep only display state. They re-render on search text, on the assignee
 * search or on the product options, but do not subscribe to the orders cubit, so a filter changed
 * elsewhere shows at the next render().
 */
#include "service/service_orders/filter/service_orders_filter_panels.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/store_product_search_filter.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_orders/filter/service_orders_assignee_search_cubit.h"
#include "service/service_orders/filter/service_orders_filter_rules.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kFilterPanelsLog = QStringLiteral("ServiceOrdersFilterPanels");
const QString kFilterClearGlyph = QStringLiteral("\u2715");
// Upper limits for the answer scroll area, the second one for touch mode. Choices 200 high get a
// box of 200; choices 480 high get 320, or 420 in touch mode, and scroll.
constexpr int kAnswerBoxHeight = 320;
constexpr int kAnswerBoxHeightTouch = 420;

QLabel* filterPanelText(const QString& text, const QString& name, int weight = 400)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // Headings carry field labels from data, so the text is fixed to plain and a label with angle
    // brackets is not rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(16, 12, 16, 4);
    const AppTheme& theme = ThemeManager::instance().theme();
    ControlStyles::textStyle(label, theme.textTheme.bodyMedium.withWeight(weight).withColor(theme.palette.textMedium));
    return label;
}

// Installs the layout on the widget, which must not have one yet. Zero margins and spacing replace
// the style's defaults, so the rows touch unless the caller asks for a gap.
QVBoxLayout* filterPanelColumn(QWidget* on, int spacing = 0)
{
    auto* column = new QVBoxLayout(on);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

GlobalTextFieldOptions filterSearchFieldOptions(const QString& hint)
{
    GlobalTextFieldOptions o;
    o.hint = hint;
    o.upTraversal = true;
    o.downTraversal = true;
    return o;
}

} // namespace

// ---- Box column

ServiceOrdersFilterBoxColumn::ServiceOrdersFilterBoxColumn(QWidget* parent) : QWidget(parent)
{
    m_column = filterPanelColumn(this);
}

// First half of a rebuild: remembers which box held the focus, then empties the column. The caller
// adds the new boxes and ends with restoreFocus().
void ServiceOrdersFilterBoxColumn::clear()
{
    m_focusedKey.clear();
    // Read before the boxes are hidden, because hiding a focused widget moves the focus away. The
    // focus sits on a child of the box, hence isAncestorOf(); focus outside the column leaves the
    // key empty.
    QWidget* focus = QApplication::focusWidget();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (focus && it.value()->isAncestorOf(focus))
            m_focusedKey = it.key();
    // takeAt() hands the layout item to the caller, so it is deleted below; that does not delete
    // the widget it refers to.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A rebuild can be running inside the callback of the very box being removed, so
            // deletion waits for the event loop. Until then the old box is still a child of this
            // column, and hiding it keeps it from showing among the new ones.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_boxes.clear();
    m_order.clear();
}

// The key is the box's identity across rebuilds and must be unique within one: a second box with
// the same key would replace the first in m_boxes while both stood in the column.
GlobalCheckboxListTileWidget* ServiceOrdersFilterBoxColumn::addBox(const QString& key, const QString& label, bool value,
                                                                   std::function<void(bool)> onChanged)
{
    GlobalCheckboxListTileOptions o;
    o.titleText = label;
    o.value = value;
    o.backgroundColor = QColor(Qt::transparent);
    o.onChanged = std::move(onChanged);
    auto* box = new GlobalCheckboxListTileWidget(std::move(o));
    box->setObjectName(QStringLiteral("filterBox-") + key);
    m_boxes.insert(key, box);
    m_order.append(key);
    m_column->addWidget(box);
    return box;
}

void ServiceOrdersFilterBoxColumn::addWidget(QWidget* widget) { m_column->addWidget(widget); }

// Adds up the preferred heights of the widgets in the column. Spacing and margins are zero here,
// so the sum needs no allowance for gaps.
int ServiceOrdersFilterBoxColumn::contentHeight() const
{
    int height = 0;
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget* w = m_column->itemAt(i)->widget())
            height += w->sizeHint().height();
    return height;
}

// Second half of a rebuild: puts the focus on the new box with the remembered key. If that key is
// gone, or the column is not visible, the focus is left alone and the key is forgotten all the
// same.
void ServiceOrdersFilterBoxColumn::restoreFocus()
{
    if (m_focusedKey.isEmpty())
        return;
    if (GlobalCheckboxListTileWidget* again = m_boxes.value(m_focusedKey); again && isVisible()) {
        // Qt shows a child added to an already visible parent only later, through the event loop.
        // Showing it now lets it take the focus at once.
        again->show();
        FocusNodeX::requestFocus(again->row());
    }
    m_focusedKey.clear();
}

// ---- Panel

ServiceOrdersFilterPanel::ServiceOrdersFilterPanel(QString title, int count, std::function<void()> onOpened,
                                                   QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_initialCount(count), m_onOpened(std::move(onOpened))
{}

// Wraps the finished body in a one-entry expansion list and makes it this widget's only content.
// Derived constructors call it once, before their first render().
void ServiceOrdersFilterPanel::setUp(QWidget* body)
{
    GlobalExpansionPanel panel;
    panel.body = body;
    // Builds the header around the arrow and toggle supplied by the expansion list and keeps it in
    // m_header, so that setCount() can reach it later.
    panel.headerBuilder = [this](QWidget* arrow, std::function<void()> toggle, bool) -> QWidget* {
        GlobalFilterListItemOptions h;
        h.title = m_title;
        h.count = m_initialCount;
        h.trailing = arrow;
        h.onTap = std::move(toggle);
        h.onNextOrDown = [] {
            if (QWidget* focus = QApplication::focusWidget())
                moveFocusInOrder(focus, true);
        };
        m_header = new GlobalFilterListItem(std::move(h));
        return m_header;
    };
    m_panels = new GlobalExpansionPanelList(
        {panel}, [this](int, bool wasExpanded) { setExpanded(!wasExpanded); }, 200);
    filterPanelColumn(this)->addWidget(m_panels);
}

// Leaves early when nothing changes, so m_onOpened runs once per real opening, again on a later
// reopening, and not on closing.
void ServiceOrdersFilterPanel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_panels->setExpanded(0, expanded);
    if (expanded && m_onOpened)
        m_onOpened();
}

void ServiceOrdersFilterPanel::setCount(int count)
{
    // Before the header exists the number is dropped; the header then starts from m_initialCount.
    if (m_header)
        m_header->setCount(count);
}

// ---- Answers

namespace {
// Creates the answer panel's widgets and passes them back through the pointers. The layout
// returned in top lies between the search field and the scroll area, so what is put there stays in
// place while the choices scroll. The scroll area takes ownership of the box column.
QWidget* answerPanelBody(GlobalTextFieldWidget** search, QVBoxLayout** top, QScrollArea** scroll,
                         ServiceOrdersFilterBoxColumn** boxes)
{
    auto* body = new QWidget;
    auto* column = filterPanelColumn(body, 4);
    column->setContentsMargins(0, 8, 0, 8);
    *search = new GlobalTextFieldWidget(
        filterSearchFieldOptions(AppLocalizations::current().serviceOrdersFilterAnswerSearch()));
    (*search)->setObjectName(QStringLiteral("serviceOrdersAnswerSearch"));
    column->addWidget(*search);
    *top = new QVBoxLayout;
    (*top)->setContentsMargins(0, 0, 0, 0);
    column->addLayout(*top);
    *boxes = new ServiceOrdersFilterBoxColumn;
    *scroll = new QScrollArea;
    (*scroll)->setObjectName(QStringLiteral("serviceOrdersAnswerScroll"));
    (*scroll)->setWidgetResizable(true);
    (*scroll)->setFrameShape(QFrame::NoFrame);
    (*scroll)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    (*scroll)->setWidget(*boxes);
    column->addWidget(*scroll);
    return body;
}
} // namespace

ServiceOrdersAnswerFilterWidget::ServiceOrdersAnswerFilterWidget(std::shared_ptr<ServiceOrdersCubit> list,
                                                                 QList<ServiceFormField> fields, QWidget* parent)
    : ServiceOrdersFilterPanel(AppLocalizations::current().serviceOrdersFilterAnswers(),
                               int(list->filter().formValueFilters.size()), {}, parent),
      m_list(std::move(list)), m_fields(std::move(fields))
{
    // The base class is initialised before the members, so the title count above is read from list
    // before the pointer is moved into m_list.
    setObjectName(QStringLiteral("serviceOrdersAnswerFilter"));
    QVBoxLayout* top = nullptr;
    QWidget* body = answerPanelBody(&m_search, &top, &m_scroll, &m_boxes);
    GlobalCheckboxListTileOptions o;
    o.titleText = AppLocalizations::current().all();
    o.backgroundColor = QColor(Qt::transparent);
    // The new tick value is ignored: this box stands for "no answer chosen". With answers chosen a
    // tap clears them; with none chosen the cubit is not called.
    o.onChanged = [this](bool) {
        if (!m_list->filter().formValueFilters.isEmpty())
            m_list->onAnswersCleared();
    };
    m_all = new GlobalCheckboxListTileWidget(std::move(o));
    m_all->setObjectName(QStringLiteral("serviceOrdersAnswerAll"));
    top->addWidget(m_all);
    setUp(body);
    // Rebuilds the choices on each change of text. The search field lies outside m_boxes, so
    // clear() does not touch it and typing goes on undisturbed.
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_searchText = text;
        render();
    });
    render();
}

// The heading texts as currently shown: only fields that match the search, with the archived note
// where there is one.
QStringList ServiceOrdersAnswerFilterWidget::headings() const
{
    QStringList out;
    for (QLabel* h : m_headings)
        out.append(h->text());
    return out;
}

void ServiceOrdersAnswerFilterWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const QList<ServiceOrderFormValueFilter>& chosen = m_list->filter().formValueFilters;
    setCount(int(chosen.size()));
    m_all->setValue(chosen.isEmpty());
    m_boxes->clear();
    // clear() has just scheduled these labels for deletion, so the pointers to them go too.
    m_headings.clear();
    const QList<ServiceFormField> fields = serviceOrdersMatchingAnswerFields(m_fields, m_searchText);
    if (fields.isEmpty()) {
        auto* none =
            filterPanelText(l.serviceOrdersFilterAnswerNoFields(), QStringLiteral("serviceOrdersAnswerNoFields"));
        m_boxes->addWidget(none);
    }
    // The box callbacks hold the cubit weakly: they do not prolong its life and do nothing once it
    // is gone.
    std::weak_ptr<ServiceOrdersCubit> weak = m_list;
    for (const ServiceFormField& field : fields) {
        const QString heading =
            field.archived ? field.label + QStringLiteral(" (") + phraseInText(l.archived()) + u')' : field.label;
        QLabel* h = filterPanelText(heading, QStringLiteral("serviceOrdersAnswerHeading"), 500);
        m_headings.append(h);
        m_boxes->addWidget(h);
        for (const ServiceOrdersAnswerChoice& choice : serviceOrdersAnswerChoicesFor(field)) {
            // Field and value must both match, since two fields can offer the same value: with
            // colour=red chosen, "red" under cover stays unticked.
            const bool ticked = std::any_of(chosen.begin(), chosen.end(), [&](const ServiceOrderFormValueFilter& f) {
                return f.fieldKey == field.fieldKey && f.value == choice.value;
            });
            // The field is part of the key for the same reason: colour and cover with the value
            // red give colour=red and cover=red, two separate boxes.
            const QString key = field.fieldKey + u'=' + choice.value;
            // The new tick state is not passed on; the cubit gets only the field and value to
            // toggle.
            m_boxes->addBox(key, choice.label, ticked, [weak, fieldKey = field.fieldKey, value = choice.value](bool) {
                if (auto held = weak.lock())
                    held->onAnswerToggled(fieldKey, value);
            });
        }
    }
    // As high as the choices, up to the box's limit; it scrolls beyond.
    m_scroll->setFixedHeight(
        std::min(m_boxes->contentHeight(), touchModeAdaptiveValue(kAnswerBoxHeight, kAnswerBoxHeightTouch)));
    // Runs last, when the new boxes are in place and can be found by key.
    m_boxes->restoreFocus();
}

// ---- Assignees

ServiceOrdersAssigneeFilterWidget::ServiceOrdersAssigneeFilterWidget(
    std::shared_ptr<ServiceOrdersCubit> list, std::shared_ptr<ServiceOrdersAssigneeSearchCubit> search, QWidget* parent)
    : ServiceOrdersFilterPanel(
        AppLocalizations::current().serviceOrdersTableAssignee(), int(list->filter().assignedUserUids.size()),
        [weak = std::weak_ptr<ServiceOrdersAssigneeSearchCubit>(search)] {
            // Runs at each opening of the panel. The weak pointer is taken from search in the base
            // initialiser, before search is moved into m_searchCubit.
            if (auto held = weak.lock())
                held->onListOpened();
        },
        parent),
      m_list(std::move(list)), m_searchCubit(std::move(search))
{
    setObjectName(QStringLiteral("serviceOrdersAssigneeFilter"));
    auto* body = new QWidget;
    auto* column = filterPanelColumn(body, 4);
    column->setContentsMargins(0, 8, 0, 8);
    auto* suffix = new QWidget;
    auto* row = new QHBoxLayout(suffix);
    row->setContentsMargins(0, 0, 0, 0);
    m_working = new GlobalWorkingIndicatorWidget(16);
    m_working->setObjectName(QStringLiteral("serviceOrdersAssigneeSearching"));
    row->addWidget(m_working);
    // m_search is assigned further down, which is fine because this runs only on a click. The
    // empty query is also sent explicitly, so the reset does not depend on setText() reporting a
    // change.
    m_clear = new GlobalButtonIcon(kFilterClearGlyph, [this] {
        m_search->setText(QString());
        m_searchCubit->onQueryChanged(QString());
    });
    m_clear->setObjectName(QStringLiteral("serviceOrdersAssigneeClear"));
    // Keeps the text cursor in the search field when the clear button is clicked.
    m_clear->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_clear);
    GlobalTextFieldOptions o =
        filterSearchFieldOptions(AppLocalizations::current().serviceOrdersFilterAssigneeSearchHint());
    // The query lives in the search cubit, so a newly made panel starts with the text its results
    // belong to.
    o.initialText = m_searchCubit->state().query;
    o.suffixIcon = suffix;
    o.onChanged = [this](const QString& text) { m_searchCubit->onQueryChanged(text); };
    m_search = new GlobalTextFieldWidget(std::move(o));
    m_search->setObjectName(QStringLiteral("serviceOrdersAssigneeSearch"));
    column->addWidget(m_search);
    m_boxes = new ServiceOrdersFilterBoxColumn;
    column->addWidget(m_boxes);
    setUp(body);
    connect(m_searchCubit.get(), &CubitBase::changed, this, &ServiceOrdersAssigneeFilterWidget::render);
    render();
}

// Lists the chosen assignees first, then the unassigned box if it is not among them, then the
// remaining search results. With "" and u1 chosen and u1 and u2 found, the boxes are unassigned
// and u1, both ticked, then u2 unticked.
void ServiceOrdersAssigneeFilterWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrdersState& listState = m_list->state();
    const QList<QString>& chosen = listState.filter.assignedUserUids;
    const auto& s = m_searchCubit->state();
    setCount(int(chosen.size()));
    m_working->setVisible(s.isSearching());
    // Shares the suffix slot with the working indicator; the two are not shown together, and an
    // empty field shows no clear button.
    m_clear->setVisible(!s.isSearching() && !m_search->text().isEmpty());
    // Names taken from the loaded orders, a fallback for chosen assignees the search cubit has no
    // name for. It stays empty while no list is loaded.
    QMap<QString, QString> fromCases;
    if (listState.itemList.data)
        fromCases = assigneeNamesOf(listState.itemList.data->items);
    m_boxes->clear();
    std::weak_ptr<ServiceOrdersCubit> weak = m_list;
    const auto toggle = [weak](const QString& uid) {
        return [weak, uid](bool ticked) {
            if (auto held = weak.lock())
                held->onAssignedUserToggled(uid, ticked);
        };
    };
    // An empty uid in the filter means unassigned. Its box needs a key of its own because
    // restoreFocus() reads an empty key as nothing to restore.
    const QString unassignedKey = QStringLiteral("unassigned");
    for (const QString& uid : chosen) {
        // Tries the names known to the search, then those from the loaded orders, then "unknown".
        // A chosen assignee therefore keeps a box that can be unticked even when the current
        // search does not return them.
        const QString name = uid.isEmpty()  ? l.serviceOrdersFilterUnassigned()
            : s.assigneeNames.contains(uid) ? s.assigneeNames.value(uid)
            : fromCases.contains(uid)       ? fromCases.value(uid)
                                            : l.unknown();
        m_boxes->addBox(uid.isEmpty() ? unassignedKey : uid, name, true, toggle(uid));
    }
    if (!chosen.contains(QString()))
        m_boxes->addBox(unassignedKey, l.serviceOrdersFilterUnassigned(), false, toggle(QString()));
    int listed = 0;
    if (s.assignees.data)
        for (const ServiceAssignee& a : *s.assignees.data) {
            // Chosen people already have a box above, and a second one would reuse its key. An
            // empty uid is covered by the unassigned box.
            if (a.tenantUserUid.isEmpty() || chosen.contains(a.tenantUserUid))
                continue;
            m_boxes->addBox(a.tenantUserUid, a.displayName, false, toggle(a.tenantUserUid));
            ++listed;
        }
    // The error goes below the boxes rather than replacing them, so the current choice can still
    // be changed while the search fails.
    if (s.assignees.isError()) {
        std::weak_ptr<ServiceOrdersAssigneeSearchCubit> search = m_searchCubit;
        auto* error = new GlobalErrorWidget(l.somethingWentWrong(), s.assignees.error,
                                            {{l.retry(),
                                              [search] {
                                                  if (auto held = search.lock())
                                                      held->onSearchRetried();
                                              },
                                              false}},
                                            false);
        error->setObjectName(QStringLiteral("serviceOrdersAssigneeError"));
        m_error = error;
        m_boxes->addWidget(error);
    }
    // Shown only for a typed query whose search has completed, so it does not flash up while
    // results are still loading.
    if (!s.query.isEmpty() && s.assignees.isComplete() && listed == 0) {
        auto* none = filterPanelText(l.serviceOrdersFilterNoMatch(), QStringLiteral("serviceOrdersAssigneeNoMatch"));
        m_noMatch = none;
        m_boxes->addWidget(none);
    }
    m_boxes->restoreFocus();
}

// ---- Products

ServiceOrdersProductFilterWidget::ServiceOrdersProductFilterWidget(std::shared_ptr<ServiceOrdersCubit> list,
                                                                   std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                                                   QWidget* parent)
    : ServiceOrdersFilterPanel(AppLocalizations::current().products(), int(list->filter().productUids.size()), {},
                               parent),
      m_list(std::move(list)), m_options(std::move(options)), m_shown(m_list->filter().productUids)
{
    // m_shown is filled through m_list because list has already been moved from at that point;
    // this needs m_list to be declared before m_shown.
    setObjectName(QStringLiteral("serviceOrdersProductFilter"));
    auto* body = new QWidget;
    auto* column = filterPanelColumn(body, 4);
    column->setContentsMargins(0, 8, 0, 8);
    ButtonOptions o;
    o.expandWidth = true;
    o.symbol = ViewGlyph::search;
    m_searchButton = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().serviceOrdersFilterProductSearch(),
        [this] { onProductSearchPressed(); }, o);
    m_searchButton->setObjectName(QStringLiteral("serviceOrdersProductSearch"));
    column->addWidget(m_searchButton);
    m_boxes = new ServiceOrdersFilterBoxColumn;
    column->addWidget(m_boxes);
    setUp(body);
    // Connected before the names are requested, so names that arrive at once or later both lead to
    // a render.
    connect(m_options.get(), &CubitBase::changed, this, &ServiceOrdersProductFilterWidget::render);
    spawn(m_options->onProductNamesNeeded(m_shown), kFilterPanelsLog);
    render();
}

// Lists m_shown plus anything chosen that is not in it, and ticks only what is chosen. A product
// unticked here thus keeps its box and can be ticked again: with A in m_shown and only B chosen, A
// appears unticked and B ticked.
void ServiceOrdersProductFilterWidget::render()
{
    const QList<QString>& chosen = m_list->filter().productUids;
    setCount(int(chosen.size()));
    // A local copy: additions from the filter last for this render, while m_shown itself grows
    // only in onProductPicked().
    QList<QString> uids = m_shown;
    for (const QString& uid : chosen)
        if (!uids.contains(uid))
            uids.append(uid);
    m_boxes->clear();
    std::weak_ptr<ServiceOrdersCubit> weak = m_list;
    const ServiceOrdersOptionsState& options = m_options->state();
    for (const QString& uid : uids)
        m_boxes->addBox(uid, options.productNameFor(uid), chosen.contains(uid), [weak, uid](bool ticked) {
            if (auto held = weak.lock())
                held->onProductToggled(ticked, uid);
        });
    m_boxes->restoreFocus();
}

void ServiceOrdersProductFilterWidget::onProductPicked(const QString& productUid, const QString& name)
{
    // The name is recorded first, so the renders that follow can label the new box.
    m_options->onProductNamed(name, productUid);
    if (!m_shown.contains(productUid))
        m_shown.append(productUid);
    m_list->onProductToggled(true, productUid);
    // Called directly because the panel does not listen to the orders cubit. Picking a product
    // that is already listed adds no second box.
    render();
}

void ServiceOrdersProductFilterWidget::onProductSearchPressed()
{
    QPointer<ServiceOrdersProductFilterWidget> self = this;
    // The panel is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, whereas captures belong to the local closure, which is gone once this method returns
    // while the coroutine is still suspended.
    auto run = [](QPointer<ServiceOrdersProductFilterWidget> self) -> QCoro::Task<void> {
        StoreProductSearchDialogArgs args;
        args.title = AppLocalizations::current().products();
        args.saleFilter = false;
        args.selectInsteadOfAdd = true;
        args.presetFilter = std::make_shared<const StoreProductSearchFilter>(
            StoreProductSearchFilter::service(self->m_list->user().storeUid));
        auto searching = openerSet<FeatureDialogOpeners>().openStoreProductSearchDialog(self, std::move(args));
        const std::optional<StoreProductSearchChoice> choice = co_await std::move(searching);
        // The panel may be destroyed while the dialog is open, so the guarded pointer is checked
        // before it is used again.
        if (!self)
            co_return;
        // The focus goes back to the button even when the dialog closes without a choice.
        FocusNodeX::requestFocusDelayed(self->m_searchButton);
        if (choice)
            self->onProductPicked(choice->product.productUid, choice->product.name);
    };
    spawn(run(self), kFilterPanelsLog);
}

} // namespace tallyra
