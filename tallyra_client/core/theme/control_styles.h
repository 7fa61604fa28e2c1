#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tallyra {

struct TextStyle;

// The text sizes of the shared controls, in points unless the name says pixels.
struct ControlTextSizes {
    double glyphButton = 14; // the glyph of a borderless tool button
    double bannerText = 11;
    double body = 12; // a confirm dialog's text, an error's subtitle, the dialog's close glyph
    double errorIcon = 36;
    double errorMessage = 16;
    double dialogIcon = 18;
    double dialogTitle = 15;
    double dialogSubtitle = 11;
    double overlayMessage = 16; // the loading overlay's message
    double hint = 10;           // shortcut hints, a field's label
    double small = 9;           // a button's shortcut hint, a field's helper and error
    double fieldText = 12;
    double searchText = 11;
    int iconGlyphPixels = 20; // icon buttons, the copy icon, a button's corner menu
};
const ControlTextSizes& controlTextSizes();

// A label's text role: its size and weight come from the table above.
enum class ControlText {
    bannerText,
    body,
    errorIcon,
    errorMessage,
    dialogIcon,
    dialogTitle,
    dialogSubtitle,
    overlayMessage,
    hint,
    small,
};

// How the shared controls look, made from the theme's tables. The widgets style themselves only
// through these; the style sheets are the theme's.
namespace ControlStyles {

// A label of the role, in the colour when one is given (else the surrounding text colour); the
// colour's opacity is dropped unless keepOpacity.
void label(QLabel* label, ControlText role, std::optional<QColor> color = std::nullopt, bool keepOpacity = false);
// A label in a text style of the theme (its colour when the style has one).
void textStyle(QLabel* label, const TextStyle& style);
// A text in one colour; with opaque true the colour's opacity is dropped.
void textColor(QWidget* widget, const QColor& color, bool opaque = true);
// A text in a text style of the theme: its font family, size, weight and (when set) colour.
void textStyle(QWidget* widget, const TextStyle& style);
// The text style on a text view that shows text as part of another view: no fill, border or
// padding of the fields.
void bareTextView(QWidget* view, const TextStyle& style);
// A borderless icon button of the symbols font with a focus ring; compact drops its padding.
void symbolButton(QToolButton* button, const QColor& color, bool compact);
// The pop-up of a tooltip: the theme's tooltip colours, small rounded corners.
void tooltipPopup(QWidget* popup);

// A borderless glyph button in the colour.
void glyphButton(QToolButton* button, const QColor& color);
// The glyph button at the end of a field: medium text, a focus ring, dimmed when disabled.
void fieldGlyphButton(QToolButton* button);
// A tool button without padding, margin or border.
void bareToolButton(QToolButton* button);
// The round close button of a dialog's header.
void dialogCloseButton(QToolButton* button, const QColor& color);
// The clear button of a search field.
void searchClearButton(QToolButton* button);
// The font of an icon glyph of a button.
void iconGlyphFont(QWidget* widget);

// GlobalButton's frame and the parts inside it.
struct ButtonColors {
    QColor foreground, background, border;
};
void button(QPushButton* button, const ButtonColors& colors, int padding, bool leftAligned);
void buttonContent(QLabel* label, const QColor& color);
void buttonShortcutHint(QLabel* hint, const QColor& color);
void buttonMenu(QWidget* menu, const QColor& color);

// The key of a shortcut hint on its box.
void shortcutKey(QLabel* key, const QColor& color, const QColor& box);
// The message above a working indicator.
void workingMessage(QLabel* message);

// A text field's box, its editors, and the search field.
// Without a resting border the box shows its outline only while focused or in error.
void fieldBox(QWidget* box, const std::optional<QColor>& fill, bool error, bool restingBorderHidden = false);
// The box of a field that is its editor alone: no border, no fill.
void bareFieldBox(QWidget* box);
// A collapsed editor has no padding of its own. A given text style replaces the field's text size
// (and its colour, when the style has one).
void fieldEditor(QLineEdit* editor, bool collapsed = false, const TextStyle* style = nullptr);
void fieldEditor(QPlainTextEdit* editor, const TextStyle* style = nullptr);
void searchBox(QWidget* box);
// The search box with square corners and a black outline (typeahead fields in tables).
void searchBoxSquare(QWidget* box);
void searchEditor(QLineEdit* editor, bool dense);
// The search field at the top of a menu: no fill and no visible border, padded 16 at the sides,
// the hint at size 12, rounded top corners.
void menuSearchField(QLineEdit* field);

// The line above a dialog's footer.
void dialogFooter(QFrame* footer);

// A popover takes the style sheets of the places around the control it opens from.
void takeSurroundingStyle(QWidget* popover, QWidget* context);

} // namespace ControlStyles

} // namespace tallyra
