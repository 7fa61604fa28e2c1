#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPainter;
class QRectF;
class QVariantAnimation;

namespace tallyra {

class FocusNode;
class GlobalListTileWidget;
class SymbolIconView;

// One option of a segmented group.
template <class T>
struct RadioButtonOption {
    T value;
    QString label;
    // The caller's focus handle for this segment.
    FocusNode* focusNode = nullptr;
    // A glyph before the label, empty for none.
    QString icon{};
    bool disabled = false;
};

struct GlobalRadioButtonOptions {
    QString label;
    QString icon;
    FocusNode* focusNode = nullptr;
    bool disabled = false;
    bool autofocus = false;
    bool selected = false;
    bool isFirst = false;
    bool isLast = false;
    // None: 18 above and below, nothing at the sides.
    std::optional<QMargins> padding;
    std::function<void()> onPressed;
};

// One segment of a segmented group: the selected one raised on the surface in the primary colour,
// the others flat. A press (click or Enter) takes the focus and then tells the group, also when the
// segment is selected already; a disabled segment takes neither presses nor focus.
class GlobalRadioButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    explicit GlobalRadioButtonWidget(GlobalRadioButtonOptions options, QWidget* parent = nullptr);
    ~GlobalRadioButtonWidget() override;

    // The corner radius of the theme's raised buttons.
    static double buttonRadius(const QWidget* context);

    bool isSelected() const { return m_options.selected; }
    void setSelected(bool selected);
    bool isFirst() const { return m_options.isFirst; }
    bool isLast() const { return m_options.isLast; }
    bool hasPrimaryFocus() const { return hasFocus(); }
    // Where the focus ring lies, in the parent's coordinates: 4 beyond the segment at top and
    // bottom, 4 beyond its left edge only for the first and its right edge only for the last.
    QRect focusRingGeometry() const;
    QColor foregroundColor() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void primaryFocusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QFont labelFont() const;
    GlobalRadioButtonOptions m_options;
    QPointer<FocusNode> m_focusNode;
    bool m_autofocusDone = false;
};

struct GlobalSegmentedRadioButtonsSettings {
    // The selected segment takes focus when shown.
    bool autofocus = false;
    // Where Tab goes from the last segment.
    FocusNode* nextFocusNode = nullptr;
    // Without nextFocusNode: Tab from the last segment goes to the next control in order (else down).
    bool tabFocusesNext = false;
    std::optional<int> height;
};

// A row of equal-width segments on a tinted box, one of them selected, by index. Arrow keys move
// to the previous and next control, Tab through the segments and then on. Use the typed
// GlobalSegmentedRadioButtonsWidget.
class GlobalSegmentedRadioButtonsBase : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString label;
        QString icon;
        FocusNode* focusNode = nullptr;
        bool disabled = false;
    };
    GlobalSegmentedRadioButtonsBase(QList<Segment> segments, std::optional<int> selected,
                                    std::function<void(int)> onPressed, GlobalSegmentedRadioButtonsSettings settings,
                                    QWidget* parent = nullptr);

    const QList<GlobalRadioButtonWidget*>& segments() const { return m_segments; }
    std::optional<int> selectedIndex() const { return m_selected; }
    // The owner passes the chosen segment back.
    void setSelectedIndex(std::optional<int> index);
    // The spacing around and between the segments: 4, or 2 with a height.
    int spacing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTab(int index);
    QList<GlobalRadioButtonWidget*> m_segments;
    std::optional<int> m_selected;
    GlobalSegmentedRadioButtonsSettings m_settings;
    QWidget* m_ring = nullptr;
};

template <class T>
struct GlobalSegmentedRadioButtonsOptions {
    QList<RadioButtonOption<T>> options;
    std::optional<T> value{};
    std::function<void(const T&)> onChanged{};
    bool autofocus = false;
    FocusNode* nextFocusNode = nullptr;
    bool tabFocusesNext = false;
    std::optional<int> height{};
};

// A segmented group of values of T: tells onChanged the value of a pressed segment. It keeps no
// value of its own; the owner passes the new one back with setValue.
template <class T>
class GlobalSegmentedRadioButtonsWidget : public GlobalSegmentedRadioButtonsBase {
public:
    explicit GlobalSegmentedRadioButtonsWidget(GlobalSegmentedRadioButtonsOptions<T> options, QWidget* parent = nullptr)
        : GlobalSegmentedRadioButtonsBase(segmentsOf(options.options), indexOf(options.options, options.value),
                                          pressHandler(options), settingsOf(options), parent),
          m_options(std::move(options))
    {}

    void setValue(const std::optional<T>& value)
    {
        m_options.value = value;
        setSelectedIndex(indexOf(m_options.options, value));
    }
    const std::optional<T>& value() const { return m_options.value; }

private:
    static QList<Segment> segmentsOf(const QList<RadioButtonOption<T>>& options)
    {
        QList<Segment> out;
        for (const auto& o : options)
            out.append(Segment{o.label, o.icon, o.focusNode, o.disabled});
        return out;
    }
    static std::optional<int> indexOf(const QList<RadioButtonOption<T>>& options, const std::optional<T>& value)
    {
        if (!value)
            return std::nullopt;
        for (int i = 0; i < int(options.size()); ++i)
            if (options.at(i).value == *value)
                return i;
        return std::nullopt;
    }
    static std::function<void(int)> pressHandler(const GlobalSegmentedRadioButtonsOptions<T>& options)
    {
        QList<T> values;
        for (const auto& o : options.options)
            values.append(o.value);
        return [values, onChanged = options.onChanged](int i) {
            if (onChanged && i >= 0 && i < int(values.size()))
                onChanged(values.at(i));
        };
    }
    static GlobalSegmentedRadioButtonsSettings settingsOf(const GlobalSegmentedRadioButtonsOptions<T>& options)
    {
        return {options.autofocus, options.nextFocusNode, options.tabFocusesNext, options.height};
    }
    GlobalSegmentedRadioButtonsOptions<T> m_options;
};

// The outline colour of a framed row follows its focus over 200 ms.
class FramedRowOutline : public QObject {
    Q_OBJECT
public:
    explicit FramedRowOutline(QWidget* row);
    // The colour now, and the one the row moves to.
    QColor current() const { return m_current; }
    // Animates towards target, or takes it at once.
    void moveTo(const QColor& target, bool animate = true);

private:
    QWidget* m_row;
    QColor m_current;
    QColor m_target;
    QVariantAnimation* m_animation;
};

// One framed row of a radio group: the mark and the title; tells the group its value on a tap or
// Enter, also when it is the selected one. Use the typed GlobalRadioListTileWidget.
class GlobalRadioListTileBase : public QAbstractButton {
    Q_OBJECT
public:
    GlobalRadioListTileBase(QWidget* title, bool selected, bool autofocus, bool dense, std::function<void()> onPressed,
                            QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QWidget* title() const { return m_title; }
    // The outline now and where it is heading: the focused input border while focused, else the
    // resting one.
    QColor outlineColor() const;
    QColor targetOutlineColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followFocus(bool animate = true);
    QWidget* m_title;
    bool m_selected;
    bool m_autofocus;
    bool m_autofocusDone = false;
    bool m_dense;
    FramedRowOutline* m_outline;
};

template <class T>
struct GlobalRadioListTileOptions {
    T value;
    std::optional<T> groupValue;
    std::function<void(const std::optional<T>&)> onChanged{};
    // The row's view; a text title is shown when none is given.
    QWidget* title = nullptr;
    QString titleText;
    bool autofocus = false;
    bool dense = false;
};

// The title of a row as the choice controls show it: the body text style, plain text.
QLabel* choiceTitleLabel(const QString& text);

template <class T>
class GlobalRadioListTileWidget : public GlobalRadioListTileBase {
public:
    explicit GlobalRadioListTileWidget(GlobalRadioListTileOptions<T> options, QWidget* parent = nullptr)
        : GlobalRadioListTileBase(
            options.title ? options.title : choiceTitleLabel(options.titleText),
            options.groupValue && *options.groupValue == options.value, options.autofocus, options.dense,
            [value = options.value, onChanged = options.onChanged] {
                if (onChanged)
                    onChanged(value);
            },
            parent),
          m_value(options.value)
    {}
    void setGroupValue(const std::optional<T>& groupValue) { setSelected(groupValue && *groupValue == m_value); }

private:
    T m_value;
};

struct GlobalTrailingRadioListTileOptions {
    bool selected = false;
    std::function<void()> onTap{};
    std::optional<QString> title;
    QWidget* titleView = nullptr;
    // A glyph of the symbols font at the start; 0 for none.
    char32_t icon = 0;
    QWidget* subtitle = nullptr;
    FocusNode* focusNode = nullptr;
    bool autofocus = false;
    bool disabled = false;
};

// A list tile with a radio mark at its end; arrow up and down move to the tile above and below.
// It keeps no value of its own: the owner passes the new selection back with setSelected.
class GlobalTrailingRadioListTileWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalTrailingRadioListTileWidget(GlobalTrailingRadioListTileOptions options, QWidget* parent = nullptr);

    GlobalListTileWidget* tile() const { return m_tile; }
    SymbolIconView* radioIcon() const { return m_radio; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

private:
    void restyleRadio();
    GlobalListTileWidget* m_tile = nullptr;
    SymbolIconView* m_radio = nullptr;
    bool m_selected;
    bool m_disabled;
};

struct GlobalCheckboxOptions {
    bool value = false;
    std::function<void(bool)> onChanged{};
    QString label{};
    std::optional<int> labelMaxLines{};
    // The box before the label and the whole aligned left; else after it and aligned right.
    bool checkboxFirst = false;
    FocusNode* focusNode = nullptr;
    bool autofocus = false;
    bool disabled = false;
};

// An 18 by 18 check box: ticked, empty, or none for the mixed dash.
void paintCheckboxMark(QPainter& p, const QRectF& box, std::optional<bool> value, const QColor& fill,
                       const QColor& outline, const QColor& emptyFill);
// The check box of a mark in the theme's colours, centred in area.
void paintCheckboxMarkIn(QPainter& p, const QRectF& area, std::optional<bool> value);

// The painted mark of a check box or a radio row; it takes no focus and no taps of its own
// unless a caller lets it.
class ChoiceMarkWidget : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { checkbox, radio };
    ChoiceMarkWidget(Kind kind, QWidget* parent = nullptr);

    // For a check box: true, false or none (mixed).
    void setMark(std::optional<bool> value);
    std::optional<bool> mark() const { return m_value; }
    // Fill of a checked or mixed box, and the outline of an empty one.
    void setColors(QColor fill, QColor outline);
    void setEmptyFill(QColor fill);
    QColor fillColor() const { return m_fill; }

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    std::optional<bool> m_value = false;
    QColor m_fill;
    QColor m_outline;
    QColor m_emptyFill;
};

// A check box with its label beside it. The box holds the focus; Enter on it and a tap anywhere on
// the row tell onChanged the opposite of the value. It keeps no value of its own.
class GlobalCheckboxWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCheckboxWidget(GlobalCheckboxOptions options, QWidget* parent = nullptr);
    ~GlobalCheckboxWidget() override;

    ChoiceMarkWidget* box() const { return m_box; }
    QLabel* label() const { return m_label; }
    bool value() const { return m_options.value; }
    void setValue(bool value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void toggle();
    void restyle();
    GlobalCheckboxOptions m_options;
    QPointer<FocusNode> m_focusNode;
    ChoiceMarkWidget* m_box = nullptr;
    QLabel* m_label = nullptr;
    QWidget* m_row = nullptr;
    bool m_autofocusDone = false;
};

class GlobalCheckboxListTileWidget;

struct GlobalCheckboxListTileOptions {
    // Checked, unchecked, or none (mixed, with tristate).
    std::optional<bool> value = false;
    bool tristate = false;
    std::function<void(bool)> onChanged{};
    std::function<void(bool)> onFocusChange{};
    // The row's view; a text title is shown when none is given.
    QWidget* title = nullptr;
    QString titleText;
    bool expandTitle = false;
    // Rows shown under this one, indented, while its value is not mixed.
    QList<GlobalCheckboxListTileWidget*> children{};
    bool disabled = false;
    bool dense = false;
    // Wins over dense.
    std::optional<int> height{};
    FocusNode* focusNode = nullptr;
    bool autofocus = false;
    // White when none.
    std::optional<QColor> backgroundColor{};
    std::optional<QColor> activeFillColor{};
};

// A framed row with a check box mark and a title, optionally with nested rows under it. A tap or
// Enter tells onChanged false when the value is true and true otherwise (a mixed row becomes
// checked). It keeps no value of its own.
class GlobalCheckboxListTileWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCheckboxListTileWidget(GlobalCheckboxListTileOptions options, QWidget* parent = nullptr);
    ~GlobalCheckboxListTileWidget() override;

    // The focusable row (without the nested rows).
    QAbstractButton* row() const;
    ChoiceMarkWidget* mark() const { return m_mark; }
    QWidget* childColumn() const { return m_childColumn; }
    const std::optional<bool>& value() const { return m_options.value; }
    void setValue(std::optional<bool> value);
    // The mark's fill while ticked or mixed; none for the theme's.
    void setActiveFillColor(std::optional<QColor> color);
    QColor textColor() const;
    QColor outlineColor() const;
    QColor targetOutlineColor() const;

private:
    class Row;
    void activate();
    void restyle();
    GlobalCheckboxListTileOptions m_options;
    QPointer<FocusNode> m_focusNode;
    Row* m_row = nullptr;
    ChoiceMarkWidget* m_mark = nullptr;
    QWidget* m_title = nullptr;
    QWidget* m_childColumn = nullptr;
};

// A titled column of rows in a filter panel; the rows inside show no outline at rest.
class GlobalFilterCheckboxColumnWidget : public QWidget {
    Q_OBJECT
public:
    GlobalFilterCheckboxColumnWidget(const QString& title, std::optional<int> gap, QList<QWidget*> children,
                                     QWidget* parent = nullptr);
    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_title = nullptr;
};

} // namespace tallyra
