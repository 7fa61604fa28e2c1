/*
 * Shows one entry of a service case's log in a dialog and carries out what the user picks there.
 * onOpenServiceOrderCaseEntry() reads the cubit's state into plain inputs, awaits the dialog, and
 * then sends a text again, edits the entry or does nothing. The view reports a choice through a
 * callback, the dialog closes with it as a number, and the awaiting coroutine turns it back into a
 * choice. A row with a message but no event skips the entry view and goes straight to the delivery
 * dialog. Widgets can go while a dialog is awaited, so they are held by QPointer and tested again
 * afterwards.
 */
#include "service/service_order_case/timeline/service_order_case_entry_dialog.h"
#include "service/service_order_case/state/service_order_case_stores.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <coroutine>

#include "core/diagnostics/failure_text.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/notifications/open/notification_open_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"
#include "service/service_order_case/rules/service_order_case_portal_link.h"
#include "service/service_order_case/send_text/service_order_case_send_text_dialog.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "service/service_order_case/timeline/service_order_case_log_rules.h"
#include "service/service_order_case/timeline/service_order_case_log_section.h"
#include "service/service_order_case/timeline/service_order_case_timeline_row.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/choice_controls.h"
#include "widgets/content_box.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// Resumes the awaiting coroutine on the next turn of the event loop.
struct EntryDeliveryNextTurn {
    // Suspends even when there is nothing to wait for, because giving other queued work its turn
    // is the whole purpose.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        // The handle is captured by value, since this awaiter may be gone by the time the timer
        // fires. A zero timer fires from the event loop, so the coroutine is not resumed inside
        // the call that suspended it.
        QTimer::singleShot(0, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

constexpr char32_t kEntryReplay = 0xE042;
constexpr char32_t kEntryWarning = 0xE002;
constexpr char32_t kEntryStorefront = 0xEA12;
constexpr char32_t kEntryWorkshop = 0xF10B;

// Builds a label without a parent; the layout it is added to gives it one. A colour replaces just
// the colour of the body style, and without one the theme's own colour stays.
QLabel* entryText(const QString& text, std::optional<QColor> color = std::nullopt, bool wraps = false)
{
    auto* label = new QLabel(text);
    // Notes, names and checklist items are typed by people. With QLabel's automatic format, a text
    // such as "<b>5</b>" could be shown as markup instead of as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    const TextStyle base = ThemeManager::instance().theme().textTheme.bodyMedium;
    ControlStyles::textStyle(label, color ? base.withColor(*color) : base);
    return label;
}

// Asks the palette at each call, so a dialog opened after a theme change gets the new colour.
QColor entryMuted() { return ThemeManager::instance().palette().textMedium; }

} // namespace

// ---- The entry dialog

ServiceOrderCaseEntryView::ServiceOrderCaseEntryView(ServiceOrderCaseEntryInputs inputs,
                                                     std::function<void(ServiceOrderCaseEntryChoice)> onChosen,
                                                     std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("ServiceOrderCaseEntry"));
    const AppLocalizations& l = AppLocalizations::current();
    // Refers to the member, not to the constructor's parameter, which was moved from in the
    // initialiser list.
    const ServiceEvent& e = m_inputs.entry;
    const QColor muted = entryMuted();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The meta line.
    m_meta = new QWidget;
    m_meta->setObjectName(QStringLiteral("ServiceOrderCaseEntryMeta"));
    auto* meta = new FlowLayout(m_meta, 12, 8);
    meta->setContentsMargins(0, 0, 0, 0);
    if (e.createdAt.toQDateTime().isValid())
        meta->addWidget(entryText(formatServiceOrderCaseEventAt(e.createdAt.toQDateTime(), intlLocale(), l,
                                                                QDateTime::currentDateTimeUtc(), m_inputs.zone),
                                  muted));
    // The name and the shared screen mark can each be missing. Both together are joined by a dot,
    // one stands alone, and with neither no label is added.
    QStringList author;
    if (!e.tenantUserDisplayName.trimmed().isEmpty())
        author.append(e.tenantUserDisplayName.trimmed());
    if (serviceOrderCaseEntryIsOnSharedScreen(e))
        author.append(l.serviceOrderCaseSharedScreen());
    if (!author.isEmpty())
        meta->addWidget(entryText(author.join(QStringLiteral(" · "))));
    // Facts stay empty while the case's order is not loaded, so the store, the move and the
    // shipment lines are then simply left out.
    if (!m_inputs.facts.storeName.isEmpty())
        meta->addWidget(serviceOrderCaseWrittenAtStore(m_inputs.facts, muted));
    // A store message gets no visibility chip. The edit view likewise treats it as public whatever
    // the entry stores.
    if (e.eventType != ServiceEventTypeENUM::storeMessage)
        meta->addWidget(new ServiceOrderCaseVisibilityChipWidget(e.visibility));
    if (!m_inputs.statusName.isEmpty())
        meta->addWidget(entryText(l.serviceOrderCaseStatusSetTo(m_inputs.statusName), muted));
    if (const QString quote = serviceOrderCaseEntryQuoteFacts(e); !quote.isEmpty())
        meta->addWidget(entryText(quote));
    if (const QString paid = serviceOrderCaseEntryPaidFacts(e); !paid.isEmpty())
        meta->addWidget(entryText(paid));
    if (e.edited)
        meta->addWidget(entryText(l.serviceOrderCaseEdited(), muted));
    column->addWidget(m_meta);

    if (!m_inputs.facts.movedWords.isEmpty())
        column->addWidget(entryText(m_inputs.facts.movedWords, std::nullopt, true));
    if (!m_inputs.facts.shipmentNumber.isEmpty())
        column->addWidget(entryText(l.serviceShipmentsBoxHeading(m_inputs.facts.shipmentNumber)));
    if (e.eventType == ServiceEventTypeENUM::diagnosis || e.eventType == ServiceEventTypeENUM::resolution)
        column->addWidget(entryText(l.serviceOrderCaseTextsCustomerHint(), muted, true));

    // The checklist.
    if (!m_inputs.jobTypeName.isEmpty() || !e.checklistResults.isEmpty()) {
        // The block appears for a job type name, for results, or for both, so it may be a heading
        // without marks or marks without a heading.
        auto* checklist = new QWidget;
        checklist->setObjectName(QStringLiteral("ServiceOrderCaseEntryChecklist"));
        auto* list = new QVBoxLayout(checklist);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(4);
        if (!m_inputs.jobTypeName.isEmpty()) {
            // An intake checklist is headed by the bare job type name, any other by a phrase
            // around that name. The text is kept in a member as well as in the label.
            m_checklistHeading = serviceOrderCaseEntryIsIntakeChecklist(e)
                ? m_inputs.jobTypeName
                : l.serviceOrderCaseChecklistFor(m_inputs.jobTypeName);
            auto* heading = entryText(m_checklistHeading);
            QFont bold = heading->font();
            bold.setWeight(QFont::DemiBold);
            heading->setFont(bold);
            list->addWidget(heading);
        }
        if (!e.checklistResults.isEmpty()) {
            int passed = 0;
            for (const ServiceEventChecklistResult& r : e.checklistResults)
                passed += r.checked ? 1 : 0;
            // The summary counts checked items against all items: three results of which two are
            // checked give 2 and 3.
            list->addWidget(entryText(l.serviceOrderCaseChecklistSummary(passed, e.checklistResults.size()), muted));
            for (const ServiceEventChecklistResult& r : e.checklistResults) {
                auto* line = new QHBoxLayout;
                line->setSpacing(8);
                auto* mark = new ServiceOrderChecklistMarkWidget(r.checked);
                m_marks.append(mark);
                line->addWidget(mark, 0, Qt::AlignTop);
                // The item text takes the remaining width and wraps, while the mark stays level
                // with its first line.
                line->addWidget(entryText(r.item, std::nullopt, true), 1);
                list->addLayout(line);
            }
        }
        column->addWidget(checklist);
    }

    // The text.
    if (!e.note.trimmed().isEmpty()) {
        auto* text = entryText(e.note.trimmed(), std::nullopt, true);
        text->setObjectName(QStringLiteral("ServiceOrderCaseEntryText"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(new GlobalContentBoxWidget(text));
    }

    // One line per delivered message.
    for (int i = 0; i < m_inputs.messages.size(); ++i)
        column->addWidget(deliveryLine(m_inputs.messages[i], i + 1 == m_inputs.messages.size()));
    // Takes up spare height at the bottom, so a short entry keeps its lines together at the top
    // instead of spreading them out.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the scroll area's width. The wrapping labels need this, because there
    // is no horizontal scroll bar to reach text that runs past the edge.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->setMaximumHeight(560);
    // The hint is read once, so everything must be in the body before this line. A body 300 high
    // gives a minimum of 300 and needs no scrolling; one 900 high is held to 560 and scrolls.
    scroll->setMinimumHeight(std::min(560, body->sizeHint().height()));

    // The buttons, of equal width.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    ButtonOptions closeOptions;
    closeOptions.expandWidth = true;
    m_close = new GlobalButton(GlobalButtonKind::secondary, l.close(), std::move(onClose), closeOptions);
    m_close->setObjectName(QStringLiteral("ServiceOrderCaseEntryClose"));
    buttons->addWidget(m_close, 1);
    ShortcutBindings bindings;
    // Without the right to edit there is neither a button nor a key binding, and m_edit is not set
    // here; initialFocus() then falls back to Close.
    if (m_inputs.mayEdit) {
        ButtonOptions editOptions;
        editOptions.expandWidth = true;
        editOptions.shortcut = ShortcutConfig(Qt::Key_E, true);
        editOptions.symbol = 0xE3C9;
        // A choice without a channel means "edit". The button and the key binding share this
        // closure, so both report the same thing.
        auto edit = [this] {
            if (m_onChosen)
                m_onChosen(ServiceOrderCaseEntryChoice{});
        };
        m_edit = new GlobalButton(GlobalButtonKind::primary, l.edit(), edit, editOptions);
        m_edit->setObjectName(QStringLiteral("ServiceOrderCaseEntryEdit"));
        buttons->addWidget(m_edit, 1);
        bindings.append(ShortcutConfig(Qt::Key_E, true).bind(edit));
    }
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(20);
    pageColumn->addWidget(scroll, 1);
    pageColumn->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The shortcuts wrap the whole page, buttons included, and not just the scrolled text. With no
    // edit right the bindings are empty.
    outer->addWidget(new GlobalCallbackShortcuts(bindings, page));
}

// Returns the message's info box, or a holder with the box and a "send again" button below it when
// sending again is offered. The flag for the last message affects only that button's object name.
QWidget* ServiceOrderCaseEntryView::deliveryLine(const Notification& message, bool last)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QColor muted = entryMuted();
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(8);
    const ServiceOrderCaseGlyph glyph = serviceOrderCaseChannelGlyph(message.messageType);
    auto* icon = new SymbolIconView(glyph.codePoint, 20, muted);
    icon->setRounded(glyph.rounded);
    headRow->addWidget(icon, 0, Qt::AlignVCenter);
    QStringList parts;
    // An unknown channel and a blank recipient are left out, so no stray dot is shown beside a
    // single part.
    if (message.messageType != MessageTypeENUM::unknown)
        parts.append(label(message.messageType));
    if (!message.recipient.trimmed().isEmpty())
        parts.append(shownPhoneNumber(message.recipient.trimmed()));
    headRow->addWidget(
        new GlobalElidedLabel(parts.join(QStringLiteral(" · ")), ThemeManager::instance().theme().textTheme.bodyMedium),
        1, Qt::AlignVCenter);
    // An error of nothing but spaces counts as none: the chip then gets no error and the error
    // line is not added.
    const QString error = message.errorText.trimmed();
    headRow->addWidget(new GlobalNotificationStateChipWidget(
                           message.state, error.isEmpty() ? std::nullopt : std::optional<QString>(message.errorText)),
                       0, Qt::AlignVCenter);
    QList<QWidget*> lines{head};
    if (!error.isEmpty()) {
        // An uncertain delivery is not a known failure, so its text is muted rather than red.
        auto* errorLine = entryText(error, serviceOrderCaseDeliveryIsUncertain(message) ? muted : warningRed(), true);
        errorLine->setObjectName(QStringLiteral("ServiceOrderCaseEntryDeliveryError"));
        lines.append(errorLine);
    }
    // Two conditions must hold: the case allows sending at all, and this message is one that may
    // be sent again.
    const bool offers = m_inputs.offersSendingAgain && serviceOrderCaseOffersSendAgain(message);
    // The callbacks below can run when the view has already gone, so they hold a guarded pointer
    // and not a bare this.
    QPointer<ServiceOrderCaseEntryView> self(this);
    const MessageTypeENUM channel = message.messageType;
    GlobalInfoBoxOptions box;
    box.onPressed = [self, message, offers] {
        if (!self)
            return;
        // The coroutine lambda captures nothing and takes its values as parameters. Parameters are
        // copied into the coroutine's frame, whereas captures live in the lambda object, which is
        // gone once this statement ends while the coroutine is still waiting for the dialog.
        spawn(
            [](QPointer<ServiceOrderCaseEntryView> self, Notification message, bool offers) -> QCoro::Task<void> {
                auto opening = ServiceOrderCaseEntryDialog::openDelivery(self, offers, message, self->m_inputs.zone);
                const std::optional<MessageTypeENUM> again = co_await std::move(opening);
                // The view may have been closed while the delivery dialog was open, so it is
                // tested again. Passing the channel on makes the entry dialog close with it.
                if (again && self && self->m_onChosen)
                    self->m_onChosen(ServiceOrderCaseEntryChoice{*again});
            }(self, message, offers),
            QStringLiteral("case entry delivery"));
    };
    auto* infoBox = new GlobalInfoBoxWidget(box, lines);
    infoBox->setObjectName(QStringLiteral("ServiceOrderCaseEntryDelivery"));
    // Holds one box per message, in message order, with or without a button. m_sendAgain has
    // entries only for messages that offer it, so an index into one list does not fit the other.
    m_lines.append(infoBox);
    if (!offers)
        return infoBox;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(infoBox);
    ButtonOptions again;
    again.symbol = kEntryReplay;
    auto* button = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceOrderSendTextAgain(),
        [self, channel] {
            // Skips the delivery dialog and reports the channel at once.
            if (self && self->m_onChosen)
                self->m_onChosen(ServiceOrderCaseEntryChoice{channel});
        },
        again);
    // The last message's button has its own name so that it can be found directly. If the last
    // message does not offer sending again, no button carries that name.
    button->setObjectName(last ? QStringLiteral("ServiceOrderCaseEntryLastSendAgain")
                               : QStringLiteral("ServiceOrderCaseEntrySendAgain"));
    m_sendAgain.append(button);
    column->addWidget(button, 0, Qt::AlignLeft);
    return holder;
}

QStringList ServiceOrderCaseEntryView::metaTexts() const
{
    QStringList texts;
    // Searches the whole tree below the meta line, so labels nested inside other widgets count
    // too. Empty ones are skipped.
    for (QLabel* label : m_meta->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Depends on the buttons, so it may be asked only after construction.
QWidget* ServiceOrderCaseEntryView::initialFocus() const { return m_edit ? static_cast<QWidget*>(m_edit) : m_close; }

// Completes with nothing when the dialog is closed without a choice, with an empty channel for
// "edit", and with a channel for "send again".
QCoro::Task<std::optional<ServiceOrderCaseEntryChoice>>
ServiceOrderCaseEntryDialog::open(const QWidget* context, ServiceOrderCaseEntryInputs inputs)
{
    GlobalDialogOptions frame;
    const ServiceOrderCaseGlyph glyph = serviceOrderCaseEventTypeGlyph(inputs.entry.eventType);
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    auto* icon = new SymbolIconView(glyph.codePoint, 20);
    icon->setRounded(glyph.rounded);
    headerRow->addWidget(icon, 0, Qt::AlignVCenter);
    // The title reads the inputs, so the header must be built before they are moved into the view
    // below.
    headerRow->addWidget(new GlobalElidedLabel(serviceOrderCaseEntryLabel(inputs.entry, inputs.messages),
                                               ThemeManager::instance().theme().textTheme.titleLarge.withWeight(500)),
                         1, Qt::AlignVCenter);
    frame.header = header;
    frame.width = 720;
    // The dialog needs its content when it is made, while the view's callbacks need the dialog. An
    // empty holder breaks the circle: it goes into the dialog first and receives the view
    // afterwards.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> guard(dialog);
    auto* view = new ServiceOrderCaseEntryView(
        std::move(inputs),
        [guard](ServiceOrderCaseEntryChoice choice) {
            // The result travels as one number: -1 stands for "edit", anything else is the
            // channel's enum value. This works as long as no channel has a negative value.
            if (guard)
                guard->pop(QVariant(choice.channel ? int(*choice.channel) : -1));
        },
        [guard] {
            // Closing pops without a value, which the code after the await reads as no choice.
            if (guard)
                guard->pop();
        });
    column->addWidget(view);
    DialogLayer* layer = dialog->makeLayer();
    // Must be set before the layer is opened, as it names the widget that is to have the focus
    // first.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->initialFocus()));
    auto shown = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(shown);
    // An invalid variant is tested apart from a missing one, because toInt() would turn it into 0
    // and so into a channel nobody chose.
    if (!result || !result->isValid())
        co_return std::nullopt;
    const int channel = result->toInt();
    // Undoes the packing: -1 becomes a choice with no channel, while 2 becomes the channel whose
    // enum value is 2.
    co_return ServiceOrderCaseEntryChoice{channel < 0 ? std::nullopt
                                                      : std::optional<MessageTypeENUM>(MessageTypeENUM(channel))};
}

// Shows one message's delivery and completes with the channel to send on again, or with nothing.
// It is used both from within the entry view and for a log row that is only a message.
QCoro::Task<std::optional<MessageTypeENUM>> ServiceOrderCaseEntryDialog::openDelivery(QWidget* context,
                                                                                      bool offersSendingAgain,
                                                                                      Notification message,
                                                                                      QTimeZone zone)
{
    const AppLocalizations& l = AppLocalizations::current();
    NotificationOpenDialogOptions options;
    // A message that is not complete has no sending time to show, so its time is labelled as the
    // creation time.
    options.timeLabel = message.state == NotificationStateENUM::complete ? l.sent() : l.created();
    options.timeZone = zone;
    options.showsDeliveryUncertainty = true;
    // Shared by this coroutine and the footer action's callback, so the flag stays valid whichever
    // of the two ends first.
    auto again = std::make_shared<bool>(false);
    // The message's own rule is tested here as well, because a caller opening a message row passes
    // only what the case allows.
    if (offersSendingAgain && serviceOrderCaseOffersSendAgain(message)) {
        GlobalButtonOptionsItem action;
        action.label = l.serviceOrderSendTextAgain();
        action.onPressed = [again] { *again = true; };
        options.footerAction = action;
    }
    // This and the channel are read now because the options and the message are moved into the
    // dialog on the next step.
    const bool offered = options.footerAction.has_value();
    const MessageTypeENUM channel = message.messageType;
    auto opening = NotificationOpenDialog::open(context, std::move(message), std::move(options));
    co_await std::move(opening);
    // The footer action's callback runs just after the dialog has closed, which already resumed
    // this: one turn of the event loop lets it say whether it was chosen.
    if (offered && !*again) {
        EntryDeliveryNextTurn turn;
        co_await turn;
    }
    if (*again)
        co_return channel;
    co_return std::nullopt;
}

// ---- The edit dialog

QString ServiceOrderCaseEventEditView::titleOf(const ServiceEvent& event)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (event.eventType) {
    case ServiceEventTypeENUM::diagnosis:
        return l.serviceOrderCaseEditDiagnosisTitle();
    case ServiceEventTypeENUM::resolution:
        return l.serviceOrderCaseEditResolutionTitle();
    case ServiceEventTypeENUM::storeMessage:
        return l.serviceOrderCaseEditMessageTitle();
    // Notes and all remaining event types share the note title. The same text also names the text
    // field for accessibility.
    default:
        return l.serviceOrderCaseEditNoteTitle();
    }
}

// The choices and the first visibility are worked out from m_event, not from the parameter, which
// has been moved from. Members are initialised in the order of their declaration, so m_event has
// to be declared before both.
ServiceOrderCaseEventEditView::ServiceOrderCaseEventEditView(std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                             ServiceEvent event, std::function<void()> onSaved,
                                                             std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_event(std::move(event)), m_onSaved(std::move(onSaved)),
      m_onCancel(std::move(onCancel)), m_choices(serviceOrderCaseEditVisibilities(m_event)),
      m_visibility(m_event.eventType == ServiceEventTypeENUM::storeMessage ? VisibilityENUM::public_
                                                                           : m_event.visibility)
{
    setObjectName(QStringLiteral("ServiceOrderCaseEventEdit"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    GlobalTextFieldOptions text;
    text.minLines = 3;
    text.maxLines = 8;
    text.autofocus = true;
    // Typing clears the "required" error and renders again, so that Save follows whether the text
    // now differs from the stored one.
    text.onChanged = [this](const QString&) {
        m_fieldError.reset();
        render();
    };
    m_text = new GlobalTextFieldWidget(text);
    m_text->setObjectName(QStringLiteral("ServiceOrderCaseEventEditText"));
    // The one field: named as the dialog's title says what it holds.
    nameByCatalogue(m_text->editor(), [event = m_event](const AppLocalizations&) { return titleOf(event); });
    m_text->setText(m_event.note);
    // The correction starts where the text ends.
    if (auto* editor = qobject_cast<QPlainTextEdit*>(m_text->editor()))
        editor->moveCursor(QTextCursor::End);
    column->addWidget(m_text);

    // Without choices there is no audience control or hint, just the line that a changed message
    // is not sent again. render() and chooseVisibility() therefore allow for both being absent.
    if (!m_choices.isEmpty()) {
        column->addWidget(entryText(l.serviceOrderCaseAudienceLabel()));
        GlobalSegmentedRadioButtonsOptions<VisibilityENUM> choice;
        for (VisibilityENUM v : m_choices)
            choice.options.append(RadioButtonOption<VisibilityENUM>{v, serviceOrderCaseVisibilityLabel(v)});
        choice.value = m_visibility;
        choice.onChanged = [this](const VisibilityENUM& v) { chooseVisibility(v); };
        m_audience = new GlobalSegmentedRadioButtonsWidget<VisibilityENUM>(choice);
        m_audience->setObjectName(QStringLiteral("ServiceOrderCaseEventEditAudience"));
        column->addWidget(m_audience);
        m_hint = entryText(QString(), entryMuted(), true);
        column->addWidget(m_hint);
        if (m_event.eventType == ServiceEventTypeENUM::note)
            column->addWidget(entryText(l.serviceOrderCaseVisibilityHintSendsNothing(), entryMuted(), true));
    } else {
        column->addWidget(entryText(l.serviceOrderCaseMessageNotResent(), entryMuted(), true));
    }
    m_errorBox = serviceOrderCaseWritingErrorBox();
    column->addWidget(m_errorBox);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Cancel is given a function instead of a value, so it can ask about the saving state when
    // pressed and not when built.
    m_cancel = serviceOrderCaseWritingCancel([this] { return m_saving; }, m_onCancel,
                                             QStringLiteral("ServiceOrderCaseEventEditCancel"));
    ButtonOptions saveOptions;
    saveOptions.expandWidth = true;
    m_save = new GlobalButton(
        GlobalButtonKind::primary, l.save(), [this] { save(); }, saveOptions);
    m_save->setObjectName(QStringLiteral("ServiceOrderCaseEventEditSave"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    // Brings hint, error box and buttons to their first state; it needs all of them to exist, so
    // it comes last.
    render();
}

// Sets the control as well as the member, so the two agree even when the call does not come from
// the control. Without an audience control the cast gives null and that step is skipped.
void ServiceOrderCaseEventEditView::chooseVisibility(VisibilityENUM visibility)
{
    m_visibility = visibility;
    if (auto* choice = dynamic_cast<GlobalSegmentedRadioButtonsWidget<VisibilityENUM>*>(m_audience))
        choice->setValue(visibility);
    render();
}

bool ServiceOrderCaseEventEditView::canSave() const
{
    // A message stays public whatever the stored entry says: only its text counts as a change.
    ServiceEvent compared = m_event;
    // Take a message stored as internal whose text is untouched: compared is set to public,
    // m_visibility is public too, and no change is found. Without this line, opening the dialog
    // would already count as a change.
    if (compared.eventType == ServiceEventTypeENUM::storeMessage)
        compared.visibility = VisibilityENUM::public_;
    // An entry whose visibility is unknown cannot be saved until the user picks one, even if its
    // text has changed.
    return m_visibility != VisibilityENUM::unknown
        && serviceOrderCaseEditChanges(compared, m_text->text(), m_visibility);
}

// Derives everything that can change from the fields for saving, errors and visibility, so whoever
// changes one of these must call it afterwards.
void ServiceOrderCaseEventEditView::render()
{
    m_text->setErrorText(m_fieldError);
    m_text->setReadOnly(m_saving);
    if (m_hint) {
        const QString hint = m_visibility == VisibilityENUM::unknown
            ? QString()
            : serviceOrderCaseVisibilityHint(m_visibility, AppLocalizations::current());
        m_hint->setText(hint);
        m_hint->setVisible(!hint.isEmpty());
    }
    QLayout* errors = m_errorBox->layout();
    // Removes the previous error line before a new one is added, or they would pile up. Deleting a
    // layout item does not delete its widget, so both are deleted, the widget first while the item
    // can still name it.
    while (QLayoutItem* item = errors->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_saveError) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(*m_saveError, warningRed(), kEntryWarning);
        line->setObjectName(QStringLiteral("ServiceOrderCaseEventEditError"));
        errors->addWidget(line);
    }
    m_errorBox->setVisible(m_saveError.has_value());
    m_cancel->setButtonDisabled(m_saving);
    m_save->setWorking(m_saving);
    // While saving, Save shows that it is working and is not disabled as well; save() itself turns
    // a second press away.
    m_save->setButtonDisabled(!m_saving && !canSave());
}

void ServiceOrderCaseEventEditView::save()
{
    // The dialog's shell is handed this method too, so it cannot rely on the button being disabled
    // and tests for itself.
    if (m_saving || !canSave())
        return;
    const QString text = m_text->text();
    // A blank text can differ from the stored one and so pass canSave(); it is stopped here with
    // an error at the field. The trimming serves this test only: the text goes on to the write as
    // typed.
    if (text.trimmed().isEmpty()) {
        m_fieldError = AppLocalizations::current().serviceOrderCaseNoteRequired();
        render();
        return;
    }
    spawn(runSave(text), QStringLiteral("case entry edit"));
}

QCoro::Task<void> ServiceOrderCaseEventEditView::runSave(QString text)
{
    // The closure owns copies of the event, the text and the visibility as they were when Save was
    // pressed, so the write does not depend on the view's fields afterwards.
    return runServiceOrderCaseWrite(
        this, [cubit = m_cubit, event = m_event, text = std::move(text), visibility = m_visibility] {
            return cubit->onEventEdited(event, text, visibility);
        });
}

QCoro::Task<std::optional<bool>> ServiceOrderCaseEventEditDialog::open(const QWidget* context,
                                                                       std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                                       ServiceEvent event)
{
    // The title is taken from the event before the event is moved into the view.
    ServiceOrderCaseWritingShell shell(ServiceOrderCaseEventEditView::titleOf(event), 640);
    // The two enders tell the outcomes apart: a successful save ends the dialog with true, Cancel
    // ends it without a value.
    auto* view =
        new ServiceOrderCaseEventEditView(std::move(cubit), std::move(event), shell.ender(true), shell.ender());
    // Gives the shell the view's saving state and its save action, so the shell can use both
    // without knowing the view's fields.
    shell.placeView(view, &ServiceOrderCaseEventEditView::isSaving, &ServiceOrderCaseEventEditView::save);
    auto shown = shell.openWritten(context, view->textField()->editor(), false);
    co_return co_await std::move(shown);
}

// ---- Opening

QCoro::Task<void> onEditServiceOrderCaseEvent(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              QString tenantUserUid, ServiceEvent event)
{
    // The context is a guarded pointer and reads as null once its widget is gone.
    if (!context || !cubit)
        co_return;
    // The right to edit is checked against the current state. The caller's check was made before
    // the entry dialog opened, and the state may have changed since.
    if (!serviceOrderCaseCanEditEntry(event, cubit->state().reach(), tenantUserUid))
        co_return;
    auto opening = ServiceOrderCaseEventEditDialog::open(context, cubit, std::move(event));
    co_await std::move(opening);
}

// Runs one log row from click to finish: it opens the fitting dialog and then performs the choice
// made there. The row is taken by value, so it stays valid across the awaits.
QCoro::Task<void> onOpenServiceOrderCaseEntry(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              QString tenantUserUid, ServiceOrderCaseTimelineRow row,
                                              ServiceOrderCaseJobTypesSource jobTypes)
{
    if (!context || !cubit)
        co_return;
    // This reference is used only before the first await. The cubit's state can change while a
    // dialog is open, so nothing may be read through it after that.
    const ServiceOrderCaseState& s = cubit->state();
    const QTimeZone zone = serviceOrderCaseLogZone();
    // False until both the order and the user's reach are known, so sending again is not offered
    // on a case that is still loading.
    const bool maySend =
        s.serviceOrder.data && s.reach() && serviceOrderCaseOffersPortalLink(*s.serviceOrder.data, *s.reach());
    // A row without an event stands for a message alone. With neither an event nor a message there
    // is nothing to open.
    if (!row.event) {
        if (!row.message)
            co_return;
        auto opening = ServiceOrderCaseEntryDialog::openDelivery(context, maySend, *row.message, zone);
        const std::optional<MessageTypeENUM> again = co_await std::move(opening);
        // The widget may have gone while the dialog was open, and the send dialog needs it as its
        // context.
        if (again && context) {
            auto sending = onSendServiceOrderCaseText(context, cubit, *again);
            co_await std::move(sending);
        }
        co_return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderCaseEntryInputs inputs;
    inputs.entry = *row.event;
    inputs.messages = row.messages;
    inputs.zone = zone;
    inputs.mayEdit = serviceOrderCaseCanEditEntry(*row.event, s.reach(), tenantUserUid);
    inputs.offersSendingAgain = maySend;
    // Lists that are not loaded yet count as empty, so the entry still opens, if with fewer names.
    inputs.statusName = serviceOrderCaseStatusName(*row.event, s.serviceStatuses.data.value_or(QList<ServiceStatus>{}));
    const QList<ServiceJobTypeRef> caseJobTypes =
        s.serviceOrder.data ? s.serviceOrder.data->serviceJobTypes : QList<ServiceJobTypeRef>{};
    // The source of job types is optional; without one the name is looked up with an empty list.
    inputs.jobTypeName =
        serviceOrderCaseEntryJobTypeName(*row.event, l, caseJobTypes, jobTypes ? jobTypes() : QList<ServiceJobType>{});
    if (s.serviceOrder.data) {
        const QList<Store> stores = serviceOrderCaseStores(s);
        const QList<ServiceEvent> events = s.events.data.value_or(QList<ServiceEvent>{});
        inputs.facts = serviceOrderCaseEntryFacts(
            *row.event, l, serviceOrderCaseNamesEntryStores(*s.serviceOrder.data, events), *s.serviceOrder.data,
            s.shipments.data.value_or(QList<ServiceOrderShipment>{}), serviceOrderCaseStoreNamer(stores));
    }
    // A copy for the edit step, so the user edits the entry as it was shown even if the log is
    // read again meanwhile.
    const ServiceEvent event = *row.event;
    auto opening = ServiceOrderCaseEntryDialog::open(context, std::move(inputs));
    const std::optional<ServiceOrderCaseEntryChoice> choice = co_await std::move(opening);
    if (!choice || !context)
        co_return;
    // A channel means "send again"; a choice without one falls through to editing.
    if (choice->channel) {
        auto sending = onSendServiceOrderCaseText(context, cubit, *choice->channel);
        co_await std::move(sending);
        co_return;
    }
    auto editing = onEditServiceOrderCaseEvent(context, cubit, tenantUserUid, event);
    co_await std::move(editing);
}

std::function<void(const ServiceOrderCaseTimelineRow&)>
serviceOrderCaseLogOpener(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit, QString tenantUserUid,
                          ServiceOrderCaseJobTypesSource jobTypes)
{
    // The returned function may outlive the widget. The pointer then reads as null and opening a
    // row does nothing.
    QPointer<QWidget> at(context);
    return [at, cubit, tenantUserUid, jobTypes](const ServiceOrderCaseTimelineRow& row) {
        // The row arrives by reference but the coroutine takes it by value, so the caller's row
        // may go as soon as this returns.
        spawn(onOpenServiceOrderCaseEntry(at, cubit, tenantUserUid, row, jobTypes), QStringLiteral("case log entry"));
    };
}

} // namespace tallyra
