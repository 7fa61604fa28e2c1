#pragma once

// One summary tile of the case's rail: an icon and title, its lines and an optional content view,
// in a box that takes the focus and runs the tile's press action.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/buttons.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;

struct ServiceOrderCaseTileLine {
    QString text;
    // A line with an action is drawn as a link; it is no focus stop of its own.
    std::function<void()> onPressed{};
    std::optional<QColor> color{};
};

struct ServiceOrderCaseTile {
    char32_t icon = 0;
    QString title;
    QList<ServiceOrderCaseTileLine> lines;
    // Makes the content view under the lines; none for no content.
    std::function<QWidget*()> content{};
    std::function<void()> onOpen{};
    QList<GlobalButtonOptionsItem> actions;
};

// What pressing a tile does: its own action without enabled options, the one enabled option when
// it has no action of its own, else the options menu to the right of the tile. None when the tile
// cannot be pressed.
std::function<void()> serviceOrderCaseTilePressAction(const ServiceOrderCaseTile& tile, QWidget* anchor);

class ServiceOrderCaseTileWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseTileWidget(ServiceOrderCaseTile tile, FocusNode* focusNode, QWidget* parent = nullptr);

    // Shows another record in the same widget; the focus stays on the tile.
    void setTile(ServiceOrderCaseTile tile);
    const ServiceOrderCaseTile& tile() const { return m_tile; }
    // The focusable box.
    QWidget* box() const;

private:
    void rebuild();
    ServiceOrderCaseTile m_tile;
    QPointer<FocusNode> m_focusNode;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_box = nullptr;
};

} // namespace tallyra
