/*
 * Lets a user move a service order to another status: a searchable menu and a dialog offer the
 * statuses, and two plain widgets lay out the money and warning texts of the confirmation. The
 * dialog draws itself from a shared cubit, and each state change comes back through
 * onStateChanged, which rebuilds the body only when its shape differs. A tap runs choose, which
 * reads, asks for confirmation and then writes, in that order. The static open functions put the
 * dialog in a layer, wait for it to close and hand back the outcome given to onFinished.
 */
#include "service/service_order_case/status_change/service_order_status_change_dialog.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/diagnostics/failure_text.h"
#include "core/enums/service_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/terms/service_order_status_terms_held.h"
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/service_order_cells.h"
#include "service/service_orders/service_order_rules.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QColor kStatusChangeRed = warningRed();

// The format is fixed to plain text because status, store and sale names pass through here; with
// Qt's automatic detection a name holding markup would be rendered as rich text. Without a colour
// the style keeps its own.
QLabel* statusChangeLabel(const QString& text, const TextStyle& style, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::textStyle(label, color ? style.withColor(*color) : style);
    return label;
}

// Asked of the theme manager on each call rather than stored, so a widget built after a theme
// change gets the current text styles.
const TextTheme& statusChangeText() { return ThemeManager::instance().theme().textTheme; }

QColor statusChangeMuted() { return ThemeManager::instance().palette().textMedium; }

QString statusChangeMoney(qint64 minor) { return Price::fromInt(minor).displayable(); }

// A row of the money view: the label taking the free width, 16 of space, the amount at the end.
QWidget* statusChangeMoneyRow(const QString& label, const QString& amount, bool emphasised)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    const TextStyle style = statusChangeText().bodyMedium.withWeight(emphasised ? 600 : 400);
    QLabel* text = statusChangeLabel(label, style);
    line->addWidget(text, 1);
    QLabel* value = statusChangeLabel(amount, style);
    // statusChangeLabel turns wrapping on, which suits the label on the left, but an amount must
    // not break across two lines, so it is turned off again here.
    value->setWordWrap(false);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setObjectName(QStringLiteral("ServiceOrderFinishMoneyAmount"));
    line->addWidget(value, 0, Qt::AlignRight);
    return row;
}

// Takes over the rows: adding them to the column makes them children of the box, so they are
// deleted with it and a caller must not use the same row twice. The name serves both as object
// name and as the style selector.
QWidget* statusChangeMoneyGroup(const QString& title, const QList<QWidget*>& rows, const char* name)
{
    auto* box = new QFrame;
    box->setObjectName(QString::fromLatin1(name));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one box by its object name, so the fill and rounded corners do not
    // spread to the labels inside it. The object name set above has to match it.
    ViewStyles::box(
        box, QLatin1Char('#') + QString::fromLatin1(name),
        ViewStyles::BoxLook().filled(ViewStyles::opaque(ThemeManager::instance().palette().surface)).rounded(6));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(statusChangeLabel(title, statusChangeText().bodyMedium.withWeight(600), statusChangeMuted()));
    for (QWidget* row : rows)
        column->addWidget(row);
    return box;
}

// The name of a store among those read; empty when it is not there.
QString statusChangeStoreName(const std::optional<QList<ServiceStore>>& stores, const QString& uid)
{
    // Stores that have not been read and an empty uid both give an empty name, just as an unknown
    // uid does. The caller treats all three alike and falls back to a text without names.
    if (!stores || uid.isEmpty())
        return {};
    for (const ServiceStore& store : *stores)
        if (store.storeUid == uid)
            return formatStoreName(store.name);
    return {};
}

} // namespace

// ---- The money view

ServiceOrderFinishMoneyWidget::ServiceOrderFinishMoneyWidget(const ServiceOrderFinishMoney& money, QWidget* parent)
    : QWidget(parent)
{
    // Builds up to three parts from top to bottom: the sales group, the group of lines without a
    // sale, and a muted note on unchecked lines. Each appears only when it has something to say,
    // so with no amounts and no counts the widget stays empty.
    setObjectName(QStringLiteral("ServiceOrderFinishMoney"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // An empty optional means there is no total to show, which is not the same as a total of zero:
    // a zero still draws the divider and the total row.
    const std::optional<qint64> leftToPay = money.leftToPayTotal();
    bool anyGroup = false;
    // One of the three is enough to open the group. A prepaid amount with no unsettled sale, for
    // instance, still gets its own row under the sales title.
    if (!money.unsettledSales.isEmpty() || money.prepaidAmount > 0 || leftToPay) {
        QList<QWidget*> rows;
        for (const ServiceOrderUnsettledSale& sale : money.unsettledSales)
            rows.append(statusChangeMoneyRow(sale.orderNumber, statusChangeMoney(sale.remaining), false));
        // The prepaid amount is stored as a positive number and reads as a deduction only through
        // the minus sign put before it, so the amount itself must not be negated as well.
        if (money.prepaidAmount > 0)
            rows.append(statusChangeMoneyRow(l.serviceOrderPaymentStatePrepaidLabel(),
                                             QStringLiteral("\u2212") + statusChangeMoney(money.prepaidAmount), false));
        if (leftToPay) {
            auto* divider = new QFrame;
            divider->setObjectName(QStringLiteral("ServiceOrderFinishMoneyDivider"));
            divider->setFixedHeight(1);
            divider->setAttribute(Qt::WA_StyledBackground);
            ViewStyles::box(
                divider, QString(),
                ViewStyles::BoxLook().filled(ViewStyles::opaque(ThemeManager::instance().palette().divider)));
            rows.append(divider);
            QWidget* total =
                statusChangeMoneyRow(l.serviceOrderFinishMoneyUnsettledTotal(), statusChangeMoney(*leftToPay), true);
            total->setObjectName(QStringLiteral("ServiceOrderFinishMoneyStillToPay"));
            rows.append(total);
        }
        // The title is worded by count, and a group opened only by a prepaid amount or a total has
        // no sales. Zero is raised to 1 for that case, while three sales stay 3.
        const int count = std::max(1, int(money.unsettledSales.size()));
        column->addWidget(
            statusChangeMoneyGroup(l.serviceOrderFinishMoneySalesTitle(count), rows, "ServiceOrderFinishMoneySales"));
        anyGroup = true;
    }
    if (money.noSaleLineCount > 0) {
        column->addWidget(
            statusChangeMoneyGroup(l.serviceOrderFinishMoneyNoSaleTitle(),
                                   {statusChangeMoneyRow(l.serviceOrderFinishMoneyNoSaleLines(money.noSaleLineCount),
                                                         statusChangeMoney(money.noSaleTotal), false)},
                                   "ServiceOrderFinishMoneyNoSale"));
        anyGroup = true;
    }
    if (money.uncheckedLineCount > 0) {
        QLabel* unchecked = statusChangeLabel(l.serviceOrderFinishMoneyUnchecked(money.uncheckedLineCount),
                                              statusChangeText().bodyMedium, statusChangeMuted());
        unchecked->setObjectName(QStringLiteral("ServiceOrderFinishMoneyUnchecked"));
        column->addWidget(unchecked);
    }
    (void)anyGroup;
}

// ---- The confirmation body

ServiceOrderStatusConfirmBodyWidget::ServiceOrderStatusConfirmBodyWidget(ServiceOrderStatusConfirmBody body,
                                                                         QWidget* parent)
    : QWidget(parent)
{
    // Stacks the parts that apply in a fixed order: finish warning, money, sale first, store
    // location, and last a failure to read the facts. Each part depends only on its own field of
    // the body, so they can occur in any combination.
    setObjectName(QStringLiteral("ServiceOrderStatusConfirmBody"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds space only when something already stands above, so whichever part comes first starts
    // flush with the top edge. The column's own spacing is 0 and every distance is set by hand.
    const auto gap = [&](int space) {
        if (column->count() > 0)
            column->addSpacing(space);
    };
    const TextStyle text = statusChangeText().bodyMedium;
    if (body.warnsOnFinish) {
        QLabel* finish = statusChangeLabel(l.serviceOrderStatusConfirmFinish(body.statusName), text);
        finish->setObjectName(QStringLiteral("ServiceOrderStatusConfirmFinish"));
        column->addWidget(finish);
    }
    if (body.finishMoney) {
        gap(12);
        column->addWidget(statusChangeLabel(l.serviceOrderFinishMoneyLead(), text));
        column->addSpacing(8);
        // The widget gets the money by reference and uses it only while it is being constructed,
        // so it does not matter that the body is gone afterwards.
        column->addWidget(new ServiceOrderFinishMoneyWidget(*body.finishMoney));
    }
    if (body.saleFirst) {
        gap(12);
        const int count = body.saleFirst->lineCount;
        // The total is mentioned only when the sale can be created here. Otherwise the text
        // carries just the line count and the status name.
        QLabel* sale = statusChangeLabel(
            body.canCreateSale
                ? l.serviceOrderStatusSaleFirstBody(count, body.statusName, statusChangeMoney(body.saleFirst->total))
                : l.serviceOrderStatusSaleFirstElsewhere(count, body.statusName),
            text);
        sale->setObjectName(QStringLiteral("ServiceOrderStatusSaleFirst"));
        column->addWidget(sale);
    }
    if (body.away) {
        gap(12);
        // Either store name can come back empty, when the stores were not read or the uid is not
        // among them. The choice of text below depends on which names were found.
        const QString caseStore = statusChangeStoreName(body.stores, body.away->caseStoreUid);
        // An item at an external workshop is named by the workshop's own name and needs no store
        // lookup.
        const QString where = body.away->isAtExternalWorkshop()
            ? body.away->externalWorkshopName
            : statusChangeStoreName(body.stores, body.away->locationStoreUid);
        QString line;
        // An item in transit needs only the name of the case store, since it has no place to name
        // yet. An item lying somewhere needs both names. With the case store unknown, or the place
        // unknown and no transit, the text without names is used.
        if (!caseStore.isEmpty() && (body.away->isInTransit() || !where.isEmpty()))
            line = body.away->isInTransit() ? l.serviceOrderStatusAwayOnItsWay(caseStore)
                                            : l.serviceOrderStatusAway(where, caseStore);
        else
            line = l.serviceOrderStatusAwayUnnamed();
        QLabel* away = statusChangeLabel(line, text);
        away->setObjectName(QStringLiteral("ServiceOrderStatusAway"));
        column->addWidget(away);
    }
    if (body.factsFailure) {
        gap(12);
        // A failure can arrive with an empty text. It still has to be seen, so a general sentence
        // takes its place instead of a warning sign with nothing beside it.
        auto* failure = new ServiceOrderIntakeCautionLineWidget(
            body.factsFailure->isEmpty() ? l.serviceOrderChecklistUnknown() : *body.factsFailure, cautionAmber(),
            ViewGlyph::warning);
        failure->setObjectName(QStringLiteral("ServiceOrderStatusFactsFailure"));
        column->addWidget(failure);
    }
}

// ---- The status menu

ServiceOrderCaseStatusMenuWidget::ServiceOrderCaseStatusMenuWidget(QList<ServiceStatus> statuses,
                                                                   std::function<void(ServiceStatus)> onPicked,
                                                                   QWidget* parent)
    : QWidget(parent), m_statuses(std::move(statuses)), m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("ServiceOrderCaseStatusMenu"));
    setFixedWidth(360);
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    GlobalTextFieldSearchOptions search;
    search.autofocus = true;
    search.hint = l.serviceOrderStatusSearchHint();
    // The query is kept in a member because rebuild reads it from there. The search field itself
    // is never rebuilt, so typing keeps its focus and cursor while the list below changes.
    search.onChanged = [this](const QString& text) {
        m_query = text;
        rebuild();
    };
    search.onCleared = [this] {
        m_query.clear();
        rebuild();
    };
    auto* field = new GlobalTextFieldSearchWidget(search);
    field->setObjectName(QStringLiteral("ServiceOrderCaseStatusSearch"));
    m_search = field->lineEdit();
    column->addWidget(field);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ServiceOrderCaseStatusMenuScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area out of the tab order, so Tab goes from the search field to the rows
    // without an extra stop on the area itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_list = new QWidget;
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    scroll->setWidget(m_list);
    const QScreen* screen = QApplication::primaryScreen();
    const int halfScreen = screen ? screen->availableGeometry().height() / 2 : 360;
    // The list grows with the app's size factor but never past half the available screen height.
    // With a factor of 1.5 and 900 available, 540 is cut to 450. Without a screen the limit for
    // the half is 360.
    scroll->setMaximumHeight(std::min(int(360 * AppSizesScaler::instance().factor()), halfScreen));
    column->addWidget(scroll);
    // Has to come after m_listColumn is created, since rebuild empties and fills that layout.
    rebuild();
}

// Reads the uids back from the tiles that exist right now rather than from m_statuses, so the
// result reflects the search. It relies on rebuild deleting old tiles at once: a deferred delete
// would leave them to be found here too.
QList<QString> ServiceOrderCaseStatusMenuWidget::shownUids() const
{
    QList<QString> uids;
    for (auto* tile : m_list->findChildren<GlobalListTileWidget*>())
        uids.append(tile->property("tallyraKey").toString());
    return uids;
}

void ServiceOrderCaseStatusMenuWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    // takeAt hands over the layout item but not its widget, so both are deleted. The stretch at
    // the end has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Tells a menu that has nothing to offer from a search that finds nothing, which gets a
    // different text further down. This check comes first, so an empty menu keeps its message
    // whatever is typed.
    if (m_statuses.isEmpty()) {
        QLabel* none = statusChangeLabel(l.serviceOrderStatusNoOther(), statusChangeText().bodyMedium);
        none->setObjectName(QStringLiteral("ServiceOrderCaseStatusMenuNone"));
        m_listColumn->addWidget(none);
        return;
    }
    // Trimming makes a query of spaces count as empty, which shows every status. The query and the
    // searched text go through the same folding, so they stay comparable.
    const QString query = StringX::foldedForSearch(m_query.trimmed());
    QList<ServiceStatus> shown;
    // The label of the state is searched along with the name, so typing a group's heading brings
    // up all statuses in that group, even if none of them has the word in its name.
    for (const ServiceStatus& status : std::as_const(m_statuses))
        if (query.isEmpty()
            || StringX::foldedForSearch(status.name + QLatin1Char(' ') + label(status.serviceState)).contains(query))
            shown.append(status);
    if (shown.isEmpty()) {
        QLabel* none = statusChangeLabel(l.serviceOrdersFilterNoMatch(), statusChangeText().bodyMedium);
        none->setObjectName(QStringLiteral("ServiceOrderCaseStatusMenuNoMatch"));
        m_listColumn->addWidget(none);
        return;
    }
    for (const ServiceOrderStatusGroup& group : serviceOrderStatusGroups(shown)) {
        auto* heading =
            statusChangeLabel(label(group.state), statusChangeText().bodyMedium.withWeight(600), statusChangeMuted());
        heading->setContentsMargins(12, 8, 12, 4);
        m_listColumn->addWidget(heading);
        for (const ServiceStatus& status : group.statuses) {
            GlobalListTileOptions tile;
            tile.dense = true;
            tile.titleView =
                new ServiceOrderStatusCellWidget(status.name, status.displayColor(), false, 1, std::nullopt, false);
            // The status is captured by value because the loop variable refers into a temporary
            // list of groups, which is gone long before the tile is tapped.
            tile.onTap = [this, status] {
                if (m_onPicked)
                    m_onPicked(status);
            };
            auto* row = new GlobalListTileWidget(std::move(tile));
            row->setObjectName(QStringLiteral("ServiceOrderCaseStatusMenuTile"));
            row->setProperty("tallyraKey", status.serviceStatusUid);
            m_listColumn->addWidget(row);
        }
    }
    // Takes up the spare height when the list is shorter than the scroll area, which stretches its
    // content; otherwise the rows would be spread apart.
    m_listColumn->addStretch(1);
}

// ---- The dialog

ServiceOrderStatusChangeDialog::ServiceOrderStatusChangeDialog(std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                                               Options options,
                                                               std::optional<ServiceStatus> refusedStatus,
                                                               ServiceRepository repository, TallyraUser user,
                                                               QWidget* parent)
    : QWidget(parent), m_change(std::move(change)), m_options(std::move(options)), m_refused(std::move(refusedStatus)),
      m_repository(std::move(repository)), m_user(std::move(user))
{
    setObjectName(QStringLiteral("ServiceOrderStatusChangeDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The starting point onStateChanged compares with. It is taken before the signal is connected,
    // so the first change is measured against the state this dialog was built from.
    m_shown = m_change->state();
    connect(m_change.get(), &CubitBase::changed, this, &ServiceOrderStatusChangeDialog::onStateChanged);
    render();
    // A refusal can already be in the cubit's state when the dialog opens on it. Then
    // onStateChanged would see no step into the error and would not move the focus, so it is asked
    // for here.
    if (isRefusalMode())
        focusRefusalAfterFrame();
}

ServiceOrderStatusChangeDialog::~ServiceOrderStatusChangeDialog() = default;

// Gives the widest name plus 136, held between 320 and 520. A widest name of 200.3 is rounded up
// to 201 and gives 337, one of 100 gives 320 and one of 400 gives 520. An empty list gives 320.
int ServiceOrderStatusChangeDialog::oneStateWidth(const QList<ServiceStatus>& statuses)
{
    const QFontMetricsF metrics(statusChangeText().bodyLarge.withWeight(400).toFont());
    double widest = 0;
    for (const ServiceStatus& status : statuses)
        widest = std::max(widest, metrics.horizontalAdvance(status.name));
    return std::clamp(int(std::ceil(widest)) + 136, 320, 520);
}

// Choices set in the options win and need no read. Otherwise the read statuses are used, passed
// through the option's function if there is one. No value means the statuses are not there yet,
// while an empty list means there is nothing to choose; dialogWidth treats the two differently.
std::optional<QList<ServiceStatus>> ServiceOrderStatusChangeDialog::offered() const
{
    if (m_options.choices)
        return m_options.choices;
    const ServiceOrderStatusChangeState& s = m_change->state();
    if (!s.serviceStatuses.data)
        return std::nullopt;
    return m_options.choicesFromReadStatuses ? m_options.choicesFromReadStatuses(*s.serviceStatuses.data)
                                             : *s.serviceStatuses.data;
}

int ServiceOrderStatusChangeDialog::dialogWidth() const
{
    const ServiceOrderStatusChangeState& s = m_change->state();
    // Error texts, held terms and a refused status need the full width, so the narrow form is kept
    // for the ordinary choice.
    const bool plain = !s.serviceOrder.isError() && !s.serviceStatuses.isError() && !s.termsRefusal && !isRefusalMode();
    if (!m_options.isOneStateChoice || !plain)
        return 520;
    const std::optional<QList<ServiceStatus>> statuses = offered();
    // Statuses still being read get the narrowest width, whereas an empty list, which ends in a
    // sentence and a close button, gets the full one. The width is asked for once, when the frame
    // is made, so a later read does not change it.
    if (!statuses)
        return 320;
    if (statuses->isEmpty())
        return 520;
    return oneStateWidth(*statuses);
}

// Redraws first and then acts on steps between two states rather than on the state itself. A write
// that just completed finishes the dialog, and a write that just failed on a refusal moves the
// focus. Later signals with the same state repeat neither.
void ServiceOrderStatusChangeDialog::onStateChanged()
{
    // A copy, not a reference, because m_shown is overwritten two lines further down and the
    // comparisons below need the old values.
    const ServiceOrderStatusChangeState previous = m_shown;
    const ServiceOrderStatusChangeState& s = m_change->state();
    m_shown = s;
    render();
    if (previous.statusWrite == s.statusWrite && previous.termsRefusal == s.termsRefusal)
        return;
    if (s.statusWrite.isComplete() && !previous.statusWrite.isComplete()) {
        // Set before the callback runs, so a requestClose arriving while the layer is closing does
        // nothing.
        m_closed = true;
        if (onFinished)
            onFinished(s.outcome());
        return;
    }
    if (s.statusWrite.isError() && !previous.statusWrite.isError() && (s.termsRefusal || isRefusalMode()))
        focusRefusalAfterFrame();
}

// The widget to focus is looked up on the next turn and not now, because a redraw in between may
// have replaced it. With terms held it is the button that records them, otherwise the tile of the
// refused status. The guarded pointer covers a dialog that is gone by then.
void ServiceOrderStatusChangeDialog::focusRefusalAfterFrame()
{
    QPointer<ServiceOrderStatusChangeDialog> self(this);
    FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
        if (!self)
            return nullptr;
        QWidget* target = self->m_change->state().termsRefusal ? self->m_termsFix.data() : self->m_target.data();
        if (target)
            return target;
        return nullptr;
    });
}

// Refuses while a write is running, so the dialog stays to receive its result and report it. The
// outcome also tells whether a write was attempted, which matters to a caller even when the status
// did not change.
void ServiceOrderStatusChangeDialog::requestClose()
{
    if (m_closed || m_change->state().isWriting())
        return;
    m_closed = true;
    const ServiceOrderStatusChangeState& s = m_change->state();
    if (onFinished)
        onFinished({s.statusWrite.isComplete(), s.hasAttemptedWrite});
}

// The body for cases where nothing can be chosen. A colour makes it a caution line with a warning
// sign, no colour a plain sentence. The close button is the only control, so it gets the focus.
void ServiceOrderStatusChangeDialog::closingMessage(const QString& text, std::optional<QColor> color)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ServiceOrderStatusClosingMessage"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (color)
        column->addWidget(new ServiceOrderIntakeCautionLineWidget(text, *color, ViewGlyph::warning));
    else
        column->addWidget(statusChangeLabel(text, statusChangeText().bodyLarge));
    column->addSpacing(20);
    GlobalButton* button = serviceOrderCaseCloseButton(this, AppLocalizations::current().close(),
                                                       QStringLiteral("ServiceOrderStatusClose"), true);
    column->addWidget(button);
    m_body = box;
    m_column->addWidget(box);
    FocusNodeX::requestFocusNextTurn(button);
}

// Lists the statuses under a heading per state, with the last write error on top. It only builds:
// the caller must have removed the old body before, since the new one is simply added to the
// column.
void ServiceOrderStatusChangeDialog::picker(const QList<ServiceStatus>& statuses)
{
    const ServiceOrderStatusChangeState& s = m_change->state();
    // Loading the job types counts as busy too, so the chosen row shows its indicator from then
    // until the write ends.
    const bool busy = s.isWriting() || s.jobTypes.isInProgress();
    const QString chosen = s.choice ? s.choice->status.serviceStatusUid : QString();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ServiceOrderStatusPicker"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (s.statusWrite.isError()) {
        auto* error = new ServiceOrderIntakeCautionLineWidget(failureText(s.statusWrite.error), kStatusChangeRed,
                                                              ViewGlyph::warning);
        error->setObjectName(QStringLiteral("ServiceOrderStatusWriteError"));
        column->addWidget(error);
        column->addSpacing(12);
    }
    auto* list = new QWidget;
    auto* tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(8);
    const QList<ServiceOrderStatusGroup> groups = serviceOrderStatusGroups(statuses);
    // The option alone is not enough: the statuses must really fall into one group. With two
    // groups the headings come back, since without them nobody could tell which state a status
    // belongs to.
    const bool oneState = m_options.isOneStateChoice && !isRefusalMode() && groups.size() == 1;
    m_tiles.clear();
    QWidget* first = nullptr;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (!oneState) {
            if (g > 0)
                tiles->addSpacing(4);
            QLabel* heading = statusChangeLabel(label(groups.at(g).state),
                                                statusChangeText().bodyMedium.withWeight(600), statusChangeMuted());
            heading->setObjectName(QStringLiteral("ServiceOrderStatusGroupHeading"));
            tiles->addWidget(heading);
        }
        for (const ServiceStatus& status : groups.at(g).statuses) {
            GlobalListTileOptions tile;
            auto* cell = new QWidget;
            auto* cellRow = new QHBoxLayout(cell);
            cellRow->setContentsMargins(0, 0, 0, 0);
            // A stretch on both sides centres the name in the form without headings. Under a
            // heading only the right one is added and the name starts at the left.
            if (oneState)
                cellRow->addStretch(1);
            cellRow->addWidget(new ServiceOrderStatusCellWidget(status.name, status.displayColor(), false,
                                                                oneState ? 2 : 1, std::nullopt, false));
            cellRow->addStretch(1);
            tile.titleView = cell;
            if (busy && status.serviceStatusUid == chosen)
                tile.trailing = new GlobalWorkingIndicatorWidget(16);
            QPointer<ServiceOrderStatusChangeDialog> self(this);
            tile.onTap = [self, status] {
                if (self)
                    self->onChosen(status);
            };
            auto* row = new GlobalListTileWidget(std::move(tile));
            row->setObjectName(QStringLiteral("ServiceOrderStatusTile"));
            row->setProperty("tallyraKey", status.serviceStatusUid);
            tiles->addWidget(row);
            m_tiles.append(row);
            if (!first)
                first = row;
        }
    }
    // In refusal mode the list holds just the refused status, so its tile is the one
    // focusRefusalAfterFrame goes to.
    if (isRefusalMode() && first)
        m_target = first;
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    list->adjustSize();
    // A list of 300 gets at least 300 and shows without scrolling; one of 900 is held at 560 and
    // scrolls. The size is adjusted first so that the hint covers all the rows just added.
    scroll->setMinimumHeight(std::min(560, list->sizeHint().height()));
    scroll->setMaximumHeight(560);
    column->addWidget(scroll);
    m_body = box;
    m_column->addWidget(box);
}

// Qt shows a child added to a visible parent only on a later turn of the event loop, so the new
// body is shown by hand. Before the dialog itself is visible this is left to the normal showing of
// the window.
void ServiceOrderStatusChangeDialog::render()
{
    renderBody();
    // A body made while the dialog shows is shown at once.
    if (m_body && isVisible())
        m_body->show();
}

// Picks one of four bodies from the state and replaces the old one. A change that leaves the shape
// as it was returns early, so a value the body draws but the shape leaves out does not cause a
// redraw by itself.
void ServiceOrderStatusChangeDialog::renderBody()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderStatusChangeState& s = m_change->state();
    // The shape of what shows; the same shape keeps its widgets and their focus.
    QString shape;
    // The cases are tried in order: a failed read beats a missing one, and held terms beat the
    // list. Refusal mode ignores the status list altogether, since it shows only the status it was
    // given.
    if (s.serviceOrder.isError() || (!isRefusalMode() && s.serviceStatuses.isError()))
        shape = QStringLiteral("failed");
    else if (!s.serviceOrder.data || (!isRefusalMode() && !s.serviceStatuses.data))
        shape = QStringLiteral("reading");
    else if (s.termsRefusal)
        shape = QStringLiteral("terms:%1:%2").arg(*s.termsRefusal).arg(s.statusWrite.isInProgress());
    else
        shape = QStringLiteral("picker:%1:%2:%3:%4")
                    .arg(s.isWriting() || s.jobTypes.isInProgress())
                    .arg(s.choice ? s.choice->status.serviceStatusUid : QString())
                    .arg(s.statusWrite.error.value_or(QString()))
                    .arg(int(s.statusWrite.status));
    if (m_body && shape == m_bodyShape)
        return;
    // Focus and the key of the focused tile have to be read before the old body is deleted. The
    // key is the status uid, which outlives the widget and finds the matching tile in the new
    // list.
    const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());
    const QString focusedKey = hadFocus ? QApplication::focusWidget()->property("tallyraKey").toString() : QString();
    const QString previousShape = m_bodyShape;
    delete m_body;
    m_body = nullptr;
    m_tiles.clear();
    m_bodyShape = shape;

    if (shape == QLatin1String("failed")) {
        // If both reads failed, the error of the service order is the one shown.
        const std::optional<QString> error = s.serviceOrder.isError() ? s.serviceOrder.error : s.serviceStatuses.error;
        closingMessage(failureText(error), kStatusChangeRed);
        return;
    }
    if (shape == QLatin1String("reading")) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        auto* indicator = new GlobalWorkingIndicatorWidget(50);
        indicator->setObjectName(QStringLiteral("ServiceOrderStatusReading"));
        indicator->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(indicator, 0, Qt::AlignCenter);
        m_body = box;
        m_column->addWidget(box);
        FocusNodeX::requestFocusNextTurn(indicator);
        return;
    }
    // The recording button starts the fix as a task of its own with the dialog as context, and the
    // other callback closes the dialog. Both check the guarded pointer first.
    if (s.termsRefusal) {
        QPointer<ServiceOrderStatusChangeDialog> self(this);
        auto* held = new ServiceOrderStatusTermsHeldWidget(
            *s.termsRefusal, s.statusWrite.isInProgress(),
            [self] {
                if (!self)
                    return;
                spawn(onFixServiceOrderStatusTerms(self, self->m_change, self->m_repository, self->m_user,
                                                   isTouchModeActive()),
                      QStringLiteral("status terms fix"));
            },
            [self] {
                if (self)
                    self->requestClose();
            });
        // Remembered for focusRefusalAfterFrame, which goes to this button as long as terms are
        // held.
        m_termsFix = held->recordButton();
        m_body = held;
        m_column->addWidget(held);
        return;
    }
    // The service order's data can be read without a check here, because its absence has already
    // led to the failed or the reading body. Its current status uid is passed along when the
    // choices are worked out.
    const QList<ServiceStatus> statuses = isRefusalMode()
        ? QList<ServiceStatus>{*m_refused}
        : serviceOrderStatusChoices(offered().value_or(QList<ServiceStatus>{}), s.serviceOrder.data->serviceStatusUid);
    if (statuses.isEmpty()) {
        closingMessage(l.serviceOrderStatusNoOther(), std::nullopt);
        return;
    }
    // The list takes the focus when it first shows after the read, never from a dialog above it.
    const DialogHost* host = DialogHost::of(this);
    // Without a host, or with no layer on top, the dialog counts as being in front. Otherwise the
    // layer holding it must be the top one.
    const bool inFront = !host || !host->top() || host->layerHolding(this) == host->top();
    const bool firstPicker = !previousShape.startsWith(QLatin1String("picker")) && !hadFocus && inFront;
    picker(statuses);
    QWidget* focus = nullptr;
    for (QWidget* tile : std::as_const(m_tiles))
        if (!focusedKey.isEmpty() && tile->property("tallyraKey").toString() == focusedKey)
            focus = tile;
    if (!focus && !isRefusalMode() && firstPicker && !m_tiles.isEmpty())
        focus = m_tiles.first();
    if (focus && (hadFocus || firstPicker)) {
        QPointer<QWidget> target(focus);
        FocusNodeX::requestFocusNextTurn(focus, [target]() -> QWidget* {
            // A confirmation opened over the list meanwhile keeps the keyboard.
            const DialogHost* host = target ? DialogHost::of(target) : nullptr;
            if (target && (!host || !host->top() || host->layerHolding(target) == host->top()))
                return target;
            return nullptr;
        });
    }
}

// Two guards cover the whole way: m_isChoosing from the tap until the confirmation is answered,
// isWriting during the write after it. A second tap in either phase is dropped.
void ServiceOrderStatusChangeDialog::onChosen(const ServiceStatus& status)
{
    if (m_isChoosing || m_change->state().isWriting())
        return;
    spawn(choose(status), QStringLiteral("status change choice"));
}

// The status is taken by value, as the coroutine outlives the tile and the callback that passed
// it. After each wait the guarded pointer is checked before a member is touched, because the
// dialog may have been closed meanwhile.
QCoro::Task<void> ServiceOrderStatusChangeDialog::choose(ServiceStatus status)
{
    QPointer<ServiceOrderStatusChangeDialog> self(this);
    // A copy of its own keeps the cubit alive through the waits, even if the dialog and its member
    // are gone.
    auto change = m_change;
    m_isChoosing = true;
    change->onChoiceStarted({status});
    auto init = change->onInit();
    co_await std::move(init);
    if (!self)
        co_return;
    const ServiceOrderStatusChangeState& s = change->state();
    // Without the data there is nothing to confirm. The choice is taken back and the dialog stays
    // open, so the status can be tapped again or the failure read.
    if (!s.serviceOrder.data || (!isRefusalMode() && !s.serviceStatuses.data)) {
        m_isChoosing = false;
        change->onChoiceCancelled();
        co_return;
    }
    auto confirming = onConfirmServiceOrderStatusChoice(this, change, std::nullopt);
    const bool confirmed = co_await std::move(confirming);
    if (!self)
        co_return;
    m_isChoosing = false;
    // Declining closes the whole dialog instead of going back to the list. The outcome is then
    // made from the cubit's state by requestClose.
    if (!confirmed) {
        requestClose();
        co_return;
    }
    // Nothing follows the write here: success and failure both arrive as state changes, and
    // onStateChanged closes the dialog or redraws it with the error.
    auto writing = change->onStatusWritten();
    co_await std::move(writing);
}

namespace {

// Opens the view in its writing frame; resolves to the outcome it finished with, none when it was
// closed otherwise.
QCoro::Task<std::optional<ServiceOrderStatusChangeOutcome>> openStatusChangeView(QWidget* context,
                                                                                 ServiceOrderStatusChangeDialog* view)
{
    DialogLayer* layer =
        serviceOrderCaseWritingFrame(view,
                                     {.title = AppLocalizations::current().serviceOrderStatusChangeTitle(),
                                      .width = view->dialogWidth(),
                                      .name = QStringLiteral("ServiceOrderStatusChange"),
                                      .barrierDismissible = false});
    // Shared between this coroutine and the callback stored in the view, so the value has a home
    // whichever of the two is finished first.
    auto result = std::make_shared<std::optional<ServiceOrderStatusChangeOutcome>>();
    QPointer<DialogLayer> guardedLayer(layer);
    // Stores the outcome before finishing the layer, because the wait below ends with the layer
    // and the result is read right after it.
    view->onFinished = [result, guardedLayer](ServiceOrderStatusChangeOutcome outcome) {
        *result = outcome;
        if (guardedLayer)
            guardedLayer->finish();
    };
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    co_return *result;
}

} // namespace

// Makes its own cubit, reads through it and closes it at the end, unlike openOnRefusal. A dialog
// closed without an outcome counts as no change and no attempt.
QCoro::Task<ServiceOrderStatusChangeOutcome>
ServiceOrderStatusChangeDialog::open(QWidget* context, Options options, ServiceOrderStatusChangeFacts facts,
                                     std::shared_ptr<ServiceOrderStatusChangeKeys> keys, QString serviceOrderUid,
                                     ServiceRepository repository, TallyraUser user)
{
    auto change = std::make_shared<ServiceOrderStatusChangeCubit>(std::move(keys), std::move(serviceOrderUid),
                                                                  repository, user, std::move(facts));
    // Closed whichever way the dialog ends.
    struct Closing {
        std::shared_ptr<ServiceOrderStatusChangeCubit> change;
        // Runs when the coroutine's frame is torn down, so the cubit is closed on a normal return
        // as well as on an exception out of the wait.
        ~Closing() { change->close(); }
    } closing{change};
    // Started but not waited for, so the dialog can open at once and show its working indicator
    // until the data arrives.
    spawn(change->onInit(), QStringLiteral("status change read"));
    auto* view = new ServiceOrderStatusChangeDialog(change, std::move(options), std::nullopt, repository, user);
    auto showing = openStatusChangeView(context, view);
    const std::optional<ServiceOrderStatusChangeOutcome> finished = co_await std::move(showing);
    co_return finished.value_or(ServiceOrderStatusChangeOutcome{false, false});
}

// Shows a refused status on a cubit that belongs to the caller, so it neither starts a read nor
// closes the cubit. If the dialog ends without an outcome, the cubit's own state supplies it, so
// what is already recorded there is not lost.
QCoro::Task<ServiceOrderStatusChangeOutcome>
ServiceOrderStatusChangeDialog::openOnRefusal(QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                              ServiceStatus status, ServiceRepository repository, TallyraUser user)
{
    auto* view = new ServiceOrderStatusChangeDialog(change, Options{}, std::move(status), repository, user);
    auto showing = openStatusChangeView(context, view);
    const std::optional<ServiceOrderStatusChangeOutcome> finished = co_await std::move(showing);
    co_return finished.value_or(change->state().outcome());
}

} // namespace tallyra
