/*
 * Shows one transfer order in a dialog and keeps it in step with its cubit. The open functions
 * build the widget and its frame, start the first read and wait until the dialog ends. Each change
 * of the cubit calls render, which compares the data with what was last shown and has build
 * replace the whole body when they differ; build then puts the focus back. Attempts to leave a
 * loaded order lead to the action chooser, and closeWithResult ends the dialog through a callback
 * made by open. Handlers that can run late hold a QPointer, because the widget may be gone by
 * then.
 */
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_actions.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_views.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_small_dialogs.h"
#include "backoffice/purchase_orders/open/purchase_order_open_listener.h"
#include "backoffice/write_dialog_cover.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/small_views.h"
#include "widgets/stepper.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kIpoDialogLog = QStringLiteral("InternalPurchaseOrderOpenDialog");

// The order of this list is the order of progress, and a status's position in it is the index
// given to the stepper. A cancelled order has no place here.
const QList<InternalPurchaseOrderStatusENUM>& ipoSteps()
{
    static const QList<InternalPurchaseOrderStatusENUM> steps{InternalPurchaseOrderStatusENUM::new_,
                                                              InternalPurchaseOrderStatusENUM::readyForConfirmation,
                                                              InternalPurchaseOrderStatusENUM::preparingForShipment,
                                                              InternalPurchaseOrderStatusENUM::inTransit,
                                                              InternalPurchaseOrderStatusENUM::arrived,
                                                              InternalPurchaseOrderStatusENUM::complete};
    return steps;
}

QString ipoLineText(InternalPurchaseOrderStatusENUM status)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (status) {
    case InternalPurchaseOrderStatusENUM::new_:
        return l.internalPurchaseOrderProgressStepTextAddProducts();
    case InternalPurchaseOrderStatusENUM::readyForConfirmation:
        return l.internalPurchaseOrderProgressStepTextWaitingForConfirmation();
    case InternalPurchaseOrderStatusENUM::preparingForShipment:
        return l.internalPurchaseOrderProgressStepTextConfirmQuantitySent();
    case InternalPurchaseOrderStatusENUM::inTransit:
        return l.internalPurchaseOrderProgressStepTextWaitingForDelivery();
    case InternalPurchaseOrderStatusENUM::arrived:
        return l.internalPurchaseOrderProgressStepTextControlDelivery();
    case InternalPurchaseOrderStatusENUM::complete:
        return l.internalPurchaseOrderProgressStepTextReceived();
    // Covers the statuses that are no step, such as cancelled. The stepper asks only for those in
    // ipoSteps, so it does not get this empty text.
    default:
        return QString();
    }
}

// The symbols of the steps.
constexpr char32_t kIpoStepAssignmentAdd = 0xF848;
constexpr char32_t kIpoStepAwaiting = 0xF84A;
constexpr char32_t kIpoStepPacking = 0xF5F3;
constexpr char32_t kIpoStepLorry = 0xE558;
constexpr char32_t kIpoStepLogin = 0xEA77;

SymbolIcon ipoStepIcon(InternalPurchaseOrderStatusENUM status)
{
    switch (status) {
    case InternalPurchaseOrderStatusENUM::new_:
        return {kIpoStepAssignmentAdd};
    case InternalPurchaseOrderStatusENUM::readyForConfirmation:
        return {kIpoStepAwaiting};
    case InternalPurchaseOrderStatusENUM::preparingForShipment:
        return {kIpoStepPacking};
    case InternalPurchaseOrderStatusENUM::inTransit:
        return {kIpoStepLorry};
    case InternalPurchaseOrderStatusENUM::arrived:
        return {kIpoStepLogin};
    // The completed step comes here and gets the check mark.
    default:
        return {ViewGlyph::check};
    }
}

QWidget* ipoStepper(InternalPurchaseOrderStatusENUM status)
{
    QList<GlobalStepperStepItem> steps;
    for (InternalPurchaseOrderStatusENUM s : ipoSteps())
        steps.append({ipoStepIcon(s), label(s), ipoLineText(s)});
    // For inTransit the index is 3, the fourth step. A status outside the list would give -1;
    // build draws no stepper for a cancelled order.
    auto* stepper = new GlobalStepperWidget(int(ipoSteps().indexOf(status)), steps);
    stepper->setObjectName(QStringLiteral("internalPurchaseOrderStepper"));
    return stepper;
}

// "Order 1042 from Oslo to Bergen", the three values semi-bold; a red chip for a cancelled order.
class IpoHeaderWidget : public QWidget {
public:
    explicit IpoHeaderWidget(std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit) : m_cubit(std::move(cubit))
    {
        setObjectName(QStringLiteral("internalPurchaseOrderHeader"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        m_title = new QLabel;
        m_title->setObjectName(QStringLiteral("internalPurchaseOrderHeaderTitle"));
        // Rich text is needed for the bold values, and it is why each name has to be escaped
        // before it goes in.
        m_title->setTextFormat(Qt::RichText);
        row->addWidget(m_title);
        // An empty place kept beside the title, so that the chip can be added later without
        // touching the rest of the row.
        m_chipSlot = new QHBoxLayout;
        row->addLayout(m_chipSlot);
        row->addStretch(1);
        // The signal reports later changes only, hence the direct call after it for the first
        // text.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }

private:
    void render()
    {
        const InternalPurchaseOrderOpenFormState& s = m_cubit->state();
        // Whatever is not read yet shows as an empty string, and the title is set again when the
        // data arrive.
        const QString number = s.order.data ? s.order.data->internalPurchaseOrderNumber : QString();
        const QString from = s.fromStore.data ? s.fromStore.data->name : QString();
        const QString to = s.toStore.data ? s.toStore.data->name : QString();
        // Escapes first and adds the tags afterwards: "A & B" becomes "<b>A &amp;amp; B</b>", and
        // a name containing markup is shown as plain text.
        const auto bold = [](const QString& t) {
            return QStringLiteral("<b>") + t.toHtmlEscaped() + QStringLiteral("</b>");
        };
        // Each value is placed by its own marker, so the sentence keeps the language's order.
        QString html = AppLocalizations::current()
                           .internalPurchaseOrderOpenDialogHeaderTitle(QStringLiteral("\x01"), QStringLiteral("\x02"),
                                                                       QStringLiteral("\x03"))
                           .toHtmlEscaped();
        // With the English sentence, "Order \x01 from \x02 to \x03" turns into "Order <b>1042</b>
        // from <b>Oslo</b> to <b>Bergen</b>". The sentence was escaped before this step; doing it
        // afterwards would turn the bold tags into visible text.
        html.replace(QChar(1), bold(number)).replace(QChar(2), bold(from)).replace(QChar(3), bold(to));
        m_title->setText(html);
        const bool cancelled = s.status() == InternalPurchaseOrderStatusENUM::cancelled;
        // render runs on each change, so the test of m_chip keeps a second chip from being added.
        if (cancelled && !m_chip) {
            GlobalChipOptions o;
            o.dense = true;
            o.backgroundColor = stateChipColors(StateTone::red).fill;
            o.borderColor = o.backgroundColor;
            o.textColor = stateChipColors(StateTone::red).text;
            m_chip = new GlobalChipWidget(o, label(InternalPurchaseOrderStatusENUM::cancelled));
            m_chip->setObjectName(QStringLiteral("internalPurchaseOrderCancelledChip"));
            m_chipSlot->addWidget(m_chip);
        }
    }
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> m_cubit;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_chipSlot = nullptr;
    QPointer<GlobalChipWidget> m_chip;
};

QString ipoWho(const QString& name, const api::DateTime& at, const QObject* context)
{
    // Moved to the local time zone before formatting, so the day shown can differ from the day in
    // the stored zone.
    return name + QStringLiteral(" - ") + formatDateTime(context, at.toQDateTime().toTimeZone(localTimeZone()));
}

} // namespace

InternalPurchaseOrderOpenDialog::InternalPurchaseOrderOpenDialog(
    InternalPurchaseOrderDialogRepositories repositories, std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit,
    std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories)), m_cubit(std::move(cubit)), m_close(std::move(close)),
      m_searchFocus(std::make_unique<FocusNode>())
{
    setObjectName(QStringLiteral("internalPurchaseOrderOpenDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    QPointer<InternalPurchaseOrderOpenDialog> self(this);
    PurchaseOrderFormCubitListener<InternalPurchaseOrderOpenFormCubit>::Options listen;
    listen.close = [self] {
        // Closing waits for the next turn of the event loop, so the listener's call has returned
        // before the dialog is taken down. The dialog is also the timer's context object, which
        // drops the call if it is destroyed first.
        if (self)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->closeWithResult();
            });
    };
    listen.focusSearchField = [self] {
        // The search field is part of the add-product row, which build creates under this same
        // condition; without it there is nothing to focus.
        if (self && self->m_cubit->state().canDeleteOrderItem())
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->m_searchFocus->requestFocus(Qt::OtherFocusReason);
            });
    };
    listen.scrollToTop = [self] {
        // The scroll area belongs to the lines table and is set anew by each build, so there is
        // none until an order has been drawn.
        if (self && self->m_scroll)
            self->m_scroll->verticalScrollBar()->setValue(0);
    };
    new PurchaseOrderFormCubitListener<InternalPurchaseOrderOpenFormCubit>(this, m_cubit, std::move(listen));
    // render comes first in this handler, so that the focus step below works on the body made from
    // the new state.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        render();
        const auto& moved = m_cubit->state().updateStatusState;
        // The sending store starts on the quantities at once.
        if (moved.isComplete() && moved.result == InternalPurchaseOrderStatusENUM::preparingForShipment) {
            QPointer<InternalPurchaseOrderOpenDialog> guard(this);
            // The delay lets the zero-delay focus moves queued by build run first, so the lines
            // have the last word on where the focus ends up.
            QTimer::singleShot(10, this, [guard] {
                if (guard)
                    guard->focusLines();
            });
        }
    });
    // Draws the state as it is now, which is the working indicator when neither an order nor an
    // error is there.
    render();
}

InternalPurchaseOrderOpenDialog::~InternalPurchaseOrderOpenDialog()
{
    // The add-product form is created by build when first needed, so an order that never offered
    // the row has none to close.
    if (m_addForm)
        m_addForm->close();
}

InternalPurchaseOrderOpenDialog* InternalPurchaseOrderOpenDialog::of(const QWidget* context)
{
    // Climbs the parents first, which finds the dialog from any widget inside it. A widget in
    // another layer, such as a dialog opened on top, has no such parent, so the layers of its host
    // are searched next. A null context passes both steps and gives nullptr.
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<InternalPurchaseOrderOpenDialog*>(const_cast<QWidget*>(w)))
            return dialog;
    if (DialogHost* host = context ? DialogHost::of(context) : nullptr)
        for (DialogLayer* layer : host->layers())
            if (auto* found = layer->findChild<InternalPurchaseOrderOpenDialog*>())
                return found;
    return nullptr;
}

void InternalPurchaseOrderOpenDialog::closeWithResult()
{
    if (m_close)
        m_close();
}

void InternalPurchaseOrderOpenDialog::openActions()
{
    // One chooser at a time: repeated presses of Escape or of the button are ignored while the
    // flag is set. Without an order there is nothing to act on.
    if (m_choosing || !m_cubit->state().hasOrder())
        return;
    m_choosing = true;
    QPointer<InternalPurchaseOrderOpenDialog> self(this);
    // The pointer is a parameter and not a capture for a reason: parameters are copied into the
    // coroutine's own frame, while captures stay in the lambda object, which ends with
    // openActions, long before the coroutine does.
    auto run = [](QPointer<InternalPurchaseOrderOpenDialog> self) -> QCoro::Task<void> {
        auto choosing = openInternalPurchaseOrderOpenExitDialog(self);
        co_await std::move(choosing);
        // Lowered only after the awaited function is done, which includes any dialog the chosen
        // action opened.
        if (self)
            self->m_choosing = false;
    };
    spawn(run(self), kIpoDialogLog);
}

void InternalPurchaseOrderOpenDialog::focusLines()
{
    ++m_tableKey;
    // Forgetting what is shown makes render build the body anew even though the data are
    // unchanged.
    m_shown.reset();
    render();
    if (auto* table = findChild<InternalPurchaseOrderOpenItemsTableWidget*>())
        table->focusFirstLine();
}

// Called on each change of the cubit, but seldom rebuilds. When a line is being saved, for
// example, updateItemState changes while the order is still equal, so the body stays and the
// user's cell keeps its focus.
void InternalPurchaseOrderOpenDialog::render()
{
    const InternalPurchaseOrderOpenFormState& s = m_cubit->state();
    // The body follows the data; an operation's own progress changes nothing of it.
    if (m_shown && m_shown->order == s.order && m_shown->fromStoreWarehouses == s.fromStoreWarehouses
        && m_shown->toStoreWarehouses == s.toStoreWarehouses && m_shown->productStockInfo == s.productStockInfo
        && m_shown->toStore == s.toStore)
        return;
    const bool hadBody = m_shown && m_shown->hasOrder();
    m_shown = s;
    build();
    (void)hadBody;
}

void InternalPurchaseOrderOpenDialog::build()
{
    const InternalPurchaseOrderOpenFormState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // Where the focus was, to find it again in the new body: the search field, or a line's cell.
    QWidget* focused = QApplication::focusWidget();
    // Has to be read before the old body is hidden below, since hiding a widget takes the focus
    // away from it.
    const bool searchHadFocus = m_searchFocus->hasFocus();
    const bool addRowHadFocus = focused && m_addRow && m_addRow->isAncestorOf(focused);
    std::optional<std::pair<QString, QString>> focusedCell;
    if (focused && m_body && m_body->isAncestorOf(focused))
        for (QWidget* w = focused; w && w != m_body; w = w->parentWidget())
            if (auto* row = qobject_cast<InternalPurchaseOrderOpenItemTableRowWidget*>(w)) {
                QString cellName;
                // Each named widget on the way up overwrites the name found before, so the
                // outermost one below the row wins. An inner "editor" within a "quantityCell"
                // gives "quantityCell", the name to look for in the new row.
                for (QWidget* c = focused; c && c != row; c = c->parentWidget())
                    if (!c->objectName().isEmpty())
                        cellName = c->objectName();
                // The line is remembered by its uid, because the row widget is about to be
                // replaced and the line may stand elsewhere in the new table.
                focusedCell = {row->item().internalPurchaseOrderItemUid, cellName};
                break;
            }
    if (m_body) {
        // Hidden at once so that two bodies are not seen together, but deleted later: the change
        // that led here can come from a widget inside the old body, whose handler is still
        // running.
        m_body->hide();
        m_body->deleteLater();
    }
    auto* body = new QWidget;
    m_body = body;
    m_column->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QPointer<InternalPurchaseOrderOpenDialog> self(this);
    // Without an order the body is either the error view or the working indicator, and the method
    // ends before any focus is restored.
    if (!s.order.data) {
        if (s.order.isError()) {
            // The first read failed: its text, Retry and a close.
            auto* failed = new GlobalErrorWidget(
                l.somethingWentWrong(), s.order.error,
                {GlobalErrorActionItem{l.tryAgain(),
                                       [self] {
                                           // Repeats the first read with the arguments open has
                                           // kept in m_retry.
                                           if (self)
                                               spawn(self->m_cubit->onInit(self->m_retry.from, self->m_retry.orderUid,
                                                                           self->m_retry.to),
                                                     kIpoDialogLog);
                                       }},
                 GlobalErrorActionItem{l.close(), [self] {
                                           if (self)
                                               self->closeWithResult();
                                       }}});
            failed->setObjectName(QStringLiteral("internalPurchaseOrderReadError"));
            column->addWidget(failed, 1);
        } else {
            auto* center = new QHBoxLayout;
            auto* indicator = new GlobalWorkingIndicatorWidget(20);
            indicator->setObjectName(QStringLiteral("internalPurchaseOrderLoading"));
            center->addStretch(1);
            center->addWidget(indicator, 0, Qt::AlignVCenter);
            center->addStretch(1);
            column->addLayout(center, 1);
        }
        return;
    }
    const InternalPurchaseOrder& order = *s.order.data;
    // Cancelled is no step of the stepper; the red chip in the header tells it instead.
    if (order.status != InternalPurchaseOrderStatusENUM::cancelled)
        column->addWidget(ipoStepper(order.status));

    // The two stores, who made and changed the order, the note, and "Continue".
    auto* stores = new QWidget;
    auto* storesRow = new QHBoxLayout(stores);
    storesRow->setContentsMargins(0, 0, 0, 0);
    storesRow->addWidget(internalPurchaseOrderStoreInfoWidget(l.from(), s.fromStore.data.value_or(Store{})));
    storesRow->addStretch(1);
    auto* arrow = new SymbolIconView(char32_t(0xE5C8), 24);
    storesRow->addWidget(arrow);
    storesRow->addStretch(1);
    storesRow->addWidget(internalPurchaseOrderStoreInfoWidget(l.to(), s.toStore.data.value_or(Store{})));
    storesRow->addStretch(1);
    auto* facts = new QWidget;
    // The name contains a hash of the note, so it changes whenever the note does.
    facts->setObjectName(QStringLiteral("internalPurchaseOrderFacts_") + QString::number(qHash(order.note)));
    auto* factsColumn = new QVBoxLayout(facts);
    factsColumn->setContentsMargins(0, 0, 0, 0);
    factsColumn->setSpacing(4);
    factsColumn->addWidget(new GlobalKeyValueWidget(l.createdBy(), ipoWho(order.createdBy, order.createdAt, this)));
    factsColumn->addWidget(
        new GlobalKeyValueWidget(l.lastModifiedBy(), ipoWho(order.lastModifiedBy, order.lastModifiedAt, this)));
    auto* note = new GlobalKeyValueWidget(l.note(), order.note);
    note->setObjectName(QStringLiteral("internalPurchaseOrderNote"));
    // The value's label can be absent, so it is tested before use.
    if (note->valueView()) {
        note->valueView()->setWordWrap(true);
        // Limits the note to two lines of text and a small margin: with a line spacing of 18 the
        // height is 18 * 2 + 2 = 38. What does not fit is not shown.
        note->valueView()->setMaximumHeight(note->valueView()->fontMetrics().lineSpacing() * 2 + 2);
    }
    factsColumn->addWidget(note);
    // A coroutine because the box expects a task, though it awaits nothing: openActions starts the
    // chooser and returns at once.
    auto* info = new GlobalDialogHeaderBox({{1, stores}, {1, facts}}, [self]() -> QCoro::Task<void> {
        if (self)
            self->openActions();
        co_return;
    });
    info->setObjectName(QStringLiteral("internalPurchaseOrderInfoRow"));
    // Arrow Down from the information row leads into the lines.
    GlobalCallbackShortcuts::attach(info, {ShortcutConfig{Qt::Key_Down, false}.bind([self] {
                                        if (self)
                                            self->focusLines();
                                    })});
    column->addWidget(info);

    // New products can be added only while lines may still be deleted; later the row is left out
    // altogether.
    if (s.canDeleteOrderItem()) {
        // Made once and kept by the dialog, not by the row, so a product or quantity already
        // entered survives a rebuild of the body.
        if (!m_addForm)
            m_addForm = std::make_shared<InternalPurchaseOrderOpenAddProductFormCubit>();
        auto* add = new InternalPurchaseOrderOpenAddProductFormTableWidget(
            m_cubit, m_repositories.products, m_searchFocus.get(),
            [self] {
                if (self)
                    self->openActions();
            },
            nullptr, m_addForm, addRowHadFocus);
        // Remembered for the next build, which asks whether the focus was inside this row.
        m_addRow = add;
        // Arrow Down from the row into the lines, when there are some.
        GlobalCallbackShortcuts::attach(add, {ShortcutConfig{Qt::Key_Down, false}.bind([self] {
                                            // Asks the cubit when the key is pressed, not when the
                                            // body was built, so it goes by the lines present at
                                            // that moment.
                                            if (self && !self->m_cubit->state().items().isEmpty())
                                                self->focusLines();
                                        })});
        column->addWidget(add);
    }
    // The table gets the address of a repository held by this dialog, its own ancestor, which
    // therefore outlives it.
    auto* table = new InternalPurchaseOrderOpenItemsTableWidget(m_cubit, m_searchFocus.get(), s.items(),
                                                                &m_repositories.form.warehouses);
    table->setProperty("ipoTableKey", m_tableKey);
    // Replaces the scroll area of the former table, so that the listener's scrollToTop acts on the
    // one now shown.
    m_scroll = table->scroll();
    m_rowsScope = table;
    column->addWidget(table, 1);

    // The focus finds its place again: the same cell of the same line, or the search field.
    if (focusedCell) {
        // A line that is gone from the order matches no row, and the focus is then not moved here.
        for (InternalPurchaseOrderOpenItemTableRowWidget* row : table->rows())
            if (row->item().internalPurchaseOrderItemUid == focusedCell->first) {
                QWidget* target =
                    focusedCell->second.isEmpty() ? nullptr : row->findChild<QWidget*>(focusedCell->second);
                // The same cell may be missing or no longer take the focus, for instance after the
                // order moved on to another status. The first focusable widget of that row is used
                // then, and none is also possible.
                if (!target || target->focusPolicy() == Qt::NoFocus)
                    target = row->firstFocusable();
                if (target)
                    FocusNodeX::requestFocusNextTurn(target);
            }
    } else if (searchHadFocus && s.canDeleteOrderItem()) {
        // Put off to the next turn of the event loop, when this rebuild is finished.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_searchFocus->requestFocus(Qt::OtherFocusReason);
        });
    } else if (!s.canEditItems()) {
        // Nothing to edit: the body holds the focus so that Escape reaches the dialog.
        FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
            // The target is chosen when the turn comes, so a widget that took the focus in the
            // meantime keeps it.
            if (self && self->m_body && !QApplication::focusWidget())
                return self->m_body;
            return nullptr;
        });
    }
}

QCoro::Task<std::optional<InternalPurchaseOrderOpenDialogResult>>
InternalPurchaseOrderOpenDialog::open(QWidget* context, InternalPurchaseOrderDialogRepositories repositories,
                                      Store fromStore, InternalPurchaseOrder order, Store toStore)
{
    // Must come before the next statement, which moves repositories away. Only the order's uid is
    // passed on from here; the order itself is read afresh by onInit.
    auto cubit = InternalPurchaseOrderOpenFormCubit::create(repositories.form);
    auto opening = open(context, std::move(repositories), std::move(cubit), std::move(fromStore),
                        order.internalPurchaseOrderUid, std::move(toStore));
    co_return co_await std::move(opening);
}

QCoro::Task<std::optional<InternalPurchaseOrderOpenDialogResult>>
InternalPurchaseOrderOpenDialog::open(QWidget* context, InternalPurchaseOrderDialogRepositories repositories,
                                      std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit, Store fromStore,
                                      QString orderUid, Store toStore)
{
    // The close callback is needed to construct the content, yet it has to find that same content
    // later. The shared holder solves this: it starts empty and is filled right after
    // construction.
    auto contentAt = std::make_shared<QPointer<QWidget>>();
    // Set when the dialog closes itself, not when its host ends it.
    auto closed = std::make_shared<bool>(false);
    const auto close = [contentAt, closed] {
        // Does nothing when the content is gone or has no dialog around it, and then the closed
        // flag stays unset as well.
        if (GlobalDialog* dialog = *contentAt ? dialogAround(*contentAt) : nullptr) {
            *closed = true;
            dialog->pop(QVariant(true));
        }
    };
    auto* content = new InternalPurchaseOrderOpenDialog(std::move(repositories), cubit, close);
    *contentAt = content;
    // Copies of the arguments for a retry, taken before the originals are moved into onInit below.
    content->m_retry = {fromStore, orderUid, toStore};
    QPointer<InternalPurchaseOrderOpenDialog> contentRef(content);
    using S = InternalPurchaseOrderOpenFormState;
    // A weak reference, so the check for running writes does not by itself keep the cubit alive.
    std::weak_ptr<InternalPurchaseOrderOpenFormCubit> weak = cubit;
    // The dialog's listener shows every outcome and closes.
    WriteDialogOptions write =
        orderDialogOptions(new IpoHeaderWidget(cubit), QStringLiteral("internalPurchaseOrderOpenDialogFrame"));
    // A click beside the dialog does not close it.
    write.barrierDismissible = false;
    write.furtherWrites = coveredWrites(cubit, &S::updateStatusState, &S::updateGeneralDataState,
                                        &S::downloadOrderAsPdfState, &S::printOrderAsPdfState);
    // The lines' writes run under no overlay: no close while one runs either.
    write.alsoWriting = writesRunning(weak, &S::addItemState, &S::updateItemState, &S::deleteItemState);
    // Every way out leads through the action chooser; a failed first read closes at once.
    write.closeTakenOver = [contentRef, close] {
        // Every path answers true, which tells the frame that closing is dealt with here. While
        // the first read still runs, nothing else happens: there is no order to act on yet, and
        // the dialog stays.
        if (!contentRef)
            return true;
        if (contentRef->m_cubit->state().hasOrder())
            contentRef->openActions();
        else if (!contentRef->m_cubit->state().order.isInProgress())
            close();
        return true;
    };
    // Started only after the header and the content are connected to the cubit, so they see its
    // first change too.
    spawn(cubit->onInit(std::move(fromStore), std::move(orderUid), std::move(toStore)), kIpoDialogLog);
    // Deleting is given as the write of the dialog itself; the others were listed in the options
    // above.
    auto writing = openWriteDialog(context, cubit, content, &S::deleteOrderState, std::move(write));
    co_await std::move(writing);
    // When the host ended the dialog the flag was never set and the caller gets none. The result
    // returned otherwise is empty: it only says that the dialog closed itself.
    if (!*closed)
        co_return std::nullopt;
    co_return InternalPurchaseOrderOpenDialogResult{};
}

} // namespace tallyra
