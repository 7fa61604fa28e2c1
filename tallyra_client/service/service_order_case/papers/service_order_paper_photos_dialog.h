#pragma once

// The choice of the photos that go on a paper, at most twelve, in the order they were ticked.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "data/models/service/service_order_records.h"
#include "data/repository/asset_repository.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalCheckboxWidget;

struct ServiceOrderPaperPhotoGroup {
    QString heading;
    QString detail;
    QList<ServiceOrderAsset> photos;
};

struct ServiceOrderPaperPhotosTexts {
    QString title;
    QString photosTitle;
    QString confirmLabel;
    char32_t confirmIcon = 0;
    QString overLimitText;
};

// The dialog's content: rows of a thumbnail and a check box, the counter, the over-limit line and
// the two buttons.
class ServiceOrderPaperPhotosView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderPaperPhotosView(AssetRepository assets, QString tenantUid, QList<ServiceOrderPaperPhotoGroup> groups,
                                ServiceOrderPaperPhotosTexts texts, std::function<void(QList<QString>)> onConfirmed,
                                std::function<void()> onCancelled, QWidget* parent = nullptr);

    const QList<QString>& chosen() const { return m_chosen; }
    bool showsOverLimit() const { return m_overLimitShown; }
    void toggle(const QString& uid);
    void confirm();
    GlobalCheckboxWidget* checkbox(const QString& uid) const;
    QLabel* counter() const { return m_counter; }
    QWidget* overLimitLine() const { return m_overLimit; }
    GlobalButton* confirmButton() const { return m_confirm; }
    QWidget* firstFocus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    QCoro::Task<void> loadThumbnail(QString uid, QPointer<QLabel> into);
    AssetRepository m_assets;
    QString m_tenantUid;
    ServiceOrderPaperPhotosTexts m_texts;
    std::function<void(QList<QString>)> m_onConfirmed;
    QList<ServiceOrderAsset> m_all;
    QList<QString> m_chosen;
    bool m_overLimitShown = false;
    QList<QPair<QString, GlobalCheckboxWidget*>> m_boxes;
    QLabel* m_counter = nullptr;
    QLabel* m_cap = nullptr;
    QWidget* m_overLimit = nullptr;
    GlobalButton* m_confirm = nullptr;
};

class ServiceOrderPaperPhotosDialog {
public:
    // The chosen uids in the order they were ticked, or none when cancelled.
    static QCoro::Task<std::optional<QList<QString>>> openGroups(const QWidget* context, AssetRepository assets,
                                                                 QString tenantUid,
                                                                 QList<ServiceOrderPaperPhotoGroup> groups,
                                                                 ServiceOrderPaperPhotosTexts texts);
    // The photos of one case's paper.
    static QCoro::Task<std::optional<QList<QString>>> open(const QWidget* context, AssetRepository assets,
                                                           QString tenantUid, ServiceOrderDocumentTypeENUM type,
                                                           QList<ServiceOrderAsset> photos, QString serviceNumber);
};

} // namespace tallyra
