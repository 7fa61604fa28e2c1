#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/money/decimal.h"

class QLineEdit;

namespace tallyra {

class FocusNode;
class GlobalAmountTextFieldWidget;
class GlobalOverlayEntry;

struct GlobalListItemNumberFieldOptions {
    // Hundredths (one piece is 100).
    qint64 initialValue = 0;
    // Every valid value typed, in hundredths.
    std::function<void(qint64)> onChanged{};
    // Enter or the numpad Enter in the field.
    std::function<void()> onSubmitted{};
    bool allowDecimal = true;
    bool allowNegative = false;
    // Only negative values (a line of a negative quantity).
    bool forceNegative = false;
    bool readOnly = false;
    // Whole units.
    std::optional<Decimal> maxAmount{};
    // The caller's handle, bound to the editor.
    FocusNode* focusNode = nullptr;
    std::optional<QColor> fillColor{};
};

// The small quantity or amount input of a list or table row: a value in hundredths shown with a
// decimal comma and the decimals it needs, checked as it is typed, reported only while valid, and
// its message shown in a bubble under the field, so the row keeps its height.
class GlobalListItemNumberFieldWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit GlobalListItemNumberFieldWidget(GlobalListItemNumberFieldOptions options, QWidget* parent = nullptr);
    ~GlobalListItemNumberFieldWidget() override;

    // The caller's value again: the text is replaced after the frame unless it already means it.
    void setInitialValue(qint64 value);
    QString text() const;
    QLineEdit* lineEdit() const;
    GlobalAmountTextFieldWidget* field() const { return m_field; }
    std::optional<QString> errorText() const { return m_error; }
    GlobalOverlayEntry* errorOverlay() const;

    // 150 is "1,5", -250 "-2,5".
    static QString textFor(qint64 hundredths);
    // The hundredths a text means; none when it is no number.
    static std::optional<qint64> valueOf(const QString& text);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    void onError(std::optional<QString> error);
    void removeOverlay();
    GlobalListItemNumberFieldOptions m_options;
    GlobalAmountTextFieldWidget* m_field = nullptr;
    std::optional<QString> m_error;
    QPointer<GlobalOverlayEntry> m_overlay;
};

} // namespace tallyra
