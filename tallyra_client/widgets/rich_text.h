#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/theme/text_theme.h"
#include "widgets/styled_text.h"

class QTextLayout;

namespace tallyra {

struct TextSelectionActions;

// A text style that sets only some properties: what it sets replaces the base style's value, the
// rest comes from the base.
struct PartStyle {
    std::optional<QString> fontFamily{};
    std::optional<double> fontSize{};
    std::optional<int> fontWeight{};
    std::optional<double> letterSpacing{};
    std::optional<QColor> color{};
    // A fill behind the characters (a marked word); never taken from a base style.
    std::optional<QColor> background{};

    // Every property of the style (its colour when it has one).
    static PartStyle of(const TextStyle& style);
    static PartStyle weight(int weight);
    // This style with every property that over sets replaced.
    PartStyle merged(const PartStyle& over) const;
    TextStyle resolve(const TextStyle& base) const;

    bool operator==(const PartStyle&) const = default;
};

// One styled part of a composed text. Its characters are shown as they are: nothing in them is
// read as mark-up.
struct SimpleTextSpanItem {
    QString text;
    // None: the builder's base style.
    std::optional<PartStyle> style;
    std::function<void()> tapHandler;

    // The same text in that colour, without a tap action.
    SimpleTextSpanItem color(const QColor& color) const;
};

// Short constructors of parts on a plain text.
namespace SimpleRichTextX {
SimpleTextSpanItem normal(const QString& text);
SimpleTextSpanItem slim(const QString& text);
SimpleTextSpanItem medium(const QString& text);
SimpleTextSpanItem semiBold(const QString& text);
SimpleTextSpanItem bold(const QString& text);
SimpleTextSpanItem normalWithStyle(const QString& text, const PartStyle& style);
// Weight 600 under the given style: what the style sets wins, its weight included.
SimpleTextSpanItem semiBoldWithStyle(const QString& text, const PartStyle& style);
// A tap copies the text and shows the success banner with the feedback text (else "Copied").
SimpleTextSpanItem normalCopyable(const QString& text, std::optional<QString> feedbackText = std::nullopt);
SimpleTextSpanItem semiBoldCopyable(const QString& text, std::optional<QString> onCopiedFeedbackText = std::nullopt);
SimpleTextSpanItem boldCopyable(const QString& text, std::optional<QString> onCopiedFeedbackText = std::nullopt);
// The text with the words styled where each occurs as a whole word, each after the one before;
// when one is not found, the whole text as one plain part. Empty words are skipped.
QList<SimpleTextSpanItem> emphasizing(const QString& text, const QStringList& words,
                                      const std::function<SimpleTextSpanItem(const QString&)>& styling);
} // namespace SimpleRichTextX

enum class TextCutOff { clip, ellipsis };
// The width of a text: all the width it is given, or that of its longest line.
enum class TextWidthBasis { parent, longestLine };

// One piece of a composed text as drawn: its characters, its whole style and its tap action.
struct RichTextPiece {
    QString text;
    TextStyle style;
    std::function<void()> tap;
    // Invalid: no fill.
    QColor background{};
};

class RichTextView;

// Composes one text view from parts.
struct RichTextBuilder {
    std::optional<TextStyle> style{};
    std::optional<TextCutOff> textCutOff{};
    std::optional<int> maxLines{};
    QList<SimpleTextSpanItem> parts{};
    // One space between consecutive parts, except after a part that ends with a line break.
    bool spacing = false;
    // Selectable with the mouse and copied with Ctrl+C or the menu; ignores textCutOff and maxLines.
    bool selectable = false;
    TextWidthBasis widthBasis = TextWidthBasis::parent;
    // A tap on the whole text; only a selectable text uses it.
    std::function<void()> onTap{};

    // The pieces over the base style: each part in its style (or the base), with the spaces.
    QList<RichTextPiece> buildSpan(const TextStyle& base) const;
    RichTextView* build(QWidget* parent = nullptr) const;
};

// The view of a composed text: one text layout in which each part is a character format of its
// own, wrapped to the width, cut after maxLines. A tap on a part with a tap action runs it (the
// pointer is a hand over such parts).
class RichTextView : public QWidget {
    Q_OBJECT
public:
    explicit RichTextView(RichTextBuilder builder, QWidget* parent = nullptr);
    ~RichTextView() override;

    void setBuilder(RichTextBuilder builder);
    const RichTextBuilder& builder() const { return m_builder; }
    // The base style when the builder gives none (else the theme's body-medium style).
    void setDefaultStyle(TextStyleOf style);
    void setAlignment(Qt::Alignment alignment);

    // The base style in use and the pieces drawn.
    TextStyle baseStyle() const;
    QList<RichTextPiece> pieces() const;
    QString text() const;
    // The piece under a point of the view, -1 for none.
    int pieceAt(const QPoint& point) const;
    // Lines drawn at the current width, and whether text was left out.
    int lineCount() const;
    bool isCutOff() const;

    QString selectedText() const;
    void selectAll();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // A new builder without asking the layouts again nor painting: for a view that knows whether
    // its size changed.
    void replaceBuilder(RichTextBuilder builder);
    void takeFocusWhenSelectable();
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Laid;
    struct Shaping;
    TextSelectionActions selectionActions();
    void invalidate();
    const Laid& laidOut(int width) const;
    // The layout text, its font and formats, made once for every layout of the same pieces.
    const Shaping& shaping() const;
    // The text laid out unbounded, made when first asked.
    const Laid& wide() const;
    // Whether the text at width breaks as it does unbounded.
    bool fitsUnbounded(int width) const;
    int indexAt(const QPointF& point, bool onCharacter) const;
    void copySelection() const;
    void updateCursorShape(const QPoint& point);

    RichTextBuilder m_builder;
    TextStyleOf m_defaultStyle;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    mutable std::unique_ptr<Laid> m_laid;
    // The text laid out unbounded, and the width of its longest line.
    mutable std::unique_ptr<Laid> m_wide;
    mutable int m_wideNatural = 0;
    mutable QList<RichTextPiece> m_pieces;
    mutable bool m_piecesValid = false;
    mutable std::unique_ptr<Shaping> m_shaping;
    int m_anchor = -1;
    int m_cursor = -1;
    QPoint m_pressPos;
    bool m_dragged = false;
    // A press the text does not use (neither selectable nor on a tap part) goes on to its parent.
    bool m_pressTaken = false;
};

} // namespace tallyra
