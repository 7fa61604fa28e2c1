#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "core/enums/order_enums.h"

class QToolButton;

namespace tallyra {

class GlobalListTileWidget;
class RichTextView;

// One order action as a list tile: its label and icon, red for delete unless disabled.
class OrderActionButtonWidget : public QWidget {
    Q_OBJECT
public:
    OrderActionButtonWidget(OrderActionENUM action, std::function<void(OrderActionENUM)> onPressed,
                            bool disabled = false, bool autofocus = false, QWidget* parent = nullptr);

    // The action's glyph of the symbols font.
    static char32_t iconOf(OrderActionENUM action);
    OrderActionENUM action() const { return m_action; }
    GlobalListTileWidget* tile() const { return m_tile; }

protected:
    // A click given to the holder itself goes to its tile.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void forwardToTile(QMouseEvent* event);

    OrderActionENUM m_action;
    GlobalListTileWidget* m_tile;
};

// The link to another order: "on order" when asked, the text in semi-bold, and an open button
// when there is a tap action.
class GlobalOtherOrderInfoWidget : public QWidget {
    Q_OBJECT
public:
    GlobalOtherOrderInfoWidget(QString text, bool showOnOrderPrefix = false, std::function<void()> onTap = {},
                               QWidget* parent = nullptr);
    QString shownText() const;
    QToolButton* openButton() const { return m_open; }

private:
    RichTextView* m_text;
    QToolButton* m_open = nullptr;
};

} // namespace tallyra
