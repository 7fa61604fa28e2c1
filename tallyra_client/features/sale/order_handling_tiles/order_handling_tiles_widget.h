#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order_search.h"

class QLabel;

namespace tallyra {

class FocusNode;
class GlobalWrapItem;

inline const QString kDeviationsQueryKey = QStringLiteral("deviations");

struct OrderHandlingTilesState {
    AsyncData<QList<Handling>> handlingList;
    AsyncData<OrderCounts> ordersCounts;

    // None while the counts are not read; 0 for a handling without an entry.
    std::optional<qint64> getHandlingOrderCount(const QString& handlingUid) const;
    std::optional<qint64> deviationOrderCount() const { return getHandlingOrderCount(kDeviationsQueryKey); }
    bool operator==(const OrderHandlingTilesState&) const = default;
};

// One tile: the label and the count in bold, "–" without a count; orange above 0, green at 0.
class OrderHandlingTileWidget : public QWidget {
    Q_OBJECT
public:
    OrderHandlingTileWidget(const QString& label, std::optional<qint64> count, std::function<void()> onTap,
                            FocusNode* focusNode, bool isHandlingTile, QWidget* parent = nullptr);
    GlobalWrapItem* tile() const { return m_tile; }
    QString countText() const;
    QColor countColor() const;

private:
    GlobalWrapItem* m_tile = nullptr;
    QLabel* m_count = nullptr;
};

struct OrderHandlingTilesOptions {
    bool horizontal = false;
    FocusNode* focusNode = nullptr;
    std::function<void()> onLeaveDownwards;
    bool hasDeviationExtension = false;
    std::function<void(const Handling& handling)> onOpenHandling;
    std::function<void()> onOpenDeviations;
};

// The order handling dashboard: the title and a tile per handling (and the deviation tile with
// the extension), in a scrolling row or a centred wrap.
class OrderHandlingTilesWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrderHandlingTilesWidget(OrderHandlingTilesOptions options, QWidget* parent = nullptr);
    void render(const OrderHandlingTilesState& state);
    QList<OrderHandlingTileWidget*> tiles() const { return m_tiles; }

private:
    OrderHandlingTilesOptions m_options;
    QList<OrderHandlingTileWidget*> m_tiles;
    std::optional<OrderHandlingTilesState> m_shown;
    QPointer<QWidget> m_content;
};

} // namespace tallyra
