/*
 * Builds the inputs for the questions of the intake form: text, choice, checklist, yes/no, date
 * and product, and the hint with its links. The cubit's state is what they show: a control's
 * handler passes a ServiceIntakeAnswer to onAnswerChanged(), and the cubit's changed signal runs
 * the widget's render(). The choice question builds a new dropdown when its value changes, while
 * the others update the controls they have. The product question gets its answer from a picker
 * coroutine that may outlive the field, so it checks the field again after waiting.
 */
#include "service/service_order_intake/widgets/service_order_intake_placement_fields.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/enums/service_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/store_product_search_filter.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_note_links.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/elided_label.h"
#include "widgets/form_scope.h"
#include "widgets/list/list_item.h"
#include "widgets/shortcut_hint.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// True while a registration runs and after it has completed, not only when the state itself is
// locked as shared. The product pick asks this before it opens its dialog.
bool placementFieldsLocked(const ServiceOrderIntakeState& s)
{
    return s.registration.isInProgress() || s.registration.isComplete() || s.isSharedLocked();
}

QVBoxLayout* placementFieldsColumn(QWidget* owner)
{
    // Made with the owner as parent, the layout installs itself. Qt refuses a second layout on the
    // same widget, so this is called once per owner.
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Runs a fit when the watched widget is shown or its font or style changes.
class ServiceIntakeRefitOnStyle : public QObject {
public:
    // Only makes itself a child of the watched widget; the caller still has to install it as the
    // event filter, unlike StartOfNameLine, which does that itself.
    ServiceIntakeRefitOnStyle(QObject* watched, std::function<void()> fit) : QObject(watched), m_fit(std::move(fit)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A fit changes the widget's height, and a resize is not among these events, so the fit
        // cannot call itself through this filter.
        if (type == QEvent::Show || type == QEvent::FontChange || type == QEvent::StyleChange)
            m_fit();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fit;
};

// A name in a read-only line shown from its start: cut with "…" at the end where it is wider than
// the line (the whole name in the tooltip), cut again when the line's width or font changes.
class StartOfNameLine : public QObject {
public:
    // Made on the field's line, which owns it.
    StartOfNameLine(GlobalTextFieldWidget* field, QLineEdit* line) : QObject(line), m_field(field), m_line(line)
    {
        line->installEventFilter(this);
    }

    // The line's one helper; none for a field without a one-line editor.
    static StartOfNameLine* of(GlobalTextFieldWidget* field)
    {
        // The helper is looked for among the line's children first, so repeated calls share one
        // and event filters do not pile up. The class has no Q_OBJECT, hence dynamic_cast and not
        // qobject_cast.
        QLineEdit* line = field->lineEdit();
        if (!line)
            return nullptr;
        for (QObject* child : line->children())
            if (auto* shown = dynamic_cast<StartOfNameLine*>(child))
                return shown;
        return new StartOfNameLine(field, line);
    }

    // Keeps the whole name, so that a wider line can show more of it again. The field's own text
    // may be the cut form and must not be read back as the product's name.
    void setName(const QString& name)
    {
        m_name = name;
        refresh();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::FontChange || type == QEvent::StyleChange)
            refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    void refresh()
    {
        QLineEdit* line = m_line;
        QString shown = m_name;
        // A line not visible yet may not have its final width, so it gets the whole name for now;
        // the Show event then cuts it.
        if (line->isVisible() && !m_name.isEmpty()) {
            // The text's room as the style lays the line out, less its text margins and the 2 the
            // line keeps on either side.
            QStyleOptionFrame option;
            // QLineEdit's own initStyleOption() is protected, so the option is filled in by hand.
            // Frame width and state have to match the line, or the style would report a different
            // room for the text.
            option.initFrom(line);
            option.rect = line->rect();
            option.lineWidth =
                line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
            option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
            const QRect room = line->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, line)
                                   .marginsRemoved(line->textMargins());
            // The 5 is the 2 on either side and one pixel more: a room of 120 leaves 115 for the
            // name. A line narrower than 5 gives 0 and not a negative width.
            shown = line->fontMetrics().elidedText(m_name, Qt::ElideRight, std::max(0, room.width() - 5));
        }
        line->setToolTip(m_name);
        // Written only when the cut comes out differently, so a resize that changes nothing leaves
        // the field alone.
        if (m_field->text() != shown)
            m_field->setText(shown);
        // setText() leaves the caret at the end, which would scroll a long text to its last part;
        // position 0 brings its start back into view.
        line->setCursorPosition(0);
    }

    GlobalTextFieldWidget* m_field;
    QLineEdit* m_line;
    QString m_name;
};

} // namespace

// Does nothing for a field whose editor is not a QPlainTextEdit. Each call adds its own
// connections and event filter, so it is meant to be called once per field.
void serviceIntakeGrowWithText(GlobalTextFieldWidget* field, int minLines, int maxLines)
{
    auto* editor = qobject_cast<QPlainTextEdit*>(field->editor());
    if (!editor)
        return;
    // As high as the lines laid out (a paragraph not laid out yet counts as one), between the
    // bounds, in the font and frame the style sheet gives the editor: fitted again when those
    // change and when it is shown, so the lines are counted in the font they are drawn in.
    const auto fit = [editor, minLines, maxLines] {
        int used = 0;
        // A wrapped paragraph counts with all its lines: three paragraphs, one of them wrapped
        // onto two lines, make 4. An empty text still has one block, counts as 1 and is raised to
        // minLines.
        for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
            used += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
        const int lines = std::clamp(used, minLines, maxLines);
        // The editor shows a line whole when the lines and the document's margin above and below
        // them fit with one pixel to spare.
        const int frame = editor->height() - editor->contentsRect().height();
        const int margin = int(std::ceil(2 * editor->document()->documentMargin()));
        // The spacing is multiplied before rounding up, so fractions do not add up line by line.
        // With 3 lines of 16.4, a document margin of 4 and a frame of 2, the height is 2 + 8 + 50
        // + 1 = 61.
        const int text = int(std::ceil(lines * QFontMetricsF(editor->font()).lineSpacing()));
        editor->setFixedHeight(frame + margin + text + 1);
    };
    // Only as high as its lines: a form with room to spare does not stretch the box.
    editor->setSizePolicy(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    fit();
    // An edit can change the number of lines, but so can a new width that wraps the same text
    // differently; the second connection catches that. The editor is the receiver of both, so
    // neither runs the fit's raw pointer after it is gone.
    QObject::connect(editor, &QPlainTextEdit::textChanged, editor, fit);
    QObject::connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, editor,
                     fit);
    // The filter is the editor's child and goes with it.
    editor->installEventFilter(new ServiceIntakeRefitOnStyle(editor, fit));
}

// ---- Text, textarea, number and secret ----

ServiceOrderIntakePlacementTextFieldWidget::ServiceOrderIntakePlacementTextFieldWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, QString fieldUid, ServiceIntakeControlENUM control, QString label,
    std::optional<QString> problemText, bool offersSuggestedPassword, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_fieldUid(std::move(fieldUid)), m_control(control)
{
    setObjectName(QStringLiteral("ServiceIntakeQuestionText/") + m_fieldUid);
    auto* column = placementFieldsColumn(this);
    const ServiceOrderIntakeState& s = m_cubit->state();
    // Both are read before the field is made: shownText() draws on them, and render() later
    // compares the state with them.
    m_answer = s.answerOf(m_fieldUid);
    m_display = s.displays.value(m_fieldUid);
    // The handlers hold the cubit and the uid by value and not this widget, so they do not depend
    // on its lifetime.
    auto cubitRef = m_cubit;
    const QString uid = m_fieldUid;
    if (control == ServiceIntakeControlENUM::secret) {
        GlobalSecretTextFieldOptions options;
        options.label = label;
        options.errorText = problemText;
        options.leftTraversal = true;
        options.offerSuggestion = offersSuggestedPassword;
        options.textInputAction = TextInputAction::next;
        options.onChanged = [cubitRef, uid](const QString& t) { cubitRef->onAnswerChanged(uid, {t, {}}); };
        m_secret = new GlobalSecretTextFieldWidget(options);
        m_field = m_secret->field();
        // The options filled in above carry no text for a secret, so the stored answer is put in
        // once the field exists.
        m_field->setText(shownText());
        column->addWidget(m_secret);
    } else {
        GlobalTextFieldOptions options;
        options.label = label;
        options.errorText = problemText;
        options.initialText = shownText();
        options.leftTraversal = true;
        if (control == ServiceIntakeControlENUM::textarea) {
            // The same 3 and 6 go to serviceIntakeGrowWithText() below; change them together, or
            // the field's own limits and its fitted height disagree.
            options.minLines = 3;
            options.maxLines = 6;
            options.upTraversal = true;
            options.downTraversal = true;
        } else {
            options.textInputAction = TextInputAction::next;
        }
        if (control == ServiceIntakeControlENUM::number) {
            NumberInputOptions number;
            number.allowDecimal = true;
            options.inputFormatters.push_back(std::make_shared<NumberInputFormatter>(number));
            // The cubit gets both the parsed answer and the text as typed. shownText() prefers the
            // typed one, so the box is not rewritten while someone is typing a number that is
            // stored in another form.
            options.onChanged = [cubitRef, uid](const QString& t) {
                cubitRef->onAnswerChanged(uid, serviceIntakeNumberAnswer(t), t);
            };
        } else {
            options.onChanged = [cubitRef, uid](const QString& t) { cubitRef->onAnswerChanged(uid, {t, {}}); };
        }
        m_field = new GlobalTextFieldWidget(options);
        if (control == ServiceIntakeControlENUM::textarea)
            serviceIntakeGrowWithText(m_field, 3, 6);
        column->addWidget(m_field);
    }
    m_field->setObjectName(QStringLiteral("ServiceIntakeQuestionField/") + m_fieldUid);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePlacementTextFieldWidget::render);
}

QString ServiceOrderIntakePlacementTextFieldWidget::shownText() const
{
    // A number answer without a typed form, such as one not entered in this box, falls back to the
    // stored value.
    if (m_control == ServiceIntakeControlENUM::number && !m_display.isEmpty())
        return m_display;
    return m_answer.value;
}

void ServiceOrderIntakePlacementTextFieldWidget::setProblemText(const std::optional<QString>& problemText)
{
    m_field->setErrorText(problemText);
}

void ServiceOrderIntakePlacementTextFieldWidget::setLabel(const QString& label) { m_field->setLabel(label); }

void ServiceOrderIntakePlacementTextFieldWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const ServiceIntakeAnswer answer = s.answerOf(m_fieldUid);
    const QString display = s.displays.value(m_fieldUid);
    // The signal stands for the whole state, so this ends early when something other than this
    // question has changed.
    if (answer == m_answer && display == m_display)
        return;
    m_answer = answer;
    m_display = display;
    // A value set from elsewhere replaces the text; typing never moves the caret.
    const QString shown = shownText();
    if (m_field->text() != shown) {
        m_field->setText(shown);
        // A textarea has no line edit, so the caret is placed only in the one-line kinds.
        if (QLineEdit* edit = m_field->lineEdit())
            edit->setCursorPosition(int(shown.size()));
    }
}

// ---- Select and priority ----

ServiceOrderIntakePlacementChoiceFieldWidget::ServiceOrderIntakePlacementChoiceFieldWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceFormPlacement placement, QString label,
    std::optional<QString> problemText, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_placement(std::move(placement)), m_label(std::move(label)),
      m_problemText(std::move(problemText)), m_column(placementFieldsColumn(this))
{
    setObjectName(QStringLiteral("ServiceIntakeQuestionChoice/") + m_placement.serviceFormFieldUid);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePlacementChoiceFieldWidget::render);
    render();
}

bool ServiceOrderIntakePlacementChoiceFieldWidget::isPriority() const
{
    return serviceIntakeControlOf(m_placement) == ServiceIntakeControlENUM::priority;
}

// The label is part of the settings a dropdown is made with, so a new one means a rebuild. Before
// the first dropdown exists it is enough to store it.
void ServiceOrderIntakePlacementChoiceFieldWidget::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    if (m_holder)
        rebuild();
}

void ServiceOrderIntakePlacementChoiceFieldWidget::render()
{
    const ServiceIntakeAnswer answer = m_cubit->state().answerOf(m_placement.serviceFormFieldUid);
    const QString shape = answer.value;
    // The holder is tested as well: an unanswered question has an empty value, which equals a
    // fresh m_shape, and the first run would otherwise build nothing.
    if (shape == m_shape && m_holder)
        return;
    m_shape = shape;
    rebuild();
}

void ServiceOrderIntakePlacementChoiceFieldWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceIntakeAnswer answer = m_cubit->state().answerOf(m_placement.serviceFormFieldUid);
    // Has to be read before the old dropdown is hidden, since hiding a focused widget takes its
    // focus away.
    const bool hadFocus = m_dropdown && m_dropdown->focusTarget()->hasFocus();
    if (m_holder) {
        // A rebuild can be started from the old dropdown's own onChanged, through the cubit and
        // render(). Deleting it at once would destroy the object whose handler is still running,
        // so it is hidden now and deleted from the event loop.
        m_holder->hide();
        m_holder->deleteLater();
    }
    auto cubitRef = m_cubit;
    const QString uid = m_placement.serviceFormFieldUid;
    QPointer<ServiceOrderIntakePlacementChoiceFieldWidget> self(this);
    DropdownSettings settings;
    settings.label = m_label;
    settings.hintText = l.serviceIntakeChooseAnswer();
    settings.emptyText = l.serviceIntakeNoAnswer();
    settings.searchHintText = l.search();
    settings.errorText = m_problemText;
    settings.variant = DropdownVariant::outlined;
    ServiceOrderIntakeDropdownTraversalWidget* holder = nullptr;
    if (isPriority()) {
        GlobalDropDownButtonOptions<PriorityENUM> options;
        // Copies the shared settings into the base part of the options; what the typed options add
        // keeps its default and is set below.
        static_cast<DropdownSettings&>(options) = settings;
        options.items = PriorityENUMX::offeredValues();
        options.itemLabel = [](const PriorityENUM& p) { return label(p); };
        options.value = serviceIntakeOfferedPriorityOf(answer);
        // Set whatever the placement says, so a priority question offers no blank entry.
        options.isRequired = true;
        holder = new ServiceOrderIntakeDropdownTraversalWidget(
            [options, cubitRef, uid, self](std::function<void()> onPicked) mutable -> GlobalDropDownButtonBase* {
                // The answer goes out first and may already have replaced this dropdown when
                // onPicked runs. That works because the old holder is only marked for later
                // deletion.
                options.onChanged = [cubitRef, uid, onPicked](const std::optional<PriorityENUM>& p) {
                    cubitRef->onAnswerChanged(uid, p ? serviceIntakePriorityAnswer(*p) : ServiceIntakeAnswer{});
                    if (onPicked)
                        onPicked();
                };
                auto* field = new GlobalDropDownButtonWidget<PriorityENUM>(options);
                if (self)
                    self->m_dropdown = field;
                return field;
            });
    } else {
        GlobalDropDownButtonOptions<QString> options;
        static_cast<DropdownSettings&>(options) = settings;
        options.items = m_placement.selectOptions;
        options.itemLabel = [](const QString& o) { return o; };
        // An empty answer leaves the value unset. For an optional question answered "Red" the
        // blank entry is offered; picking it empties the answer, and the rebuild that follows
        // makes a dropdown without it. Since this is fixed when the dropdown is made, a new value
        // needs a new dropdown.
        if (!answer.value.isEmpty())
            options.value = answer.value;
        // The blank entry only undoes an answer of an optional question.
        options.isRequired = m_placement.required || answer.value.isEmpty();
        holder = new ServiceOrderIntakeDropdownTraversalWidget(
            [options, cubitRef, uid, self](std::function<void()> onPicked) mutable -> GlobalDropDownButtonBase* {
                options.onChanged = [cubitRef, uid, onPicked](const std::optional<QString>& o) {
                    cubitRef->onAnswerChanged(uid, {o.value_or(QString()), {}});
                    if (onPicked)
                        onPicked();
                };
                auto* field = new GlobalDropDownButtonWidget<QString>(options);
                if (self)
                    self->m_dropdown = field;
                return field;
            });
    }
    // m_dropdown is set inside the builder, so the holder has to run it while being constructed;
    // otherwise this line would still meet the previous dropdown.
    m_dropdown->setObjectName(QStringLiteral("ServiceIntakeQuestionDropdown/") + uid);
    m_holder = holder;
    m_column->addWidget(holder);
    // Picking an answer replaces the dropdown that had the focus, so the new one takes it over and
    // keyboard use goes on from the same question.
    if (hadFocus)
        FocusNodeX::requestFocus(m_dropdown->focusTarget());
}

// ---- Checklist ----

ServiceOrderIntakePlacementChecklistWidget::ServiceOrderIntakePlacementChecklistWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceFormPlacement placement, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_placement(std::move(placement))
{
    setObjectName(QStringLiteral("ServiceIntakeQuestionChecklist/") + m_placement.serviceFormFieldUid);
    auto* column = placementFieldsColumn(this);
    auto cubitRef = m_cubit;
    const QString uid = m_placement.serviceFormFieldUid;
    const QList<QString> options = m_placement.selectOptions;
    QPointer<ServiceOrderIntakePlacementChecklistWidget> self(this);
    // Sized before the grid is made, because the item builder writes its tile into m_ticks by
    // index.
    m_ticks.resize(options.size());
    const auto item = [self, cubitRef, uid, options](int index) -> QWidget* {
        const QString option = options.at(index);
        GlobalCheckboxListTileOptions o;
        // Read from the state when the tile is made, so a tile built later still starts with the
        // current answer.
        o.value = cubitRef->state().answerOf(uid).values.contains(option);
        auto* title = new GlobalElidedLabel(option, ThemeManager::instance().theme().textTheme.bodyMedium);
        o.title = title;
        o.height = ServiceOrderIntakeCompact::controlHeight();
        // The tile's new value is ignored and the option is flipped against the stored list. With
        // A and C stored, ticking B gives A, C, B: the list keeps the order of ticking, not that
        // of the options.
        o.onChanged = [cubitRef, uid, option](bool) {
            QList<QString> values = cubitRef->state().answerOf(uid).values;
            if (!values.removeOne(option))
                values.append(option);
            cubitRef->onAnswerChanged(uid, {QString(), values});
        };
        auto* tick = new GlobalCheckboxListTileWidget(o);
        tick->setObjectName(QStringLiteral("ServiceIntakeQuestionOption/") + option);
        if (self)
            self->m_ticks[index] = tick;
        return tick;
    };
    column->addWidget(new ServiceOrderIntakeTwoAcrossWidget(options, item));
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePlacementChecklistWidget::render);
}

GlobalCheckboxListTileWidget* ServiceOrderIntakePlacementChecklistWidget::tickOf(const QString& option) const
{
    // An unknown option gives index -1 and so null. If an option is listed twice, the first tile
    // is returned.
    const qsizetype index = m_placement.selectOptions.indexOf(option);
    return index < 0 ? nullptr : m_ticks.value(index).data();
}

void ServiceOrderIntakePlacementChecklistWidget::render()
{
    // m_ticks and selectOptions share their indexes, so both must keep their order. Each tile
    // still there is set from the state, which also undoes a tick the cubit did not take over.
    const QList<QString> values = m_cubit->state().answerOf(m_placement.serviceFormFieldUid).values;
    for (int i = 0; i < m_ticks.size(); ++i)
        if (m_ticks.at(i))
            m_ticks.at(i)->setValue(values.contains(m_placement.selectOptions.at(i)));
}

// ---- Yes/no ----

ServiceOrderIntakeBooleanQuestionWidget::ServiceOrderIntakeBooleanQuestionWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, QString label, QString fieldUid, std::optional<int> answerStart,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_fieldUid(std::move(fieldUid))
{
    setObjectName(QStringLiteral("ServiceIntakeQuestionBoolean/") + m_fieldUid);
    const AppLocalizations& l = AppLocalizations::current();
    auto cubitRef = m_cubit;
    const QString uid = m_fieldUid;
    GlobalSegmentedRadioButtonsOptions<QString> options;
    // The stored values are the fixed words "true" and "false"; only the captions follow the
    // language, so an answer survives a change of language.
    options.options = {{QStringLiteral("true"), l.yes()}, {QStringLiteral("false"), l.no()}};
    const QString current = m_cubit->state().answerOf(uid).value;
    // Without an answer neither button is chosen, which keeps "not answered" apart from "no".
    if (!current.isEmpty())
        options.value = current;
    options.height = ServiceOrderIntakeCompact::controlHeight();
    options.onChanged = [cubitRef, uid](const QString& value) {
        // Pressing the chosen answer again takes it back.
        const bool again = cubitRef->state().answerOf(uid).value == value;
        cubitRef->onAnswerChanged(uid, {again ? QString() : value, {}});
    };
    auto* buttons = new GlobalSegmentedRadioButtonsWidget<QString>(options);
    buttons->setFixedWidth(kAnswerWidth);
    m_buttons = buttons;
    auto* questionLabel = new ServiceOrderIntakeQuestionLabelWidget(label);
    // With answerStart the label takes exactly that width, so questions given the same value have
    // their buttons starting at the same place. Without it the label stands above the buttons.
    if (answerStart) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        questionLabel->setFixedWidth(*answerStart);
        row->addWidget(questionLabel, 0, Qt::AlignVCenter | Qt::AlignLeft);
        row->addWidget(buttons, 0, Qt::AlignVCenter);
        row->addStretch(1);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(questionLabel);
        column->addWidget(buttons, 0, Qt::AlignLeft);
    }
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeBooleanQuestionWidget::render);
}

void ServiceOrderIntakeBooleanQuestionWidget::render()
{
    const QString value = m_cubit->state().answerOf(m_fieldUid).value;
    // The cast is unchecked and relies on the constructor making the buttons with QString values;
    // another value type there has to be changed here too.
    auto* typed = static_cast<GlobalSegmentedRadioButtonsWidget<QString>*>(m_buttons);
    // An empty answer becomes nullopt and clears the choice, as after a second press on the chosen
    // button.
    typed->setValue(value.isEmpty() ? std::nullopt : std::optional(value));
}

// ---- Date ----

ServiceOrderIntakeDateQuestionWidget::ServiceOrderIntakeDateQuestionWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, QString fieldUid, QString label, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_fieldUid(std::move(fieldUid))
{
    setObjectName(QStringLiteral("ServiceIntakeQuestionDate/") + m_fieldUid);
    auto* column = placementFieldsColumn(this);
    m_answer = m_cubit->state().answerOf(m_fieldUid);
    GlobalDateFieldOptions options;
    options.label = std::move(label);
    options.initialDate = serviceIntakeDayOf(m_answer);
    options.showCalendarButton = true;
    options.height = ServiceOrderIntakeCompact::controlHeight();
    QPointer<ServiceOrderIntakeDateQuestionWidget> self(this);
    options.onChanged = [self](std::optional<QDate> day) {
        if (!self)
            return;
        // What the field itself wrote does not set it again.
        self->m_answer = serviceIntakeDateAnswer(day);
        // Comes after m_answer is stored: the cubit's signal can run render() during this call,
        // and render() must find the two equal to leave the field alone.
        self->m_cubit->onAnswerChanged(self->m_fieldUid, self->m_answer);
    };
    m_date = new GlobalDateFieldWidget(options);
    m_date->setObjectName(QStringLiteral("ServiceIntakeQuestionDateField/") + m_fieldUid);
    m_form = new GlobalFormScope(m_date);
    column->addWidget(m_form);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeDateQuestionWidget::render);
}

void ServiceOrderIntakeDateQuestionWidget::setLabel(const QString& label)
{
    // The label is found by its object name inside the date field. If the field has no such child,
    // the call changes nothing.
    if (auto* own = m_date->findChild<QLabel*>(QStringLiteral("fieldLabel"))) {
        own->setText(label);
        own->setVisible(!label.isEmpty());
    }
}

void ServiceOrderIntakeDateQuestionWidget::render()
{
    const ServiceIntakeAnswer answer = m_cubit->state().answerOf(m_fieldUid);
    if (answer == m_answer)
        return;
    // A day set from elsewhere is shown anew.
    m_answer = answer;
    m_date->setInitialDate(serviceIntakeDayOf(answer));
}

// ---- Product ----

ServiceOrderIntakeProductPicker
ServiceOrderIntakePlacementProductFieldWidget::standardPicker(std::shared_ptr<ServiceOrderIntakeCubit> cubit)
{
    // This lambda is itself a coroutine, and its captured cubit lives in the lambda object, not in
    // the coroutine's frame. Whoever calls the picker must therefore keep it alive until the task
    // is done.
    return [cubit](QWidget* context) -> QCoro::Task<std::optional<StoreProduct>> {
        StoreProductSearchDialogOptions options = pickStoreProductSearchOptions();
        auto searching = openStoreProductSearchDialog(
            context, cubit->productRepository(), AppLocalizations::current().products(),
            StoreProductSearchFilter::service(cubit->user().storeUid), pickStoreProductRowActions, options);
        co_return co_await std::move(searching);
    };
}

ServiceOrderIntakePlacementProductFieldWidget::ServiceOrderIntakePlacementProductFieldWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceFormPlacement placement, std::optional<QString> problemText,
    ServiceOrderIntakeProductPicker picker, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_placement(std::move(placement)), m_picker(std::move(picker))
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString uid = m_placement.serviceFormFieldUid;
    setObjectName(QStringLiteral("ServiceIntakeQuestionProduct/") + uid);
    if (!m_picker)
        m_picker = standardPicker(m_cubit);
    // The label frame measures the whole line: the field and, when shown, the no-answer button.
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_display = m_cubit->state().displays.value(uid);
    QPointer<ServiceOrderIntakePlacementProductFieldWidget> self(this);
    // A tap and Enter on the field both come here. The task is started and not waited for, and it
    // gets its own copies of the cubit, the uid and the picker.
    const auto pick = [self] {
        if (self)
            spawn(onPickServiceOrderIntakeProduct(self->m_field, self->m_cubit, self->m_placement.serviceFormFieldUid,
                                                  self->m_picker),
                  QStringLiteral("intake product question"));
    };
    GlobalTextFieldOptions options;
    options.readOnly = true;
    const QString label = m_placement.label + (m_placement.required ? QStringLiteral(" *") : QString());
    options.label = label;
    options.hint = l.serviceIntakeChooseProduct();
    options.errorText = problemText;
    options.initialText = m_display;
    options.leftTraversal = true;
    options.rightTraversal = true;
    options.onTap = pick;
    options.onSubmitted = [pick](const QString&) { pick(); };
    auto cubitRef = m_cubit;
    options.suffixBuilder = [cubitRef, uid](bool hasFocus) -> QWidget* {
        // The hint is there only while the field has the focus. Its wording is read from the state
        // at the moment it is built, so render() has to ask for a new one when the answer appears
        // or goes.
        if (!hasFocus)
            return nullptr;
        const AppLocalizations& l = AppLocalizations::current();
        return GlobalShortcutHintTextWidget::custom(ShortcutsHelper::custom(Qt::Key_Return, false),
                                                    cubitRef->state().answerOf(uid).value.isEmpty() ? l.toSelect()
                                                                                                    : l.toChange());
    };
    m_field = new GlobalTextFieldWidget(options);
    m_field->setObjectName(QStringLiteral("ServiceIntakeQuestionProductField/") + uid);
    // The field was made with the whole name; from here on the helper writes its text and cuts the
    // name to the line.
    if (StartOfNameLine* line = StartOfNameLine::of(m_field))
        line->setName(m_display);
    row->addWidget(m_field, 1, Qt::AlignTop);
    ButtonOptions noAnswer;
    noAnswer.compact = true;
    m_noAnswer = new GlobalButton(
        GlobalButtonKind::text, l.serviceIntakeNoAnswer(),
        [self] {
            if (!self)
                return;
            // An empty answer makes render() hide this button, so the focus is moved to the field
            // and not left on a widget that disappears.
            self->m_cubit->onAnswerChanged(self->m_placement.serviceFormFieldUid, {});
            FocusNodeX::requestFocus(self->m_field->editor());
        },
        noAnswer);
    m_noAnswer->setObjectName(QStringLiteral("ServiceIntakeQuestionProductNoAnswer/") + uid);
    // The width must be the one from noAnswerWidth(), as render() reserves the same amount beside
    // the frame's label.
    m_noAnswer->setFixedSize(noAnswerWidth(), ServiceOrderIntakeCompact::controlHeight());
    // The button stands level with the field's box, under the field's own label when it has one.
    auto* buttonSlot = new QVBoxLayout;
    buttonSlot->setContentsMargins(0, 0, 0, 0);
    buttonSlot->addWidget(m_noAnswer);
    buttonSlot->addStretch(1);
    row->addLayout(buttonSlot);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new ServiceOrderIntakeBorderLabelWidget(
        label, 0, new ServiceOrderIntakeCompactFieldsWidget(line), [self, buttonSlot](const QString& shown) {
            if (!self || !self->m_field)
                return;
            // The label is set first, so that the height read next belongs to the new text. A
            // label 17 high puts the button 21 down; with an empty text the button starts at 0.
            self->m_field->setLabel(shown);
            const auto* own = self->m_field->findChild<QLabel*>(QStringLiteral("fieldLabel"));
            const int top = shown.isEmpty() || !own ? 0 : own->sizeHint().height() + 4;
            buttonSlot->setContentsMargins(0, top, 0, 0);
        });
    column->addWidget(m_frame);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePlacementProductFieldWidget::render);
    // Needs the button and the frame, so it comes last. m_display is already current, and this run
    // only settles whether the button shows and how much room the label leaves for it.
    render();
}

int ServiceOrderIntakePlacementProductFieldWidget::noAnswerWidth()
{
    const QString text = AppLocalizations::current().serviceIntakeNoAnswer();
    // A text 52.3 wide gives 53 + 24 = 77. One of 30 would give 54 and is raised to 64.
    return std::max(64, int(std::ceil(QFontMetricsF(QApplication::font()).horizontalAdvance(text))) + 24);
}

void ServiceOrderIntakePlacementProductFieldWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const QString uid = m_placement.serviceFormFieldUid;
    // A required question never offers to take its answer back.
    const bool offersNoAnswer = !s.answerOf(uid).value.isEmpty() && !m_placement.required;
    m_noAnswer->setVisible(offersNoAnswer);
    // The label keeps clear of the button beside the field.
    m_frame->setSuffixWidth(offersNoAnswer ? noAnswerWidth() + 8 : 0);
    const QString display = s.displays.value(uid);
    if (display == m_display)
        return;
    // Only going from no product to one, or back, changes the wording; swapping one product for
    // another keeps it.
    const bool hintChanges = display.isEmpty() != m_display.isEmpty();
    m_display = display;
    if (StartOfNameLine* line = StartOfNameLine::of(m_field))
        line->setName(display);
    // The Enter hint says "To change" once there is a product.
    if (hintChanges)
        m_field->setWorking(m_field->options().working);
}

// Cubit, uid and picker are taken by value because they must last in the coroutine's frame while
// the dialog is open. The field is a plain pointer and is watched by a QPointer instead.
QCoro::Task<void> onPickServiceOrderIntakeProduct(QWidget* field, std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                  QString fieldUid, ServiceOrderIntakeProductPicker picker)
{
    if (placementFieldsLocked(cubit->state()) || !picker)
        co_return;
    QPointer<QWidget> guard(field);
    auto picking = picker(field);
    const std::optional<StoreProduct> product = co_await std::move(picking);
    // If the question was removed while the dialog was open, the pick is dropped and no answer is
    // written.
    if (!guard)
        co_return;
    QWidget* target = guard;
    // A text field passes the focus on to its inner editor; another widget gets it directly.
    if (auto* text = qobject_cast<GlobalTextFieldWidget*>(target))
        target = text->editor();
    // The focus goes back to the field after a cancelled pick too. Only a chosen product is
    // written, so cancelling keeps the earlier answer.
    FocusNodeX::requestFocusDelayed(target, 20);
    if (product)
        cubit->onAnswerChanged(fieldUid, {product->productUid, {}}, product->name);
}

// ---- Hint ----

ServiceOrderIntakePlacementHintWidget::ServiceOrderIntakePlacementHintWidget(QString note,
                                                                             std::optional<QString> ruleSentence,
                                                                             ServiceOrderIntakeLinkLauncher launcher,
                                                                             QWidget* parent)
    : QWidget(parent), m_noteText(std::move(note)), m_launcher(std::move(launcher))
{
    setObjectName(QStringLiteral("ServiceIntakeQuestionHint"));
    if (!m_launcher)
        m_launcher = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const auto& theme = ThemeManager::instance();
    const TextStyle style = theme.theme().textTheme.bodySmall.withColor(theme.palette().textMedium);
    if (!m_noteText.isEmpty()) {
        // The note's own text is escaped; only the links are markup, each naming its piece.
        const QString accent = theme.palette().accent.name();
        QString html;
        const QList<ServiceIntakeNoteSegment> segments = serviceIntakeNoteSegments(m_noteText);
        for (int i = 0; i < segments.size(); ++i) {
            // Escaping has to come before the line breaks are put in, or the br tags would be
            // escaped as well and shown as text.
            const QString text = segments.at(i).text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
            // The link carries the index of its piece and not the address, so a click has to pass
            // through activateLink(). The piece's text goes in with the last arg() call, so a "%1"
            // written in a note is not taken for a placeholder.
            if (segments.at(i).url)
                html += QStringLiteral("<a href=\"segment:%1\" style=\"color:%2; font-weight:600; "
                                       "text-decoration:none\">%3</a>")
                            .arg(i)
                            .arg(accent, text);
            else
                html += text;
        }
        m_note = new QLabel;
        ControlStyles::textStyle(m_note, style);
        m_note->setObjectName(QStringLiteral("ServiceIntakeQuestionNote"));
        m_note->setTextFormat(Qt::RichText);
        m_note->setWordWrap(true);
        // Were the label to open links itself, linkActivated would not be emitted and the address
        // test in activateLink() would be skipped.
        m_note->setOpenExternalLinks(false);
        m_note->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        m_note->setText(html);
        connect(m_note, &QLabel::linkActivated, this, [this](const QString& link) {
            // The prefix is 8 characters long, so "segment:2" gives the index 2.
            if (link.startsWith(QStringLiteral("segment:")))
                activateLink(link.mid(8).toInt());
        });
        column->addWidget(m_note);
    }
    if (ruleSentence && !ruleSentence->isEmpty()) {
        m_rule = new QLabel(*ruleSentence);
        // Plain text keeps a "<" or "&" in the rule as it is written, so unlike the note it needs
        // no escaping.
        m_rule->setTextFormat(Qt::PlainText);
        m_rule->setWordWrap(true);
        ControlStyles::textStyle(m_rule, style);
        m_rule->setObjectName(QStringLiteral("ServiceIntakeQuestionRule"));
        column->addWidget(m_rule);
    }
    // With neither line the widget hides itself, so a layout holding it gives it no room.
    if (!m_note && !m_rule)
        hide();
}

bool ServiceOrderIntakePlacementHintWidget::activateLink(int segmentIndex)
{
    // Splits the same note again, so the index from the link meets the piece it was made from. An
    // index out of range, or a piece without a link, gives false and opens nothing.
    const QList<ServiceIntakeNoteSegment> segments = serviceIntakeNoteSegments(m_noteText);
    if (segmentIndex < 0 || segmentIndex >= segments.size() || !segments.at(segmentIndex).url)
        return false;
    const QString address = *segments.at(segmentIndex).url;
    // Only a web address leaves the app: never a file, a script or another scheme.
    if (!serviceIntakeIsWebAddress(address))
        return false;
    // StrictMode makes a malformed address an invalid QUrl, where the default mode would try to
    // repair it. The result is the launcher's own.
    return m_launcher(QUrl(address, QUrl::StrictMode));
}

// Each rebuild() replaces the dropdown, so ask again after the answer or the label has changed and
// do not keep the pointer.
GlobalDropDownButtonBase* ServiceOrderIntakePlacementChoiceFieldWidget::dropdown() const { return m_dropdown; }

} // namespace tallyra
