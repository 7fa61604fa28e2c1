#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace tallyra {

class ColorTransition;
class FocusNode;
class GlobalChipWidget;
class RichTextView;
class SymbolIconView;

struct GlobalListTileOptions {
    bool selected = false;
    bool autofocus = false;
    bool disabled = false;
    // None: the touch mode of the current registration.
    std::optional<bool> touchMode{};
    bool dense = false;
    std::optional<QString> disabledReason{};
    FocusNode* focusNode = nullptr;
    // A glyph of the symbols font; 0 for none.
    char32_t icon = 0;
    std::optional<QColor> color{};
    QWidget* leading = nullptr;
    QWidget* trailing = nullptr;
    std::function<void()> onTap;
    std::function<void(bool)> onFocusChange{};
    std::optional<QString> title;
    QWidget* titleView = nullptr;
    QWidget* subtitle = nullptr;
    bool iconAtEnd = false;
};

// A focusable row of a list or menu: a rounded outline (2 px in the focus colour while focused),
// optional leading view and icon, a title of up to two lines, a subtitle and an end view. Enter or
// a click runs onTap unless it is disabled; a disabled tile with a reason shows it in a badge.
class GlobalListTileWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalListTileWidget(GlobalListTileOptions options, QWidget* parent = nullptr);
    ~GlobalListTileWidget() override;

    const GlobalListTileOptions& options() const { return m_options; }
    // The owner passes a new selection back in.
    void setSelected(bool selected);
    bool isTouch() const { return m_touch; }
    bool hasTileFocus() const { return m_hasFocus; }
    // The padding around the content and the smallest height, by density, touch and subtitle.
    static QMargins contentPaddingFor(bool dense, bool touch, bool hasSubtitle);
    static int minimumHeightFor(bool dense, bool touch, bool hasSubtitle);
    QMargins contentPadding() const;
    QColor backgroundColor() const;
    QColor outlineColor() const;
    int outlineWidth() const { return m_hasFocus ? 2 : 1; }
    // The colour of the title and icon.
    QColor foregroundColor() const;
    // The badge of a disabled tile's reason, null when none shows.
    GlobalChipWidget* reasonBadge() const { return m_badge; }
    SymbolIconView* startIcon() const { return m_startIcon; }
    SymbolIconView* endIcon() const { return m_endIcon; }
    QWidget* endView() const { return m_endView; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void activate();
    void setTileFocus(bool focus);
    void placeBadge();
    QColor targetBackground() const;
    QColor targetOutline() const;

    GlobalListTileOptions m_options;
    bool m_touch = false;
    bool m_hasFocus = false;
    bool m_pressed = false;
    bool m_autofocusDone = false;
    SymbolIconView* m_startIcon = nullptr;
    SymbolIconView* m_endIcon = nullptr;
    QWidget* m_endView = nullptr;
    GlobalChipWidget* m_badge = nullptr;
    ColorTransition* m_background;
    ColorTransition* m_outline;
};

// A framed field like the filled text fields, for content that is not a text field (a chooser):
// an optional caption strip above, and a frame whose border is the focused one while focus is
// anywhere inside it. The frame itself takes no focus.
class GlobalFormListTileWidget : public QWidget {
    Q_OBJECT
public:
    GlobalFormListTileWidget(std::optional<QString> label, QWidget* content, QWidget* parent = nullptr);

    // The content built from a value.
    template <class V>
    static GlobalFormListTileWidget* of(std::optional<QString> label, const V& value,
                                        const std::function<QWidget*(const V&)>& valueBuilder)
    {
        return new GlobalFormListTileWidget(std::move(label), valueBuilder(value));
    }

    bool isFocused() const { return m_focused; }
    QWidget* frame() const { return m_frame; }
    QWidget* caption() const { return m_caption; }
    QColor borderColor() const;
    double borderWidth() const;

private:
    void onFocusChanged();
    QWidget* m_frame;
    QWidget* m_caption = nullptr;
    ColorTransition* m_fill;
    bool m_focused = false;
};

// A clickable, focusable tile around any content: padding 16, an outline of radius 6 that is 2 px
// in the primary colour while focused.
class GlobalCustomListTileWidget : public QWidget {
    Q_OBJECT
public:
    GlobalCustomListTileWidget(std::function<void()> onTap, QColor backgroundColor, QWidget* child,
                               QWidget* parent = nullptr);
    bool hasTileFocus() const { return m_hasFocus; }
    QColor outlineColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    QColor m_backgroundColor;
    ColorTransition* m_outline;
    bool m_hasFocus = false;
};

// The title row of a section: the title in bold muted text on one line, and a view at the end.
class GlobalSectionTitleWidget : public QWidget {
    Q_OBJECT
public:
    GlobalSectionTitleWidget(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_title;
    QString m_text;
};

// A white box with radius 10 (bordered when asked): the section title, then the child.
class GlobalSectionWidget : public QWidget {
    Q_OBJECT
public:
    GlobalSectionWidget(const QString& title, QWidget* child, QWidget* trailing = nullptr, bool bordered = false,
                        QWidget* parent = nullptr);
    bool isBordered() const { return m_bordered; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bordered;
};

// A titled group of form fields: padding 20, the title with its actions, then the children
// indented by 16 unless flush.
class GlobalFormSectionWidget : public QWidget {
    Q_OBJECT
public:
    GlobalFormSectionWidget(const QString& title, QList<QWidget*> headerActions, QList<QWidget*> children,
                            bool flush = false, QWidget* parent = nullptr);
};

struct GlobalBreadcrumbItem {
    QString label;
    std::function<void()> onTap;
};

// The steps to the current place, wrapping onto further lines; every step but the last is a link.
class GlobalBreadcrumbsWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalBreadcrumbsWidget(QList<GlobalBreadcrumbItem> items, QWidget* parent = nullptr);
    // The label views, in order.
    QList<QLabel*> itemLabels() const { return m_labels; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<GlobalBreadcrumbItem> m_items;
    QList<QLabel*> m_labels;
};

struct DataEmptyAction {
    bool autofocus = false;
    FocusNode* focusNode = nullptr;
    QString label;
    std::function<void()> onPressed;
};

// What an empty list shows: icon and title, a text, and its actions (the first primary).
class GlobalDataEmptyWidget : public QWidget {
    Q_OBJECT
public:
    GlobalDataEmptyWidget(const QString& title, char32_t icon = 0, std::optional<QString> text = std::nullopt,
                          QList<DataEmptyAction> actions = {}, QWidget* parent = nullptr);
    QList<QWidget*> actionButtons() const { return m_buttons; }

private:
    QList<QWidget*> m_buttons;
};

// A count in a circle, or a pill from 100 on (and below -99); "999+" from 1000 on.
class GlobalCountBubbleWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCountBubbleWidget(int count, std::optional<QColor> color = std::nullopt,
                                     std::optional<QColor> textColor = std::nullopt, QWidget* parent = nullptr);
    static QString textFor(int count);
    static bool isPillFor(int count);
    QString text() const { return textFor(m_count); }
    bool isPill() const { return isPillFor(m_count); }
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    std::optional<QColor> m_color;
    std::optional<QColor> m_textColor;
};

// A line 1 thick that takes no mouse presses; without a colour of its own, the theme's light outline.
class GlobalDividerWidget : public QWidget {
    Q_OBJECT
public:
    QColor lineColor() const;

protected:
    GlobalDividerWidget(std::optional<QColor> color, QWidget* parent);

private:
    std::optional<QColor> m_color;
};

// A horizontal line 1 high across the width, indented on both sides.
class GlobalHDividerWidget : public GlobalDividerWidget {
    Q_OBJECT
public:
    explicit GlobalHDividerWidget(std::optional<QColor> color = std::nullopt, int indent = 0,
                                  QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_indent;
};

// A vertical line 1 wide.
class GlobalVDividerWidget : public GlobalDividerWidget {
    Q_OBJECT
public:
    explicit GlobalVDividerWidget(std::optional<QColor> color = std::nullopt, int height = 20,
                                  QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Its child fills the free space along its row or column (one share) when expanded, else keeps
// its own size.
class GlobalMaybeExpandedWidget : public QWidget {
    Q_OBJECT
public:
    GlobalMaybeExpandedWidget(bool expanded, QWidget* child, QWidget* parent = nullptr);
    bool isExpanded() const { return m_expanded; }

private:
    bool m_expanded;
};

} // namespace tallyra
