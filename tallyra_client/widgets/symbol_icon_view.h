#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QAbstractButton;

namespace tallyra {

// Draws the glyph over the button in the symbols font at the pixel size, in the button's text
// colour, and leaves the button no text of its own; nothing is drawn when the font is not there.
void setButtonGlyph(QAbstractButton* button, char32_t codePoint, int size, bool rounded = false);

// One glyph of the symbols icon font, drawn in a square of its size. Without a colour it takes the
// surrounding text colour. It takes no focus and no pointer input; without the font it draws
// nothing but keeps its place.
class SymbolIconView : public QWidget {
    Q_OBJECT
public:
    explicit SymbolIconView(char32_t codePoint, int size = 24, std::optional<QColor> color = std::nullopt,
                            QWidget* parent = nullptr);

    char32_t codePoint() const { return m_codePoint; }
    void setCodePoint(char32_t codePoint);
    int iconSize() const { return m_size; }
    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);
    // Turned about its centre, in degrees clockwise.
    double rotation() const { return m_rotation; }
    void setRotation(double degrees);
    void setRounded(bool rounded);
    bool isRounded() const { return m_rounded; }
    // The colour the glyph is drawn in now.
    QColor paintColor() const;

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char32_t m_codePoint;
    int m_size;
    std::optional<QColor> m_color;
    double m_rotation = 0;
    bool m_rounded = false;
};

// The expand arrow of dropdowns and expandable rows: pointing down, turned up while expanded. It
// takes no focus and no pointer input; disabled it is drawn in the muted colour.
class GlobalDropdownIcon : public SymbolIconView {
    Q_OBJECT
public:
    explicit GlobalDropdownIcon(bool isExpanded, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();
    bool m_expanded;
    std::optional<QColor> m_baseColor;
};

} // namespace tallyra
