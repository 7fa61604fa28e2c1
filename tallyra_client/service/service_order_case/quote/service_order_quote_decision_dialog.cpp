/*
 * Shows the dialog that records how a customer answered a quote and by which way. Choices go
 * straight to the decision cubit, and its change signal comes back through onDecisionChanged to
 * render, so the buttons show the cubit's values and not their own. When a write ends in a refusal
 * that makes the state stale, the case is brought up to date and focus moves to cancel. The static
 * open ties this together: it builds the cubit and the view, waits for the layer's result and
 * reports whether something was written.
 */
#include "service/service_order_case/quote/service_order_quote_decision_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/messages/service_order_case_dialog_footer.h"
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"
#include "service/service_order_case/quote/service_order_quote_refusal_lines.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_case_writing_frame.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

constexpr char32_t kDecisionSaveGlyph = 0xE161;
// These are char16_t because each goes through a single QChar, which holds one UTF-16 unit; a
// glyph above 0xFFFF would not fit. The save glyph is handed to the footer as a char32_t instead.
constexpr char16_t kDecisionThumbUp = 0xE8DC;
constexpr char16_t kDecisionThumbDown = 0xE8DB;
constexpr char16_t kDecisionStore = 0xEA12;
constexpr char16_t kDecisionPhone = 0xE0CD;
constexpr char16_t kDecisionNote = 0xE06F;

QLabel* decisionLabel(const QString& text, ControlText role, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, role, color);
    return label;
}

using DecisionButtons = GlobalSegmentedRadioButtonsWidget<ServiceQuoteDecisionENUM>;
using ViaButtons = GlobalSegmentedRadioButtonsWidget<ServiceQuoteDecisionViaENUM>;

} // namespace

ServiceOrderQuoteDecisionDialog::ServiceOrderQuoteDecisionDialog(
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit, std::shared_ptr<ServiceOrderQuoteDecisionCubit> decision,
    QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_decisionCubit(std::move(decision))
{
    setObjectName(QStringLiteral("ServiceOrderQuoteDecisionDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<ServiceOrderQuoteDecisionDialog> self(this);
    // The three nodes must exist before the button groups and the footer, which take them as
    // options. They link the keyboard path from the answers to the ways to cancel, and as children
    // of the dialog they are deleted with it.
    m_firstDecision = new FocusNode(this);
    m_firstDecision->setObjectName(QStringLiteral("ServiceOrderQuoteFirstDecision"));
    m_firstVia = new FocusNode(this);
    m_firstVia->setObjectName(QStringLiteral("ServiceOrderQuoteFirstVia"));
    m_cancelNode = new FocusNode(this);
    m_cancelNode->setObjectName(QStringLiteral("ServiceOrderQuoteDecisionCancel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(decisionLabel(requiredFieldLabel(l.serviceOrderQuoteDecisionAnswer(), true), ControlText::body));
    column->addSpacing(6);
    GlobalSegmentedRadioButtonsOptions<ServiceQuoteDecisionENUM> answers;
    answers.options = {
        {ServiceQuoteDecisionENUM::approved, l.serviceOrderQuoteStateApprovedLabel(), m_firstDecision,
         QString(QChar(kDecisionThumbUp))},
        {ServiceQuoteDecisionENUM::declined, l.serviceOrderQuoteStateDeclinedLabel(), nullptr,
         QString(QChar(kDecisionThumbDown))},
    };
    answers.nextFocusNode = m_firstVia;
    // Only reports the choice. The cubit may ignore it, and the value shown is set by render.
    answers.onChanged = [self](const ServiceQuoteDecisionENUM& d) {
        if (self)
            self->m_decisionCubit->onDecisionChanged(d);
    };
    // Render casts this member back to DecisionButtons, and m_via to ViaButtons, so the types
    // created here must stay in step with those casts.
    m_decision = new DecisionButtons(answers);
    m_decision->setObjectName(QStringLiteral("ServiceOrderQuoteDecision"));
    column->addWidget(m_decision);
    // Both required lines are built once with fixed texts; render merely shows or hides them.
    m_decisionMissing = decisionLabel(l.serviceOrderQuoteDecisionRequired(), ControlText::small, destructiveRed());
    m_decisionMissing->setObjectName(QStringLiteral("ServiceOrderQuoteDecisionRequired"));
    column->addWidget(m_decisionMissing);
    column->addSpacing(16);

    column->addWidget(decisionLabel(requiredFieldLabel(l.serviceOrderQuoteDecisionVia(), true), ControlText::body));
    column->addSpacing(6);
    GlobalSegmentedRadioButtonsOptions<ServiceQuoteDecisionViaENUM> ways;
    ways.options = {
        {ServiceQuoteDecisionViaENUM::inPerson, label(ServiceQuoteDecisionViaENUM::inPerson), m_firstVia,
         QString(QChar(kDecisionStore))},
        {ServiceQuoteDecisionViaENUM::phone, label(ServiceQuoteDecisionViaENUM::phone), nullptr,
         QString(QChar(kDecisionPhone))},
        {ServiceQuoteDecisionViaENUM::written, label(ServiceQuoteDecisionViaENUM::written), nullptr,
         QString(QChar(kDecisionNote))},
    };
    ways.nextFocusNode = m_cancelNode;
    ways.onChanged = [self](const ServiceQuoteDecisionViaENUM& v) {
        if (self)
            self->m_decisionCubit->onViaChanged(v);
    };
    m_via = new ViaButtons(ways);
    m_via->setObjectName(QStringLiteral("ServiceOrderQuoteDecisionVia"));
    column->addWidget(m_via);
    m_viaMissing = decisionLabel(l.serviceOrderQuoteViaRequired(), ControlText::small, destructiveRed());
    m_viaMissing->setObjectName(QStringLiteral("ServiceOrderQuoteViaRequired"));
    column->addWidget(m_viaMissing);

    m_refusal = new QWidget;
    auto* refusal = new QVBoxLayout(m_refusal);
    refusal->setContentsMargins(0, 8, 0, 0);
    refusal->setSpacing(4);
    column->addWidget(m_refusal);
    column->addSpacing(20);

    const ServiceOrderCaseDialogFooter footer = addServiceOrderCaseDialogFooter(
        this, column,
        {.onCancel = serviceOrderCaseDialogCall(this, &ServiceOrderQuoteDecisionDialog::requestClose),
         .primaryLabel = l.serviceOrderQuoteDecisionSubmit(),
         .onPrimary =
             [self] {
                 // Needs no check of its own, because onSubmitted returns at once while a write
                 // runs or the state is stale.
                 if (self)
                     spawn(self->m_decisionCubit->onSubmitted(),
                           QStringLiteral("ServiceOrderQuoteDecisionDialog.submit"));
             },
         .primarySymbol = kDecisionSaveGlyph,
         .cancelFocusNode = m_cancelNode});
    m_cancel = footer.cancel;
    m_cancel->setObjectName(QStringLiteral("ServiceOrderQuoteDecisionCancelButton"));
    m_save = footer.primary;
    m_save->setObjectName(QStringLiteral("ServiceOrderQuoteDecisionSave"));
    connect(m_decisionCubit.get(), &CubitBase::changed, this, &ServiceOrderQuoteDecisionDialog::onDecisionChanged);
    // Comes after the footer, since it sets flags on the cancel and save buttons as well as on the
    // two groups.
    render();
}

// Brings the widgets in line with the cubit's state. It is called for each change, so the refusal
// lines are rebuilt only when their content differs.
void ServiceOrderQuoteDecisionDialog::render()
{
    const ServiceOrderQuoteDecisionState& s = m_decisionCubit->state();
    static_cast<DecisionButtons*>(m_decision)->setValue(s.decision);
    static_cast<ViaButtons*>(m_via)->setValue(s.via);
    // Tests the choice as well as the flag: the flag stays up until a complete submit, yet a line
    // goes away as soon as its own choice is made.
    m_decisionMissing->setVisible(s.showsMissing && !s.decision);
    m_viaMissing->setVisible(s.showsMissing && !s.via);
    const std::optional<ServiceOrderQuoteRefusal>& refusal = s.refusal.value;
    // Kind 2 with the message "Changed" and no backend message gives "2|Changed|". The two texts
    // go into one arg call, which fills both places at once, so a "%3" inside the first text is
    // not replaced by the second. The separators keep the shape of a refusal from ever being
    // empty, which stands for no refusal.
    const QString shape = refusal ? QStringLiteral("%1|%2|%3")
                                        .arg(int(refusal->kind))
                                        .arg(refusal->message, refusal->backendMessage.value_or(QString()))
                                  : QString();
    if (shape != m_refusalShape) {
        m_refusalShape = shape;
        QLayout* lines = m_refusal->layout();
        // takeAt hands over the item, so it is deleted here along with its widget.
        while (QLayoutItem* item = lines->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (refusal)
            addServiceOrderQuoteRefusalLines(lines, *refusal, QStringLiteral("ServiceOrderQuoteDecisionCoreMessage"),
                                             QStringLiteral("ServiceOrderQuoteDecisionRefusal"));
        m_refusal->setVisible(refusal.has_value());
    }
    const bool writing = s.write.isInProgress();
    const bool stale = s.isStale();
    // Choices are locked during the write and for good once stale. After a milder refusal they
    // open again, so the user can correct them and save once more.
    for (GlobalRadioButtonWidget* segment : m_decision->segments())
        segment->setEnabled(!writing && !stale);
    for (GlobalRadioButtonWidget* segment : m_via->segments())
        segment->setEnabled(!writing && !stale);
    // Cancel is blocked only during the write, so a stale dialog can still be left.
    m_cancel->setButtonDisabled(writing);
    m_save->setWorking(writing);
    m_save->setButtonDisabled(stale);
}

// Runs on every change of the cubit's state, the chosen way included, and not just when the
// decision changes.
void ServiceOrderQuoteDecisionDialog::onDecisionChanged()
{
    render();
    const ServiceOrderQuoteDecisionState& s = m_decisionCubit->state();
    if (!serviceOrderCaseWriteMovedOn(s.write, m_lastWrite, AppLocalizations::current().serviceOrderQuoteDecisionDone(),
                                      frame))
        return;
    // An error that does not end the dialog stops here: its lines are already drawn, the case is
    // not reread and focus stays where it is.
    if (!s.write.isError() || !s.isStale())
        return;
    // With an unknown outcome the decision may have been recorded, so the case is told that an
    // answer was lost and what it had seen. Other stale refusals need only a plain reread.
    if (s.refusal.value && s.refusal.value->kind == ServiceOrderQuoteRefusalENUM::unknown)
        spawn(m_caseCubit->onWriteAnswerLost(m_caseCubit->seen()),
              QStringLiteral("ServiceOrderQuoteDecisionDialog.reread"));
    else
        spawn(m_caseCubit->onReread(), QStringLiteral("ServiceOrderQuoteDecisionDialog.reread"));
    QPointer<ServiceOrderQuoteDecisionDialog> self(this);
    // Save and the choices are disabled by now, which leaves cancel as the useful place for focus.
    // It moves on the next turn, when the dialog may already be gone, hence the check.
    FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
        if (self)
            return self->m_cancel;
        return nullptr;
    });
}

// Refuses to close during a write, so its outcome can still be shown; otherwise it pops with
// false, for nothing written.
void ServiceOrderQuoteDecisionDialog::requestClose()
{
    if (m_decisionCubit->state().write.isInProgress())
        return;
    if (frame)
        frame->pop(QVariant(false));
}

QCoro::Task<bool> ServiceOrderQuoteDecisionDialog::open(QWidget* context,
                                                        std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    // The values fill the target by position: user, repository, case uid, store uid. They are read
    // once, so the write goes to the case and store known at opening.
    auto decision = std::make_shared<ServiceOrderQuoteDecisionCubit>(ServiceOrderQuoteTarget{
        caseCubit->user(), caseCubit->serviceRepository(), caseCubit->serviceOrderUid(), caseCubit->state().storeUid});
    auto* view = new ServiceOrderQuoteDecisionDialog(caseCubit, decision);
    // The first segment can be taken without a check because the answers group is given two
    // options in the constructor.
    DialogLayer* layer =
        serviceOrderCaseWritingFrame(view,
                                     {.title = AppLocalizations::current().serviceOrderQuoteDecisionTitle(),
                                      .width = 560,
                                      .name = QStringLiteral("ServiceOrderQuoteDecision"),
                                      .initialFocus = view->decisionButtons()->segments().first()});
    auto showing = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(showing);
    // Closed only after the layer has returned its result, when the view no longer needs the cubit
    // for input.
    decision->close();
    co_return serviceOrderCaseWritten(result);
}

} // namespace tallyra
