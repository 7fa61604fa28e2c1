#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace tallyra {

// A rounded box around a view: the light outline colour unless told otherwise, radius 6, padding
// 14 (4 when dense); with flatBottom the bottom corners are square.
class GlobalContentBoxWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QColor> color{};
        std::optional<int> borderRadius{};
        bool flatBottom = false;
        bool dense = false;
    };
    GlobalContentBoxWidget(QWidget* child, Options options, QWidget* parent = nullptr);
    explicit GlobalContentBoxWidget(QWidget* child, QWidget* parent = nullptr)
        : GlobalContentBoxWidget(child, Options{}, parent)
    {}

    QColor color() const;
    int radius() const { return m_options.borderRadius.value_or(6); }
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options m_options;
    QWidget* m_child;
};

} // namespace tallyra
