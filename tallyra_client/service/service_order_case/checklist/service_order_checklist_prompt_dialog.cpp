/*
 * Asks for the answers still owed on a set of checklists before a status change, and lets each
 * checklist be answered, skipped and given a note. Answers, skips and notes live in members keyed
 * by job type uid, and almost every change throws the sections away and builds them again from
 * those members and the cubit's state. Saving sends what is still owed to the cubit, whose changed
 * signal brings back progress, errors and landed checklists. The dialog finishes with true once
 * nothing is owed after a completed write, or with false when it is closed. The static open
 * function wraps this in a layer and waits for that result.
 */
#include "service/service_order_case/checklist/service_order_checklist_prompt_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/checklist/service_order_checklist_answer_views.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Plain text keeps checklist titles and items literal: a title containing angle brackets is shown
// as typed and not read as markup.
QLabel* promptLabel(const QString& text, int weight = 400)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::textStyle(label, ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(weight));
    return label;
}

// The key a focusable control of the prompt keeps across rebuilds.
void promptKey(QWidget* widget, const QString& key) { widget->setProperty("tallyraPromptKey", key); }

} // namespace

// The window height less 144 of fixed space, but at least 120: a window of 720 gives 576, and one
// of 264 or less gives 120.
int ServiceOrderChecklistPromptDialog::maxBodyHeight(int windowHeight)
{
    return std::max(120, windowHeight - 48 - 56 - 40);
}

ServiceOrderChecklistPromptDialog::ServiceOrderChecklistPromptDialog(
    QList<ServiceOrderOwedChecklist> owed, std::shared_ptr<ServiceOrderStatusChangeCubit> change, QWidget* parent)
    : QWidget(parent), m_checklists(std::move(owed)), m_change(std::move(change))
{
    setObjectName(QStringLiteral("ServiceOrderChecklistPrompt"));
    const AppLocalizations& l = AppLocalizations::current();
    // Working answers start as a copy of the stored ones, so only the gaps count as unanswered.
    // The stored lists in m_checklists stay unchanged, and section() relies on them to tell a
    // stored answer from one given here.
    for (const ServiceOrderOwedChecklist& checklist : std::as_const(m_checklists))
        m_answers.insert(checklist.serviceJobTypeUid, checklist.storedAnswers);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(promptLabel(l.serviceOrderChecklistLead()));
    column->addSpacing(16);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("ServiceOrderChecklistPromptScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, so long labels wrap; with the horizontal bar
    // off there is no sideways scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto* inner = new QWidget;
    m_sections = new QVBoxLayout(inner);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(12);
    m_scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    m_scroll->setWidget(inner);
    column->addWidget(m_scroll, 1);
    column->addSpacing(16);
    m_count = promptLabel(QString());
    m_count->setObjectName(QStringLiteral("ServiceOrderChecklistUnanswered"));
    column->addWidget(m_count);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(20);
    QPointer<ServiceOrderChecklistPromptDialog> self(this);
    m_cancel = serviceOrderCaseCloseButton(this, l.cancel(), QStringLiteral("ServiceOrderChecklistCancel"));
    ButtonOptions wide;
    wide.expandWidth = true;
    m_save = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->save();
        },
        wide, l.serviceOrderChecklistSave());
    m_save->setObjectName(QStringLiteral("ServiceOrderChecklistSave"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    // The submit shortcut calls the same save() as the button. It does not go through the button's
    // enabled state, so save() makes its own checks.
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->save();
                                    }}));
    // The cubit is shared and may outlive the dialog; naming this as the receiver ends the
    // connection with the dialog.
    connect(m_change.get(), &CubitBase::changed, this, &ServiceOrderChecklistPromptDialog::onStateChanged);
    // Must come last: it uses the scroll area, the count label and both buttons made above.
    rebuild();
}

// Leaves out the checklists the cubit reports as landed. If one of three has landed, the count,
// the save check and the next submission deal with the other two only. The order stays that of
// m_checklists.
QList<ServiceOrderOwedChecklist> ServiceOrderChecklistPromptDialog::owedNow() const
{
    QList<ServiceOrderOwedChecklist> owed;
    for (const ServiceOrderOwedChecklist& checklist : m_checklists)
        if (!m_change->state().landedChecklists.contains(checklist.serviceJobTypeUid))
            owed.append(checklist);
    return owed;
}

// Skipped checklists add nothing. With three gaps in one checklist and two in another, the count
// is 5, and 3 once the second is skipped.
int ServiceOrderChecklistPromptDialog::unanswered() const
{
    int count = 0;
    for (const ServiceOrderOwedChecklist& checklist : owedNow())
        if (!m_skipped.contains(checklist.serviceJobTypeUid))
            count += serviceOrderChecklistUnansweredCount(m_answers.value(checklist.serviceJobTypeUid));
    return count;
}

// The first test matters after everything has landed: the count is then 0 as well, but there is
// nothing left to send.
bool ServiceOrderChecklistPromptDialog::canSave() const { return !owedNow().isEmpty() && unanswered() == 0; }

// Builds one of three forms: a recorded checklist shows only its title and outcome, a skipped one
// an explanation and the note, an open one its rows and the note. An error line can follow in each
// case. The frame is returned without a parent, and rebuild() gives it one by adding it to the
// layout. With firstAsking set, this also records the button that gets the first focus.
QWidget* ServiceOrderChecklistPromptDialog::section(const ServiceOrderOwedChecklist& checklist, bool firstAsking)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderStatusChangeState& s = m_change->state();
    const QString uid = checklist.serviceJobTypeUid;
    const bool enabled = !s.checklistWrite.isInProgress();
    const bool skipped = m_skipped.contains(uid);
    const auto landed = s.landedChecklists.constFind(uid);
    const bool recorded = landed != s.landedChecklists.constEnd();

    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("ServiceOrderChecklistSection"));
    frame->setProperty("tallyraKey", uid);
    ViewStyles::box(
        frame, QStringLiteral("#ServiceOrderChecklistSection"),
        ViewStyles::BoxLook().bordered(ViewStyles::opaque(ThemeManager::instance().palette().outlineLight)).rounded(6));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    head->addWidget(promptLabel(checklist.title, 600), 1);
    if (!recorded) {
        QPointer<ServiceOrderChecklistPromptDialog> self(this);
        GlobalCheckboxOptions skip;
        skip.value = skipped;
        skip.label = l.serviceOrderChecklistSkip();
        skip.disabled = !enabled;
        // The callbacks hold the uid by value and the dialog through a guarded pointer, because
        // the section and its locals are gone by the time they run.
        skip.onChanged = [self, uid](bool value) {
            if (self)
                self->onSkipChanged(uid, value);
        };
        auto* box = new GlobalCheckboxWidget(skip);
        box->setObjectName(QStringLiteral("ServiceOrderChecklistSkip"));
        // The key goes on the inner box, the part that takes the focus, since rebuild() reads it
        // from the focused widget itself.
        promptKey(box->box(), QStringLiteral("skip:") + uid);
        head->addWidget(box, 0, Qt::AlignRight);
    } else {
        QLabel* outcome = promptLabel(*landed == ServiceChecklistOutcomeENUM::skipped ? l.serviceOrderChecklistSkipped()
                                                                                      : l.serviceOrderChecklistSaved(),
                                      600);
        outcome->setObjectName(QStringLiteral("ServiceOrderChecklistLanded"));
        head->addWidget(outcome, 0, Qt::AlignRight);
    }
    column->addLayout(head);
    if (!recorded) {
        column->addSpacing(8);
        if (skipped) {
            column->addWidget(promptLabel(l.serviceOrderChecklistSkipBody()));
        } else {
            const QList<std::optional<bool>> answers = m_answers.value(uid);
            bool firstTaken = false;
            for (int i = 0; i < checklist.items.size(); ++i) {
                auto* row = new QHBoxLayout;
                row->setSpacing(16);
                row->setContentsMargins(0, 4, 0, 4);
                row->addWidget(promptLabel(checklist.items.at(i)), 1);
                // The stored list decides whether a row is read-only, and the working list
                // supplies the live control's value. With stored answers pass and none, and
                // working answers pass and fail, row 0 is a fixed mark and row 1 a control showing
                // fail that can still be changed. A row beyond the end of either list counts as
                // having no answer there.
                const std::optional<bool> stored =
                    i < checklist.storedAnswers.size() ? checklist.storedAnswers.at(i) : std::nullopt;
                if (stored) {
                    row->addWidget(new ServiceOrderChecklistStoredAnswerWidget(*stored));
                } else {
                    QPointer<ServiceOrderChecklistPromptDialog> self(this);
                    auto* control = new ServiceOrderChecklistAnswerControlWidget(
                        i < answers.size() ? answers.at(i) : std::nullopt,
                        [self, uid, i](std::optional<bool> answer) {
                            if (self)
                                self->onAnswered(uid, i, answer);
                        },
                        enabled);
                    promptKey(control->passButton(), QStringLiteral("pass:%1:%2").arg(uid).arg(i));
                    promptKey(control->failButton(), QStringLiteral("fail:%1:%2").arg(uid).arg(i));
                    // Takes the first row without a stored answer. If the rows start with two
                    // stored answers, the first focus goes to the pass button of the third.
                    if (firstAsking && !firstTaken)
                        m_firstAnswer = control->passButton();
                    firstTaken = true;
                    row->addWidget(control);
                }
                column->addLayout(row);
            }
        }
        column->addSpacing(12);
        GlobalTextFieldOptions note;
        note.label = l.serviceOrderChecklistNote();
        note.hint = l.serviceOrderChecklistNotePlaceholder();
        // The field is made anew on each rebuild, so the text typed so far has to come from
        // m_notes.
        note.initialText = m_notes.value(uid);
        note.readOnly = !enabled;
        QPointer<ServiceOrderChecklistPromptDialog> self(this);
        // Stores the text without a rebuild, which would replace the field while the user is
        // typing in it.
        note.onChanged = [self, uid](const QString& text) {
            if (self)
                self->m_notes.insert(uid, text);
        };
        auto* field = new GlobalTextFieldWidget(note);
        field->setObjectName(QStringLiteral("ServiceOrderChecklistNote") + uid);
        if (field->lineEdit())
            promptKey(field->lineEdit(), QStringLiteral("note:") + uid);
        column->addWidget(field);
    }
    // Errors are kept by uid, so a failed checklist shows its own message while others can show as
    // saved.
    if (const auto error = s.checklistErrors.constFind(uid); error != s.checklistErrors.constEnd()) {
        column->addSpacing(8);
        auto* line = new ServiceOrderIntakeCautionLineWidget(*error, warningRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderChecklistError"));
        column->addWidget(line);
    }
    return frame;
}

// Replaces every section, so no widget in them may be kept across a call; what must last belongs
// in the members. Focus is carried over by key, as the focused control is deleted too.
void ServiceOrderChecklistPromptDialog::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    // Has to be read before the sections are deleted. It stays empty when the focus is outside the
    // dialog or on a control without a key, such as Save.
    QString focusedKey;
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focusedKey = focused->property("tallyraPromptKey").toString();
    // takeAt hands over the item, and the item does not own its widget, so both are deleted. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_sections->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cleared because its button has just been deleted; section() sets it again if a suitable row
    // exists.
    m_firstAnswer = nullptr;
    bool firstAskingGiven = false;
    for (const ServiceOrderOwedChecklist& checklist : std::as_const(m_checklists)) {
        // True for the first checklist that asks something and for none after it, so a single
        // section may claim the first focus.
        const bool first = !firstAskingGiven && !checklist.asksNothing();
        firstAskingGiven = firstAskingGiven || first;
        QWidget* shown = section(checklist, first);
        m_sections->addWidget(shown);
        // Qt shows a widget added to a visible parent's layout only in a later event turn. Showing
        // it now has it ready for the focus and height steps below.
        if (isVisible())
            shown->show();
    }
    m_sections->addStretch(1);
    const int open = unanswered();
    m_count->setText(open > 0 ? l.serviceOrderChecklistUnanswered(open) : QString());
    m_count->setVisible(open > 0);
    m_save->setWorking(m_change->state().checklistWrite.isInProgress());
    m_save->setEnabled(canSave());
    // Uses the same isWriting test as requestClose(), so the button is disabled when a close would
    // be ignored.
    m_cancel->setEnabled(!m_change->state().isWriting());
    // Looks for the new control with the old key, for example pass:uid:2 for the third row. If
    // that row is gone or disabled, the focus is not given back here.
    if (!focusedKey.isEmpty())
        for (QWidget* w : findChildren<QWidget*>())
            if (w->property("tallyraPromptKey").toString() == focusedKey && w->isEnabled()) {
                FocusNodeX::requestFocus(w);
                break;
            }
    fitHeight();
}

// The rebuild comes first, so a write that landed only some checklists leaves the dialog open with
// the outcomes and errors shown. Finishing comes last because the callback may end the dialog.
void ServiceOrderChecklistPromptDialog::onStateChanged()
{
    const ServiceOrderStatusChangeState& s = m_change->state();
    rebuild();
    if (s.checklistWrite.isComplete() && owedNow().isEmpty() && !m_closed) {
        m_closed = true;
        if (onFinished)
            onFinished(true);
    }
}

// Changes only the working list, and a position outside it is ignored. An empty answer clears the
// row, which raises the unanswered count again.
void ServiceOrderChecklistPromptDialog::onAnswered(const QString& uid, int position, std::optional<bool> answer)
{
    QList<std::optional<bool>>& answers = m_answers[uid];
    if (position >= 0 && position < answers.size())
        answers[position] = answer;
    rebuild();
}

// Skipping leaves the answers and the note in place, so clearing the box brings them back.
void ServiceOrderChecklistPromptDialog::onSkipChanged(const QString& uid, bool skipped)
{
    if (skipped)
        m_skipped.insert(uid);
    else
        m_skipped.remove(uid);
    rebuild();
    // Puts the focus on the new skip box even if it was elsewhere before, since rebuild() only
    // returns it to the control that had it.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("tallyraPromptKey").toString() == QStringLiteral("skip:") + uid) {
            FocusNodeX::requestFocus(w);
            break;
        }
}

// Sends one submission for each checklist still owed. The guard stops a second save during a write
// and a save with open answers, whichever way it was called.
void ServiceOrderChecklistPromptDialog::save()
{
    if (m_change->state().isWriting() || !canSave())
        return;
    QList<ServiceOrderChecklistSubmission> submissions;
    for (const ServiceOrderOwedChecklist& checklist : owedNow()) {
        const QString uid = checklist.serviceJobTypeUid;
        if (m_skipped.contains(uid)) {
            // A skip carries no results, even if some rows were answered first, but its note is
            // sent.
            submissions.append({uid, ServiceChecklistOutcomeENUM::skipped, {}, m_notes.value(uid)});
            continue;
        }
        const auto results = serviceOrderChecklistResults(checklist, m_answers.value(uid));
        submissions.append({uid, ServiceChecklistOutcomeENUM::completed,
                            results.value_or(QList<ServiceEventChecklistResult>{}), m_notes.value(uid)});
    }
    auto change = m_change;
    // Nothing here waits for the write. Its progress and outcome come back through the cubit's
    // changed signal to onStateChanged().
    auto submitting = change->onChecklistsSubmitted(std::move(submissions));
    spawn(std::move(submitting), QStringLiteral("checklist prompt save"));
}

// Ignored while a write runs, so the dialog stays to show its outcome. m_closed is shared with
// onStateChanged(), so onFinished is called at most once.
void ServiceOrderChecklistPromptDialog::requestClose()
{
    if (m_closed || m_change->state().isWriting())
        return;
    m_closed = true;
    if (onFinished)
        onFinished(false);
}

void ServiceOrderChecklistPromptDialog::fitHeight()
{
    // The lead, the count and the buttons take about 140 of the body's height.
    QWidget* window = this->window();
    // Before the dialog is placed in a window, as during the constructor, window() is the dialog
    // itself and 720 stands in for the height.
    const int windowHeight = window && window != this ? window->height() : 720;
    // A height of 720 gives 576 less 140, so 436; a height of 400 gives 116, raised to 120.
    const int most = std::max(120, maxBodyHeight(windowHeight) - 140);
    QWidget* inner = m_scroll->widget();
    inner->adjustSize();
    m_scroll->setMaximumHeight(most);
    // Short content gets its full height and long content the limit: with a limit of 436, content
    // of 300 asks for 300, and content of 900 gets 436 and scrolls.
    m_scroll->setMinimumHeight(std::min(inner->sizeHint().height(), most));
}

void ServiceOrderChecklistPromptDialog::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void ServiceOrderChecklistPromptDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The real window is known by now, so the height worked out in the constructor is corrected
    // here.
    fitHeight();
    // Showing the dialog again must not pull the focus away from where the user left it.
    if (m_firstFocusDone)
        return;
    m_firstFocusDone = true;
    QPointer<ServiceOrderChecklistPromptDialog> self(this);
    // The target is chosen when the request runs, so a rebuild in between is allowed for. Save is
    // the fallback when no row needs an answer.
    FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
        if (!self)
            return nullptr;
        if (self->m_firstAnswer)
            return self->m_firstAnswer;
        else
            return self->m_save;
        return nullptr;
    });
}

// Gives true when everything was recorded, false when the dialog was closed, and no value if the
// layer ends without onFinished being called.
QCoro::Task<std::optional<bool>>
ServiceOrderChecklistPromptDialog::open(QWidget* context, QList<ServiceOrderOwedChecklist> owed,
                                        std::shared_ptr<ServiceOrderStatusChangeCubit> change, QString statusName)
{
    auto* view = new ServiceOrderChecklistPromptDialog(std::move(owed), change);
    DialogLayer* layer =
        serviceOrderCaseWritingFrame(view,
                                     {.title = AppLocalizations::current().serviceOrderChecklistTitle(statusName),
                                      .width = 760,
                                      .name = QStringLiteral("ServiceOrderChecklistPrompt"),
                                      .barrierDismissible = false});
    // Shared by the callback and this coroutine, so the value does not depend on the view still
    // existing when it is read.
    auto result = std::make_shared<std::optional<bool>>();
    QPointer<DialogLayer> guardedLayer(layer);
    view->onFinished = [result, guardedLayer](bool recorded) {
        *result = recorded;
        if (guardedLayer)
            guardedLayer->finish();
    };
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    co_return *result;
}

} // namespace tallyra
