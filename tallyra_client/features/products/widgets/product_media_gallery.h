#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "data/models/product/product_media.h"

class QAbstractButton;

namespace tallyra {

class ClockTween;
class GlobalImageWidget;

enum class GalleryNavigationAction { previous, next };
// "Previous" or "Next".
QString galleryNavigationActionLabel(GalleryNavigationAction action);

// A product's images one at a time, with previous and next buttons over the image, the
// thumbnails below, and Arrow Left and Right while the gallery has the focus.
class ProductMediaGalleryWidget : public QWidget {
    Q_OBJECT
public:
    // media must not be empty; onPreviousOnFirst runs in place of wrapping to the last image.
    ProductMediaGalleryWidget(QList<ProductMedia> media, bool autofocus, std::function<void()> onPreviousOnFirst = {},
                              QWidget* parent = nullptr);
    ~ProductMediaGalleryWidget() override;

    int currentIndex() const { return m_index; }
    void onNavigateGallery(GalleryNavigationAction action);
    void navigateToIndex(int index);

    // The height an image is drawn at in an image area of that height.
    static int imageHeightFor(int areaHeight);

    // The image area, its pages and the pages' images, from the first image on.
    QWidget* imageArea() const { return m_area; }
    QList<GlobalImageWidget*> pageImages() const { return m_pageImages; }
    // Null with fewer than two images.
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QList<QAbstractButton*> thumbnails() const { return m_thumbs; }
    // The page shown: the animation's position, in pages from the first.
    double pagePosition() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutPages();
    void rebuildPageImages();
    void updateThumbnails();

    QList<ProductMedia> m_media;
    std::function<void()> m_onPreviousOnFirst;
    int m_index = 0;
    QWidget* m_area = nullptr;
    QList<QWidget*> m_pages;
    QList<GlobalImageWidget*> m_pageImages;
    int m_imageHeight = -1;
    QAbstractButton* m_previous = nullptr;
    QAbstractButton* m_next = nullptr;
    QList<QAbstractButton*> m_thumbs;
    ClockTween* m_pageTween = nullptr;
};

} // namespace tallyra
