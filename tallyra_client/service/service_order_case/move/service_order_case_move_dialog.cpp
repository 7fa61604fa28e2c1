/*
 * Runs one case move from opening the dialog to its outcome. open() builds the cubit, the dialog
 * and its frame, starts the read and waits until the layer ends. The state lives in the cubit:
 * input goes to it as calls, and its changes come back through onStateChanged(), which renders and
 * then moves the focus or ends the dialog. render() swaps the body between error, progress and
 * form, while renderForm() refreshes the form in place. m_closed is shared by both ways of ending,
 * so onClosed runs at most once.
 */
#include "service/service_order_case/move/service_order_case_move_dialog.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/move/service_order_case_move_store_menu.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/popover.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// These code points lie below 0x10000 and so fit one UTF-16 unit. rebuildLocation() relies on that
// when it casts the first two to char16_t; a larger value would be cut off there and show another
// glyph.
constexpr char32_t kMoveStorefrontGlyph = 0xEA12;
constexpr char32_t kMoveWorkshopGlyph = 0xE869;
constexpr char32_t kMovePersonOffGlyph = 0xE510;

// Plain text keeps markup characters in a string as written, where QLabel would otherwise detect
// rich text. The label has no parent until a layout takes it.
QLabel* moveDialogText(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, ControlText::body, color);
    return label;
}

} // namespace

QCoro::Task<ServiceOrderCaseMoveOutcome> ServiceOrderCaseMoveDialog::open(const QWidget* context,
                                                                          ServiceRepository service,
                                                                          TenantRepository tenant, TallyraUser user,
                                                                          ServiceOrderCaseMoveFacts facts,
                                                                          QString serviceOrderUid, QString storeUid)
{
    auto cubit =
        std::make_shared<ServiceOrderCaseMoveCubit>(std::move(facts), std::move(storeUid), std::move(serviceOrderUid),
                                                    std::move(service), std::move(tenant), std::move(user));
    // Shared by this coroutine and the onClosed callback. If the layer ends without onClosed
    // having run, the default-constructed outcome is what the caller gets.
    auto result = std::make_shared<ServiceOrderCaseMoveOutcome>();
    auto* dialog = new ServiceOrderCaseMoveDialog(cubit);
    QPointer<ServiceOrderCaseMoveDialog> guard(dialog);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceOrderMoveStoresTitle();
    frame.width = kWidth;
    // The frame's own close goes through requestClose(), so it is refused during the write just as
    // Cancel is.
    frame.onClose = [guard] {
        if (guard)
            guard->requestClose();
    };
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dialog);
    auto* frameDialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> frameGuard(frameDialog);
    // The outcome is stored before the frame is popped, because popping lets the wait below finish
    // and *result is read right after it.
    dialog->onClosed = [result, frameGuard](ServiceOrderCaseMoveOutcome outcome) {
        *result = std::move(outcome);
        if (frameGuard)
            frameGuard->pop();
    };
    DialogLayer* layer = frameDialog->makeLayer(false);
    // The dialog's constructor has already connected to the cubit, so a state change made by this
    // read is rendered even if it comes before the layer is shown.
    spawn(cubit->onInit(), QStringLiteral("service order move read"));
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
    // Only after the layer has ended: until then the dialog still renders this cubit's state and
    // sends it picks and saves.
    cubit->close();
    co_return *result;
}

ServiceOrderCaseMoveDialog::ServiceOrderCaseMoveDialog(std::shared_ptr<ServiceOrderCaseMoveCubit> cubit,
                                                       QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("ServiceOrderCaseMoveDialog"));
    // The focus nodes belong to the dialog and not to the form, so they exist before buildForm()
    // hands them out and outlive a deleted body or location field.
    m_storeNode = new FocusNode(this);
    m_storeNode->setObjectName(QStringLiteral("ServiceOrderCaseMoveStorePicker"));
    m_workshopNode = new FocusNode(this);
    m_workshopNode->setObjectName(QStringLiteral("ServiceOrderCaseMoveWorkshopPicker"));
    m_locationNode = new FocusNode(this);
    m_locationNode->setObjectName(QStringLiteral("ServiceOrderCaseMoveLocation"));
    m_saveNode = new FocusNode(this);
    m_saveNode->setObjectName(QStringLiteral("ServiceOrderCaseMoveSave"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Baseline for onStateChanged(), taken before connecting so that the first change is compared
    // with the cubit's real state and not with a default one.
    m_shown = m_cubit->state();
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseMoveDialog::onStateChanged);
    render();
}

ServiceOrderCaseMoveDialog::~ServiceOrderCaseMoveDialog()
{
    if (m_popover)
        m_popover->close();
}

// The controls are held in QPointers, so these getters return null before the body with the
// control is built and again after render() has deleted it. closeButton() belongs to the error
// body, the pickers, location, Save and Cancel to the form.
GlobalDropdownButtonWithoutItems* ServiceOrderCaseMoveDialog::storePicker() const { return m_storePicker; }
GlobalDropdownButtonWithoutItems* ServiceOrderCaseMoveDialog::workshopPicker() const { return m_workshopPicker; }
GlobalSegmentedRadioButtonsBase* ServiceOrderCaseMoveDialog::locationField() const { return m_location; }
GlobalButton* ServiceOrderCaseMoveDialog::saveButton() const { return m_save; }
GlobalButton* ServiceOrderCaseMoveDialog::cancelButton() const { return m_cancel; }
GlobalButton* ServiceOrderCaseMoveDialog::closeButton() const { return m_errorClose; }
GlobalPopover* ServiceOrderCaseMoveDialog::openMenu() const { return m_popover; }

void ServiceOrderCaseMoveDialog::requestClose()
{
    if (m_closed || m_cubit->state().isWriting())
        return;
    // Set before the popover closes: onPickerPressed() resumes once the menu ends, then finds
    // m_closed and leaves the cubit and the focus alone.
    m_closed = true;
    if (m_popover)
        m_popover->close();
    if (onClosed) {
        // Called through a local copy, since ending the dialog can destroy it and with it the
        // member function object that would still be running.
        auto closed = onClosed;
        closed(m_cubit->state().outcome());
    }
}

// The Save button and the form's submit shortcut both end here. Nothing waits for the write; its
// result comes back as a change of moveWrite, which onStateChanged() acts on.
void ServiceOrderCaseMoveDialog::save() { spawn(m_cubit->onSaved(), QStringLiteral("service order move")); }

void ServiceOrderCaseMoveDialog::onStateChanged()
{
    // A copy, because m_shown takes the new state next and the checks below need both. They react
    // to a transition, so an unrelated change while an error still stands does not pull the focus
    // back to Save.
    const ServiceOrderCaseMoveState before = m_shown;
    const ServiceOrderCaseMoveState& s = m_cubit->state();
    m_shown = s;
    render();
    if (!(s.moveWrite == before.moveWrite)) {
        // A completed write ends the dialog with the new state's outcome, unless it has already
        // been closed. Either way no focus is moved afterwards.
        if (s.moveWrite.isComplete()) {
            if (!m_closed) {
                m_closed = true;
                if (m_popover)
                    m_popover->close();
                if (onClosed) {
                    auto closed = onClosed;
                    closed(s.outcome());
                }
            }
            return;
        }
        if (s.moveWrite.isError())
            focusLater(m_saveNode);
    }
    // Only the step from not missing to missing moves the focus; while the location stays missing,
    // further changes leave the focus where the user has put it.
    if (s.isLocationMissing() && !before.isLocationMissing())
        focusLater(m_locationNode);
}

void ServiceOrderCaseMoveDialog::focusLater(FocusNode* node)
{
    QPointer<ServiceOrderCaseMoveDialog> self(this);
    QPointer<FocusNode> target(node);
    // The zero timer fires after the current event, when a body or location field built in this
    // turn is in place. By then the dialog may be closed or the node gone or detached, so all of
    // this is checked again.
    QTimer::singleShot(0, this, [self, target] {
        if (self && !self->m_closed && target && target->isAttached())
            target->requestFocus();
    });
}

QString ServiceOrderCaseMoveDialog::storeLabel(const QString& uid) const
{
    const AppLocalizations& l = AppLocalizations::current();
    const std::optional<ServiceStore> store = m_cubit->state().storeOf(uid);
    // A uid without a known store, or with a blank name, reads as unknown. An inactive store named
    // " Nord " is trimmed to "Nord", formatted, and followed by " · " and the inactive text.
    if (!store || store->name.trimmed().isEmpty())
        return l.unknown();
    QString label = formatStoreName(store->name.trimmed());
    if (!store->isActive)
        label += QStringLiteral(" · ") + l.serviceStoreInactive();
    return label;
}

void ServiceOrderCaseMoveDialog::render()
{
    const ServiceOrderCaseMoveState& s = m_cubit->state();
    // An error wins over facts, and with neither the progress body is shown.
    const QString shape = s.hasFactsError() ? QStringLiteral("error")
        : !s.hasFacts()                     ? QStringLiteral("progress")
                                            : QStringLiteral("form");
    // The body is rebuilt only when the shape changes. For the states progress, progress, form,
    // the second builds nothing and the third replaces the indicator with the form; later form
    // states keep the same pickers and buttons. m_shape starts empty, so the constructor's call
    // builds the first body.
    if (shape != m_shape) {
        // Takes the old body's controls with it, which turns the QPointers to them null.
        delete m_body.data();
        m_shape = shape;
        if (shape == QStringLiteral("error")) {
            const AppLocalizations& l = AppLocalizations::current();
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(16);
            const std::optional<QString> error = s.factsError();
            auto* line =
                new ServiceOrderIntakeCautionLineWidget(failureText(error), destructiveRed(), ViewGlyph::warning);
            line->setObjectName(QStringLiteral("ServiceOrderCaseMoveFactsError"));
            column->addWidget(line);
            m_errorClose = GlobalButtonSecondary::closeOrDismiss(
                l.close(), [this] { requestClose(); }, ButtonOptions{.expandWidth = true});
            m_errorClose->setObjectName(QStringLiteral("ServiceOrderCaseMoveClose"));
            column->addWidget(m_errorClose);
            m_body = box;
            m_column->addWidget(box);
            QPointer<GlobalButton> close(m_errorClose);
            FocusNodeX::requestFocusNextTurn(this, [close]() -> QWidget* {
                if (close)
                    return close;
                return nullptr;
            });
        } else if (shape == QStringLiteral("progress")) {
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 24, 0, 24);
            auto* indicator = new GlobalWorkingIndicatorWidget(50);
            indicator->setObjectName(QStringLiteral("ServiceOrderCaseMoveProgress"));
            // The indicator is the only widget here that can take the focus, so this policy keeps
            // keyboard focus inside the dialog during the read.
            indicator->setFocusPolicy(Qt::StrongFocus);
            column->addWidget(indicator, 0, Qt::AlignCenter);
            m_body = box;
            m_column->addWidget(box);
            QPointer<GlobalWorkingIndicatorWidget> focused(indicator);
            FocusNodeX::requestFocusNextTurn(this, [focused]() -> QWidget* {
                if (focused)
                    return focused;
                return nullptr;
            });
        } else {
            buildForm();
            focusLater(m_storeNode);
        }
    }
    if (shape == QStringLiteral("form"))
        renderForm(s);
}

// Creates the controls without their values; render() calls renderForm() right after, which fills
// the pickers and hides the lines that do not apply. The location field is left to
// rebuildLocation(), since its options depend on the state.
void ServiceOrderCaseMoveDialog::buildForm()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QLabel* body = moveDialogText(l.serviceOrderMoveStoresBody(), palette.onSurface);
    body->setObjectName(QStringLiteral("ServiceOrderCaseMoveBody"));
    column->addWidget(body);

    GlobalDropdownButtonWithoutItems::Options store;
    store.label = l.store();
    store.focusNode = m_storeNode;
    store.onTap = [this] {
        spawn(onPickerPressed(ServiceOrderCaseMovePickerENUM::store), QStringLiteral("move menu"));
    };
    m_storePicker = new GlobalDropdownButtonWithoutItems(store);
    m_storePicker->setObjectName(QStringLiteral("ServiceOrderCaseMove-store"));
    column->addWidget(m_storePicker);

    GlobalDropdownButtonWithoutItems::Options workshop;
    workshop.label = l.serviceOrderCaseStoresWorkshop();
    workshop.focusNode = m_workshopNode;
    workshop.onTap = [this] {
        spawn(onPickerPressed(ServiceOrderCaseMovePickerENUM::workshop), QStringLiteral("move menu"));
    };
    m_workshopPicker = new GlobalDropdownButtonWithoutItems(workshop);
    m_workshopPicker->setObjectName(QStringLiteral("ServiceOrderCaseMove-workshop"));
    column->addWidget(m_workshopPicker);

    QLabel* locationLabel = moveDialogText(l.serviceOrderCaseStoresLocation(), palette.textMedium);
    column->addWidget(locationLabel);
    // An empty layout keeps the location's place between its label and the warnings, so a field
    // replaced later does not land at the end of the form.
    auto* locationHolder = new QVBoxLayout;
    locationHolder->setContentsMargins(0, 0, 0, 0);
    m_locationHolder = locationHolder;
    column->addLayout(locationHolder);

    m_missingLocation = new ServiceOrderIntakeCautionLineWidget(l.serviceOrderMoveStoresLocationRequired(),
                                                                destructiveRed(), ViewGlyph::warning);
    m_missingLocation->setObjectName(QStringLiteral("ServiceOrderCaseMoveLocationRequired"));
    column->addWidget(m_missingLocation);

    auto* unassigns = new ServiceOrderIntakeCautionLineWidget(l.serviceOrderMoveStoresWorkshopUnassigns(),
                                                              palette.textMedium, kMovePersonOffGlyph);
    unassigns->setObjectName(QStringLiteral("ServiceOrderCaseMoveWorkshopUnassigns"));
    m_unassigns = unassigns;
    column->addWidget(unassigns);

    m_refusal = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    m_refusal->setObjectName(QStringLiteral("ServiceOrderCaseMoveRefusal"));
    column->addWidget(m_refusal);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancel = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(), [this] { requestClose(); }, ButtonOptions{.expandWidth = true});
    m_cancel->setObjectName(QStringLiteral("ServiceOrderCaseMoveCancel"));
    ButtonOptions saveOptions;
    saveOptions.expandWidth = true;
    saveOptions.focusNode = m_saveNode;
    m_save = GlobalButtonPrimary::withShortcutHint(
        l.save(), [this] { save(); }, ShortcutConfig(Qt::Key_Return, true), saveOptions);
    m_save->setObjectName(QStringLiteral("ServiceOrderCaseMoveSave"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    column->addSpacing(8);
    column->addLayout(buttons);

    KeyboardTraversalOptions traversal;
    traversal.mode = KeyboardTraversalModeENUM::direction;
    auto* moving = new GlobalKeyboardTraversalWidget(traversal, form);
    FormShortcutCallbacks keys;
    keys.onSubmit = [this] { save(); };
    auto* shortcuts = new GlobalFormShortcuts(keys, moving);
    shortcuts->setObjectName(QStringLiteral("ServiceOrderCaseMoveForm"));
    // The outermost wrapper becomes the body, so that deleting it on a change of shape removes the
    // traversal widget and the form inside it too.
    m_body = shortcuts;
    m_column->addWidget(shortcuts);
    m_locationChoicesShown.clear();
}

void ServiceOrderCaseMoveDialog::rebuildLocation(const ServiceOrderCaseMoveState& s)
{
    const QList<QString> choices = s.locationChoices();
    const QString location = s.location();
    const bool writing = s.isWriting();
    QList<RadioButtonOption<QString>> options;
    for (int i = 0; i < int(choices.size()); ++i) {
        RadioButtonOption<QString> option;
        option.value = choices.at(i);
        option.label = storeLabel(choices.at(i));
        option.icon = QString(QChar(
            char16_t(s.pick() && choices.at(i) == s.pick()->storeUid ? kMoveStorefrontGlyph : kMoveWorkshopGlyph)));
        // Only the first option carries m_locationNode, so focus requested on that node lands on
        // the first segment.
        option.focusNode = i == 0 ? m_locationNode : nullptr;
        option.disabled = writing;
        options.append(option);
    }
    // Key of what the field was built from. Choices A and B with B picked give "A|B/0/B"; when the
    // write starts it becomes "A|B/1/B" and the field is rebuilt with its options disabled. With
    // an equal key the field stays, and so does its focus.
    const QString shape = QStringList(choices).join(u'|') + QStringLiteral("/%1/%2").arg(writing).arg(location);
    if (m_location && m_location->property("tallyraShape").toString() == shape)
        return;
    // Read before the delete, which takes the focus away together with the old segments.
    const bool hadFocus = m_location && m_location->isAncestorOf(QApplication::focusWidget());
    delete m_location.data();
    GlobalSegmentedRadioButtonsOptions<QString> segmented;
    segmented.options = options;
    // An empty location leaves the value unset, so no segment is preselected.
    if (!location.isEmpty())
        segmented.value = location;
    segmented.nextFocusNode = m_saveNode;
    QPointer<ServiceOrderCaseMoveDialog> self(this);
    segmented.onChanged = [self](const QString& uid) {
        if (self)
            self->m_cubit->onLocationPicked(uid);
    };
    auto* field = new GlobalSegmentedRadioButtonsWidget<QString>(segmented);
    field->setObjectName(QStringLiteral("ServiceOrderCaseMoveLocation"));
    field->setProperty("tallyraShape", shape);
    m_location = field;
    m_locationHolder->addWidget(field);
    m_locationChoicesShown = choices;
    if (hadFocus) {
        const int selected = int(choices.indexOf(location));
        QWidget* target =
            selected >= 0 && selected < int(field->segments().size()) ? field->segments().at(selected) : nullptr;
        // A segment disabled for the write cannot take the focus, and there is none when the
        // location is not among the choices (indexOf gives -1). Both cases fall back on the first
        // option's node.
        if (target && target->isEnabled())
            FocusNodeX::requestFocus(target);
        else
            m_locationNode->requestFocus();
    }
}

void ServiceOrderCaseMoveDialog::renderForm(const ServiceOrderCaseMoveState& s)
{
    const std::optional<ServiceOrderMoveStores> pick = s.pick();
    const bool writing = s.isWriting();
    for (GlobalDropdownButtonWithoutItems* picker : {m_storePicker.data(), m_workshopPicker.data()}) {
        if (!picker)
            continue;
        picker->setEnabled(!writing);
        if (writing) {
            // The effect is added once per write and stays through further renders. Passing null
            // afterwards deletes it, which brings the picker back to full opacity.
            if (!picker->graphicsEffect()) {
                auto* half = new QGraphicsOpacityEffect(picker);
                half->setOpacity(0.5);
                picker->setGraphicsEffect(half);
            }
        } else if (picker->graphicsEffect()) {
            picker->setGraphicsEffect(nullptr);
        }
    }
    if (pick) {
        m_storePicker->setValueText(storeLabel(pick->storeUid));
        m_workshopPicker->setValueText(storeLabel(pick->workshopStoreUid));
    }
    rebuildLocation(s);
    m_missingLocation->setVisible(s.isLocationMissing());
    m_unassigns->setVisible(s.changesWorkshop());
    const bool refused = s.moveWrite.isError();
    m_refusal->textLabel()->setText(refused ? failureText(s.moveWrite.error) : QString());
    m_refusal->setVisible(refused);
    const std::optional<ServiceOrderMoveChange> change = s.change();
    // Save stays disabled when the state yields no change, and when the change it yields leaves
    // everything as it is.
    m_save->setButtonDisabled(!change || change->isUnchanged());
    m_save->setWorking(writing);
    m_cancel->setButtonDisabled(writing);
}

QCoro::Task<void> ServiceOrderCaseMoveDialog::onPickerPressed(ServiceOrderCaseMovePickerENUM picker)
{
    const ServiceOrderCaseMoveState& s = m_cubit->state();
    const std::optional<ServiceOrderMoveStores> pick = s.pick();
    // m_openPicker is set before the wait and cleared after it, so pressing either picker while a
    // menu is open does nothing. A pick is needed because the menu's current store is read from
    // it.
    if (m_openPicker || s.isWriting() || !pick)
        co_return;
    QPointer<ServiceOrderCaseMoveDialog> self(this);
    m_openPicker = picker;
    const QList<ServiceOrderMoveStoreGroup> groups =
        serviceOrderMoveStoreGroups(s.destinations(), m_cubit->organizationNames());
    const QString current = picker == ServiceOrderCaseMovePickerENUM::store ? pick->storeUid : pick->workshopStoreUid;
    QWidget* anchor = picker == ServiceOrderCaseMovePickerENUM::store ? m_storePicker.data() : m_workshopPicker.data();
    QPointer<QWidget> field(anchor);
    auto showing = GlobalPopover::show(anchor, [self, groups, current, field](GlobalPopover* popover) -> QWidget* {
        // Stored so that requestClose(), a completed write and the destructor can close the menu
        // while it is open.
        if (self)
            self->m_popover = popover;
        QPointer<GlobalPopover> shown(popover);
        // The choice travels as the popover's result: the menu closes it with the store's uid, and
        // the wait below receives that.
        auto* menu = new ServiceOrderCaseMoveStoreMenuWidget(groups, current, [shown](const ServiceStore& store) {
            if (shown)
                shown->close(QVariant(store.storeUid));
        });
        // Under its field and as wide as it, not a narrower list off to one side.
        const QMargins frame = popover->layout() ? popover->layout()->contentsMargins() : QMargins();
        // The menu never gets narrower than its own width. With margins of 8 on each side, a field
        // 500 wide gives 500 - 8 - 8 = 484 and the menu grows from 360 to 484; a field 300 wide
        // gives 284 and the menu keeps 360.
        if (field)
            menu->setFixedWidth(std::max(menu->width(), field->width() - frame.left() - frame.right()));
        return menu;
    });
    const std::optional<QVariant> chosen = co_await std::move(showing);
    // The dialog can be deleted during the wait, so from here on its members are reached only
    // through self.
    if (!self)
        co_return;
    self->m_openPicker.reset();
    self->m_popover = nullptr;
    if (self->m_closed)
        co_return;
    // A menu dismissed without a choice tells the cubit nothing and gives the focus back to the
    // picker it was opened from.
    if (!chosen || !chosen->isValid()) {
        self->focusLater(picker == ServiceOrderCaseMovePickerENUM::store ? self->m_storeNode : self->m_workshopNode);
        co_return;
    }
    // A choice leads the focus onward, from store to workshop and from workshop to location. It is
    // moved later because the cubit's change can replace the location field first.
    if (picker == ServiceOrderCaseMovePickerENUM::store) {
        self->m_cubit->onStorePicked(chosen->toString());
        self->focusLater(self->m_workshopNode);
    } else {
        self->m_cubit->onWorkshopPicked(chosen->toString());
        self->focusLater(self->m_locationNode);
    }
}

} // namespace tallyra
