#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/input_formatters/text_edit_value.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/theme/text_theme.h"
#include "widgets/form_scope.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QHBoxLayout;
class QToolButton;

namespace tallyra {

class FocusNode;
class GlobalWorkingIndicatorWidget;

// What submitting a field does besides calling on submitted: nothing more, or move the focus on
// to the next control of the form.
enum class TextInputAction { none, next };

// When a field checks its text of its own accord; validate() checks it in every mode.
enum class FieldValidationMode { disabled, onUserInteraction, always };

using FieldValidator = std::function<std::optional<QString>(const QString&)>;

// What a field shows around its text when the caller decides it: it replaces the caption,
// required mark, hint, helper and prefix the field would build itself.
struct GlobalTextFieldDecoration {
    QString label{};
    QString hint{};
    QString helper{};
    QString prefix{};
    // A text after the value (a currency code), empty for none.
    QString suffix{};
    std::optional<QString> errorText{};
    // Lines of an error text; a longer one is cut.
    int errorMaxLines = 2;
};

struct GlobalTextFieldOptions {
    bool autofocus = false;
    bool readOnly = false;
    QString initialText{};
    QString label{};
    QString hint{};
    QString helper{};
    std::optional<int> helperMaxLines{};
    std::optional<QString> errorText{};
    QString prefix{};
    // Leading view before the prefix text; the field owns it.
    QWidget* prefixIcon = nullptr;
    // Trailing view, rebuilt with the field's focus flag; the field owns what it returns.
    std::function<QWidget*(bool hasFocus)> suffixBuilder{};
    QWidget* suffixIcon = nullptr;
    std::function<void()> onTap{};
    // On submission (Enter of a single-line field) and on the numpad Enter key.
    std::function<void(const QString&)> onSubmitted{};
    std::function<void(const QString&)> onChanged{};
    std::function<void(bool)> onFocusChanged{};
    bool selectAllOnFocus = false;
    TextInputFormatterList inputFormatters{};
    FieldValidator validator{};
    FieldValidationMode validationMode = FieldValidationMode::disabled;
    Qt::Alignment textAlign = Qt::AlignLeft;
    int minLines = 1;
    int maxLines = 1;
    bool obscureText = false;
    bool required = false;
    std::optional<QString> requiredMessage{};
    bool enabled = true;
    bool working = false;
    bool leftTraversal = false;
    bool rightTraversal = false;
    bool upTraversal = false;
    bool downTraversal = false;
    std::function<void()> leftOverride{};
    std::function<void()> rightOverride{};
    std::function<void()> downOverride{};
    // Arrow up on the first line, instead of moving focus (with upTraversal).
    std::function<void()> upOverride{};
    // When given, every key event of the field goes to it instead of the field's own handling.
    std::optional<KeypressArgs> keyArguments{};
    std::optional<QColor> fillColor{};
    // The room between the box and the text; when given, the editor adds none of its own
    // (narrow fields).
    std::optional<QMargins> contentPadding{};
    // The editor alone: no label, helper or error line, no padding, border or fill (a part of a
    // field that draws its own face). validate() still checks and returns the message.
    bool collapsed = false;
    // No error line under the field (the error shows elsewhere); the box still turns red.
    bool errorLineHidden = false;
    // Lines of an error text; none for as many as it takes.
    std::optional<int> errorMaxLines{};
    // The caller's handle, bound to the editor; the field lets go of it when it goes.
    FocusNode* focusNode = nullptr;
    TextInputAction textInputAction = TextInputAction::none;
    // The typed text's style; none for the field's own (its text size, high-emphasis colour).
    std::optional<TextStyle> textStyle{};
};

// The one single-value text input: label, hint, helper and error texts, an optional busy
// indicator, the required rule in front of the caller's validator, select-all on focus, and
// arrow keys that leave the field at the caret's edges. One line is a QLineEdit, more lines a
// QPlainTextEdit; editor() is the control that holds the focus.
class GlobalTextFieldWidget : public QWidget, public KeyChainNode, public GlobalFormFieldNode {
    Q_OBJECT
public:
    explicit GlobalTextFieldWidget(GlobalTextFieldOptions options = {}, QWidget* parent = nullptr);
    ~GlobalTextFieldWidget() override;

    QWidget* editor() const;
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* plainTextEdit() const { return m_plain; }
    bool isMultiLine() const { return m_plain != nullptr; }

    QString text() const;
    // Replaces the text as code does (no formatter runs, on changed is not called).
    void setText(const QString& text);
    TextEditValue value() const;
    void setValue(const TextEditValue& value);

    // Checks the text by the field's rule, shows the error under the field and returns it.
    std::optional<QString> validate() override;
    // The rule alone, without showing anything.
    std::optional<QString> validationError() const;
    QString shownError() const;
    // Why the user's last edit was refused, until the next edit or a text set by code.
    const std::optional<QString>& refusal() const { return m_refusal; }
    bool hasFocusInside() const { return m_hasFocus; }

    void setWorking(bool working);
    void setReadOnly(bool readOnly);
    void setObscureText(bool obscure);
    void setLabel(const QString& label);
    // The text under the field; empty hides the line.
    void setHelper(const QString& helper);
    void setErrorText(std::optional<QString> error);
    void setLeftTraversal(bool on, std::function<void()> leftOverride);
    void setRightTraversal(bool on, std::function<void()> rightOverride);
    void setFillColor(std::optional<QColor> fill);
    const GlobalTextFieldOptions& options() const { return m_options; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

Q_SIGNALS:
    void textEdited(const QString& text);
    // An edit was refused by the field's formatters, with their reason (now the field's error).
    void editRefused(const QString& reason);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChange(QWidget* old, QWidget* now);
    void onEdited();
    // On submitted, then the text input action.
    void submitted();
    void selectText();
    void rebuildSuffix();
    void showError(const std::optional<QString>& error);
    // Whether its label or hint names it; else its form row or table column does.
    bool namedByOwnWords() const;
    // The editor is named by the label (the hint when there is none) for assistive technology.
    void nameEditor();
    void restyleBox();
    bool caretAtStart() const;
    bool caretAtEnd() const;

    GlobalTextFieldOptions m_options;
    QLabel* m_label = nullptr;
    QLabel* m_prefix = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QWidget* m_box = nullptr;
    QHBoxLayout* m_boxRow = nullptr;
    QWidget* m_suffixSlot = nullptr;
    QPointer<QWidget> m_suffix;
    GlobalWorkingIndicatorWidget* m_spinner = nullptr;
    QLabel* m_helper = nullptr;
    QLabel* m_error = nullptr;
    bool m_hasFocus = false;
    bool m_tabbedIn = false; // the editor's last focus came by Tab, Shift+Tab or a shortcut
    bool m_inError = false;
    bool m_autofocusDone = false;
    bool m_interacted = false;
    bool m_settingText = false;
    QString m_lastText;
    // The name the editor took from its form row's label, while it has it.
    QString m_rowLabelName;
    bool m_nameAgainQueued = false;
    // The reason the last edit was refused, until the next edit or a text set by code.
    std::optional<QString> m_refusal;
};

struct GlobalTextFieldSearchOptions {
    std::function<void(const QString&)> onSubmitted{};
    // The clear button exists only when this is given.
    std::function<void()> onCleared{};
    std::function<void(const QString&)> onChanged{};
    bool autofocus = false;
    bool leftTraversal = false;
    bool rightTraversal = false;
    std::function<void()> leftOverride{};
    QString hint{};
    QWidget* suffix = nullptr;
    bool dense = false;
    bool skipClearInTraversal = false;
};

// The search box of lists and pickers: a magnifier in front, a clear button only while there is
// text, no validation, and arrow keys that leave it at the caret's edges.
class GlobalTextFieldSearchWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit GlobalTextFieldSearchWidget(GlobalTextFieldSearchOptions options = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_line; }
    QToolButton* clearButton() const { return m_clear; }
    QString text() const;
    void setText(const QString& text);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateClear();
    bool clearShown() const;
    GlobalTextFieldSearchOptions m_options;
    QLineEdit* m_line = nullptr;
    QToolButton* m_clear = nullptr;
    bool m_autofocusDone = false;
};

} // namespace tallyra
