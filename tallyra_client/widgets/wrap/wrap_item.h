#pragma once

#include <QAbstractButton>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"

namespace tallyra {

class ChoiceMarkWidget;
class FocusNode;

// The kinds of tiles; each has its own size.
enum class WrapItemTypeENUM { feature, orderHandling, orderItemAddon, quickSale, storeProduct };
// How a tile's selection mark looks: a check box (several choices) or a radio button (one).
enum class SelectionTypeENUM { checkbox, radio };

struct GlobalWrapItemOptions {
    WrapItemTypeENUM type = WrapItemTypeENUM::feature;
    // The tile takes it over.
    QWidget* body = nullptr;
    std::function<void()> onPressed{};
    // The caller's handle; without it the tile is its own focus.
    FocusNode* focusNode = nullptr;
    bool autofocus = false;
    // Shows the information button and binds Ctrl+I.
    std::function<void()> onOptionPressed{};
    // Shows the selection mark with this value.
    std::optional<bool> selected{};
    SelectionTypeENUM selectionType = SelectionTypeENUM::checkbox;
};

// A focusable tile of a wrapping tile menu: a fixed size by kind, the body centred, an optional
// selection mark and information button, and a focus border outside its edge. A tap, Enter or
// Space presses it.
class GlobalWrapItem : public QAbstractButton, public KeyChainNode {
    Q_OBJECT
public:
    explicit GlobalWrapItem(GlobalWrapItemOptions options, QWidget* parent = nullptr);
    ~GlobalWrapItem() override;

    // Width and height of a kind, at the current size factor.
    static QSize sizeOf(WrapItemTypeENUM type);
    // The room a tile's border and shadow take outside its edge.
    static constexpr int kOutside = 2;

    WrapItemTypeENUM type() const { return m_options.type; }
    QSize tileSize() const { return m_size; }
    QWidget* body() const { return m_options.body; }
    QWidget* optionButton() const { return m_optionButton; }
    ChoiceMarkWidget* selectionMark() const { return m_mark; }
    FocusNode* focusNode() const { return m_focusNode; }
    void setSelected(std::optional<bool> selected);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    GlobalWrapItemOptions m_options;
    QSize m_size;
    FocusNode* m_focusNode = nullptr;
    QWidget* m_optionButton = nullptr;
    ChoiceMarkWidget* m_mark = nullptr;
    bool m_hovered = false;
    bool m_autofocusDone = false;
};

// Tiles laid out in rows from the left, wrapping onto further rows, 8 apart.
class GlobalWrapItemsWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWrapItemsWidget(QList<GlobalWrapItem*> items, int spacing = 8, QWidget* parent = nullptr);
};

// A text of at most maxLines lines cut with an ellipsis, and never more lines than its height
// holds, so a tile body never clips a line in half.
class WrapTileTextView : public QWidget {
    Q_OBJECT
public:
    WrapTileTextView(QString text, int maxLines, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    int maxLines() const { return m_maxLines; }
    // The lines drawn at the current size, and whether text was left out.
    int shownLineCount() const;
    bool isCutOff() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines {
        QStringList lines;
        bool cut = false;
    };
    Lines layoutLines(int width, int height) const;
    QString m_text;
    int m_maxLines;
};

struct GlobalWrapItemBodyFeatureOptions {
    QString title;
    std::optional<QString> subtitle{};
    // A glyph of the symbols font; 0 for none.
    char32_t icon = 0;
    // Shown in place of the icon; the body takes it over.
    QWidget* iconView = nullptr;
};

// An icon or view, a title of up to two lines and a one-line subtitle.
class GlobalWrapItemBodyFeature : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWrapItemBodyFeature(GlobalWrapItemBodyFeatureOptions options, QWidget* parent = nullptr);
    WrapTileTextView* titleView() const { return m_title; }
    WrapTileTextView* subtitleView() const { return m_subtitle; }
    QWidget* iconSlot() const { return m_icon; }

private:
    WrapTileTextView* m_title = nullptr;
    WrapTileTextView* m_subtitle = nullptr;
    QWidget* m_icon = nullptr;
};

} // namespace tallyra
