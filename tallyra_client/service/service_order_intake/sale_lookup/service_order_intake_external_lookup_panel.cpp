/*
 * Shows the external search of the sale lookup and keeps it in step with its cubit. User actions
 * go to the cubit through callbacks, and its changed signal brings the new state back to the
 * panel's render(), which updates the search box, customer filter and stores choice in place where
 * it can and has the results widget rebuild its content. The panel owns the focus node that it
 * lends to the results, so that arrow down in the box can reach the first row. The child widgets
 * must exist before the first render(), which therefore ends the constructor.
 */
#include "service/service_order_intake/sale_lookup/service_order_intake_external_lookup_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "core/ui/layout_swap.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/sale_lookup/service_order_intake_sale_lookup_labels.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_stores.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/state/service_order_intake_external_lookup_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "widgets/choice_controls.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

TextStyle externalPanelSecondary(const TextTheme& t, const ColorTheme& c)
{
    return t.bodyMedium.withColor(c.textMedium);
}

// A name of blanks alone counts as missing, so the customer filter never gets a label with a gap
// in it.
QString externalPanelCustomerName(const Customer& customer)
{
    const QString name = customer.displayName.trimmed();
    return name.isEmpty() ? AppLocalizations::current().serviceIntakeCustomerUnnamed() : name;
}

} // namespace

// The focus node is borrowed: the panel creates it and must outlive its use here. The pick
// callback and zone are kept because render() hands them to new rows on each rebuild.
ServiceOrderIntakeExternalLookupResultsWidget::ServiceOrderIntakeExternalLookupResultsWidget(
    FocusNode* firstRowFocus, ServiceIntakeSaleLinePick onPicked, QTimeZone zone, QWidget* parent)
    : QWidget(parent), m_firstRowFocus(firstRowFocus), m_onPicked(std::move(onPicked)), m_zone(std::move(zone))
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ServiceExternalLookupResults"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
}

// The blocks below are separate tests and not an else chain, so a state that holds both a failure
// and an answer with lines draws both, the failure first.
void ServiceOrderIntakeExternalLookupResultsWidget::render(const ServiceOrderIntakeExternalLookupState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The rows listed here belong to the old content, which is deleted at the end of this method.
    // Clearing first keeps sales() from returning dangling pointers.
    m_sales.clear();
    // Created without a parent; the scroll area takes ownership in setWidget(). Until then nothing
    // else would delete it.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ServiceExternalLookupResultsContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (!s.askedQuestion) {
        column->addSpacing(36);
        column->addWidget(new SymbolIconView(ViewGlyph::search, 30, ThemeManager::instance().palette().textMedium), 0,
                          Qt::AlignHCenter);
        column->addSpacing(12);
        auto* prompt = styledLabel(l.serviceSaleLookupExternalPrompt(), externalPanelSecondary, true);
        prompt->setObjectName(QStringLiteral("ServiceExternalLookupPrompt"));
        prompt->setAlignment(Qt::AlignHCenter);
        column->addWidget(prompt);
        column->addSpacing(36);
    }
    if (s.search.isError()) {
        auto* failure =
            new ServiceOrderIntakeCautionLineWidget(failureText(s.search.error), destructiveRed(), ViewGlyph::error);
        failure->setObjectName(QStringLiteral("ServiceExternalLookupFailure"));
        column->addWidget(failure);
        column->addSpacing(16);
    }
    if (s.isSearching()) {
        column->addSpacing(36);
        column->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignHCenter);
        column->addSpacing(36);
    }
    if (s.hasNoMatch()) {
        auto* none = new GlobalDataEmptyWidget(l.serviceSaleLookupExternalNoMatch(), ViewGlyph::search);
        none->setObjectName(QStringLiteral("ServiceExternalLookupNoMatch"));
        column->addWidget(none);
    }
    if (s.search.data && !s.search.data->lines.isEmpty()) {
        const ServiceIntakeSaleLookupAnswer& answer = *s.search.data;
        column->addSpacing(16);
        auto* heading = styledLabel(label(ServiceIntakeSaleLookupMatchENUM::external, l), externalPanelSecondary);
        heading->setObjectName(QStringLiteral("ServiceExternalLookupHeading"));
        column->addWidget(heading);
        column->addSpacing(4);
        // The sales below all get this same uid and the same focus node, so a row can tell whether
        // it holds the first line of the whole answer. With lines A, B and C it is A's uid, even
        // if B belongs to another sale. The list was checked to be non-empty, which first()
        // requires.
        const QString firstUid = answer.lines.first().orderItemUid;
        for (const ServiceIntakeSaleLookupSale& sale : serviceIntakeSaleLookupSales(answer.lines)) {
            ServiceOrderIntakeSaleLookupSaleInputs in;
            in.sale = sale;
            in.onPicked = m_onPicked;
            in.firstRowFocus = m_firstRowFocus;
            in.firstRowUid = firstUid;
            in.maxUnits = 1;
            in.zone = m_zone;
            auto* row = new ServiceOrderIntakeSaleLookupSaleWidget(std::move(in), m_content);
            m_sales.append(row);
            column->addWidget(row);
            column->addSpacing(8);
        }
        if (answer.truncation) {
            column->addSpacing(16);
            auto* showing = styledLabel(l.serviceSaleLookupShowing(answer.truncation->shown, answer.truncation->total),
                                        externalPanelSecondary);
            showing->setObjectName(QStringLiteral("ServiceExternalLookupShowing"));
            column->addWidget(showing);
        }
    }
    // The scroll area resizes its content to at least the viewport, so without this stretch a
    // short result would be spread over the height instead of staying at the top.
    column->addStretch(1);
    // The old content goes with the scroll area's widget.
    m_scroll->setWidget(m_content);
}

// Builds the parts from top to bottom from the cubit's current state. The callbacks hold a guarded
// pointer to the panel, so one that fires after the panel is gone does nothing.
ServiceOrderIntakeExternalLookupPanelWidget::ServiceOrderIntakeExternalLookupPanelWidget(
    ServiceOrderIntakeExternalLookupPanelInputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_firstRowFocus(new FocusNode(this))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ServiceExternalLookupPanel"));
    QPointer<ServiceOrderIntakeExternalLookupPanelWidget> self(this);
    const ServiceOrderIntakeExternalLookupState& s = m_inputs.cubit->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Decided once from the state at construction. Without a customer m_customer stays null, which
    // render() has to check for.
    if (s.customer) {
        auto* filter = new QWidget(this);
        auto* row = new QHBoxLayout(filter);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(styledLabel(l.serviceSaleLookupSearchBy(), externalPanelSecondary), 0, Qt::AlignVCenter);
        row->addSpacing(4);
        row->addWidget(new ServiceOrderIntakeInfoIconWidget(l.serviceSaleLookupExternalFiltersInfo()), 0,
                       Qt::AlignVCenter);
        row->addSpacing(16);
        GlobalCheckboxOptions c;
        c.value = s.isCustomerApplied;
        c.checkboxFirst = true;
        c.label = l.serviceSaleLookupExternalCustomer(externalPanelCustomerName(*s.customer));
        // The new checkbox value is ignored: the cubit flips its own flag, and render() then sets
        // the box from the state, so the state stays the one source.
        c.onChanged = [self](bool) {
            if (self)
                self->m_inputs.cubit->onCustomerToggled();
        };
        m_customer = new GlobalCheckboxWidget(std::move(c), filter);
        m_customer->setObjectName(QStringLiteral("ServiceExternalLookupCustomer"));
        row->addWidget(m_customer, 0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addWidget(filter);
        column->addSpacing(16);
    }

    ServiceOrderIntakeSaleSearchBoxOptions b;
    b.hint = l.serviceSaleLookupExternalPlaceholder();
    b.arrowUpLeaves = true;
    b.canSearch = s.canSearch();
    b.isSearching = s.isSearching();
    b.onSearch = [self](bool) {
        if (self)
            self->onSearch();
    };
    b.onChanged = [self](const QString& text) {
        if (self)
            self->m_inputs.cubit->onTextChanged(text);
    };
    b.onArrowDown = [self] {
        if (self)
            self->onBoxArrowDown();
    };
    m_box = new ServiceOrderIntakeSaleSearchBoxWidget(std::move(b), this);
    m_box->setObjectName(QStringLiteral("ServiceExternalLookupBox"));
    column->addWidget(m_box);
    column->addSpacing(16);

    m_storesRow = new QHBoxLayout;
    m_storesRow->setSpacing(16);
    // Inserts the stores choice with stretch 1 before the stretch of 2 is added, giving it one
    // part of three, about 300 pixels of a 900 pixel row.
    placeStores();
    m_storesRow->addStretch(2);
    column->addLayout(m_storesRow);
    column->addSpacing(16);

    m_results =
        new ServiceOrderIntakeExternalLookupResultsWidget(m_firstRowFocus, m_inputs.onPicked, m_inputs.zone, this);
    column->addWidget(m_results, 1);

    // Comes after all children are built, since render() uses the box, the stores choice and the
    // results without null checks.
    connect(m_inputs.cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeExternalLookupPanelWidget::render);
    render();
}

ServiceOrderIntakeExternalLookupPanelWidget::~ServiceOrderIntakeExternalLookupPanelWidget() = default;

// Puts the cursor in the search box the first time the panel is shown. Later show events return
// early, so coming back to the panel does not pull focus away from where the user left it.
void ServiceOrderIntakeExternalLookupPanelWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    QPointer<ServiceOrderIntakeExternalLookupPanelWidget> self(this);
    // The focus request waits for a short timer instead of running inside the show event. The
    // panel can be destroyed in the meantime, hence the guard.
    m_focusTimer = appClock().singleShot(20, [self] {
        if (self)
            FocusNodeX::requestFocus(self->m_box->lineEdit());
    });
}

// The stores choice showing the state's stores, on the left third of its row.
void ServiceOrderIntakeExternalLookupPanelWidget::placeStores()
{
    QPointer<ServiceOrderIntakeExternalLookupPanelWidget> self(this);
    auto* stores = new ServiceOrderIntakeSaleLookupStoresWidget(
        m_inputs.stores, m_inputs.userStoreUid, m_inputs.cubit->state().shopUids,
        [self](const QList<QString>& uids) {
            if (self)
                self->m_inputs.cubit->onShopsChanged(uids);
        },
        this);
    // The first call has nothing to replace and inserts at index 0, ahead of the stretch. Later
    // calls swap the new widget into the old one's place, and it needs an explicit show() because
    // a child created under a visible parent starts hidden.
    if (m_stores) {
        swapLayoutWidget(m_storesRow, m_stores, stores);
        stores->show();
    } else {
        m_storesRow->insertWidget(0, stores, 1);
    }
    m_stores = stores;
}

// Compares the chosen stores as sets, so [A, B] in the state and [B, A] in the widget count as
// equal and the widget stays. It is replaced just when the contents differ, so a choice made in
// the dropdown itself does not rebuild the dropdown under the user.
void ServiceOrderIntakeExternalLookupPanelWidget::render()
{
    const ServiceOrderIntakeExternalLookupState& s = m_inputs.cubit->state();
    // Chosen elsewhere than in the dropdown.
    if (QSet<QString>(s.shopUids.begin(), s.shopUids.end()) != [&] {
            // One named list supplies both iterators; begin and end taken from two separate calls
            // could belong to two different lists.
            const QList<QString> shown = m_stores->selectedUids();
            return QSet<QString>(shown.begin(), shown.end());
        }())
        placeStores();
    m_box->setSearchState(s.canSearch(), s.isSearching());
    if (m_customer)
        m_customer->setValue(s.isCustomerApplied);
    m_results->render(s);
}

// Starts a search if the state allows one. The text is selected and the box focused before the
// search runs, so the next typed or scanned number replaces the old one.
void ServiceOrderIntakeExternalLookupPanelWidget::onSearch()
{
    if (!m_inputs.cubit->state().canSearch())
        return;
    m_box->lineEdit()->selectAll();
    FocusNodeX::requestFocus(m_box->lineEdit());
    spawn(m_inputs.cubit->onSearchSubmitted(), QStringLiteral("ServiceOrderIntakeExternalLookupPanel.search"));
}

// Goes to the first result row if one is attached and accepts the focus. Otherwise, as before the
// first answer, it moves down from whatever widget has the focus now; with no focused widget
// nothing happens.
void ServiceOrderIntakeExternalLookupPanelWidget::onBoxArrowDown()
{
    if (m_firstRowFocus->isAttached() && m_firstRowFocus->requestFocus())
        return;
    if (QWidget* focused = QApplication::focusWidget())
        moveFocusInDirection(focused, FocusDirection::down);
}

} // namespace tallyra
