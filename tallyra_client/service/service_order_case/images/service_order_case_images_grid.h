#pragma once

// The grid of a case's attachments: every file as a square tile, pictures as thumbnails decoded
// at the tile's size off the UI thread, other files as an icon with the name. It reports the tiles
// built (the visible rows and one beyond) after the frame, and not while the user scrolls fast.

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/keyboard/key_router.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"

namespace tallyra {

// Tile extent, columns and the first scroll offset of the grid.
struct ServiceOrderCaseImagesGridLayout {
    int columns = 1;
    double tileWidth = 0;

    static constexpr int kGap = 8;
    static ServiceOrderCaseImagesGridLayout forWidth(double availableWidth, bool touch);
    // The offset that brings the shown asset's row to the middle, clamped to the scroll range.
    double entryOffset(int assetCount, int shownIndex, double viewportHeight) const;
};

class ServiceOrderCaseImagesGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { AssetUidRole = Qt::UserRole + 1 };
    explicit ServiceOrderCaseImagesGridModel(QObject* parent = nullptr);

    void setAssets(const QList<ServiceOrderAsset>& assets);
    const QList<ServiceOrderAsset>& assets() const { return m_assets; }
    int rowOf(const QString& assetUid) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ServiceOrderAsset> m_assets;
};

class ServiceOrderCaseImagesGridWidget : public QListView, public KeyChainNode {
    Q_OBJECT
public:
    // Arrows move between tiles, Enter and Space open the focused one.
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

    // Scrolling faster than this (logical pixels per millisecond) defers the tile reports.
    static constexpr double kFastScrollPxPerMs = 4.0;
    static constexpr int kScrollEndMs = 120;

    ServiceOrderCaseImagesGridWidget(std::shared_ptr<ServiceOrderCaseImagesCubit> cubit, QWidget* parent = nullptr);
    ~ServiceOrderCaseImagesGridWidget() override;

    void setState(ServiceOrderCaseImagesState state);
    const ServiceOrderCaseImagesState& shownState() const { return m_state; }
    const ServiceOrderCaseImagesGridLayout& gridLayout() const { return m_layout; }
    // The uids of the tiles built now: the visible rows and one row beyond.
    QSet<QString> builtTiles() const;
    // The last set reported to the holder.
    const QSet<QString>& reportedTiles() const { return m_reported; }
    int reportCount() const { return m_reportCount; }
    // The thumbnail made for the uid, null when none.
    QPixmap thumbnailOf(const QString& assetUid) const;
    bool isScrollingFast() const { return m_fast; }
    QRect tileRect(const QString& assetUid) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class ServiceOrderCaseImagesTileDelegate;
    void relayout();
    void scheduleReport();
    void report();
    void updateThumbnails();
    void requestThumbnail(const QString& uid);

    struct Thumb {
        int width = 0;
        ServiceOrderCaseImageBytes bytes;
        QPixmap pixmap;
        bool failed = false;
        bool decoding = false;
    };

    std::shared_ptr<ServiceOrderCaseImagesCubit> m_cubit;
    ServiceOrderCaseImagesState m_state;
    ServiceOrderCaseImagesGridModel* m_model = nullptr;
    ServiceOrderCaseImagesGridLayout m_layout;
    QHash<QString, Thumb> m_thumbs;
    QSet<QString> m_reported;
    int m_reportCount = 0;
    bool m_reportScheduled = false;
    bool m_entryPlaced = false;
    QString m_entryUid;
    QElapsedTimer m_scrollClock;
    int m_lastScrollValue = 0;
    bool m_fast = false;
    bool m_placingEntry = false;
    QTimer m_scrollEnd;
};

} // namespace tallyra
