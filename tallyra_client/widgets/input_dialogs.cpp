/*
 * Asks the user for a date, a choice, one text or several texts in a dialog and returns the answer
 * through a coroutine. Each open function builds its content, wraps it in a GlobalDialog, opens
 * the layer and awaits the result. An answer leaves through pop() as a QVariant, which the code
 * after co_await turns back into its type; closing without a result gives nullopt. In the date and
 * text dialogs, button and shortcut share one submit function, created empty and filled once the
 * dialog exists. Handlers reach the dialog through a QPointer, so a late call finds null instead
 * of a deleted widget.
 */
#include "widgets/input_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/ui/focus_scope.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/tabs.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Ctrl+X clears a field even while the field has the focus (it would cut there otherwise).
class ClearTextKeyAttachment : public KeyChainAttachment {
public:
    ClearTextKeyAttachment(QWidget* host, std::function<void()> onClear)
        : KeyChainAttachment(host), m_onClear(std::move(onClear))
    {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // Holding the keys clears once: repeats are ignored here, as are other keys.
        if (event.isAutoRepeat() || !ShortcutsHelper::defined().destructive.matches(event))
            return KeyResult::ignored;
        // While the host is busy the key does nothing here, so the text cannot be emptied in the
        // middle of running work.
        if (BusyFlag::isBusyAt(host()))
            return KeyResult::ignored;
        m_onClear();
        return KeyResult::handled;
    }

private:
    std::function<void()> m_onClear;
};

// The right-aligned "Clear" text button with the Ctrl+X hint.
QWidget* textAreaClearRow(std::function<void()> onClear, const QString& name)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    // The hint shows the same shortcut that ClearTextKeyAttachment matches, so a change of the
    // binding reaches both.
    auto* clear = GlobalButtonText::withShortcutHint(AppLocalizations::current().textAreaClearButton(),
                                                     std::move(onClear), ShortcutsHelper::defined().destructive);
    clear->setObjectName(name);
    layout->addWidget(clear);
    return row;
}

// A function rather than a constant, so each dialog asks for the colour when it is built.
QColor highlightedNoteFill() { return stateChipColors(StateTone::note).fill; }

// Used for both the frame and the tab view. The frame adds no content padding there, so the two
// widths must agree.
constexpr int kTextareaMultipleWidth = 600;

} // namespace

// ---- Date ----

QCoro::Task<std::optional<QDate>> GlobalDateDialog::open(const QWidget* context, std::optional<QString> text,
                                                         QString title, std::optional<QDate> firstDate,
                                                         std::optional<QDateTime> initialDate,
                                                         std::optional<QDate> lastDate)
{
    // Submitting needs a date that differs from the first one. Starting at 3 May, choosing 4 May
    // allows it, and going back to 3 May or emptying the field forbids it again. Without an
    // initial date, a chosen date is enough.
    struct DateDialogState {
        std::optional<QDate> initial;
        std::optional<QDate> selected;
        bool canSubmit() const { return selected && selected != initial; }
    };
    auto state = std::make_shared<DateDialogState>();
    // An invalid date-time counts as none, and the time of day is dropped.
    if (initialDate && initialDate->isValid())
        state->initial = initialDate->date();
    state->selected = state->initial;

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("dateDialogContent"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (text) {
        auto* label = new QLabel(*text);
        label->setObjectName(QStringLiteral("dateDialogText"));
        // Plain text keeps characters such as < in the caller's text from being read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        ControlStyles::label(label, ControlText::body);
        layout->addWidget(label);
        layout->addSpacing(16);
    }

    auto* form =
        new GlobalFormScope(new GlobalKeyboardTraversalWidget({.mode = KeyboardTraversalModeENUM::direction}, column));
    QPointer<GlobalFormScope> formGuard = form;
    // Button and shortcut capture this holder, not the function in it, because the function needs
    // the dialog, which is made later. It must be filled before the dialog opens: calling an empty
    // std::function throws. The function must not capture the holder itself, or the two would keep
    // each other alive.
    auto submit = std::make_shared<std::function<void()>>();

    // The field is made before the button its onChanged has to switch. The shared QPointer is null
    // until the button is stored in it, so an earlier change only updates the state.
    auto buttonGuard = std::make_shared<QPointer<GlobalButton>>();
    auto* field = new GlobalDateFieldWidget({
        .initialDate = state->initial,
        .firstDate = firstDate,
        .lastDate = lastDate,
        .isRequired = true,
        .autofocus = true,
        .showCalendarButton = true,
        .onChanged =
            [state, buttonGuard](std::optional<QDate> date) {
                state->selected = date ? std::optional<QDate>(*date) : std::nullopt;
                if (*buttonGuard)
                    (*buttonGuard)->setButtonDisabled(!state->canSubmit());
            },
        .onSubmitted =
            [column](std::optional<QDate>) {
                // Submitting the field moves the focus on instead of closing the dialog, and only
                // while the focus is still inside this content.
                if (QWidget* focus = QApplication::focusWidget(); focus && column->isAncestorOf(focus))
                    moveFocusInOrder(focus, true);
            },
    });
    field->setObjectName(QStringLiteral("dateDialogField"));
    layout->addWidget(field);
    layout->addSpacing(20);
    auto* button =
        GlobalButtonPrimary::submit([submit] { (*submit)(); }, {.expandWidth = true, .disabled = !state->canSubmit()});
    button->setObjectName(QStringLiteral("dateDialogSubmit"));
    layout->addWidget(button);

    GlobalDialogOptions options;
    options.dialogTitle = title;
    auto* frame = new GlobalDialog(options, form);
    QPointer<GlobalDialog> dialog = frame;
    *buttonGuard = button;
    *submit = [state, formGuard, dialog] {
        // Checked again because the shortcut gets here without going through the button and its
        // disabled state.
        if (!state->canSubmit() || !formGuard || !dialog)
            return;
        // A failed validation leaves the dialog open. canSubmit() has already shown that selected
        // holds a date, so it can be dereferenced.
        if (formGuard->validate())
            dialog->pop(QVariant(*state->selected));
    };
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = [submit] { (*submit)(); }}));

    DialogLayer* layer = frame->makeLayer();
    // The first focus goes to the day part's editor, a widget inside the field, and is named
    // before the layer is opened.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field->dayPart()->editor()));
    auto opening = openLayer(context, layer);
    const auto result = co_await std::move(opening);
    if (!result)
        co_return std::nullopt;
    co_return result->toDate();
}

// ---- Options ----

QString optionsDialogCancelLabel() { return AppLocalizations::current().cancel(); }

// Returns the position of the chosen button in choices. Labels are not compared, so two choices
// with the same label remain distinct.
QCoro::Task<std::optional<int>> openOptionsDialogChoice(const QWidget* context, QList<OptionsDialogChoice> choices,
                                                        QString title)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("optionsDialogContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    GlobalDialogOptions options;
    options.dialogTitle = title;
    auto* frame = new GlobalDialog(options, content);
    QPointer<GlobalDialog> dialog = frame;
    QWidget* first = nullptr;
    // Each handler captures its own copy of i: pressing the second of three buttons pops 1. With
    // an empty list first stays null, and no initial focus is set.
    for (int i = 0; i < choices.size(); ++i) {
        auto* button =
            new GlobalButton(GlobalButtonKind::outline, choices[i].label,
                             [dialog, i] {
                                 if (dialog)
                                     dialog->pop(QVariant(i));
                             },
                             {.destructive = choices[i].destructive, .autofocus = i == 0, .expandWidth = true});
        button->setObjectName(QStringLiteral("optionsDialogItem%1").arg(i));
        layout->addWidget(button);
        if (i == 0)
            first = button;
    }
    DialogLayer* layer = frame->makeLayer();
    if (first)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(first));
    auto opening = openLayer(context, layer);
    const auto result = co_await std::move(opening);
    if (!result)
        co_return std::nullopt;
    // Index 0 is an answer like the others, so callers must test whether the optional holds a
    // value, not whether the number is zero.
    co_return result->toInt();
}

// ---- One text ----

QCoro::Task<std::optional<TextareaDialogResult>> GlobalTextareaDialog::open(const QWidget* context, QString title,
                                                                            GlobalTextareaDialogOptions options)
{
    // No initial value and an empty one are treated alike, also when the result is compared at the
    // end.
    const QString initialValue = options.initialValue.value_or(QString());
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("textareaDialogContent"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto submit = std::make_shared<std::function<void()>>();
    FieldValidator validator;
    if (options.required || options.maxLength) {
        // The options are captured by copy, so the field's validator does not depend on this
        // coroutine's variables.
        validator = [options](const QString& text) -> std::optional<QString> {
            // The rules look at the trimmed text because that is what submit returns. With a limit
            // of 5, "  abcde " passes, and a text of spaces alone fails when one is required.
            // QString counts UTF-16 units, so an emoji outside the basic plane counts as 2.
            const QString trimmed = text.trimmed();
            if (options.maxLength && trimmed.size() > *options.maxLength)
                return options.maxLengthMessage.value_or(
                    AppLocalizations::current().textAreaTooLong(qint64(*options.maxLength)));
            if (options.required && trimmed.isEmpty())
                return options.requiredMessage ? options.requiredMessage : FormValidator::ensureNotEmpty(trimmed);
            return std::nullopt;
        };
    }
    auto* field = new GlobalTextFieldWidget({
        .autofocus = true,
        .initialText = initialValue,
        .label = options.fieldLabel.value_or(QString()),
        .onSubmitted = [submit](const QString&) { (*submit)(); },
        .validator = validator,
        .minLines = options.singleLine ? 1 : 5,
        .maxLines = options.singleLine ? 1 : 5,
        .required = options.required,
        .requiredMessage = options.requiredMessage,
    });
    field->setObjectName(QStringLiteral("textareaDialogField"));
    // Without a label of its own, the field is named by the dialog's prompt.
    if (!options.fieldLabel || options.fieldLabel->isEmpty())
        field->editor()->setAccessibleName(title);
    QPointer<GlobalTextFieldWidget> fieldGuard = field;
    // Up and down leave the field only when it has a single line. In the five-line field they are
    // needed to move the cursor between lines.
    KeyboardTraversalOptions traversal{.mode = KeyboardTraversalModeENUM::direction,
                                       .handleArrowDown = options.singleLine,
                                       .handleArrowUp = options.singleLine};
    layout->addWidget(new GlobalKeyboardTraversalWidget(traversal, field));
    layout->addSpacing(4);
    // Shared by the Clear button and Ctrl+X. The form is told of the change explicitly after the
    // text is set.
    auto clear = [fieldGuard] {
        if (fieldGuard) {
            fieldGuard->setText(QString());
            GlobalFormScope::notifyChanged(fieldGuard);
        }
    };
    layout->addWidget(textAreaClearRow(clear, QStringLiteral("textareaDialogClear")));
    layout->addSpacing(20);
    // Unlike the date dialog's button, this one starts enabled: an unchanged text may be
    // confirmed, and the result says whether it changed.
    auto* button = GlobalButtonPrimary::submit([submit] { (*submit)(); }, {.expandWidth = true},
                                               options.confirmLabel.value_or(AppLocalizations::current().confirm()));
    button->setObjectName(QStringLiteral("textareaDialogSubmit"));
    layout->addWidget(button);

    auto* form = new GlobalFormScope(column);
    GlobalDialogOptions frameOptions;
    frameOptions.dialogTitle = title;
    frameOptions.dialogSubtitle = options.dialogSubtitle;
    auto* frame = new GlobalDialog(frameOptions, form);
    QPointer<GlobalDialog> dialog = frame;
    QPointer<GlobalFormScope> formGuard = form;
    *submit = [formGuard, fieldGuard, dialog] {
        // The pointers are tested first, so validate() runs only while form, field and dialog
        // exist. If it fails, the dialog stays open.
        if (!formGuard || !fieldGuard || !dialog || !formGuard->validate())
            return;
        dialog->pop(QVariant(fieldGuard->text().trimmed()));
    };
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = [submit] { (*submit)(); }}));
    new ClearTextKeyAttachment(form, clear);

    DialogLayer* layer = frame->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field->editor()));
    auto opening = openLayer(context, layer);
    const auto result = co_await std::move(opening);
    if (!result)
        co_return std::nullopt;
    const QString text = result->toString();
    // The second member tells whether the returned text differs from the initial one. Starting
    // from "abc", submitting "abc " returns "abc" and false.
    co_return TextareaDialogResult{text, text != initialValue};
}

// ---- Several texts ----

int GlobalTextareaMultipleDialog::defaultTabIndex(const QList<TextareaMultipleDialogTab>& tabs)
{
    // The first tab that already has text wins: for "", "x" and "y" the answer is 1. If all are
    // empty, or there are no tabs, it is 0.
    for (int i = 0; i < tabs.size(); ++i)
        if (!tabs[i].initialText.isEmpty())
            return i;
    return 0;
}

QCoro::Task<std::optional<QList<TextareaMultipleDialogResult>>>
GlobalTextareaMultipleDialog::open(const QWidget* context, QString title, QList<TextareaMultipleDialogTab> tabs,
                                   std::optional<QString> dialogSubtitle, std::optional<int> initialTabIndex)
{
    // Shared by the handlers of the tab bar, the pages and the keys. The widgets are held by
    // QPointer because the dialog may be gone when a handler runs.
    struct MultipleTextState {
        QList<QPointer<GlobalTextFieldWidget>> fields;
        int currentTabIndex = 0;
        QPointer<GlobalFocusScope> tabsScope;
        QPointer<GlobalFocusScope> activeTabScope;
    };
    auto state = std::make_shared<MultipleTextState>();
    state->currentTabIndex = initialTabIndex.value_or(defaultTabIndex(tabs));
    // An index outside the list falls back to the first tab: 5 with three tabs becomes 0. An empty
    // list also gives 0, so later uses check the range before they index.
    if (state->currentTabIndex < 0 || state->currentTabIndex >= tabs.size())
        state->currentTabIndex = 0;
    // Made before the tab view because the focus handlers below need them. The view receives both
    // further down, one for its bar and one for its pages.
    state->tabsScope = new GlobalFocusScope;
    state->activeTabScope = new GlobalFocusScope;
    state->tabsScope->setObjectName(QStringLiteral("textareaMultipleTabsScope"));
    state->activeTabScope->setObjectName(QStringLiteral("textareaMultiplePageScope"));

    auto submit = std::make_shared<std::function<void()>>();
    // The page's scope is asked first and the editor second, so the focus ends in the text itself.
    auto focusCurrentField = [state] {
        if (state->activeTabScope)
            state->activeTabScope->requestFocus();
        const int i = state->currentTabIndex;
        if (i >= 0 && i < state->fields.size() && state->fields[i])
            FocusNodeX::requestFocus(state->fields[i]->editor());
    };
    auto focusTabBar = [state] {
        if (state->tabsScope)
            state->tabsScope->requestFocus();
    };

    QList<GlobalTab> globalTabs;
    QList<QWidget*> pages;
    for (int i = 0; i < tabs.size(); ++i) {
        globalTabs.append(GlobalTab{.label = tabs[i].label});
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("textareaMultiplePage%1").arg(i));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(0);
        // The dialog gives the focus to the shown page's field; a page shown later by the tab bar
        // must not take it from the bar.
        auto* field = new GlobalTextFieldWidget({
            .initialText = tabs[i].initialText,
            .onSubmitted = [submit](const QString&) { (*submit)(); },
            .minLines = 5,
            .maxLines = 5,
            .upTraversal = true,
            .downTraversal = true,
            .upOverride = focusTabBar,
            .fillColor = tabs[i].highlighted ? std::optional<QColor>(highlightedNoteFill()) : std::nullopt,
        });
        field->setObjectName(QStringLiteral("textareaMultipleField%1").arg(i));
        // Named by its tab.
        field->editor()->setAccessibleName(tabs[i].label);
        // Fields are appended in tab order. Submit, clear and the results all rely on position i
        // belonging to tab i.
        state->fields.append(field);
        QPointer<GlobalTextFieldWidget> fieldGuard = field;
        // Moving back from the field leads to the tab bar, the same target as the field's own
        // upOverride.
        KeyboardTraversalOptions traversal{.mode = KeyboardTraversalModeENUM::direction,
                                           .handleArrowDown = true,
                                           .handleArrowUp = true,
                                           .onPrevious = focusTabBar};
        layout->addWidget(new GlobalKeyboardTraversalWidget(traversal, field));
        layout->addSpacing(4);
        layout->addWidget(textAreaClearRow(
            [fieldGuard] {
                // Clears this page's field only. No form is told, because this dialog builds no
                // GlobalFormScope.
                if (fieldGuard)
                    fieldGuard->setText(QString());
            },
            QStringLiteral("textareaMultipleClear%1").arg(i)));
        layout->addSpacing(20);
        // Every page has its own button, but they share one submit, which sends the texts of all
        // tabs and not just the shown one.
        auto* button = GlobalButtonPrimary::submit([submit] { (*submit)(); }, {.expandWidth = true});
        button->setObjectName(QStringLiteral("textareaMultipleSubmit%1").arg(i));
        layout->addWidget(button);
        pages.append(page);
    }

    GlobalDialogOptions frameOptions;
    frameOptions.dialogTitle = title;
    frameOptions.dialogSubtitle = dialogSubtitle;
    // The pages bring their own margins of 20, so padding from the frame would come on top of
    // them.
    frameOptions.contentPadding = QMargins();
    frameOptions.width = kTextareaMultipleWidth;
    // onChangeTab keeps currentTabIndex in step with the bar. onTabSubmitted ignores its own index
    // and focuses the field at currentTabIndex, so the change has to be reported before the
    // submit.
    auto* view = new GlobalTabViewHorizontalWidget({
        .tabBarFocusScope = state->tabsScope,
        .pageFocusScope = state->activeTabScope,
        .initialIndex = state->currentTabIndex,
        .tabs = globalTabs,
        .pages = pages,
        .extent = kTextareaMultipleWidth,
        .onChangeTab = [state](int index) { state->currentTabIndex = index; },
        .onTabSubmitted = [focusCurrentField](int) { focusCurrentField(); },
    });
    view->setObjectName(QStringLiteral("textareaMultipleTabs"));
    auto* frame = new GlobalDialog(frameOptions, view);
    QPointer<GlobalDialog> dialog = frame;
    *submit = [state, dialog] {
        if (!dialog)
            return;
        // A field that no longer exists adds an empty string instead of being skipped, which keeps
        // the later texts at their tabs' positions.
        QStringList texts;
        for (const auto& field : std::as_const(state->fields))
            texts.append(field ? field->text().trimmed() : QString());
        dialog->pop(QVariant(texts));
    };
    // Ctrl+X empties the tab shown at that moment. The index is read when the key is pressed, not
    // when the handler is made.
    auto clearShown = [state] {
        const int i = state->currentTabIndex;
        if (i >= 0 && i < state->fields.size() && state->fields[i])
            state->fields[i]->setText(QString());
    };
    // Attached to the frame, since there is no form here. Submitting therefore validates nothing.
    GlobalCallbackShortcuts::attach(frame, GlobalFormShortcuts::bindingsFor({.onSubmit = [submit] { (*submit)(); }}));
    new ClearTextKeyAttachment(frame, clearShown);

    DialogLayer* layer = frame->makeLayer();
    // A QCoro task starts running when it is called, so the layer is being opened here, and
    // co_await below only waits for the answer. Awaiting directly would delay the focus call until
    // the dialog had closed.
    auto opening = openLayer(context, layer);
    // The page of the chosen tab takes the focus once the dialog is up.
    focusCurrentField();
    const auto result = co_await std::move(opening);
    if (!result)
        co_return std::nullopt;
    const QStringList texts = result->toStringList();
    QList<TextareaMultipleDialogResult> out;
    // Gives one result per tab, in tab order, with an empty text where none came back. Initial
    // texts "a" and "" answered by "a" and "b" give false for the first and true for the second.
    for (int i = 0; i < tabs.size(); ++i) {
        const QString text = i < texts.size() ? texts[i] : QString();
        out.append({text, text != tabs[i].initialText});
    }
    co_return out;
}

} // namespace tallyra
