/*
 * Shows the form for a new shipment, with its receiver, tracking number and note, and yields the
 * shipment that was created. Two cubits drive it: one supplies the possible receivers, the other
 * runs the write, and a change in either leads to render, which derives the view from their states
 * and the picks kept in the dialog. The end of a write arrives in onCreateChanged, whose callback
 * lets open store the result and pop the frame. onCreateServiceShipment wraps this with the focus
 * handling and rereads the list when the answer was lost.
 */
#include "service/shipments/dialogs/service_shipment_create_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "data/device/device_context_helpers.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/app_localizations.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/rules/service_shipment_receivers.h"
#include "service/shipments/widgets/service_shipment_chips.h"
#include "service/shipments/widgets/service_shipment_receiver_picker.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

// The receivers on offer and the kind shown, derived afresh from the options state at each call of
// lists(), so that a check and a render work from the cubit's present state.
struct ServiceShipmentCreateDialog::Lists {
    QList<ServiceStore> stores;
    QList<ServiceExternalWorkshop> workshops;
    ServiceShipmentReceiverKindENUM kind = ServiceShipmentReceiverKindENUM::store;
};

int ServiceShipmentCreateDialog::width() { return touchModeAdaptiveValue(kWidth, kTouchWidth); }

ServiceShipmentCreateDialog::ServiceShipmentCreateDialog(std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                                         std::shared_ptr<ServiceShipmentCreateCubit> create,
                                                         QString ownStoreUid,
                                                         std::function<void(ServiceShipment)> onCreated,
                                                         QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_create(std::move(create)),
      m_ownStoreUid(std::move(ownStoreUid)), m_onCreated(std::move(onCreated))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("ServiceShipmentCreateDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The receiver part has a slot of its own because render replaces it as a whole, while the two
    // text fields below are built once and keep what was typed.
    m_receiverSlot = new QVBoxLayout;
    m_receiverSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_receiverSlot);

    // The callbacks hold this guarded pointer instead of a bare this, so a call that comes after
    // the dialog is gone does nothing.
    QPointer<ServiceShipmentCreateDialog> self(this);
    GlobalTextFieldOptions tracking;
    tracking.label = l.serviceShipmentsTrackingNumber();
    tracking.upTraversal = true;
    tracking.downTraversal = true;
    // Submitting the tracking number moves on to the note. m_note is created further down, which
    // works because the lambda reads it when it runs and not when it is made.
    tracking.onSubmitted = [self](const QString&) {
        if (self)
            FocusNodeX::requestFocus(self->m_note->editor(), Qt::TabFocusReason);
    };
    m_tracking = new GlobalTextFieldWidget(tracking, this);
    m_tracking->setObjectName(QStringLiteral("ServiceShipmentCreateTracking"));
    column->addWidget(m_tracking);

    GlobalTextFieldOptions note;
    note.label = l.note();
    note.helper = l.serviceShipmentsNoteInfo();
    note.minLines = 3;
    note.maxLines = 6;
    note.upTraversal = true;
    note.downTraversal = true;
    m_note = new GlobalTextFieldWidget(note, this);
    m_note->setObjectName(QStringLiteral("ServiceShipmentCreateNote"));
    column->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(16);
    // Not stretched: the label sits beside its hint in the middle of the button (a stretched
    // text-only button draws its label centred over its whole width, under its hint).
    ButtonOptions beside;
    m_cancel = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(),
        [self] {
            if (self && self->onCancel)
                self->onCancel();
        },
        beside);
    m_cancel->setObjectName(QStringLiteral("ServiceShipmentCreateCancel"));
    m_submit = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->submit();
        },
        beside, l.serviceShipmentsCreateSubmit());
    m_submit->setObjectName(QStringLiteral("ServiceShipmentCreateSubmit"));
    for (GlobalButton* button : {m_cancel, m_submit}) {
        QSizePolicy policy = button->sizePolicy();
        // Ignored takes the label's own width out of the layout, so the equal stretch of 1 makes
        // both buttons the same width. It also drops the minimum that the label would have given,
        // which evenButtons puts back.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        button->setSizePolicy(policy);
        buttons->addWidget(button, 1);
    }
    evenButtons();
    column->addLayout(buttons);

    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->submit();
                                    }}));
    // With this as the receiver, Qt drops both connections when the dialog is destroyed, although
    // the cubits are shared and can live longer. The first render is called by hand, as no change
    // has been signalled yet.
    connect(m_options.get(), &CubitBase::changed, this, &ServiceShipmentCreateDialog::render);
    connect(m_create.get(), &CubitBase::changed, this, &ServiceShipmentCreateDialog::onCreateChanged);
    render();
}

ServiceShipmentCreateDialog::~ServiceShipmentCreateDialog() = default;

void ServiceShipmentCreateDialog::showEvent(QShowEvent* event)
{
    // Polished now: the fonts of labels and hints are the ones drawn.
    evenButtons();
    QWidget::showEvent(event);
}

namespace {

// What a button needs for its label beside its hint: 16 at either end, 10 between them.
int serviceShipmentCreateButtonNeeds(const GlobalButton* button)
{
    // A label 60 wide with a hint 30 wide needs 60 + 40 + 32 = 132; without a hint it needs 60 +
    // 32 = 92. The hint is recognised by its text among the direct child labels.
    int hint = 0;
    for (const QLabel* shown : button->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!button->shortcutHint().isEmpty() && shown->text() == button->shortcutHint())
            hint = shown->sizeHint().width() + 10;
    return QFontMetrics(button->font()).horizontalAdvance(button->text()) + hint + 2 * 16;
}

} // namespace

void ServiceShipmentCreateDialog::evenButtons()
{
    // Equally wide, and never narrower than the wider label beside its hint needs.
    const int even = std::max(serviceShipmentCreateButtonNeeds(m_cancel), serviceShipmentCreateButtonNeeds(m_submit));
    for (GlobalButton* button : {m_cancel, m_submit})
        button->setMinimumWidth(even);
}

ServiceShipmentCreateDialog::Lists ServiceShipmentCreateDialog::lists() const
{
    const ServiceShipmentsOptionsState& s = m_options->state();
    Lists out;
    // A list that has no data yet counts as empty, so callers need no separate case for it.
    out.stores = serviceShipmentReceivers(s.stores.data.value_or(QList<ServiceStore>()), m_ownStoreUid);
    out.workshops =
        serviceShipmentExternalReceivers(s.externalWorkshops.data.value_or(QList<ServiceExternalWorkshop>()));
    // The kind shown is worked out from the lists as well as from m_kind and may differ from it,
    // so the other methods go by Lists::kind.
    out.kind = serviceShipmentShownReceiverKind(m_kind, out.workshops, out.stores);
    return out;
}

std::optional<QString> ServiceShipmentCreateDialog::chosenUid(const Lists& lists) const
{
    // An explicit pick wins; failing that, a lone receiver of the shown kind counts as chosen.
    // With one store and three workshops, the store kind yields that store at once, while the
    // workshop kind yields nothing until the user picks.
    if (lists.kind == ServiceShipmentReceiverKindENUM::store) {
        if (m_storeUid)
            return m_storeUid;
        return lists.stores.size() == 1 ? std::optional(lists.stores.first().storeUid) : std::nullopt;
    }
    if (m_externalWorkshopUid)
        return m_externalWorkshopUid;
    return lists.workshops.size() == 1 ? std::optional(lists.workshops.first().externalWorkshopUid) : std::nullopt;
}

bool ServiceShipmentCreateDialog::canCreate() const
{
    const ServiceShipmentsOptionsState& s = m_options->state();
    // The stores must have been read and no receiver read may be running. A failed read of the
    // workshops is not tested here, so stores alone are enough to create a shipment.
    if (!s.stores.isComplete() || !s.stores.data || s.isReadingReceivers())
        return false;
    const Lists l = lists();
    return !l.stores.isEmpty() || !l.workshops.isEmpty();
}

bool ServiceShipmentCreateDialog::isCreating() const { return m_create->state().write.isInProgress(); }

void ServiceShipmentCreateDialog::submit()
{
    // The button state is not enough as a guard, because the keyboard shortcut calls submit
    // directly.
    if (!canCreate() || isCreating())
        return;
    const Lists l = lists();
    const std::optional<QString> uid = chosenUid(l);
    // Nothing is written without a receiver. The flag makes render show the required error, and a
    // pick or a change of kind clears it.
    if (!uid) {
        m_showsRequired = true;
        render();
        return;
    }
    const bool workshop = l.kind == ServiceShipmentReceiverKindENUM::externalWorkshop;
    // Exactly one of the two uids is set: the first for a workshop, the second for a store.
    auto creating = m_create->onSubmitted(m_note->text(), workshop ? uid : std::nullopt, workshop ? std::nullopt : uid,
                                          m_tracking->text());
    // The write is not awaited here; its progress and its end come back through onCreateChanged.
    spawn(std::move(creating), QStringLiteral("ServiceShipmentCreateDialog.submit"));
}

void ServiceShipmentCreateDialog::render()
{
    renderReceiver();
    const bool creating = isCreating();
    m_tracking->setReadOnly(creating);
    m_note->setReadOnly(creating);
    m_cancel->setEnabled(!creating);
    m_submit->setWorking(creating);
    // The button stays enabled while the write runs and shows as working; a press during that time
    // is turned away in submit.
    m_submit->setEnabled(creating || canCreate());
}

void ServiceShipmentCreateDialog::renderReceiver()
{
    const AppLocalizations& loc = AppLocalizations::current();
    const ServiceShipmentsOptionsState& s = m_options->state();
    const Lists l = lists();
    const std::optional<QString> uid = chosenUid(l);
    const bool creating = isCreating();
    // The flag alone does not show the error: once a uid exists, for instance because a new read
    // leaves a single store, the error goes.
    const bool showsError = m_showsRequired && !uid;
    // The suffix follows the kind and the two list sizes: two stores and one workshop make it end
    // in -2-1.
    const QString suffix = QStringLiteral("create-") + memberName(l.kind) + u'-' + QString::number(l.stores.size())
        + u'-' + QString::number(l.workshops.size());
    // The shape sums up the state from which the receiver part is built. An unchanged shape keeps
    // the widgets, and with them the focus, when a cubit signals something that does not concern
    // them. The start of a write turns the creating digit from 0 to 1, so the picker is built
    // again as disabled.
    QString shape;
    if (s.isReadingReceivers())
        shape = QStringLiteral("reading");
    else if (s.stores.isError())
        shape = QStringLiteral("storesFailed:") + s.stores.error.value_or(QString());
    else if (l.stores.isEmpty() && l.workshops.isEmpty())
        shape = s.externalWorkshops.isError() ? QStringLiteral("workshopsFailed:") + *s.externalWorkshops.error
                                              : QStringLiteral("none");
    else
        shape = QStringLiteral("picker:%1:%2:%3:%4:%5:%6")
                    .arg(suffix, uid.value_or(QString()), QString::number(showsError), QString::number(creating),
                         s.externalWorkshops.isError() ? *s.externalWorkshops.error : QString())
                    .arg(QString::number(!m_receiver));
    if (shape == m_receiverShape && m_receiver)
        return;
    m_receiverShape = shape;
    // Asked before the old part is hidden, since hiding it takes the focus away and the answer
    // would then be no.
    const bool hadFocus = m_receiver && m_receiver->isAncestorOf(QApplication::focusWidget());
    if (m_receiver) {
        // Hidden at once, so that the old part is not seen beside the new one; the deletion itself
        // waits for the event loop.
        m_receiver->hide();
        m_receiver->deleteLater();
    }
    m_receiver = nullptr;
    m_picker = nullptr;
    m_receiver = new QWidget(this);
    m_receiver->setObjectName(QStringLiteral("ServiceShipmentCreateReceiver"));
    auto* column = new QVBoxLayout(m_receiver);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // These branches test the states in the same order as the shape above. The two must be changed
    // together, or a state could keep widgets built for another one.
    if (s.isReadingReceivers()) {
        auto* box = new QWidget(m_receiver);
        box->setFixedHeight(48);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new GlobalWorkingIndicatorWidget(24, std::nullopt, box), 0, Qt::AlignCenter);
        column->addWidget(box);
    } else if (s.stores.isError()) {
        column->addWidget(new ServiceShipmentReadProblemWidget(s.stores.error, m_options, m_receiver));
    } else if (l.stores.isEmpty() && l.workshops.isEmpty()) {
        // When there is no receiver at all, a failed read of the workshops is shown as the
        // problem, because the text for no stores would hide that the list is incomplete.
        if (s.externalWorkshops.isError()) {
            column->addWidget(new ServiceShipmentReadProblemWidget(s.externalWorkshops.error, m_options, m_receiver));
        } else {
            auto* none = styledLabel(
                loc.serviceShipmentsNoStores(),
                [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); }, true,
                m_receiver);
            none->setObjectName(QStringLiteral("ServiceShipmentCreateNoStores"));
            none->setTextFormat(Qt::PlainText);
            column->addWidget(none);
        }
    } else {
        QPointer<ServiceShipmentCreateDialog> self(this);
        ServiceShipmentReceiverPickerOptions p;
        p.stores = l.stores;
        p.externalWorkshops = l.workshops;
        p.kind = l.kind;
        if (l.kind == ServiceShipmentReceiverKindENUM::store)
            p.chosenStoreUid = uid;
        else
            p.chosenExternalWorkshopUid = uid;
        p.keySuffix = suffix;
        p.required = true;
        // The list takes the focus when it first shows, unless the user has started typing.
        p.autofocus = hadFocus || (!m_pickerShown && m_tracking->text().isEmpty() && m_note->text().isEmpty());
        // Set only after autofocus has been worked out: the first picker may take the focus
        // unasked, a later one only if the part it replaces held it.
        m_pickerShown = true;
        p.disabled = creating;
        if (showsError)
            p.errorText = loc.serviceShipmentsReceiverRequired();
        p.onKindChanged = [self](ServiceShipmentReceiverKindENUM kind) {
            if (!self)
                return;
            self->m_kind = kind;
            self->m_showsRequired = false;
            // The pick of the kind left behind is dropped, so coming back to it starts without a
            // choice unless it has a single receiver.
            if (kind == ServiceShipmentReceiverKindENUM::store)
                self->m_externalWorkshopUid.reset();
            else
                self->m_storeUid.reset();
            // Rendering replaces the picker that is making this call, so it is queued until the
            // call has returned. The focus then has to go to the list of the new picker, as the
            // old one is gone from view.
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self) {
                        self->render();
                        if (self->m_picker && self->m_picker->kindSwitch())
                            FocusNodeX::requestFocus(self->m_picker->list()->focusTarget(), Qt::TabFocusReason);
                    }
                },
                Qt::QueuedConnection);
        };
        p.onPicked = [self](const ServiceShipmentReceiver& receiver) {
            if (!self)
                return;
            if (receiver.kind == ServiceShipmentReceiverKindENUM::store)
                self->m_storeUid = receiver.uid;
            else
                self->m_externalWorkshopUid = receiver.uid;
            self->m_showsRequired = false;
            // Queued for the same reason as after a change of kind: the picker must not be
            // replaced inside its own callback.
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self)
                        self->render();
                },
                Qt::QueuedConnection);
        };
        // Kept aside because p is moved into the picker on the next line.
        const bool focusList = p.autofocus;
        m_picker = new ServiceShipmentReceiverPickerWidget(std::move(p), m_receiver);
        if (focusList) {
            // By the time the queued request runs, the picker sits in its slot. The guard covers
            // another render that has replaced it before then.
            QPointer<QWidget> target(m_picker->list()->focusTarget());
            QMetaObject::invokeMethod(
                this,
                [target] {
                    if (target && target->isVisible())
                        FocusNodeX::requestFocus(target);
                },
                Qt::QueuedConnection);
        }
        column->addWidget(m_picker);
        // With receivers to choose from, a failed read of the workshops is added below the picker
        // and does not replace it.
        if (s.externalWorkshops.isError())
            column->addWidget(new ServiceShipmentReadProblemWidget(s.externalWorkshops.error, m_options, m_receiver));
    }
    m_receiverSlot->addWidget(m_receiver);
    // The focus leaves the replaced field at once, not when it is deleted.
    if (hadFocus && m_picker)
        FocusNodeX::requestFocus(m_picker->list()->focusTarget());
    else if (hadFocus)
        FocusNodeX::requestFocus(m_tracking->editor());
}

void ServiceShipmentCreateDialog::onCreateChanged()
{
    const AsyncData<ServiceShipment>& write = m_create->state().write;
    // The view is rendered on every change, but the banner and the callback follow only a change
    // of status. A further signal with the same status therefore neither repeats the error nor
    // reports the shipment twice.
    const bool changed = write.status != m_shownWrite;
    m_shownWrite = write.status;
    render();
    if (!changed)
        return;
    if (write.isError()) {
        GlobalBanner::showErrorBanner(failureText(write.error));
    } else if (write.isComplete() && write.data && m_onCreated) {
        // Kept as the last step, since the callback given by open pops the frame around this
        // widget.
        m_onCreated(*write.data);
    }
}

QCoro::Task<ServiceShipmentCreateEnd> ServiceShipmentCreateDialog::open(QWidget* context,
                                                                        ServiceShipmentCreatePage page)
{
    auto create = ServiceShipmentCreateCubit::create(page.repository, page.user, page.keys);
    // Both are shared because the callback below is made before the frame exists: holder receives
    // the frame further down, and result stays empty when the dialog is closed without a shipment.
    auto result = std::make_shared<std::optional<ServiceShipment>>();
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ServiceShipmentCreateDialog(page.options, create, page.user.storeUid,
                                                 [result, holder](ServiceShipment created) {
                                                     *result = std::move(created);
                                                     if (*holder)
                                                         (*holder)->pop();
                                                 });
    // Weak, so that the closures kept by the view and the frame do not prolong the life of the
    // cubit.
    std::weak_ptr<ServiceShipmentCreateCubit> weak = create;
    const auto close = [holder, weak] {
        auto c = weak.lock();
        // Cancel and the frame's own close both come through here. Neither pops the dialog while
        // the write runs, so its answer still finds the view that passes it on.
        if (*holder && !(c && c->state().write.isInProgress()))
            (*holder)->pop();
    };
    view->onCancel = close;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceShipmentsNew();
    frame.width = width();
    frame.onClose = close;
    auto* ignore = new GlobalIgnoreScan(view);
    auto* dialog = new GlobalDialog(frame, ignore);
    dialog->setObjectName(QStringLiteral("ServiceShipmentCreateFrame"));
    *holder = dialog;
    DialogLayer* layer = dialog->makeLayer();
    // There is no picker while the receivers are being read, after their read has failed or when
    // there are none. The tracking field then takes the first focus; otherwise renderReceiver has
    // already asked for it on behalf of the list.
    if (!view->picker())
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->trackingField()->editor()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    // Read before the cubit is closed. The local create keeps the cubit alive up to here, whatever
    // has become of the view.
    const bool lost = create->state().isAnswerLost;
    create->close();
    co_return ServiceShipmentCreateEnd{*result, lost};
}

QCoro::Task<std::optional<ServiceShipment>> onCreateServiceShipment(QWidget* context, ServiceShipmentCreatePage page)
{
    QPointer<QWidget> view(context);
    QPointer<QWidget> focused(QApplication::focusWidget());
    // Copied out first, because page is moved into open and the list is needed after the dialog.
    auto list = page.list;
    excludeFocus(context);
    auto opening = ServiceShipmentCreateDialog::open(context, std::move(page));
    const ServiceShipmentCreateEnd end = co_await std::move(opening);
    if (view) {
        includeFocus(view);
        if (focused && focused->isVisible())
            FocusNodeX::requestFocus(focused);
    }
    // With a lost answer it is not known whether the shipment was made, so the list is read again
    // to find out. A plain cancel and a returned shipment cause no reread here.
    if (!end.shipment && end.isAnswerLost && list) {
        auto reread = list->onNotSentReread();
        co_await std::move(reread);
    }
    co_return end.shipment;
}

} // namespace tallyra
