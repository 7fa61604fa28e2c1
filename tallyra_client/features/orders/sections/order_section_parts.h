#pragma once

// Small views shared by the order view's sections: state chips, label and value rows, values that
// copy themselves, and the working and error states of a loaded section.

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace tallyra {

class GlobalChipWidget;
class RichTextView;

enum class OrderSectionChipTone { green, amber, red, blue, neutral };

QColor orderSectionChipBackground(OrderSectionChipTone tone);
QColor orderSectionChipText(OrderSectionChipTone tone);
// A dense chip of the tone with the text in the body style.
GlobalChipWidget* orderSectionChip(OrderSectionChipTone tone, const QString& text);

// The label in the body style in a cell of flex 1, the value left-aligned in a cell of flex 3.
class OrderSectionRow : public QWidget {
    Q_OBJECT
public:
    OrderSectionRow(const QString& label, QWidget* value, QWidget* parent = nullptr);
    QLabel* labelView() const { return m_label; }
    QWidget* valueView() const { return m_value; }

private:
    QLabel* m_label;
    QWidget* m_value;
};

// A value text in the body style, weight 700 unless given, in the colour when given.
QLabel* orderSectionValueText(const QString& text, std::optional<QColor> color = std::nullopt, int weight = 700);

// A text that copies itself when clicked and says so in the success banner; it stays selectable
// with the mouse. It copies copyText when given, else what it shows.
class OrderCopyableText : public QWidget {
    Q_OBJECT
public:
    OrderCopyableText(QString text, std::optional<QString> copyText = std::nullopt,
                      std::optional<QString> copiedFeedbackText = std::nullopt, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QString copyText() const { return m_copyText.value_or(m_text); }
    QString feedbackText() const;
    RichTextView* textView() const { return m_view; }
    void copy() const;

private:
    QString m_text;
    std::optional<QString> m_copyText;
    std::optional<QString> m_feedback;
    RichTextView* m_view = nullptr;
};

// A working indicator of size 50, centred.
QWidget* orderSectionWorking();
// The error text of a section, or "Something went wrong".
QLabel* orderSectionError(const std::optional<QString>& error);

} // namespace tallyra
