#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "app/devtools/cubit/devtools_state.h"
#include "core/keyboard/key_router.h"
#include "core/time/clock.h"

namespace tallyra {

// One item of the log views: a call (with its burst in the timeline) or a burst's header.
struct HTTPLogViewItem {
    // The entry's id, or "burst " and the burst's start in ISO-8601 form.
    QString key;
    std::optional<HTTPLogEntry> entry;
    int burst = -1;
    std::optional<HTTPLogExcludeRule> excludeRule;
    bool last = false;
    bool firstHeader = false;
};

// The items of the list (entries newest first) or the timeline (each burst's header, then its
// calls oldest first), with a map from item key to row.
class HTTPLogViewModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setState(const DevtoolsState& state);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const HTTPLogViewItem& itemAt(int row) const { return m_items.at(row); }
    const QList<HTTPLogBurst>& bursts() const { return m_bursts; }
    bool isTimeline() const { return m_timeline; }
    // -1 when no item has the key.
    int rowOfKey(const QString& key) const { return m_rowOfKey.value(key, -1); }

private:
    QList<HTTPLogViewItem> m_items;
    QList<HTTPLogBurst> m_bursts;
    QHash<QString, int> m_rowOfKey;
    bool m_timeline = false;
};

// The burst header's text: start time, call count and duration joined by " · ".
QString httpLogBurstHeaderText(const HTTPLogBurst& burst);
// "+" and the duration label of the call's offset in its burst.
QString httpLogWaterfallOffsetText(const HTTPLogBurst& burst, const HTTPLogEntry& entry);
// Left and width of the bar in a track of the given width: at least 3 px, never past the end.
std::pair<double, double> httpLogWaterfallBar(const HTTPLogBurst& burst, const HTTPLogEntry& entry, double trackWidth);

// Where the parts of one row sit, for painting and for presses.
struct HTTPLogRowGeometry {
    bool wide = false;
    QRect card, badge, method, status, copyUrl, hide, title, path, waterfall, right;
};
HTTPLogRowGeometry httpLogRowGeometry(const QRect& rowRect, const HTTPLogViewItem& item, bool withBurst);
inline constexpr int kHttpLogWideFrom = 1000;

// The log as a virtualised list: each row paints its call, hover and the current row follow the
// item keys, so calls arriving on top move nothing under the pointer or the keyboard. The current
// row is the focused row: H hides its endpoint, Enter opens it, right click and a long press open
// its menu.
class HTTPLogListView : public QListView, public KeyChainNode {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const HTTPLogEntry&)> open;
        // Called only for calls no rule hides.
        std::function<void(const HTTPLogEntry&)> hide;
    };
    explicit HTTPLogListView(Actions actions, QWidget* parent = nullptr);

    void setState(const DevtoolsState& state);
    HTTPLogViewModel* logModel() const { return m_model; }
    std::optional<QString> hoveredKey() const { return m_hovered; }
    std::optional<QString> currentKey() const;
    // The rectangle of the item with the key in the viewport, empty when none.
    QRect rectOfKey(const QString& key) const;
    QRect rowRect(const QModelIndex& index) const;
    bool canHide(const HTTPLogViewItem& item) const;
    // Opens the row's menu ("Hide this endpoint") below it.
    void showContextMenu(int row);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

Q_SIGNALS:
    // A long press or right click opened a row's menu.
    void contextMenuShown(const QString& key);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setHovered(std::optional<QString> key);
    Actions m_actions;
    HTTPLogViewModel* m_model = nullptr;
    std::optional<QString> m_hovered;
    TimerHandle m_longPress;
    bool m_longPressFired = false;
    friend class HTTPLogRowDelegate;
};

} // namespace tallyra
