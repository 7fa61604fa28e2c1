#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/theme/text_theme.h"

class QPainter;

class QGridLayout;
class QLabel;

namespace tallyra {

class ColorTransition;
class FocusNode;
class GlobalVisibilityWidget;

// One row of a key-value list: a label view and a value view; an entry without a value is not
// shown, but its label still counts for the width of the label column.
struct KeyValueEntry {
    QWidget* label = nullptr;
    QWidget* value = nullptr;

    // Plain labels of the texts; none gives an entry without a value.
    static KeyValueEntry text(const QString& label, const std::optional<QString>& value);
};

struct GlobalIntrinsicKeyValuesOptions {
    // Default: body medium in the muted text colour.
    std::optional<TextStyle> labelStyle{};
    // Default: body medium at weight 500.
    std::optional<TextStyle> valueStyle{};
    int columnGap = 36;
    int rowSpacing = 4;
    bool dividers = false;
};

// Labels and values in two columns that line up row by row: the label column is as wide as its
// widest label (hidden entries included), the value column takes the rest, and a row is as high
// as its taller side, growing when a value later needs more lines. With dividers, a line sits in
// the middle of each space between rows.
class GlobalIntrinsicKeyValuesWidget : public QWidget {
    Q_OBJECT
public:
    GlobalIntrinsicKeyValuesWidget(GlobalIntrinsicKeyValuesOptions options, QList<KeyValueEntry> entries,
                                   QWidget* parent = nullptr);

    // Replaces the entries (the old views are deleted).
    void setEntries(QList<KeyValueEntry> entries);
    int visibleRowCount() const { return int(m_visible.size()); }
    // The label and value views of a shown row.
    QWidget* labelAt(int row) const { return m_visible.value(row).label; }
    QWidget* valueAt(int row) const { return m_visible.value(row).value; }
    // The width of the label column.
    int labelColumnWidth() const;
    QList<QWidget*> dividers() const { return m_dividers; }

protected:
    bool event(QEvent* event) override;

private:
    void rebuild();
    GlobalIntrinsicKeyValuesOptions m_options;
    QList<KeyValueEntry> m_entries;
    QList<KeyValueEntry> m_visible;
    QList<QWidget*> m_dividers;
    QGridLayout* m_grid;
};

// A label and a value pushed to the two ends; the value in bold may shrink and wrap.
class GlobalKeyValueWidget : public QWidget {
    Q_OBJECT
public:
    GlobalKeyValueWidget(const QString& label, const QString& value, std::optional<TextStyle> style = std::nullopt,
                         QWidget* parent = nullptr);
    QLabel* labelView() const { return m_label; }
    QLabel* valueView() const { return m_value; }

private:
    QLabel* m_label;
    QLabel* m_value;
};

struct GlobalFlexKeyValueOptions {
    QString label;
    std::optional<QString> value;
    int labelFlex = 1;
    int valueFlex = 3;
    bool large = false;
    Qt::Alignment verticalAlignment = Qt::AlignVCenter;
    bool boldLabel = false;
    bool copyable = false;
    std::optional<TextStyle> style{};
};

// A label and a value in columns sharing the width labelFlex to valueFlex. A missing value reads
// "Not specified" in the placeholder colour; a copyable value copies itself when clicked.
class GlobalFlexKeyValueWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalFlexKeyValueWidget(GlobalFlexKeyValueOptions options, QWidget* parent = nullptr);

    QLabel* labelView() const { return m_label; }
    QWidget* valueView() const { return m_value; }
    bool isValueCopyable() const { return m_copyable; }
    // The value's text and style as drawn.
    QString valueText() const { return m_valueText; }
    TextStyle valueStyle() const { return m_valueStyle; }
    TextStyle labelStyle() const { return m_labelStyle; }

private:
    QLabel* m_label;
    QWidget* m_value;
    bool m_copyable = false;
    QString m_valueText;
    TextStyle m_valueStyle;
    TextStyle m_labelStyle;
};

struct GlobalInfoBoxOptions {
    bool focusable = true;
    FocusNode* focusNode = nullptr;
    std::function<void()> onPressed{};
    std::optional<QString> hintDescription{};
};

// A box of lines that acts as a button: white, a 2 px border in the primary colour while
// focused; Enter and a click call onPressed (Enter is left to the views above when there is
// none). With a hint description, the Enter hint shows under it while it is focused.
class GlobalInfoBoxWidget : public QWidget {
    Q_OBJECT
public:
    GlobalInfoBoxWidget(GlobalInfoBoxOptions options, QList<QWidget*> children, QWidget* parent = nullptr);

    bool isBoxFocused() const { return m_focused; }
    // The focusable part (the box itself).
    QWidget* box() const { return m_box; }
    GlobalVisibilityWidget* hint() const { return m_hint; }
    QColor borderColor() const;

private:
    void setFocused(bool focused);
    GlobalInfoBoxOptions m_options;
    QWidget* m_box;
    GlobalVisibilityWidget* m_hint = nullptr;
    ColorTransition* m_border;
    bool m_focused = false;
};

enum class GlobalInfoWidgetTypeENUM { info, warning, error };
QString toString(GlobalInfoWidgetTypeENUM member);

// A centred status message under a large icon.
class GlobalInfoWidget : public QWidget {
    Q_OBJECT
public:
    GlobalInfoWidget(GlobalInfoWidgetTypeENUM type, const QString& message, QWidget* parent = nullptr);
    static char32_t iconFor(GlobalInfoWidgetTypeENUM type);
    static QColor colorFor(GlobalInfoWidgetTypeENUM type);
};

enum class GlobalInfoMessagesBoxTypeENUM { info, error };
QString toString(GlobalInfoMessagesBoxTypeENUM member);

// A coloured box of messages, each as "- " and the message; nothing at all without messages.
class GlobalInfoMessagesBoxWidget : public QWidget {
    Q_OBJECT
public:
    GlobalInfoMessagesBoxWidget(QStringList messages, GlobalInfoMessagesBoxTypeENUM type, QWidget* parent = nullptr);
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// A short upper-case text in a rounded badge used as an icon: s high, at least s wide, padding
// s/8, radius s/4, the text white at 0.6 s.
class GlobalTextIconWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalTextIconWidget(QString text, double size = 16, QWidget* parent = nullptr);
    QString shownText() const { return shownTextOf(m_text); }
    double horizontalPadding() const { return paddingFor(m_size); }
    double radius() const { return radiusFor(m_size); }
    double fontPixelSize() const { return fontPixelSizeFor(m_size); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {int(m_size), int(m_size)}; }
    // The size of the icon of a text, and the icon drawn in a box of that size: also for a view that
    // draws it itself.
    static QSize sizeOf(const QString& text, double size);
    static void paintIcon(QPainter& p, const QRect& box, const QString& text, double size);
    static QString shownTextOf(const QString& text) { return text.toUpper(); }
    static double paddingFor(double size) { return size / 8; }
    static double radiusFor(double size) { return size / 4; }
    static double fontPixelSizeFor(double size) { return size * 0.6; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    double m_size;
};

} // namespace tallyra
