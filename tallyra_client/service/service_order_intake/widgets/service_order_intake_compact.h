#pragma once

// The intake's compact layout rules and the small views that apply them: text measured before it
// is drawn, labels in or above a field's border, two items to a row when their labels allow, and
// the locked wrapper.

#include <QFont>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;
class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace tallyra {

class ExcludeFocusWidget;

// What one layout of a text takes.
struct ServiceOrderIntakeTextSize {
    double width = 0;
    double height = 0;
    // More lines than allowed were needed.
    bool exceedsMaxLines = false;

    bool operator==(const ServiceOrderIntakeTextSize&) const = default;
};

// The rules in the app's own metrics: the gap an outlined field leaves around its label (4), the
// theme's visual density (AppTheme's densityHorizontal and densityVertical, 4 px a step) and the
// tap target of a tick box (48 padded, 40 shrink-wrapped; ours are padded).
struct ServiceOrderIntakeCompact {
    static constexpr double kOutlineGap = 4;
    static constexpr double kTapTarget = 48;
    static constexpr double kTickBoxPadded = 48;

    // 40, or 44 in touch mode.
    static int controlHeight();
    static ServiceOrderIntakeTextSize measureText(const QString& text, const QFont& font,
                                                  std::optional<int> maxLines = std::nullopt,
                                                  std::optional<double> maxWidth = std::nullopt);
    // False when either width is not a number.
    static bool textFitsOnOneLine(const QString& text, const QFont& font, double availableWidth);
    // Whether a field's label fits on one line inside its outline.
    static bool labelFitsInBorder(const QString& label, double fieldWidth, double suffixWidth);
    // The larger of the width and what a 48 × 48 box keeps under the theme's density.
    static double suffixWidth(double width);
    // The font a field's label is drawn in, also when it floats in the border.
    static QFont labelFont();
    static double lineHeight();
    static double densityOffset();
    // Left and right 8; top and bottom centre the line in the control height.
    static QMargins padding(double lineHeight);
    // A picker's box: its line (at least 24) with that padding, never under the control height.
    static int pickerHeight();
    // The label room a tick box item leaves in a cell: cell − extra − 24 − (tick box + density).
    static double labelWidthIn(double extraWidth, double cell);
};

// Gives the one-line text fields below it the compact control height (40, or 44 in touch mode)
// and the kit's dropdowns below it the picker height, each with 8 of padding at the sides; their
// labels stay their own.
class ServiceOrderIntakeCompactFieldsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeCompactFieldsWidget(QWidget* child, bool forPickers = false, QWidget* parent = nullptr);

    bool isForPickers() const { return m_forPickers; }
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
    bool m_forPickers;
};

// A question's label: body-medium in the theme's secondary text colour, plain text.
class ServiceOrderIntakeQuestionLabelWidget : public QLabel {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeQuestionLabelWidget(const QString& text, QWidget* parent = nullptr);
    static QFont font();
};

// A control with its label in its border while the label fits there; otherwise the label stands
// above it (a gap of 4) and the control shows none. Decided again on every resize.
class ServiceOrderIntakeBorderLabelWidget : public QWidget {
    Q_OBJECT
public:
    // `setLabel` gives the control its label, or the empty text for none.
    ServiceOrderIntakeBorderLabelWidget(QString label, double suffixWidth, QWidget* control,
                                        std::function<void(const QString&)> setLabel, QWidget* parent = nullptr);

    bool isLabelInBorder() const { return m_inBorder.value_or(false); }
    double suffixWidth() const { return m_suffixWidth; }
    // A new reserve is measured again at once.
    void setSuffixWidth(double suffixWidth);
    ServiceOrderIntakeQuestionLabelWidget* labelAbove() const { return m_above; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);

    QString m_label;
    double m_suffixWidth;
    std::function<void(const QString&)> m_setLabel;
    ServiceOrderIntakeQuestionLabelWidget* m_above;
    std::optional<bool> m_inBorder;
};

// Items two to a row when the width is at least 408 and every label fits in two lines of its
// half, else one to a row; rows 8 apart, cells 8 apart, a short row filled with an empty cell;
// under a row, full width, whatever the below builder gives for its items. Laid out again on
// every resize; the items are built once.
class ServiceOrderIntakeTwoAcrossWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoAcrossWidth = 408;

    ServiceOrderIntakeTwoAcrossWidget(QList<QString> labels, const std::function<QWidget*(int)>& itemBuilder,
                                      const std::function<QWidget*(int)>& belowBuilder = {}, double extraWidth = 0,
                                      QWidget* parent = nullptr);

    // Whether the labels allow two to a row at that width.
    static bool fitsTwoAcross(const QList<QString>& labels, double width, double extraWidth);
    // Item indices row by row; -1 is an empty cell.
    QList<QList<int>> rows() const { return m_rows; }
    QWidget* item(int index) const { return m_items.value(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);

    QList<QString> m_labels;
    double m_extraWidth;
    QList<QWidget*> m_items;
    QList<QWidget*> m_cells;
    QList<QWidget*> m_below;
    QVBoxLayout* m_column;
    QList<QList<int>> m_rows;
};

// While locked the child is drawn at half opacity, takes no pointer input and holds no focus.
class ServiceOrderIntakeLockedWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeLockedWidget(QWidget* child, bool locked = false, QWidget* parent = nullptr);

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

private:
    QWidget* m_child;
    ExcludeFocusWidget* m_exclusion;
    QGraphicsOpacityEffect* m_opacity;
    bool m_locked = false;
};

} // namespace tallyra
