#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/input_formatters/text_edit_value.h"
#include "core/keyboard/key_router.h"
#include "core/money/decimal.h"

namespace tallyra {

class FocusNode;
class GlobalCellTextWidget;
class GlobalFocusableTableCellWidget;
class GlobalOverlayEntry;
class GlobalTableCellWidget;
class GlobalTextFieldWidget;

struct GlobalEditableTableCellOptions {
    // The value as the owner holds it, shown in display mode.
    QString value;
    // The editor's text for a value; none gives the value itself.
    std::function<std::optional<QString>(const QString&)> toEditableValue{};
    // The content in display mode; a plain text of the value without it.
    std::function<QWidget*(const QString&)> displayBuilder{};
    bool isEditable = true;
    // Edit as soon as the cell takes the focus.
    bool editOnFocus = false;
    // A digit or sign typed on the shown value opens the editor with it.
    bool editOnType = false;
    bool autofocus = false;
    // The caller's handle for the cell in display mode.
    FocusNode* focusNode = nullptr;
    bool isRequired = false;
    std::function<std::optional<QString>(const QString&)> validator{};
    TextInputFormatterList inputFormatters{};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment textAlign = Qt::AlignLeft;
    std::optional<QColor> backgroundColor{};
    std::function<void(const QString&)> onSubmitted{};
    std::function<void(const QString&)> onChanged{};
    std::function<void()> onEditingComplete{};
    std::function<void(const QString&)> onFocusLost{};
};

// A table cell that shows a value and edits it in place. Enter (or focus with editOnFocus) opens
// the editor with the whole text selected; Enter in the editor checks the text and reports a
// changed one, staying in the editor; leaving the editor reports a valid text through focus-lost
// and change, or drops an invalid one for the owner's value. A refused text shows its message in
// a red bubble under the cell. The cell never changes the owner's value itself.
class GlobalEditableTableCellWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit GlobalEditableTableCellWidget(GlobalEditableTableCellOptions options, QWidget* parent = nullptr);
    ~GlobalEditableTableCellWidget() override;

    // Opens the editor (nothing when it is open).
    void enableEditMode();
    // Reports a changed text and keeps it (a submit that passed the check).
    void disableEditMode();

    bool isEditing() const { return m_editMode; }
    QString value() const { return m_options.value; }
    // The owner's new value; after the frame the editor shows it, also while editing.
    void setValue(const QString& value);
    void setEditOnFocus(bool editOnFocus);
    void setEditable(bool editable);
    QString effectiveValue() const { return m_effectiveValue; }
    QString initialEditableValue() const;
    // The editor's text ("" before the editor was first opened).
    QString editorText() const;
    // The message of the refused text, none while the text passes.
    std::optional<QString> currentError() const { return m_error; }
    GlobalOverlayEntry* errorOverlay() const;
    GlobalFocusableTableCellWidget* displayCell() const { return m_display; }
    // Null until the editor is first opened.
    GlobalTextFieldWidget* editor() const { return m_editor; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureEditor();
    QWidget* buildDisplayContent() const;
    void refreshDisplay();
    void onTyped(const QString& text);
    std::optional<QString> check(const QString& text) const;
    void setError(std::optional<QString> error);
    void submit();
    void leaveEditMode();
    void removeOverlay();
    void setEditorText(const QString& text, bool selectAll);
    QString editableFor(const QString& value) const;

    GlobalEditableTableCellOptions m_options;
    GlobalFocusableTableCellWidget* m_display = nullptr;
    GlobalCellTextWidget* m_displayText = nullptr;
    GlobalTableCellWidget* m_editCell = nullptr;
    GlobalTextFieldWidget* m_editor = nullptr;
    QPointer<GlobalOverlayEntry> m_overlay;
    QString m_effectiveValue;
    std::optional<QString> m_error;
    bool m_editMode = false;
    bool m_leaving = false;
    bool m_destroying = false;
};

enum class GlobalEditableAmountTableCellWidgetType { amount, quantity };

struct GlobalEditableAmountTableCellOptions {
    GlobalEditableAmountTableCellWidgetType type = GlobalEditableAmountTableCellWidgetType::amount;
    // Hundredths: minor units of an amount, hundredths of a unit of a quantity.
    qint64 value = 0;
    bool isEditable = true;
    bool editOnFocus = false;
    bool editOnType = false;
    bool autofocus = false;
    bool isRequired = false;
    bool allowNegative = false;
    bool allowZero = true;
    // A trailing "%" takes that share of the value.
    bool allowPercentage = false;
    // Whole units; when given a leading "*" multiplies it.
    std::optional<Decimal> multiplyBase{};
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    Qt::Alignment textAlign = Qt::AlignRight;
    std::optional<QColor> backgroundColor{};
    // It may start an operation; the cell does not wait for it.
    std::function<void(qint64)> onSubmitted{};
    std::function<void(qint64)> onChanged{};
    std::function<void()> onEditingComplete{};
};

// An editable cell of an amount or a quantity in hundredths: typed amounts, "*x" (x times the
// base) and "x%" (that share of the value, less it for a negative x) become hundredths, read
// exactly; a text that is no number counts as 0.
class GlobalEditableAmountTableCellWidget : public GlobalEditableTableCellWidget {
    Q_OBJECT
public:
    explicit GlobalEditableAmountTableCellWidget(GlobalEditableAmountTableCellOptions options,
                                                 QWidget* parent = nullptr);

    // The editable cell it is (the text side of the value).
    GlobalEditableTableCellWidget* cell() { return this; }
    // The owner's new value in hundredths.
    void setValue(qint64 value);
    qint64 hundredths() const { return m_options.value; }

    // The shown text: an amount always with two decimals ("2,50"), a quantity with the decimals
    // it needs ("1,50", "1").
    static QString displayText(GlobalEditableAmountTableCellWidgetType type, qint64 value);
    // The hundredths of a typed text for a cell holding value.
    static qint64 parseInput(const QString& text, qint64 value, bool allowPercentage,
                             const std::optional<Decimal>& multiplyBase);
    // The check of a typed text: none when it passes.
    static std::optional<QString> check(const QString& text, const GlobalEditableAmountTableCellOptions& options);

private:
    static GlobalEditableTableCellOptions cellOptions(GlobalEditableAmountTableCellWidget* self,
                                                      const GlobalEditableAmountTableCellOptions& options);
    GlobalEditableAmountTableCellOptions m_options;
};

} // namespace tallyra
