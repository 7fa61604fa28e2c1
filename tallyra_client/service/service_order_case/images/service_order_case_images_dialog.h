#pragma once

// What is attached to one case: pictures one at a time with their details and actions, or every
// file as a grid of tiles, and the area where new pictures are picked or dropped.

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"
#include "service/service_order_case/images/service_order_case_images_cubit.h"
#include "widgets/loading_overlay.h"

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalCheckboxWidget;
class GlobalFilePickerWidget;
class KeyChainAttachment;
class ServiceOrderCaseCubit;
class ServiceOrderCaseImagesGridWidget;

// The picture area of single view: focusable, a border while focused; the picture scaled to fit.
class ServiceOrderCaseImagePictureArea : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit ServiceOrderCaseImagePictureArea(QWidget* parent = nullptr);

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

    void setPicture(QPixmap pixmap);
    const QPixmap& picture() const { return m_pixmap; }
    // The content shown in place of a picture (working, problem view, file); null for the picture.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // Left and right step; other keys go on.
    std::function<void(int)> onStep;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

Q_SIGNALS:
    void resized();

private:
    QPixmap m_pixmap;
    QPointer<QWidget> m_content;
    QVBoxLayout* m_layout = nullptr;
};

class ServiceOrderCaseImagesView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseImagesView(std::shared_ptr<ServiceOrderCaseImagesCubit> cubit, QWidget* parent = nullptr);
    ~ServiceOrderCaseImagesView() override;

    const std::shared_ptr<ServiceOrderCaseImagesCubit>& cubit() const { return m_cubit; }
    GlobalButton* viewToggle() const { return m_toggle; }
    ServiceOrderCaseImagePictureArea* pictureArea() const { return m_picture; }
    ServiceOrderCaseImagesGridWidget* grid() const;
    GlobalFilePickerWidget* picker() const;
    QWidget* emptyView() const { return m_empty; }
    QWidget* details() const { return m_details; }
    QWidget* problems() const { return m_problems; }
    GlobalButton* previousButton() const { return m_previous; }
    GlobalButton* nextButton() const { return m_next; }
    GlobalButton* removeButton() const { return m_remove; }
    GlobalButton* renameButton() const { return m_rename; }
    GlobalButton* downloadButton() const { return m_download; }
    GlobalCheckboxWidget* customerVisibleBox() const { return m_visible; }
    QLabel* detailLine() const { return m_detailLine; }
    // Whether the frame may close now (no write runs).
    bool canClose() const { return !m_cubit->state().isWriting(); }
    // The focus target inside the picker area.
    void focusPicker();
    // Cached pictures, by uid.
    int cachedPictureCount() const { return int(m_pictures.size()); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onStateChanged();
    void render();
    void renderViewer(const ServiceOrderCaseImagesState& s);
    void renderDetails(const ServiceOrderCaseImagesState& s);
    void renderProblems(const ServiceOrderCaseImagesState& s);
    void renewPicker();
    void requestPicture(const ServiceOrderAsset& asset, const ServiceOrderCaseImageBytes& bytes);
    void toggleView();
    void removeShown();

    struct Picture {
        int width = 0;
        ServiceOrderCaseImageBytes bytes;
        QPixmap pixmap;
        bool failed = false;
        bool decoding = false;
    };

    std::shared_ptr<ServiceOrderCaseImagesCubit> m_cubit;
    ServiceOrderCaseImagesState m_shown;
    QHash<QString, Picture> m_pictures;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_toggleRow = nullptr;
    GlobalButton* m_toggle = nullptr;
    QStackedLayout* m_content = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_viewer = nullptr;
    ServiceOrderCaseImagePictureArea* m_picture = nullptr;
    GlobalButton* m_previous = nullptr;
    GlobalButton* m_next = nullptr;
    QPointer<ServiceOrderCaseImagesGridWidget> m_grid;
    QWidget* m_details = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_detailLine = nullptr;
    GlobalButton* m_download = nullptr;
    GlobalButton* m_rename = nullptr;
    GlobalCheckboxWidget* m_visible = nullptr;
    GlobalButton* m_remove = nullptr;
    QWidget* m_pickerArea = nullptr;
    QVBoxLayout* m_pickerLayout = nullptr;
    QPointer<GlobalFilePickerWidget> m_picker;
    QWidget* m_problems = nullptr;
    QVBoxLayout* m_problemsLayout = nullptr;
    QString m_viewerShape;
    QString m_detailsShape;
    std::optional<LoadingOverlayHold> m_overlayHold;
    KeyChainAttachment* m_keys = nullptr;
};

class ServiceOrderCaseImagesDialog {
public:
    // Opens the files of the case when it is read; completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);
};

} // namespace tallyra
