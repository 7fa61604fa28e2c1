#pragma once

// A case text shown as a view and edited where it stands: the focusable display (framed while
// focused, with a pencil when it may be edited) turns into a text field with Cancel and Save on a
// click or Enter. An unchanged text only leaves editing; a refused save keeps the field open with
// its error and the focus; losing the save action while editing drops the editor.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
class ServiceOrderCaseFocus;
class SymbolIconView;

// The display row: a keyboard stop that starts editing on Enter or a click.
class ServiceOrderCaseInPlaceDisplayWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit ServiceOrderCaseInPlaceDisplayWidget(QWidget* parent = nullptr);

    std::function<bool()> onActivated;

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class ServiceOrderCaseInPlaceTextWidget : public QWidget {
    Q_OBJECT
public:
    // Given the trimmed new text; completes with the write's error text, or none when it was saved.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QString text)>;

    struct Inputs {
        QString text;
        QString label;
        // Taken over; shown while not editing.
        QWidget* display = nullptr;
        // None: the text may not be edited.
        Save onSaved{};
        bool multiline = false;
        // The display stays a keyboard stop while the text may not be edited.
        bool alwaysFocusable = false;
        // Taken over; shown under the display.
        QWidget* trailing = nullptr;
    };

    explicit ServiceOrderCaseInPlaceTextWidget(Inputs inputs, QWidget* parent = nullptr);
    ~ServiceOrderCaseInPlaceTextWidget() override;

    // New inputs: the old display and trailing views go (a null one keeps the old).
    void setInputs(Inputs inputs);

    bool isEditable() const { return bool(m_inputs.onSaved); }
    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString>& errorText() const { return m_error; }
    const QString& value() const { return m_inputs.text; }

    ServiceOrderCaseInPlaceDisplayWidget* displayNode() const { return m_displayRow; }
    SymbolIconView* pencil() const { return m_pencil; }
    // Null while not editing.
    GlobalTextFieldWidget* editField() const { return m_field; }
    QWidget* editFocusNode() const;
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    QWidget* errorLine() const { return m_errorLine; }

    void startEditing();
    void cancelEditing();
    QCoro::Task<void> save();

protected:
    bool event(QEvent* event) override;

private:
    void buildDisplay();
    void buildEditor();
    void dropEditor();
    void render();
    void focusDisplayAfterLeavingEdit();
    bool focusIsInside() const;

    Inputs m_inputs;
    bool m_editing = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_displayMode = nullptr;
    ServiceOrderCaseInPlaceDisplayWidget* m_displayRow = nullptr;
    QPointer<QWidget> m_display;
    QPointer<QWidget> m_trailing;
    SymbolIconView* m_pencil = nullptr;
    QPointer<QWidget> m_editMode;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalButton* m_save = nullptr;
    GlobalButton* m_cancel = nullptr;
    QWidget* m_errorLine = nullptr;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
};

} // namespace tallyra
