#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/sale/change_delivery/change_delivery_tasks.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class ChoiceMarkWidget;
class GlobalChipWidget;
class OrderDeliveryCubit;
class SymbolIconView;

// The fill of every box and tile of the change-delivery views.
QColor changeDeliveryBoxColor();

// A label (medium weight) in a column 112 wide, then the child filling the rest.
class ChangeDeliveryLabeledRowWidget : public QWidget {
    Q_OBJECT
public:
    ChangeDeliveryLabeledRowWidget(const QString& label, QWidget* child, QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }

private:
    QLabel* m_label = nullptr;
};

// A box in the change-delivery colour with corner radius 6.
class ChangeDeliveryTileBoxWidget : public QWidget {
    Q_OBJECT
public:
    ChangeDeliveryTileBoxWidget(QWidget* child, int padding = 12, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A tappable tile in the change-delivery colour; without a tap action it is shown but does
// nothing and takes no focus. Enter on it taps it.
class ChangeDeliveryTileButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    ChangeDeliveryTileButtonWidget(QWidget* child, std::function<void()> onTap, int padding = 12,
                                   QWidget* parent = nullptr);
    bool isTappable() const { return bool(m_onTap); }
    // In place of the change-delivery colour.
    void setBoxColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_onTap;
    std::optional<QColor> m_color;
};

// The radio mark of a tile: shows whether the tile is selected; no clicks, no focus.
class ChangeDeliveryTileRadioWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChangeDeliveryTileRadioWidget(bool selected, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }

private:
    bool m_selected;
};

// An information icon and the text, both in the information colour.
class ChangeDeliveryInfoLineWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChangeDeliveryInfoLineWidget(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* m_text = nullptr;
};

// A small chip with the text, coloured by its kind: green joins, red leaves, orange changes.
class ChangeDeliveryItemMarkChipWidget : public QWidget {
    Q_OBJECT
public:
    ChangeDeliveryItemMarkChipWidget(const QString& text, ChangeDeliveryItemMarkType type, QWidget* parent = nullptr);
    ChangeDeliveryItemMarkType type() const { return m_type; }
    QString text() const { return m_text; }

private:
    ChangeDeliveryItemMarkType m_type;
    QString m_text;
};

// The line summary inside a delivery tile: "n items" with a caret that opens the list of the
// tile's lines after the change and those it takes off, each with its mark. Nothing when the tile
// lists no line. Starts collapsed; follows the tile's state.
class ChangeDeliveryItemsCaretWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChangeDeliveryItemsCaretWidget(std::shared_ptr<OrderDeliveryCubit> tile, QWidget* parent = nullptr);
    ~ChangeDeliveryItemsCaretWidget() override;

    QAbstractButton* toggleButton() const { return m_toggle; }
    bool isExpanded() const { return m_expanded; }
    // The names of the listed lines with their mark texts ("" for none), in order; for tests.
    QList<std::pair<QString, QString>> listedLines() const;

private:
    void render();

    std::shared_ptr<OrderDeliveryCubit> m_tile;
    bool m_expanded = false;
    QAbstractButton* m_toggle = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<std::pair<QString, QString>> m_listed;
    struct Shown;
    std::unique_ptr<Shown> m_shown;
};

} // namespace tallyra
