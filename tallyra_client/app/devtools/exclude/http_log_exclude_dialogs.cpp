/*
 * Asks for, lists and stores the rules that keep chosen calls out of the HTTP log. The form view
 * checks a pattern and hands back a rule or nothing; its dialog turns that into an awaited result.
 * The list view draws one row per rule from the cubit's state and rebuilds when the cubit reports
 * a change, so edits go to the cubit and come back through render(). The add and hide flows ask
 * for a rule, confirm if it would replace a different one, then store it. Each flow keeps what it
 * needs across awaits, because the widget that began it can close meanwhile.
 */
#include "app/devtools/exclude/http_log_exclude_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/http_log/http_log_entry.h"
#include "app/devtools/widgets/devtools_glyphs.h"
#include "app/devtools/widgets/http_log_chips.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/painted_box.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {
const QString kExcludeDialogsLog = QStringLiteral("HTTPLogExcludeDialogs");
// Used for the mode chip of a "don't record" rule; a "hide" rule gets the neutral log colours.
const QColor kDontRecordText = QColor::fromRgb(0x8F, 0x66, 0x00);
const QColor kDontRecordBackground = QColor::fromRgb(0xF7, 0xE8, 0xD3);

// Only a count of exactly 1 is singular: "hides 1 call", but "hides 0 calls" and "hides 3 calls".
// The verb is read as Latin-1.
QString callsText(const char* verb, int count)
{
    return count == 1 ? QStringLiteral("%1 1 call").arg(QLatin1String(verb))
                      : QStringLiteral("%1 %2 calls").arg(QLatin1String(verb)).arg(count);
}

// The label is returned without a parent, so the caller has to add it to a layout, which then
// gives it one.
QLabel* excludeHelpText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, ControlText::body, ThemeManager::instance().palette().textMedium);
    return label;
}

// Method choices: index 0 is any method, then the methods in their order.
QList<RadioButtonOption<int>> methodOptions()
{
    // Each method is shifted up by one so that 0 stays free for "Any": a method with enum value 2
    // becomes choice 3.
    QList<RadioButtonOption<int>> options{{0, QStringLiteral("Any")}};
    for (Method m : {Method::HEAD, Method::GET, Method::POST, Method::PUT, Method::PATCH, Method::DELETE})
        options.append({int(m) + 1, methodName(m)});
    return options;
}

// This and methodOfChoice() must stay exact inverses, and both must use the same shift as
// methodOptions(). No method gives 0, and 0 gives no method back.
int methodChoiceOf(std::optional<Method> method) { return method ? int(*method) + 1 : 0; }
std::optional<Method> methodOfChoice(int choice)
{
    return choice == 0 ? std::nullopt : std::optional<Method>(Method(choice - 1));
}

// A rule's row text for the change check of the list.
QString ruleRowKey(const HTTPLogExcludeRule& rule, int hidden, int notRecorded)
{
    // render() rebuilds the rows only when this text changes, so anything new that a row draws
    // must be added here too, or the row would keep showing its old value.
    return rule.identity() + QLatin1Char('|') + (rule.isEnabled ? u'1' : u'0') + HTTPLogExcludeMode::value(rule.mode)
        + QLatin1Char('|') + QString::number(hidden) + QLatin1Char('|') + QString::number(notRecorded)
        + QLatin1Char('|') + rule.pathPattern;
}
} // namespace

// Returns the message to show, or nothing when the text can be used. Blank text and text that
// normalizes to a bare "/" count as no pattern at all, so they are tested first and get the
// simpler message; the check of "**" comes after. Both refresh() and submit() rely on this one
// test, which keeps the button and the saved rule in agreement.
std::optional<QString> httpLogPatternError(const QString& text)
{
    if (text.trimmed().isEmpty() || HTTPLogExcludeRule::normalizePathPattern(text) == QLatin1String("/"))
        return QStringLiteral("Enter a path pattern");
    if (!HTTPLogExcludeRule::isValidPathPattern(text))
        return QStringLiteral("\"**\" is only allowed as the last segment");
    return std::nullopt;
}

// A rule that is off shows "Off" whatever its counts are. A "hide" rule ignores notRecordedCount.
QString httpLogHiddenCountLabel(const HTTPLogExcludeRule& rule, int hiddenCount, int notRecordedCount)
{
    if (!rule.isEnabled)
        return QStringLiteral("Off");
    const QString hidden = callsText("hides", hiddenCount);
    if (rule.mode == HTTPLogExcludeModeENUM::hide)
        return hidden;
    // The skipped count comes first and is shown even at zero, while the hidden part is added only
    // when there is one: 3 and 0 give "skipped 3 calls", 3 and 2 give "skipped 3 calls, hides 2
    // calls".
    QString label = callsText("skipped", notRecordedCount);
    if (hiddenCount != 0)
        label += QStringLiteral(", ") + hidden;
    return label;
}

QString httpLogReplaceRuleText(const HTTPLogExcludeRule& existing, const HTTPLogExcludeRule& replacement)
{
    // All four values go into a single arg() call, which fills the places in one pass. With
    // chained calls, a "%20" inside a path label would itself be taken for a place marker by the
    // next call.
    return QStringLiteral("There is a rule for %1 already (%2, %3). Replace it with %4?")
        .arg(existing.displayLabel(), HTTPLogExcludeMode::label(existing.mode),
             existing.isEnabled ? QStringLiteral("on") : QStringLiteral("off"),
             HTTPLogExcludeMode::label(replacement.mode));
}

// The start rule is moved into m_start first and the method and mode are then read from there, so
// m_start has to be declared before m_method and m_mode: members are initialised in declaration
// order. The view doesn't close anything itself; it reports through onDone, with a rule on submit
// and with nothing on cancel.
HTTPLogExcludeRuleView::HTTPLogExcludeRuleView(HTTPLogExcludeRule start, const QString& confirmLabel, Done onDone,
                                               QWidget* parent)
    : QWidget(parent), m_start(std::move(start)), m_method(m_start.method), m_mode(m_start.mode),
      m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("httpLogExcludeRuleView"));
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    GlobalTextFieldOptions pattern;
    pattern.label = QStringLiteral("Path pattern");
    pattern.autofocus = true;
    pattern.initialText = m_start.pathPattern;
    pattern.onSubmitted = [this](const QString&) { submit(); };
    pattern.onChanged = [this](const QString&) {
        // After the first edit errors are shown for empty text as well, so clearing the field
        // explains itself, while a form opened empty starts without a complaint.
        m_errorsShown = true;
        refresh();
    };
    m_pattern = new GlobalTextFieldWidget(pattern);
    m_pattern->setObjectName(QStringLiteral("httpLogExcludeRulePatternField"));
    column->addWidget(m_pattern);
    column->addSpacing(8);
    column->addWidget(excludeHelpText(QStringLiteral("\"*\" matches exactly one path segment, \"**\" matches any "
                                                     "number of remaining segments (last segment only). The query "
                                                     "string is ignored.")));
    column->addSpacing(20);

    auto* methodLabel = excludeHelpText(QStringLiteral("Method"));
    column->addWidget(methodLabel);
    column->addSpacing(4);
    // The handler keeps m_method, which submit() reads, in step with the choice the control shows.
    m_methodChoice = new GlobalSegmentedRadioButtonsWidget<int>(
        {.options = methodOptions(), .value = methodChoiceOf(m_method), .onChanged = [this](const int& choice) {
             m_method = methodOfChoice(choice);
             m_methodChoice->setValue(choice);
         }});
    m_methodChoice->setObjectName(QStringLiteral("httpLogExcludeRuleMethodField"));
    column->addWidget(m_methodChoice);
    column->addSpacing(20);

    column->addWidget(excludeHelpText(QStringLiteral("When matched")));
    column->addSpacing(4);
    m_modeChoice = new GlobalSegmentedRadioButtonsWidget<HTTPLogExcludeModeENUM>(
        {.options = {{HTTPLogExcludeModeENUM::hide, HTTPLogExcludeMode::label(HTTPLogExcludeModeENUM::hide)},
                     {HTTPLogExcludeModeENUM::dontRecord,
                      HTTPLogExcludeMode::label(HTTPLogExcludeModeENUM::dontRecord)}},
         .value = m_mode,
         .onChanged = [this](const HTTPLogExcludeModeENUM& mode) {
             m_mode = mode;
             m_modeChoice->setValue(mode);
         }});
    m_modeChoice->setObjectName(QStringLiteral("httpLogExcludeRuleModeField"));
    column->addWidget(m_modeChoice);
    column->addSpacing(8);
    column->addWidget(excludeHelpText(QStringLiteral(
        "Hide: recorded but not shown, and counts toward the 500 kept calls. Don't record: successful calls are not "
        "stored at all. Failed calls are always recorded.")));
    column->addSpacing(36);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // Makes a cancel that arrives after the view has gone do nothing.
    QPointer<HTTPLogExcludeRuleView> self(this);
    m_cancel = GlobalButtonSecondary::closeOrDismiss(QStringLiteral("Cancel"), [self] {
        if (self && self->m_onDone)
            self->m_onDone(std::nullopt);
    });
    m_cancel->setObjectName(QStringLiteral("httpLogExcludeRuleCancel"));
    m_confirm = GlobalButtonPrimary::submit([this] { submit(); }, {}, confirmLabel);
    m_confirm->setObjectName(QStringLiteral("httpLogExcludeRuleConfirm"));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    column->addLayout(buttons);

    // The form sits inside the traversal widget, and that inside the shortcuts widget, so the
    // submit shortcut covers the whole form and not just the pattern field.
    auto* traversal = new GlobalKeyboardTraversalWidget({.mode = KeyboardTraversalModeENUM::direction}, form);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalFormShortcuts({.onSubmit = [this] { submit(); }}, traversal));
    // Comes last because it touches both the pattern field and the confirm button, which must
    // exist by then.
    refresh();
}

// Sets the error text and the button from the current text. The button follows the error itself,
// the message follows whether it should be seen yet: untouched empty text disables the button
// silently, while a form opened with an invalid pattern such as "/" shows its message at once.
void HTTPLogExcludeRuleView::refresh()
{
    const QString text = m_pattern->text();
    const std::optional<QString> error = httpLogPatternError(text);
    const bool show = error && (m_errorsShown || !text.isEmpty());
    m_pattern->setErrorText(show ? error : std::nullopt);
    m_confirm->setButtonDisabled(error.has_value());
}

// Reached from the confirm button, from the pattern field's own submit and from the form shortcut.
// Disabling the button stops only the first of these, so the pattern is tested again here, and a
// failure makes the message visible even if nothing was typed.
void HTTPLogExcludeRuleView::submit()
{
    const QString text = m_pattern->text();
    if (httpLogPatternError(text)) {
        m_errorsShown = true;
        refresh();
        return;
    }
    // Starting from a copy keeps the fields the form doesn't offer: editing a rule that is
    // switched off leaves it off. The pattern is stored normalized, not as typed.
    HTTPLogExcludeRule result = m_start;
    result.pathPattern = HTTPLogExcludeRule::normalizePathPattern(text);
    result.method = m_method;
    result.mode = m_mode;
    if (m_onDone)
        m_onDone(result);
}

QCoro::Task<std::optional<HTTPLogExcludeRule>>
HTTPLogExcludeRuleDialog::open(const QWidget* context, HTTPLogExcludeRule start, QString title, QString confirmLabel)
{
    // The view needs its callback before the dialog around it exists, so the callback shares two
    // holders with this coroutine: target is filled in once the dialog is made, and chosen carries
    // the rule out. The QPointer reads as null if the dialog is already gone, and then nothing is
    // popped.
    auto target = std::make_shared<QPointer<GlobalDialog>>();
    auto chosen = std::make_shared<std::optional<HTTPLogExcludeRule>>();
    auto* view = new HTTPLogExcludeRuleView(std::move(start), confirmLabel,
                                            [target, chosen](std::optional<HTTPLogExcludeRule> rule) {
                                                *chosen = std::move(rule);
                                                if (*target)
                                                    (*target)->pop(chosen->has_value());
                                            });
    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.width = 600;
    auto* dialog = new GlobalDialog(frame, view);
    *target = dialog;
    DialogLayer* layer = dialog->makeLayer();
    // Names the pattern's editor as the first focus; set before openLayer() so that the layer
    // already has it when it opens.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->patternField()->editor()));
    auto shown = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(shown);
    // Only the pop with true, made when a rule was chosen, gets past this. A cancel pops false,
    // and a close without an answer leaves the result empty; both end as no rule.
    if (!result || !result->toBool())
        co_return std::nullopt;
    co_return *chosen;
}

// A row is a snapshot: rule and counts are read once here and the row has no way to update them.
// The list view replaces its rows when something changes.
HTTPLogExcludeRuleRowWidget::HTTPLogExcludeRuleRowWidget(const HTTPLogExcludeRule& rule, int hiddenCount,
                                                         int notRecordedCount, std::function<void()> onToggle,
                                                         std::function<void()> onEdit, std::function<void()> onDelete,
                                                         QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("httpLogExcludeRuleRow"));
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(0);

    // The switch's new value is dropped on purpose of the callback's shape: onToggle takes no
    // argument, and the list view's handler passes the cubit the rule as this row drew it.
    m_switch = new GlobalTouchSwitchWidget(
        rule.isEnabled, [onToggle](bool) { onToggle(); }, nullptr);
    m_switch->setToolTip(rule.isEnabled ? QStringLiteral("Disable rule") : QStringLiteral("Enable rule"));
    m_switch->switchButton()->setToolTip(m_switch->toolTip());
    row->addWidget(m_switch);
    row->addSpacing(12);
    // A rule without a method applies to any, and the chip says so. The fixed widths here and on
    // the mode chip keep the columns aligned from row to row, whatever the chip's text.
    auto* method =
        new HTTPLogChipView(rule.method ? methodName(*rule.method) : QStringLiteral("Any"), httpLogMethodColors(), 64);
    method->setFixedWidth(64);
    row->addWidget(method);
    row->addSpacing(8);
    const bool dontRecord = rule.mode == HTTPLogExcludeModeENUM::dontRecord;
    auto* mode = new HTTPLogChipView(HTTPLogExcludeMode::label(rule.mode),
                                     dontRecord ? HTTPLogChipColors{kDontRecordText, kDontRecordBackground}
                                                : HTTPLogChipColors{httpLogNeutralText(), httpLogNeutralBackground()},
                                     104);
    mode->setFixedWidth(104);
    row->addWidget(mode);
    row->addSpacing(12);
    auto* pattern = new QLabel(rule.pathPattern);
    pattern->setObjectName(QStringLiteral("httpLogExcludeRulePattern"));
    // Without this QLabel guesses the format, and a pattern containing something like "<b>" could
    // be rendered as markup instead of shown as written.
    pattern->setTextFormat(Qt::PlainText);
    pattern->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ControlStyles::label(pattern, ControlText::body, rule.isEnabled ? palette.textHigh : palette.textDisabled);
    row->addWidget(pattern, 1);
    row->addSpacing(12);
    m_count = new QLabel(httpLogHiddenCountLabel(rule, hiddenCount, notRecordedCount));
    m_count->setObjectName(QStringLiteral("httpLogExcludeRuleCount"));
    m_count->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_count, ControlText::body, palette.textMedium);
    row->addWidget(m_count);
    row->addSpacing(8);
    auto* edit = devtoolsIconButton(DevtoolsGlyph::edit, QStringLiteral("Edit rule"), std::move(onEdit));
    edit->setToolTip(QStringLiteral("Edit rule"));
    edit->setObjectName(QStringLiteral("httpLogExcludeRuleEdit"));
    m_edit = edit;
    row->addWidget(edit);
    auto* remove =
        devtoolsIconButton(DevtoolsGlyph::deleteIcon, QStringLiteral("Delete rule"), std::move(onDelete), true);
    remove->setToolTip(QStringLiteral("Delete rule"));
    remove->setObjectName(QStringLiteral("httpLogExcludeRuleDelete"));
    m_delete = remove;
    row->addWidget(remove);
    // "Edit rule, /vx/orders/*": which rule.
    for (auto [button, action] :
         {std::pair{edit, QStringLiteral("Edit rule")}, std::pair{remove, QStringLiteral("Delete rule")}})
        nameRowButton(
            button, [action](const AppLocalizations&) { return action; }, [path = rule.pathPattern] { return path; });
}

// Replaces QFrame's painting entirely, so frame style settings have no effect on a row. The border
// colour is looked up at each paint and follows a theme change at the next repaint.
void HTTPLogExcludeRuleRowWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBoxLook(p, QRectF(rect()), BoxLook{.border = ThemeManager::instance().palette().outlineLight});
}

QString HTTPLogExcludeRuleRowWidget::countLabel() const { return m_count->text(); }

// The list area and the empty message share the same place in the column, each with stretch 1, and
// render() shows exactly one of them. The footer stays below both. Button handlers hold a guarded
// pointer and start their coroutine through spawn(), since a click handler can't await.
HTTPLogExcludedEndpointsView::HTTPLogExcludedEndpointsView(std::shared_ptr<DevtoolsCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("httpLogExcludedEndpointsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_listHolder = new QWidget;
    m_list = new QVBoxLayout(m_listHolder);
    m_list->setContentsMargins(20, 12, 20, 12);
    m_list->setSpacing(8);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("httpLogExcludedEndpointsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_listHolder);
    auto* shadow = new GlobalScrollShadowWidget(scroll);
    m_listArea = shadow;
    column->addWidget(shadow, 1);

    m_empty = new GlobalDataEmptyWidget(QStringLiteral("No excluded endpoints"), DevtoolsGlyph::noEntry,
                                        QStringLiteral("Hide an endpoint from a row in the log, or add a rule here."));
    m_empty->setObjectName(QStringLiteral("httpLogExcludedEndpointsEmpty"));
    column->addWidget(m_empty, 1);

    auto* footer = new PaintedBox(
        [](const ColorTheme& c) { return BoxLook{.border = c.divider, .radius = 0, .topLineOnly = true}; });
    footer->setObjectName(QStringLiteral("httpLogExcludedEndpointsFooter"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 16, 20, 16);
    QPointer<HTTPLogExcludedEndpointsView> self(this);
    m_reset = new GlobalButton(GlobalButtonKind::text, QStringLiteral("Reset to defaults"),
                               [self] {
                                   if (self)
                                       spawn(self->onResetToDefaults(), kExcludeDialogsLog);
                               },
                               {.icon = QStringLiteral("↺")});
    m_reset->setObjectName(QStringLiteral("httpLogExcludedEndpointsReset"));
    m_add = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Add rule"),
                             [self] {
                                 if (self)
                                     spawn(self->onAddRule(), kExcludeDialogsLog);
                             },
                             {.autofocus = true, .icon = QStringLiteral("+")});
    m_add->setObjectName(QStringLiteral("httpLogExcludedEndpointsAdd"));
    footerRow->addWidget(m_reset);
    footerRow->addStretch(1);
    footerRow->addWidget(m_add);
    column->addWidget(footer);

    // The signal reports later changes only, so the first drawing is done by hand. With this view
    // as the receiver, Qt drops the connection when the view is destroyed.
    connect(m_cubit.get(), &CubitBase::changed, this, &HTTPLogExcludedEndpointsView::render);
    render();
}

// Compares a text of all rows with the one last drawn and rebuilds the list only if they differ. A
// hidden count going from 3 to 4 changes its line and causes a rebuild; a change of unrelated
// state, such as the search, leaves the rows and their focus alone.
void HTTPLogExcludedEndpointsView::render()
{
    const DevtoolsState& state = m_cubit->state();
    QString shown;
    for (const HTTPLogExcludeRule& rule : state.excludeRules)
        shown += ruleRowKey(rule, state.hiddenCountFor(rule), state.notRecordedCountFor(rule)) + QLatin1Char('\n');
    const bool empty = state.excludeRules.isEmpty();
    // Visibility is set before the early return because an empty rule list gives an empty text,
    // which equals an m_shown that was never filled. Returning first would leave the empty message
    // and the list area both unset.
    m_empty->setVisible(empty);
    m_listArea->setVisible(!empty);
    if (shown == m_shown)
        return;
    m_shown = shown;
    // A rebuild can be set off by a button or switch of one of these rows, whose handler may still
    // be running, so the rows are deleted later from the event loop and not on the spot.
    for (HTTPLogExcludeRuleRowWidget* row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    // takeAt() hands over the layout item, which has to be deleted here. That doesn't delete the
    // row widget in it, and it also clears the old stretch at the end.
    while (QLayoutItem* item = m_list->takeAt(0))
        delete item;
    // Each handler copies its rule, because the state's list can be replaced long before the
    // button is pressed.
    QPointer<HTTPLogExcludedEndpointsView> self(this);
    for (const HTTPLogExcludeRule& rule : state.excludeRules) {
        auto* row = new HTTPLogExcludeRuleRowWidget(
            rule, state.hiddenCountFor(rule), state.notRecordedCountFor(rule),
            [self, rule] {
                if (self)
                    spawn(self->m_cubit->onExcludeRuleToggled(rule), kExcludeDialogsLog);
            },
            [self, rule] {
                if (self)
                    spawn(self->onEditRule(rule), kExcludeDialogsLog);
            },
            [self, rule] {
                if (self)
                    spawn(self->m_cubit->onExcludeRuleRemoved(rule), kExcludeDialogsLog);
            });
        m_rows.append(row);
        m_list->addWidget(row);
    }
    // Takes up the spare height so that a few rows stay at the top instead of spreading out.
    m_list->addStretch(1);
}

// Asks for a rule, then for consent if it would replace another, then stores it. The local cubit
// pointer keeps the cubit alive across the awaits. The view is tested after the first dialog
// because it is the context of the second; storing needs only the cubit.
QCoro::Task<void> HTTPLogExcludedEndpointsView::onAddRule()
{
    QPointer<HTTPLogExcludedEndpointsView> self(this);
    auto cubit = m_cubit;
    auto ask =
        HTTPLogExcludeRuleDialog::open(this, HTTPLogExcludeRule{}, QStringLiteral("Add rule"), QStringLiteral("Add"));
    const std::optional<HTTPLogExcludeRule> rule = co_await std::move(ask);
    if (!rule || !self)
        co_return;
    auto confirm = onConfirmAddExcludeRule(self, cubit, *rule);
    if (!co_await std::move(confirm))
        co_return;
    auto store = cubit->onExcludeEndpoint(*rule);
    co_await std::move(store);
}

// Takes the rule by value, since the row that started the edit may be rebuilt while the dialog is
// open. An unchanged result is treated like a cancel and saves nothing.
QCoro::Task<void> HTTPLogExcludedEndpointsView::onEditRule(HTTPLogExcludeRule rule)
{
    QPointer<HTTPLogExcludedEndpointsView> self(this);
    auto cubit = m_cubit;
    auto ask = HTTPLogExcludeRuleDialog::open(this, rule, QStringLiteral("Edit rule"), QStringLiteral("Save"));
    const std::optional<HTTPLogExcludeRule> result = co_await std::move(ask);
    if (!result || *result == rule || !self)
        co_return;
    // If the edit keeps the endpoint, the rule found here can be the edited one itself, for
    // instance when only its mode changed. That isn't a clash, so only a different rule leads to
    // the question.
    const std::optional<HTTPLogExcludeRule> other = cubit->excludeRuleForEndpoint(*result);
    const bool replacing = other && !(*other == rule);
    if (replacing) {
        auto confirm = onConfirmReplaceExcludeRule(self, *other, *result);
        if (!co_await std::move(confirm))
            co_return;
    }
    // Passes on whether the user agreed to a replacement. The state may have moved on while the
    // dialogs were open, so the save can still be refused and its result has to be checked.
    auto save = cubit->onExcludeRuleReplaced(rule, *result, replacing);
    const bool saved = co_await std::move(save);
    if (saved || !self)
        co_return;
    // Tells the two refusals apart: if the original rule is still stored, another one took the
    // endpoint in the meantime; if not, the original itself was changed or removed.
    if (cubit->hasExcludeRule(rule))
        GlobalBanner::showWarningBanner(
            QStringLiteral("Not saved: a rule for %1 was added meanwhile. Edit it again.").arg(result->displayLabel()));
    else
        GlobalBanner::showWarningBanner(
            QStringLiteral("Not saved: the rule changed while it was edited. Edit it again."));
}

QCoro::Task<void> HTTPLogExcludedEndpointsView::onResetToDefaults()
{
    QPointer<HTTPLogExcludedEndpointsView> self(this);
    auto cubit = m_cubit;
    auto ask =
        GlobalConfirmDialog::open(this, GlobalConfirmDialogType::reset,
                                  {.title = QStringLiteral("Reset to defaults"),
                                   .bodyText = QStringLiteral("Replace all exclude rules with the default rules?"),
                                   .escapeDismisses = true});
    const std::optional<bool> confirmed = co_await std::move(ask);
    // A dialog closed without an answer gives an empty result, which counts as a no.
    if (!confirmed.value_or(false))
        co_return;
    auto reset = cubit->onExcludeRulesReset();
    co_await std::move(reset);
}

// Completes when the dialog has closed. The view shares ownership of the cubit for as long as it
// exists.
QCoro::Task<void> HTTPLogExcludedEndpointsDialog::open(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit)
{
    auto* view = new HTTPLogExcludedEndpointsView(std::move(cubit));
    GlobalDialogOptions frame;
    frame.dialogTitle = QStringLiteral("Excluded endpoints");
    frame.width = 900;
    frame.height = 560;
    // The view brings its own margins, so the dialog adds none; otherwise the footer's top line
    // would stop short of the dialog's edges.
    frame.contentPadding = QMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, view);
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->addButton()));
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
}

// The rules are taken by value so that they don't depend on the caller's copies while the question
// is open. Anything but a clear yes, a dismissal included, returns false.
QCoro::Task<bool> onConfirmReplaceExcludeRule(const QWidget* context, HTTPLogExcludeRule existing,
                                              HTTPLogExcludeRule replacement)
{
    auto ask = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::confirm,
                                         {.title = QStringLiteral("Replace rule"),
                                          .bodyText = httpLogReplaceRuleText(existing, replacement),
                                          .confirmLabel = QStringLiteral("Replace"),
                                          .escapeDismisses = true});
    const std::optional<bool> answer = co_await std::move(ask);
    co_return answer.value_or(false);
}

// Answers true without asking when the endpoint has no rule or already has an equal one, since
// nothing would be lost. Callers can therefore always call it before onExcludeEndpoint().
QCoro::Task<bool> onConfirmAddExcludeRule(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit,
                                          HTTPLogExcludeRule rule)
{
    const std::optional<HTTPLogExcludeRule> stored = cubit->excludeRuleForEndpoint(rule);
    if (!stored || *stored == rule)
        co_return true;
    auto ask = onConfirmReplaceExcludeRule(context, *stored, rule);
    co_return co_await std::move(ask);
}

// The same flow as onAddRule(), but begun from a log entry that fills in the form. The context is
// watched through a QPointer because it can be destroyed while either dialog is open, and the
// second dialog needs it.
QCoro::Task<void> onHideEndpoint(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit, HTTPLogEntry entry)
{
    QPointer<const QWidget> mounted(context);
    auto ask = HTTPLogExcludeRuleDialog::open(context, HTTPLogExcludeRule::fromEntry(entry));
    const std::optional<HTTPLogExcludeRule> rule = co_await std::move(ask);
    if (!rule || !mounted)
        co_return;
    auto confirm = onConfirmAddExcludeRule(mounted, cubit, *rule);
    if (!co_await std::move(confirm))
        co_return;
    if (mounted)
        GlobalBanner::showInfoBanner((rule->mode == HTTPLogExcludeModeENUM::dontRecord ? QStringLiteral("Not recorded")
                                                                                       : QStringLiteral("Hidden"))
                                     + QStringLiteral(": ") + rule->displayLabel());
    // Not tied to the context: once the user has confirmed, the rule is stored even if the widget
    // is gone, and only the banner is left out.
    auto store = cubit->onExcludeEndpoint(*rule);
    co_await std::move(store);
}

} // namespace tallyra
