#pragma once

// One line of a workshop overview group: a label, the figure and a chevron, tinted by its tone;
// the open states' lines also draw a bar that compares them with each other.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace tallyra {

class ClockTween;
class ColorTransition;

enum class ServiceOverviewToneENUM { neutral, danger, warning };

struct ServiceOverviewRowBar {
    double fraction = 0;
    double labelColumnWidth = 0;
    double figureColumnWidth = 0;

    bool operator==(const ServiceOverviewRowBar&) const = default;
};

struct ServiceOverviewBarColumns {
    double figureColumnWidth = 0;
    double labelColumnWidth = 0;

    bool operator==(const ServiceOverviewBarColumns&) const = default;
};

struct ServiceOverviewRowOptions {
    QString label;
    std::function<void()> onTap;
    std::optional<qint64> count;
    // The counts have not been read yet: a placeholder stands for the figure.
    bool waiting = false;
    ServiceOverviewToneENUM tone = ServiceOverviewToneENUM::neutral;
    // Shown under the label in place of the figure.
    std::optional<QString> warningLine;
    int maxLabelLines = 2;
    bool autofocus = false;
    std::optional<ServiceOverviewRowBar> bar;
};

class ServiceOverviewRowWidget : public QWidget {
    Q_OBJECT
public:
    // The object name is "ServiceOverviewRow-" and the key.
    ServiceOverviewRowWidget(const QString& countKey, ServiceOverviewRowOptions options, QWidget* parent = nullptr);

    // "–" without a count, else the count with the locale's grouping.
    static QString figureText(std::optional<qint64> count);
    // The figure column fits the widest figure (at least 28 px); the label column the widest label,
    // at most 0.45 of what is left after 100 px and the figure column.
    static ServiceOverviewBarColumns barColumns(const QList<std::optional<qint64>>& counts, const QStringList& labels,
                                                double availableWidth);
    // 52 px, 60 in touch mode.
    static int height();
    static int barThickness();

    const ServiceOverviewRowOptions& options() const { return m_options; }
    // Takes new settings without being made again; the bar's fill and the background move over.
    void setOptions(ServiceOverviewRowOptions options);
    bool hasRowFocus() const { return m_focused; }
    // The fill's width as drawn now, and the background as drawn now.
    double shownFraction() const;
    QColor backgroundColor() const;
    QColor figureColor() const;
    // The label's and the warning line's colours, and whether the label shows cut short at the
    // row's width.
    QColor labelColor() const;
    QColor warningColor() const;
    bool labelIsCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QColor targetBackground() const;
    double labelWidthFor(int width) const;
    void updateAccessibleName();
    void updateTapping();

    ServiceOverviewRowOptions m_options;
    bool m_focused = false;
    bool m_pressed = false;
    bool m_autofocusDone = false;
    ColorTransition* m_background = nullptr;
    ClockTween* m_fill = nullptr;
};

} // namespace tallyra
