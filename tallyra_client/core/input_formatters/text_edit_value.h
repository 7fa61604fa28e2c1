#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tallyra {

// A text field's text with its selection (base and extent; equal when collapsed to a caret).
struct TextEditValue {
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;

    static TextEditValue withCaret(QString text, int caret) { return {std::move(text), caret, caret}; }
    static TextEditValue caretAtEnd(QString text)
    {
        const int n = int(text.size());
        return {std::move(text), n, n};
    }

    int caret() const { return selectionExtent; }
    bool isCollapsed() const { return selectionBase == selectionExtent; }

    bool operator==(const TextEditValue&) const = default;
};

// Filters one edit: given the value before it and the value it would produce, returns the value
// to show. Returning oldValue refuses the keystroke.
class TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const = 0;
    // Why this formatter refuses the edit, in the user's words; none when it says nothing. Asked
    // only for an edit it refused.
    virtual std::optional<QString> refusalText(const TextEditValue& oldValue, const TextEditValue& newValue) const
    {
        (void)oldValue;
        (void)newValue;
        return std::nullopt;
    }
};

using TextInputFormatterList = std::vector<std::shared_ptr<const TextInputFormatter>>;

// Runs the formatters in order, each on the previous one's result.
TextEditValue applyFormatters(const TextInputFormatterList& formatters, const TextEditValue& oldValue,
                              const TextEditValue& newValue);

// What the formatters make of an edit, and when one of them refused it, its reason (empty when it
// gave none).
struct FormattedEdit {
    TextEditValue shown;
    std::optional<QString> refusal;
};
FormattedEdit formatEdit(const TextInputFormatterList& formatters, const TextEditValue& oldValue,
                         const TextEditValue& newValue);

} // namespace tallyra
