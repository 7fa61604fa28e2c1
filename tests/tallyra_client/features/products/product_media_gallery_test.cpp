/*
 * Drives the product media gallery through key taps and mouse clicks and checks the selected
 * index, the animated page position, the arrow buttons and the thumbnails. The fixture owns one
 * window and a virtual clock; show() puts a gallery into the window and waits until it has the
 * focus, because tapped keys need it there. After an input the clock is advanced by hand and
 * events are pumped, so a page change can be looked at halfway as well as at its end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "features/products/widgets/product_media_gallery.h"
#include "support/keys.h"
#include "support/loopback_server.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/info_views.h"

using namespace tallyra;

namespace {

// Without a url function the media carry only uids, so tests about indexes need no server. With
// one, the thumbnail address is the main address plus "?thumb".
QList<ProductMedia> galleryMedia(int n, const std::function<QString(int)>& url = {})
{
    QList<ProductMedia> out;
    for (int i = 0; i < n; ++i) {
        ProductMedia m;
        m.productMediaUid = QStringLiteral("media-%1").arg(i);
        if (url) {
            m.mainUrl = url(i);
            m.thumbnailUrl = url(i) + QStringLiteral("?thumb");
        }
        out.append(m);
    }
    return out;
}

class ProductMediaGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(900, 600);
        new QVBoxLayout(&window);
    }
    ProductMediaGalleryWidget* show(QList<ProductMedia> media, std::function<void()> onFirst = {})
    {
        auto* g = new ProductMediaGalleryWidget(std::move(media), true, std::move(onFirst));
        window.layout()->addWidget(g);
        test::showActive(&window);
        EXPECT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == g; }));
        return g;
    }
    void press(Qt::Key key)
    {
        test::tap(key);
        // In the click test below a page change is still under way after an advance of 150 and
        // done after 200 more, so 400 lets it finish before the next key.
        vc->advance(400);
        test::pumpEvents(5);
    }

    ScopedVirtualClock vc;
    QWidget window;
};

TEST_F(ProductMediaGalleryTest, ArrowsWrapAndPreviousOnTheFirstRunsTheCallbackWhenGiven)
{
    struct GalleryArrowCase {
        const char* name;
        int images;
        bool withCallback;
        QList<Qt::Key> keys;
        int expectedIndex;
        int expectedCallbacks;
    };
    // With three images, three rights go 1, 2 and back to 0. Right then left also ends on 0, but
    // without the callback, since that left was pressed on index 1.
    const GalleryArrowCase cases[] = {
        {"three rights come back to the first", 3, false, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, 0, 0},
        {"left on the first goes to the last", 3, false, {Qt::Key_Left}, 2, 0},
        {"left on the first runs the callback", 3, true, {Qt::Key_Left}, 0, 1},
        {"right then left", 3, true, {Qt::Key_Right, Qt::Key_Left}, 0, 0},
        {"one image: right stays", 1, false, {Qt::Key_Right}, 0, 0},
        {"one image: left stays", 1, false, {Qt::Key_Left}, 0, 0},
        {"one image: left runs the callback", 1, true, {Qt::Key_Left}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int callbacks = 0;
        auto* g = show(galleryMedia(c.images),
                       c.withCallback ? std::function<void()>([&] { ++callbacks; }) : std::function<void()>());
        for (Qt::Key key : c.keys)
            press(key);
        EXPECT_EQ(g->currentIndex(), c.expectedIndex);
        EXPECT_EQ(callbacks, c.expectedCallbacks);
        EXPECT_DOUBLE_EQ(g->pagePosition(), c.expectedIndex) << "the page view follows";
        EXPECT_EQ(g->previousButton() != nullptr, c.images >= 2);
        EXPECT_EQ(g->nextButton() != nullptr, c.images >= 2);
        // The cases share one window, so the old gallery goes before the next is shown. Its
        // callback also refers to this round's counter, which ends with the loop body.
        delete g;
    }
}

TEST_F(ProductMediaGalleryTest, ImageHeightIsEightyPercentOfTheAreaAtMostSixHundred)
{
    // 80% of 1000 would be 800, so the cap of 600 applies; 80% of 500 is 400 and stays below it.
    EXPECT_EQ(ProductMediaGalleryWidget::imageHeightFor(1000), 600);
    EXPECT_EQ(ProductMediaGalleryWidget::imageHeightFor(500), 400);
}

TEST_F(ProductMediaGalleryTest, ThumbnailsShowTheirPictureMarkTheCurrentAndGoThereOnClick)
{
    // Red for the main pictures, blue for the thumbnails.
    auto png = [](QColor colour) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    const QByteArray mainPng = png(QColor(0xC0, 0x30, 0x30));
    const QByteArray thumbPng = png(QColor(0x30, 0x50, 0xC0));
    // The handler reads both pictures by reference; they are declared before the server and so
    // outlive it.
    test::LoopbackServer images([&](const test::LoopbackServer::Received& r) {
        return test::LoopbackServer::answer(200, r.target.endsWith("?thumb") ? thumbPng : mainPng, "image/png");
    });
    auto media = galleryMedia(3, [&](int i) { return images.url(QStringLiteral("/media/%1.png").arg(i)); });
    media[2].thumbnailUrl.clear();
    auto* g = show(media);
    // The list of requests is read only after the pictures have loaded, or the check that no
    // "?thumb" was asked for the third could pass too early.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* image : g->findChildren<GlobalImageWidget*>())
            if (image->status() != GlobalImageWidget::Status::loaded)
                return false;
        return true;
    }));
    QStringList asked;
    for (const auto& r : images.received())
        asked << QString::fromLatin1(r.target);
    EXPECT_TRUE(asked.contains("/media/2.png")) << "the third thumbnail shows the main picture";
    EXPECT_FALSE(asked.contains("/media/2.png?thumb"));

    ASSERT_EQ(g->thumbnails().size(), 3);
    QTest::mouseClick(g->thumbnails()[2], Qt::LeftButton);
    // The index is already 2 here while the position is still travelling from 0 to 2.
    vc->advance(150);
    test::pumpEvents(5);
    EXPECT_EQ(g->currentIndex(), 2);
    EXPECT_GT(g->pagePosition(), 0.0) << "on its way";
    EXPECT_LT(g->pagePosition(), 2.0);
    vc->advance(200);
    test::pumpEvents(5);
    EXPECT_DOUBLE_EQ(g->pagePosition(), 2.0);
    ASSERT_NE(g->nextButton(), nullptr);
    EXPECT_EQ(g->nextButton()->toolTip(), "Next");
    QTest::mouseClick(g->nextButton(), Qt::LeftButton);
    vc->advance(400);
    test::pumpEvents(5);
    EXPECT_EQ(g->currentIndex(), 0) << "next on the last goes to the first";
    press(Qt::Key_Right);
    test::screenshot(&window, QStringLiteral("product_media_gallery"));
    EXPECT_EQ(g->currentIndex(), 1);
}

} // namespace
