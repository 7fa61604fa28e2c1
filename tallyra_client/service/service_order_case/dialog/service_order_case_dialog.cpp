/*
 * Shows one service case in a dialog layer and returns how it was closed. open() registers the
 * case, builds the cubit and the dialog, starts the read and waits for the layer to end. A state
 * change of the cubit runs render(), which shows a progress or error frame until the first
 * complete read and from then on hands a fresh set of pieces to one lasting view. Many widgets in
 * those pieces are kept in members, to be fed new inputs or replaced when what they show changes.
 * Field writes go through the cubit and come back as state.
 */
#include "service/service_order_case/dialog/service_order_case_dialog.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "data/repository/printer_repository.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_dialog.h"
#include "service/service_order_case/details/service_order_case_details_dialog.h"
#include "service/service_order_case/hand_out/on_hand_out_service_order.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/images/service_order_case_images_dialog.h"
#include "service/service_order_case/move/on_move_service_order_case.h"
#include "service/service_order_case/papers/service_order_case_papers_cubit.h"
#include "service/service_order_case/papers/service_order_case_papers_widget.h"
#include "service/service_order_case/parts/service_order_case_parts_card.h"
#include "service/service_order_case/parts/service_order_case_parts_holder.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_dialog.h"
#include "service/service_order_case/ready_offer/on_offer_service_order_case_ready.h"
#include "service/service_order_case/rma/on_open_service_order_case_rma.h"
#include "service/service_order_case/rma/service_order_case_rma_line_widget.h"
#include "service/service_order_case/rules/service_order_case_details.h"
#include "service/service_order_case/rules/service_order_hand_out.h"
#include "service/service_order_case/rules/service_order_terms.h"
#include "service/service_order_case/sales/service_order_case_sale_link_actions.h"
#include "service/service_order_case/service_order_case_tiles.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"
#include "service/service_order_case/terms/service_order_terms_dialog.h"
#include "service/service_order_case/timeline/service_order_case_entry_dialog.h"
#include "service/service_order_case/timeline/service_order_case_log_section.h"
#include "service/service_order_case/ui_functions/on_change_service_order_case.h"
#include "service/service_order_case/widgets/service_order_case_header.h"
#include "service/service_order_case/widgets/service_order_case_intake_answers_widget.h"
#include "service/service_order_case/widgets/service_order_case_reach_line.h"
#include "service/service_order_case/widgets/service_order_case_shelf_box.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "service/service_orders/service_built_in_lists.h"
#include "service/service_orders/service_order_cells.h"
#include "service/service_orders/service_order_rules.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The working indicator of the progress frame, which holds the focus while the case is read.
QWidget* caseDialogProgress()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    auto* indicator = new GlobalWorkingIndicatorWidget(50);
    // showFrame() looks the indicator up by this object name to give it the focus, so the two
    // strings have to stay equal.
    indicator->setObjectName(QStringLiteral("ServiceOrderCaseProgress"));
    indicator->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(indicator, 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

} // namespace

QCoro::Task<std::optional<ServiceOrderCaseClosed>>
ServiceOrderCaseDialog::open(QWidget* context, ServiceOrderCaseRepositories repositories, bool readOnly,
                             QString serviceOrderUid)
{
    // The address of this entry is what identifies the opening to the stack. The coroutine and the
    // dialog share it, so the address stays valid, and is not reused for another entry, until both
    // have reported the case closed.
    auto entry = std::make_shared<const ServiceOrderCaseStackEntry>();
    ServiceOrderCaseStack::instance().onCaseOpened(entry.get(), serviceOrderUid);
    const TallyraUser user = UserManager::instance().user();
    auto cubit =
        std::make_shared<ServiceOrderCaseCubit>(repositories.service, repositories.customers, repositories.orders,
                                                repositories.products, readOnly, serviceOrderUid, user.storeUid, user);
    // Filled by onClosed and read after the layer has ended. It stays empty when the layer ends
    // without close() or closeToReopen(), and the caller then gets no value.
    auto result = std::make_shared<std::optional<ServiceOrderCaseClosed>>();
    auto* dialog = new ServiceOrderCaseDialog(cubit, entry, user);
    auto* layer = new DialogLayer;
    layer->barrierDismissible = false;
    // A press beside the case does nothing.
    layer->setBarrierHandler([] {});
    layer->setDialog(dialog);
    QPointer<DialogLayer> guardedLayer(layer);
    // The result is written before finish(), because finishing the layer is what lets the waiting
    // coroutine go on and read it. The layer is held weakly, as it may already be gone when the
    // dialog reports.
    dialog->onClosed = [result, guardedLayer](ServiceOrderCaseClosed closed) {
        *result = closed;
        if (guardedLayer)
            guardedLayer->finish();
    };
    // Started only now that the dialog exists: its constructor has connected to the cubit, so the
    // states of this read reach onStateChanged().
    spawn(cubit->onInit(), QStringLiteral("service order case read"));
    try {
        auto showing = openLayer(context, layer);
        co_await std::move(showing);
    } catch (...) {
        // The same clean-up as on the normal way out, done before the exception goes on to the
        // caller, so that a layer that fails to show leaves neither a registered case nor an open
        // cubit behind.
        ServiceOrderCaseStack::instance().onCaseClosed(entry.get());
        cubit->close();
        throw;
    }
    ServiceOrderCaseStack::instance().onCaseClosed(entry.get());
    cubit->close();
    co_return *result;
}

ServiceOrderCaseDialog::ServiceOrderCaseDialog(std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                               std::shared_ptr<const ServiceOrderCaseStackEntry> entry,
                                               TallyraUser user, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_entry(std::move(entry)), m_user(std::move(user))
{
    setObjectName(QStringLiteral("ServiceOrderCaseDialog"));
    setProperty("tallyraInset", QVariant::fromValue(QMargins(0, 0, 0, 0)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The baseline onStateChanged() compares with. An error already in the state at this point
    // counts as shown and raises no banner.
    m_shown = m_cubit->state();
    // Has to come before the ready offer listener and before render(), since both are handed this
    // cubit.
    m_checklistCubit = makeServiceOrderCaseChecklistCubit(m_cubit, m_user);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseDialog::onStateChanged);
    // The ready offer, asked for again after every new read of the case.
    new ServiceOrderCaseReadyOfferListener(this, m_cubit, m_checklistCubit);
    // A confirmed new customer is offered a link to the case.
    m_unitActions.offerPortalLink =
        [weak = std::weak_ptr<ServiceOrderCaseCubit>(m_cubit)](QWidget* context, QString customerName,
                                                               QString customerUid) -> QCoro::Task<void> {
        if (auto held = weak.lock()) {
            auto offering =
                onOfferServiceOrderCasePortalLink(context, held, std::move(customerName), std::move(customerUid));
            co_await std::move(offering);
        }
    };
    render();
}

ServiceOrderCaseDialog::~ServiceOrderCaseDialog()
{
    // The checklist cubit was made by this dialog, so it is closed here, while the case cubit is
    // closed by open(). The stack is told here as well, which covers a dialog destroyed before
    // open() gets to go on.
    m_checklistCubit->close();
    ServiceOrderCaseStack::instance().onCaseClosed(m_entry.get());
}

ServiceOrderCasePapersWidget* ServiceOrderCaseDialog::papersBox() const { return m_papers.data(); }

// Half of Qt's largest widget size, 8388607 pixels each way, so the dialog asks for more than a
// screen has and the layer's space sets the real size.
QSize ServiceOrderCaseDialog::sizeHint() const { return {QWIDGETSIZE_MAX / 2, QWIDGETSIZE_MAX / 2}; }

void ServiceOrderCaseDialog::close()
{
    if (m_closed)
        return;
    // Set before the callback runs, so a second close, such as Escape pressed twice, or a close
    // after closeToReopen(), reports nothing more.
    m_closed = true;
    if (onClosed) {
        // Called through a local copy: the callback finishes the layer, and should that destroy
        // the dialog, the function being run would otherwise go with the member.
        auto closed = onClosed;
        closed(ServiceOrderCaseClosed{m_cubit->state().hasChanged, false});
    }
}

void ServiceOrderCaseDialog::closeToReopen()
{
    if (m_closed)
        return;
    m_closed = true;
    if (onClosed) {
        auto closed = onClosed;
        // Reports the case as changed whatever the cubit's state says, and sets the second flag,
        // which close() leaves false, to tell the caller that the case is to be opened again.
        closed(ServiceOrderCaseClosed{true, true});
    }
}

void ServiceOrderCaseDialog::setShortcutActions(ServiceOrderCaseShortcutActions actions)
{
    m_actions = std::move(actions);
    render();
}

void ServiceOrderCaseDialog::setUnitActions(ServiceOrderCaseUnitActions actions)
{
    // Replaces the whole set, including the offerPortalLink the constructor filled in, so a caller
    // that wants that offer has to pass it along. The render that follows hands the new set to the
    // tiles and options.
    m_unitActions = std::move(actions);
    render();
}

void ServiceOrderCaseDialog::onStateChanged()
{
    const ServiceOrderCaseState& s = m_cubit->state();
    // One banner per new error value.
    if (!(s.assignWrite == m_shown.assignWrite) && s.assignWrite.isError())
        GlobalBanner::showErrorBanner(failureText(s.assignWrite.error));
    if (!(s.reread == m_shown.reread) && s.reread.isError())
        GlobalBanner::showErrorBanner(failureText(s.reread.error));
    // Only after both comparisons, or they would compare the new state with itself and no banner
    // would ever show.
    m_shown = s;
    render();
}

void ServiceOrderCaseDialog::showFrame(QWidget* content, const QString& shape)
{
    // Takes over content in either case. With an unchanged shape the frame on screen stays, with
    // its focus, and the new content is deleted, since nothing else owns it. "progress" twice
    // keeps the running indicator, while "error:" with another text builds a new frame.
    if (m_frame && shape == m_frameShape) {
        delete content;
        return;
    }
    delete m_frame.data();
    m_frameShape = shape;
    GlobalDialogOptions options;
    options.dialogTitle = QString();
    options.fullWidth = true;
    options.fullHeight = true;
    options.insetPadding = QMargins(20, 20, 20, 20);
    options.contentPadding = QMargins(20, 20, 20, 20);
    options.backgroundColor = ThemeManager::instance().theme().dialog.background;
    options.onClose = [this] { close(); };
    m_frame = new GlobalDialog(options, content);
    m_frame->setObjectName(QStringLiteral("ServiceOrderCaseFrame"));
    m_stack->addWidget(m_frame);
    m_stack->setCurrentWidget(m_frame);
    // Something inside the frame gets the focus so that keys reach the dialog: the indicator while
    // reading, or the first button of an error.
    if (QWidget* progress = m_frame->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseProgress")))
        FocusNodeX::requestFocus(progress);
    else if (auto* error = m_frame->findChild<GlobalErrorWidget*>(); error && !error->buttons().isEmpty())
        FocusNodeX::requestFocus(error->buttons().first());
}

void ServiceOrderCaseDialog::render()
{
    const ServiceOrderCaseState& s = m_cubit->state();
    if (s.serviceOrder.isComplete() && s.serviceOrder.data) {
        // A complete read can still come without a reach. The case is not drawn then, as its
        // editing rules depend on the reach, and the code below goes on to the frames.
        if (const std::optional<ServiceOrderCaseReach> reach = s.reach()) {
            renderCase(s, *s.serviceOrder.data, *reach);
            return;
        }
    }
    // Once the case has been drawn it stays up. A later read that is running or has failed changes
    // nothing here, so it does not tear down the view and what the user has typed;
    // onStateChanged() reports a failed reread with a banner.
    if (m_view)
        return;
    if (s.serviceOrder.isError()) {
        const QString text = failureText(s.serviceOrder.error);
        auto* error = new GlobalErrorWidget(
            text, std::nullopt, {GlobalErrorActionItem{AppLocalizations::current().close(), [this] { close(); }}});
        error->setObjectName(QStringLiteral("ServiceOrderCaseError"));
        showFrame(error, QStringLiteral("error:") + text);
        return;
    }
    showFrame(caseDialogProgress(), QStringLiteral("progress"));
}

QCoro::Task<std::optional<QString>> ServiceOrderCaseDialog::onFieldsSubmitted(ServiceOrderUpdate update)
{
    // A reference of its own, taken before the wait, so the cubit outlives the write even when the
    // dialog is closed meanwhile. After the wait no member of the dialog is touched. The answer is
    // the failure's text, or none on success.
    auto cubit = m_cubit;
    auto writing = cubit->onFieldsUpdated(std::move(update));
    const AsyncState<> written = co_await std::move(writing);
    if (written.isError())
        co_return failureText(written.error);
    co_return std::nullopt;
}

QTimeZone ServiceOrderCaseDialog::tenantCalendarZone()
{
    const DeviceManager& device = DeviceManager::instance();
    // Without device info no zone is handed over, and the choice of a fallback is left to
    // serviceCalendarZone().
    return serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
}

ServiceOrderCaseTileActions ServiceOrderCaseDialog::tileActions()
{
    QPointer<ServiceOrderCaseDialog> self(this);
    // Wraps a function that makes a task into a plain action. The dialog is checked when the
    // action runs, not when it is built, since a tile may keep its action longer than the dialog
    // lives; the task is then spawned under the given name.
    const auto run = [self](auto makeTask, const char* name) {
        return [self, makeTask, name] {
            if (self)
                spawn(makeTask(self), QString::fromLatin1(name));
        };
    };
    ServiceOrderCaseTileActions a;
    a.openCustomer = run([](ServiceOrderCaseDialog* d) { return onOpenServiceOrderCaseCustomer(d, d->m_cubit); },
                         "service order customer");
    a.changeCustomer =
        run([](ServiceOrderCaseDialog* d) { return onChangeServiceOrderCaseCustomer(d, d->m_cubit, d->m_unitActions); },
            "service order customer change");
    a.openCustomerCases =
        run([](ServiceOrderCaseDialog* d) { return onOpenServiceOrderCaseCustomerCases(d, d->m_cubit); },
            "service order customer cases");
    a.openTrips = run([](ServiceOrderCaseDialog* d) { return onOpenServiceOrderCaseTrips(d, d->m_cubit); },
                      "service order trips");
    a.moveCase = run(
        [](ServiceOrderCaseDialog* d) {
            // A second weak pointer for the callback, which runs at some point during the move,
            // when the dialog that was there at its start may have gone.
            QPointer<ServiceOrderCaseDialog> guard(d);
            return onMoveServiceOrderCase(d, d->m_cubit, [guard] {
                if (guard)
                    guard->closeToReopen();
            });
        },
        "service order move");
    a.openProduct = [self] {
        if (self)
            onOpenServiceOrderCaseProduct(self, self->m_cubit, self->m_unitActions);
    };
    a.changeProduct =
        run([](ServiceOrderCaseDialog* d) { return onChangeServiceOrderCaseProduct(d, d->m_cubit, d->m_unitActions); },
            "service order product change");
    a.findSale = run([](ServiceOrderCaseDialog* d) { return onFindServiceOrderCaseSale(d, d->m_cubit); },
                     "service order find sale");
    a.removeSale = run([](ServiceOrderCaseDialog* d) { return onRemoveServiceOrderCaseSale(d, d->m_cubit); },
                       "service order remove sale");
    a.useSaleCustomer = run(
        [](ServiceOrderCaseDialog* d) { return onUseServiceOrderCaseSaleCustomer(d, d->m_cubit, d->m_unitActions); },
        "service order sale customer");
    a.openDetails = run([](ServiceOrderCaseDialog* d) { return ServiceOrderCaseDetailsDialog::open(d, d->m_cubit); },
                        "service order details");
    a.returnLine = [self](const QString& rmaOrderUid) -> QWidget* {
        return self ? ServiceOrderCaseRmaLineWidget::lineFor(self, self->m_cubit, rmaOrderUid) : nullptr;
    };
    return a;
}

void ServiceOrderCaseDialog::renderCase(const ServiceOrderCaseState& s, const ServiceOrder& c,
                                        const ServiceOrderCaseReach& r)
{
    // Two separate rights: takesPart asks whether the case's store relation is other than "other"
    // and governs the status control, while editable asks the reach whether the order itself may
    // be changed and governs the shelf and secrets boxes.
    const bool takesPart = r.caseStore != ServiceOrderCaseStoreENUM::other;
    const bool editable = r.canEditOrder();
    // Happens once, on the first complete read. The frame is deleted for good, because render()
    // shows no frame after m_view is set.
    if (!m_view) {
        delete m_frame.data();
        m_view = new ServiceOrderCaseView;
        m_stack->addWidget(m_view);
        m_stack->setCurrentWidget(m_view);
        // The case holds the keys (Escape, its shortcuts) until the view gives the focus to a
        // control of its own, and when it has none.
        FocusNodeX::requestFocus(m_view);
    }
    ServiceOrderCaseViewPieces pieces;

    // Header.
    ServiceOrderCaseHeaderInputs header;
    header.serviceOrder = c;
    if (const auto status = s.serviceStatus())
        header.statusColor = status->displayColor();
    const std::optional<ServiceStore> owning = s.owningStore();
    const std::optional<ServiceStore> workshop = s.workshopStore();
    // A case in which this store takes no part gets the line only when the stores are no longer
    // being read, so it does not show up before their names can be known. A read-only case gets it
    // at once. The header receives a function that makes the line, with the stores copied into it.
    if (s.readOnly || (!takesPart && !s.stores.isInProgress())) {
        const bool readOnly = s.readOnly;
        header.reachLine = [owning, workshop, readOnly] {
            auto* line = new ServiceOrderCaseReachLineWidget(owning, workshop, readOnly);
            line->setObjectName(QStringLiteral("ServiceOrderCaseReachLine"));
            return line;
        };
    }
    header.isAssigning = s.assignWrite.isInProgress();
    header.isStatusWorking = s.isStatusWriting || s.isStatusRereading;
    if (s.serviceStatuses.isError())
        header.statusesError = failureText(s.serviceStatuses.error);
    // The status control opens the status menu.
    if (takesPart && !s.readOnly)
        header.onStatusPressed = [cubit = m_cubit](QWidget* control) {
            return onPickServiceOrderCaseStatus(control, cubit);
        };
    // Writing on the case: the texts box, the title and assignee actions, the note and their keys.
    m_writing.place(this, m_cubit, s, c, r, header, pieces, m_actions, m_log);
    if (!m_header)
        m_header = new ServiceOrderCaseHeaderWidget(header, m_view->caseFocus());
    else
        m_header->setInputs(header);
    pieces.header = m_header;

    // The papers box: the case's documents and store papers (Ctrl+P).
    if (!m_papers) {
        // Made once per dialog and for the uid of the first read, then handed over again on later
        // renders, so the box keeps its own cubit and what that has read.
        const ServiceRepository& service = m_cubit->serviceRepository();
        auto papers = std::make_shared<ServiceOrderCasePapersCubit>(service, PrinterRepository(service.api()),
                                                                    c.serviceOrderUid, m_user);
        m_papers = new ServiceOrderCasePapersWidget(m_cubit, papers);
    }
    pieces.papers = m_papers;

    // Staff notices and the payment chip.
    pieces.tenantStaffNotice = s.tenantStaffNotice();
    pieces.storeStaffNotice = s.storeStaffNotice();
    if (s.stores.data)
        for (const ServiceStore& store : *s.stores.data)
            if (store.storeUid == s.storeUid) {
                pieces.storeName = formatStoreName(store.name);
                break;
            }
    // The terms chip opens the case's terms.
    if (serviceOrderTermsChipShows(c, s.serviceSettings.data)) {
        // A new chip only when there is none or the acceptance has changed. Otherwise the same
        // widget is handed over again, and a state change elsewhere in the case does not replace
        // it under the pointer.
        if (!m_termsChip || m_termsChipAccepted != c.termsAccepted) {
            QPointer<ServiceOrderCaseDialog> self(this);
            m_termsChip = ServiceOrderCaseStateChipWidget::terms(c.termsAccepted, [self] {
                if (!self)
                    return;
                spawn(onOpenServiceOrderCaseTerms(self, self->m_cubit, self->m_cubit->serviceRepository(), self->m_user,
                                                  isTouchModeActive()),
                      QStringLiteral("service order terms"));
            });
            m_termsChipAccepted = c.termsAccepted;
        }
        pieces.stateChips.append(m_termsChip);
    }
    if (const auto payment = serviceOrderCasePaymentChipState(c)) {
        // A deposit counts only while the case is unpaid: unpaid with 1000 prepaid is marked as
        // prepaid, unpaid with 0 is not, and neither is a case in another payment state, whatever
        // was prepaid.
        const bool prepaid = *payment == ServiceOrderPaymentStateENUM::unpaid && c.prepaidAmount > 0;
        // Joins all that the chip shows into one string, so one comparison tells whether it is out
        // of date. Unpaid with 4500 due and 1000 prepaid ends in "/4500/1/1000". A missing amount
        // due is written "-", which keeps it apart from an amount of 0.
        const QString shape = QStringLiteral("%1/%2/%3/%4")
                                  .arg(int(*payment))
                                  .arg(c.amountDue ? QString::number(*c.amountDue) : QStringLiteral("-"))
                                  .arg(prepaid)
                                  .arg(c.prepaidAmount);
        if (!m_paymentChip || shape != m_paymentShape) {
            m_paymentChip = new ServiceOrderPaymentChipWidget(*payment, c.amountDue, prepaid,
                                                              std::optional<qint64>(c.prepaidAmount), true);
            m_paymentChip->setObjectName(QStringLiteral("ServiceOrderCasePaymentChip"));
            m_paymentShape = shape;
        }
        pieces.stateChips.append(m_paymentChip);
    }

    // The hand-out of a paid case ready for pickup, after the state chips.
    if (const QList<ServiceStatus> handOut = serviceOrderCaseHandOutStatuses(c, r, s.serviceStatuses.data);
        !handOut.isEmpty()) {
        const QString label = serviceOrderHandOutStatusLabel(handOut);
        const bool working = s.isStatusWriting || s.isStatusRereading;
        // The view retires a button it no longer gets.
        if (!m_handOutButton || m_handOutButton->label() != label) {
            QPointer<ServiceOrderCaseDialog> self(this);
            m_handOutButton = new ServiceOrderCaseHandOutButtonWidget(label, working, [self] {
                if (self)
                    spawn(onHandOutServiceOrderCase(self, self->m_cubit), QStringLiteral("service order hand-out"));
            });
        }
        // Set on a kept button too, so it follows the status write and the reread after it without
        // being replaced.
        m_handOutButton->setWorking(working);
        pieces.stateChips.append(m_handOutButton);
    } else {
        // Forgotten here because the view retires the button once it is missing from the pieces.
        // The next time the case can be handed out, a new one is made.
        m_handOutButton = nullptr;
    }

    // The summary tiles of the rail.
    pieces.tiles = serviceOrderCaseTiles(c, s, tileActions(), tenantCalendarZone());

    // The shelf box at the top of the rail.
    const std::optional<ServiceForm> form = s.intakeForm.data;
    if (const auto fact = serviceOrderCaseShelfFact(c, form)) {
        const bool boxEditable = editable && fact->settable;
        // A box that cannot be edited is shown only with a value to read: a value of two spaces
        // gives no box on such a case, while an editable case gets an empty box to fill.
        if (boxEditable || !fact->value.trimmed().isEmpty()) {
            // Another form field or a change of editability needs a new box, as both are fixed
            // when it is built. A mere change of value goes through setValue() and leaves the box
            // in place.
            if (!m_shelfBox || m_shelfFieldUid != fact->serviceFormFieldUid
                || m_shelfBox->isEditable() != boxEditable) {
                ServiceOrderCaseShelfBoxWidget::Save save;
                if (boxEditable) {
                    QPointer<ServiceOrderCaseDialog> self(this);
                    const QString fieldUid = fact->serviceFormFieldUid;
                    // The captures are read before the wait and not after it. They belong to the
                    // function object, not to the coroutine, and a render during the save may
                    // replace the box that holds that object.
                    save = [self, fieldUid](QString text) -> QCoro::Task<std::optional<QString>> {
                        if (!self)
                            co_return AppLocalizations::current().somethingWentWrong();
                        ServiceOrderUpdate update;
                        // Carries this one field and no other, trimmed, with an empty list of
                        // options. Clearing the box therefore sends an empty text.
                        update.formValues =
                            QList<ServiceOrderFormValueRequest>{{fieldUid, text.trimmed(), QList<QString>{}}};
                        auto saving = self->onFieldsSubmitted(std::move(update));
                        co_return co_await std::move(saving);
                    };
                }
                m_shelfBox = new ServiceOrderCaseShelfBoxWidget(fact->label, fact->value, save);
                m_shelfFieldUid = fact->serviceFormFieldUid;
            } else {
                m_shelfBox->setValue(fact->value);
            }
            pieces.railTop.append(m_shelfBox);
        }
    }

    // The secrets box of an editable case.
    m_secrets.place(m_cubit, s, editable, pieces);

    // The checklists card in the work column above the log, when the case carries checklists.
    if (serviceOrderCarriesChecklists(c)) {
        const ServiceOrderStatusChangeFacts facts = serviceOrderCaseStatusChangeFacts(s);
        if (!m_checklistCard)
            m_checklistCard = new ServiceOrderChecklistCardWidget(m_checklistCubit, m_cubit, c, r, facts);
        else
            m_checklistCard->setInputs(c, r, facts);
        pieces.workSections.append(m_checklistCard);
    }

    // The log in the work column, under the checklists card.
    pieces.workSections.append(serviceOrderCaseLogSection(
        m_log, m_cubit, s,
        serviceOrderCaseLogOpener(this, m_cubit, m_user.tenantUser ? m_user.tenantUser->tenantUserUid : QString(),
                                  [cards = std::weak_ptr<ServiceOrderChecklistCardCubit>(m_checklistCubit)] {
                                      const auto card = cards.lock();
                                      return card ? card->state().jobTypes.data.value_or(QList<ServiceJobType>{})
                                                  : QList<ServiceJobType>{};
                                  })));

    serviceOrderCasePlacePartsCard(this, m_cubit, m_checklistCubit, s, pieces);

    // The intake answers in the parts column.
    const QList<ServiceOrderFormValue> answers = serviceOrderCaseIntakeAnswers(c);
    if (!answers.isEmpty()) {
        // Compares the answers themselves, since the widget takes them only when built. A reread
        // that brings the same answers keeps the widget; one changed answer makes a new one.
        if (!m_answers || !(answers == m_answersShown)) {
            m_answers = new ServiceOrderCaseIntakeAnswersWidget(answers);
            m_answers->setObjectName(QStringLiteral("ServiceOrderCaseAnswers"));
            m_answersShown = answers;
        }
        pieces.partsSections.append(m_answers);
    }

    // The quote chip and entry, and the message key.
    m_customerWriting.place(this, m_cubit, c, r, s.readOnly, pieces, m_actions);

    // Where the case's unit has been, by its serial number.
    if (serviceOrderCaseOffersUnitHistory(m_cubit, m_unitActions))
        pieces.options.append(GlobalButtonOptionsItem{
            AppLocalizations::current().serviceOrderCaseUnitHistory(), [self = QPointer<ServiceOrderCaseDialog>(this)] {
                if (self)
                    spawn(onOpenServiceOrderCaseUnitHistory(self, self->m_cubit, self->m_unitActions),
                          QStringLiteral("service order unit history"));
            }});

    // The case's details dialog.
    pieces.options.append(
        GlobalButtonOptionsItem{AppLocalizations::current().details(), [self = QPointer<ServiceOrderCaseDialog>(this)] {
                                    if (self)
                                        spawn(ServiceOrderCaseDetailsDialog::open(self, self->m_cubit),
                                              QStringLiteral("service order details"));
                                }});
    // "Create RMA" or "Open RMA order".
    placeServiceOrderCaseRmaOption(this, m_cubit, pieces.options);

    // Another store, workshop or location for the case.
    if (serviceOrderCaseOffersMove(s))
        pieces.options.append(GlobalButtonOptionsItem{AppLocalizations::current().serviceOrderMoveStoresTitle(),
                                                      [self = QPointer<ServiceOrderCaseDialog>(this)] {
                                                          if (!self)
                                                              return;
                                                          spawn(onMoveServiceOrderCase(self, self->m_cubit,
                                                                                       [self] {
                                                                                           if (self)
                                                                                               self->closeToReopen();
                                                                                       }),
                                                                QStringLiteral("service order move"));
                                                      }});
    // The case's files, first of the options.
    pieces.options.prepend(GlobalButtonOptionsItem{
        AppLocalizations::current().attachments() + QStringLiteral(" (%1)").arg(c.assets.size()),
        [self = QPointer<ServiceOrderCaseDialog>(this)] {
            if (self)
                spawn(ServiceOrderCaseImagesDialog::open(self, self->m_cubit), QStringLiteral("service order files"));
        },
        false, false, SymbolIcon{0xE226}});

    // A plain pointer is enough here: the view sits in the dialog's own layout, is its child and
    // cannot outlive it. The actions that start tasks hold the dialog weakly instead.
    pieces.onClose = [this] { close(); };
    m_view->setPieces(std::move(pieces));

    // The keys whose condition holds and whose action exists.
    const QString tenantUserUid = m_user.tenantUser ? m_user.tenantUser->tenantUserUid : QString();
    // Works on a copy, so m_actions keeps just what was set from outside and the defaults below
    // are made anew on each render. An action already present takes precedence over its default.
    ServiceOrderCaseShortcutActions actions = m_actions;
    // Ctrl+U opens the status change dialog.
    if (!actions.status)
        actions.status = [self = QPointer<ServiceOrderCaseDialog>(this)] {
            if (self)
                spawn(onChangeServiceOrderCaseStatus(self, self->m_cubit), QStringLiteral("service order status"));
        };
    // Ctrl+P opens the papers menu.
    if (!actions.papers && m_papers)
        actions.papers = [papers = QPointer<ServiceOrderCasePapersWidget>(m_papers)] {
            if (papers)
                papers->open();
        };
    // Ctrl+Shift+P adds a line through the dialog's parts controller.
    if (!actions.addPart)
        actions.addPart = ServiceOrderCasePartsHolder::of(this, m_cubit, m_user)->addAction();
    // Rebuilt on each render because the conditions follow the reach and the assignee: after the
    // case is assigned, the key for taking it may no longer apply. m_bindings holds the case's own
    // keys, without the two closing keys added next.
    m_bindings = serviceOrderCaseShortcutBindings(
        serviceOrderCaseShortcutTable(r, serviceOrderCaseCanAssignToMe(c, r, tenantUserUid)), actions);
    // On the dialog itself, so the keys work wherever the focus is inside it; Escape and F1 close
    // like the frame's.
    ShortcutBindings all = m_bindings;
    all.append(ShortcutConfig(Qt::Key_Escape, false).bind([this] { close(); }));
    all.append(ShortcutConfig(Qt::Key_F1, false).bind([this] { close(); }));
    // The previous handler goes before the new one is attached. Without this each render would add
    // another, and one key press would run its action several times. On the first render there is
    // none, and deleting a null pointer does nothing.
    delete m_keys;
    m_keys = GlobalCallbackShortcuts::attach(this, all);
}

} // namespace tallyra
