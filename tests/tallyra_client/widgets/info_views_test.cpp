/*
 * Tests the small display widgets: network images, sign-in background, logos, stock figures,
 * denomination tiles, the registration switch and the version box. Image tests talk to a loopback
 * server and share one client whose cache outlives a test, so the fixture empties it before and
 * after. Timeouts, long presses and ripples run on a virtual clock that the tests advance by hand,
 * after making sure that the awaited work has begun. Device tests publish a temporary storage and
 * manager through the application root. Painting is checked by comparing pixels with a reference
 * drawn separately, and the last test takes screenshots in two themes.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/config/build_info.h"
#include "core/enums/payment_enums.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "l10n/localization_scope.h"
#include "support/accessible_tree.h"
#include "support/covers_every_pixel.h"
#include "support/keys.h"
#include "support/loopback_server.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/SupplyForecastItemSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/denomination_tile.h"
#include "widgets/dialog_host.h"
#include "widgets/global_assets.h"
#include "widgets/image_network_client.h"
#include "widgets/info_views.h"
#include "widgets/pin_eye_button.h"
#include "widgets/registration_switch.h"

using namespace tallyra;

namespace {

// One flat colour, so scaling cannot change it and a test can recognise the picture by its centre
// pixel.
QByteArray redSquarePng()
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class NetworkImageTest : public ::testing::Test {
protected:
    NetworkImageTest()
        : server([this](const test::LoopbackServer::Received& r) -> QByteArray {
              if (r.target.endsWith("/shirt.png"))
                  return test::LoopbackServer::answer(200, redSquarePng(), "image/png");
              if (r.target.endsWith("/silent.png"))
                  return {};
              return test::LoopbackServer::answer(404, "not here", "text/plain");
          })
    {
        // Ports come round again between tests: nothing kept from an earlier one.
        ImageNetworkClient::instance().clearCache();
    }
    ~NetworkImageTest() override { ImageNetworkClient::instance().clearCache(); }
    // Counts the requests that reached the server for a path, which tells a picture served from
    // the cache from one fetched again.
    int asked(const QByteArray& path) const
    {
        const auto& all = server.received();
        return int(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.target.endsWith(path); }));
    }

    GlobalImageWidget* load(const QString& url)
    {
        auto* image = new GlobalImageWidget(url, 64);
        images.append(image);
        return image;
    }
    // True once loading has ended either way. The empty and loading states do not count, so
    // waiting for this on a widget without an address would never succeed.
    static bool settled(const GlobalImageWidget* image)
    {
        return image->status() == GlobalImageWidget::Status::loaded
            || image->status() == GlobalImageWidget::Status::failed;
    }

    ScopedVirtualClock clock;
    test::LoopbackServer server;
    QList<GlobalImageWidget*> images;
};

TEST_F(NetworkImageTest, APictureLoadsAFailureOrSilenceGivesTheBrokenPlaceholder)
{
    GlobalImageWidget* shirt = load(server.url(QStringLiteral("/img/shirt.png")));
    GlobalImageWidget* missing = load(server.url(QStringLiteral("/img/missing.png")));
    GlobalImageWidget* silent = load(server.url(QStringLiteral("/img/silent.png")));
    // Also waits for the third request, so the silent one has reached the server before the clock
    // moves past its timeout.
    ASSERT_TRUE(test::spinUntil([&] { return settled(shirt) && settled(missing) && server.received().size() == 3; }));
    EXPECT_EQ(shirt->status(), GlobalImageWidget::Status::loaded);
    EXPECT_EQ(shirt->placeholder(), nullptr);
    const QImage shown = shirt->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    EXPECT_EQ(missing->status(), GlobalImageWidget::Status::failed);
    ASSERT_NE(missing->placeholder(), nullptr);
    EXPECT_TRUE(missing->placeholder()->isBroken());
    EXPECT_EQ(missing->placeholder()->iconColor(), QColor::fromRgba(0xFFF78707));
    EXPECT_EQ(missing->placeholder()->size(), QSize(64, 64));

    EXPECT_EQ(silent->status(), GlobalImageWidget::Status::loading) << "no answer yet";
    // Timeouts follow the virtual clock, so the silent request fails now without real waiting.
    clock->advance(ImageNetworkClient::instance().timeoutMs());
    ASSERT_TRUE(test::spinUntil([&] { return settled(silent); }));
    EXPECT_EQ(silent->status(), GlobalImageWidget::Status::failed);
    EXPECT_TRUE(silent->placeholder()->isBroken());

    for (const test::LoopbackServer::Received& r : server.received()) {
        EXPECT_FALSE(r.headers.contains(u"Authorization")) << "no credentials go to an image host";
        EXPECT_FALSE(r.headers.contains(u"Cookie"));
    }
    qDeleteAll(images);
}

TEST_F(NetworkImageTest, APictureIsFetchedOnceAndShownAgainAtOnceAFailureIsAskedAgain)
{
    const QString shirtUrl = server.url(QStringLiteral("/img/shirt.png"));
    // Two rows asking while it loads share one fetch; the first going meanwhile does not stop the other.
    GlobalImageWidget* first = load(shirtUrl);
    GlobalImageWidget* second = load(shirtUrl);
    // Taken out of images before the delete, since qDeleteAll at the end would otherwise free it
    // twice.
    images.removeOne(first);
    delete first;
    ASSERT_TRUE(test::spinUntil([&] { return settled(second); }));
    EXPECT_EQ(second->status(), GlobalImageWidget::Status::loaded);
    EXPECT_EQ(asked("/shirt.png"), 1);

    // The next search's row has the picture from the start, without asking the host.
    GlobalImageWidget* again = load(shirtUrl);
    // Checked without spinning the event loop, so the picture must come from the cache during
    // construction.
    EXPECT_EQ(again->status(), GlobalImageWidget::Status::loaded);
    EXPECT_EQ(again->placeholder(), nullptr);
    const QImage shown = again->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    // Another size is a picture of its own.
    auto* larger = new GlobalImageWidget(shirtUrl, 72);
    images.append(larger);
    ASSERT_TRUE(test::spinUntil([&] { return settled(larger); }));
    EXPECT_EQ(larger->status(), GlobalImageWidget::Status::loaded);
    // The second request is the one for the 72 pixel widget: the picture kept at 64 is not scaled
    // up for it.
    EXPECT_EQ(asked("/shirt.png"), 2);

    // A failure is not kept: the next row asks again and fails again.
    GlobalImageWidget* missing = load(server.url(QStringLiteral("/img/missing.png")));
    ASSERT_TRUE(test::spinUntil([&] { return settled(missing); }));
    GlobalImageWidget* missingAgain = load(server.url(QStringLiteral("/img/missing.png")));
    // Still loading right after construction, where a remembered failure would show as failed at
    // once. The request count of 2 below confirms the new fetch.
    EXPECT_EQ(missingAgain->status(), GlobalImageWidget::Status::loading);
    ASSERT_TRUE(test::spinUntil([&] { return settled(missingAgain); }));
    EXPECT_EQ(missingAgain->status(), GlobalImageWidget::Status::failed);
    EXPECT_EQ(asked("/missing.png"), 2);

    // A host that does not answer in time is asked again too.
    GlobalImageWidget* silent = load(server.url(QStringLiteral("/img/silent.png")));
    ASSERT_TRUE(test::spinUntil([&] { return asked("/silent.png") == 1; }));
    // The clock moves only after the request has arrived at the server, so the timeout hits a
    // fetch that is under way.
    clock->advance(ImageNetworkClient::instance().timeoutMs());
    ASSERT_TRUE(test::spinUntil([&] { return settled(silent); }));
    load(server.url(QStringLiteral("/img/silent.png")));
    ASSERT_TRUE(test::spinUntil([&] { return asked("/silent.png") == 2; }));
    qDeleteAll(images);
}

TEST_F(NetworkImageTest, KeptPicturesStayWithinTheMemoryBoundTheOldestGoingFirst)
{
    ImageNetworkClient& client = ImageNetworkClient::instance();
    const QString shirtUrl = server.url(QStringLiteral("/img/shirt.png"));
    // Three pictures of which any two together pass the bound.
    const int side = int(std::sqrt(ImageNetworkClient::kCacheBytes / 4 * 0.6));
    // At 4 bytes a pixel, each large picture takes about 0.6 of the bound. With a bound of
    // 40,000,000 bytes, for example, side would be 2449 and one picture 23,990,404 bytes, so both
    // large ones would come to about 48 million. Loading the third therefore pushes out the first,
    // while the small one can stay. The last is one pixel smaller so that it is a different size
    // and not a cache hit.
    const QList<QSize> sizes{QSize(side, side), QSize(64, 64), QSize(side - 1, side - 1)};
    QObject context;
    for (const QSize& size : sizes) {
        bool done = false;
        client.loadScaled(shirtUrl, size, &context, [&](std::optional<QImage> image) {
            // An ASSERT in a lambda leaves only the lambda. done then stays false, and the wait
            // below fails and ends the test.
            ASSERT_TRUE(image.has_value());
            EXPECT_EQ(image->size(), size);
            done = true;
        });
        ASSERT_TRUE(test::spinUntil([&] { return done; }));
        EXPECT_TRUE(client.cachedScaled(shirtUrl, size).has_value());
    }
    EXPECT_FALSE(client.cachedScaled(shirtUrl, sizes.at(0)).has_value()) << "the least recently used went";
    EXPECT_TRUE(client.cachedScaled(shirtUrl, sizes.at(1)).has_value()) << "used after it";
    EXPECT_TRUE(client.cachedScaled(shirtUrl, sizes.at(2)).has_value());
    // One request for each size, so neither the lookups in the cache nor the eviction caused a
    // further fetch.
    EXPECT_EQ(asked("/shirt.png"), 3);
}

TEST_F(NetworkImageTest, NoAddressGivesThePlainPlaceholderAndOtherSchemesAreNotFetched)
{
    GlobalImageWidget* none = load(QString());
    EXPECT_EQ(none->status(), GlobalImageWidget::Status::empty);
    ASSERT_NE(none->placeholder(), nullptr);
    EXPECT_FALSE(none->placeholder()->isBroken());
    EXPECT_EQ(none->placeholder()->iconColor(), ThemeManager::instance().palette().textMedium);
    EXPECT_EQ(none->placeholder()->icon(), ViewGlyph::image);

    GlobalImageWidget* file = load(QStringLiteral("file:///etc/passwd"));
    GlobalImageWidget* ftp = load(QStringLiteral("ftp://127.0.0.1/shirt.png"));
    // Refused addresses end in the failed state with the broken icon, unlike the missing address
    // above, which is empty and keeps the plain one. No connection reaches the server.
    ASSERT_TRUE(test::spinUntil([&] { return settled(file) && settled(ftp); }));
    EXPECT_EQ(file->status(), GlobalImageWidget::Status::failed);
    EXPECT_EQ(ftp->status(), GlobalImageWidget::Status::failed);
    EXPECT_EQ(file->placeholder()->icon(), ViewGlyph::imageNotSupported);
    EXPECT_EQ(server.connections(), 0);
    // A scheme without a host is not loadable, and the scheme is matched in any case.
    EXPECT_FALSE(ImageNetworkClient::isLoadableUrl(QStringLiteral("https://")));
    EXPECT_TRUE(ImageNetworkClient::isLoadableUrl(QStringLiteral("HTTPS://cdn.example.no/a.jpg")));
    qDeleteAll(images);
}

// The gradient painted straight over the whole area, as the background looked before it drew one row.
QImage directSignInGradient(QSize size)
{
    // The stops are spread evenly from 0 to 1: three of them would sit at 0, 0.5 and 1. At least
    // two are needed, because the position is divided by their number less one.
    QImage out(size, QImage::Format_RGB32);
    QPainter p(&out);
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), 0));
    const QList<QColor> stops = signInBackgroundStops();
    for (qsizetype i = 0; i < stops.size(); ++i)
        gradient.setColorAt(double(i) / double(stops.size() - 1), stops.at(i));
    p.fillRect(out.rect(), gradient);
    return out;
}

// Returns the worst difference in red, green or blue at any pixel, leaving alpha out. Comparing
// (10, 20, 30) with (12, 20, 25) gives 5. The loops follow the size of the first image, so the
// second must be at least as large.
int largestChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

TEST(GlobalBackgroundWidget, TheTiledRowLooksLikeTheGradientOverTheWholeAreaAtEverySize)
{
    GlobalBackgroundWidget background;
    // The sizes include one a single pixel wide, where the gradient has no room to run.
    for (const QSize size : {QSize(1280, 960), QSize(400, 120), QSize(1, 3)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        background.resize(size);
        const QImage shown = background.grab().toImage();
        // A grab is in device pixels, so on a scaled screen it is larger than the widget. The
        // reference is painted at the grabbed size for that reason, and a difference of 1 leaves
        // room for rounding.
        ASSERT_EQ(shown.size(), size * background.devicePixelRatio());
        EXPECT_LE(largestChannelDifference(shown, directSignInGradient(shown.size())), 1);
    }
}

// Qt paints nothing under a view that says it is opaque: it must then paint every pixel itself.
TEST(GlobalBackgroundWidget, ItSaysItIsOpaqueExactlyWhenItsStopsAreAndThenCoversItsWholeArea)
{
    const QList<QColor> stops = signInBackgroundStops();
    const bool opaque = std::all_of(stops.begin(), stops.end(), [](const QColor& c) { return c.alpha() == 255; });
    GlobalBackgroundWidget background;
    // Expected from the stops themselves, so changing a stop to a translucent colour also changes
    // what the widget has to declare.
    EXPECT_EQ(background.testAttribute(Qt::WA_OpaquePaintEvent), opaque);
    for (const QSize size : {QSize(1280, 720), QSize(3, 2)}) {
        background.resize(size);
        // Passes without counting when the background is translucent, as it then makes no promise
        // to cover the area.
        EXPECT_TRUE(!opaque || test::uncoveredPixels(background) == 0) << size.width() << "x" << size.height();
    }
}

// Builds the expected picture with a new renderer that reads the same resource, then compares it
// exactly with what the widget draws.
TEST(SvgAssetView, EveryPaintDrawsTheAssetAsADocumentReadAfreshDoes)
{
    struct Case {
        const char* name;
        std::function<SvgAssetView*()> make;
        QString asset;
    };
    const QList<Case> cases = {
        {"mark", [] { return new GlobalTallyraLogoMarkWidget(64); }, GlobalAssets::logoMark()},
        {"horizontal logo, width from the proportions", [] { return new GlobalTallyraLogoHorizontalWidget; },
         GlobalAssets::logoHorizontal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SvgAssetView> view(c.make());
        ASSERT_TRUE(view->hasPicture());
        QFile file(GlobalAssets::resourcePath(c.asset));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QSvgRenderer fresh(file.readAll());
        // Two fills show that the transparent parts let the ground through: a widget that painted
        // its own background could match one of them at most.
        for (const QColor& fill : {QColor(Qt::white), QColor(0x1B, 0x45, 0x97)}) {
            QImage expected(view->size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(fill);
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            QSizeF size = view->pictureSize();
            // A width of zero or less means that it follows from the height. A document of 200 by
            // 50 drawn 30 high, for instance, becomes 30 * 200 / 50 = 120 wide.
            if (size.width() <= 0)
                size.setWidth(size.height() * fresh.defaultSize().width() / fresh.defaultSize().height());
            QRectF box(QPointF(0, 0), size);
            box.moveCenter(QRectF(view->rect()).center());
            fresh.render(&p, box);
            // Painting has to be finished before the image is compared, as the painter still holds
            // it until then.
            p.end();
            // Painted again and again (a spinner over it repaints it), it stays the same.
            for (int paint = 0; paint < 3; ++paint)
                EXPECT_EQ(test::drawnOver(*view, fill), expected) << "paint " << paint;
        }
    }
}

// A missing asset must leave the ground untouched, so the view drawn over white has to equal a
// plain white image of its size.
TEST(SvgAssetView, AnAssetTheProgramLacksDrawsNothing)
{
    SvgAssetView view(QStringLiteral("assets/svg/not-carried.svg"), QSizeF(20, 20), QSize(40, 40));
    EXPECT_FALSE(view.hasPicture());
    QImage plain(view.size(), QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    EXPECT_EQ(test::drawnOver(view, Qt::white), plain);
}

TEST(GlobalProductStoreStockInfoWidget, FiguresAreWholePiecesCutTowardsZero)
{
    GlobalProductStoreStockInfoWidget stock(550, 200, 1299);
    // Amounts are given in hundredths: 550 becomes 5, 200 becomes 2 and 1299 becomes 12. The third
    // figure is what remains of the first after the second, 550 - 200 = 350, shown as 3.
    EXPECT_EQ(stock.shownFigures(), (QList<qint64>{5, 2, 3, 12}));
    GlobalProductStoreStockInfoWidget negative(-150, 0, 0, true);
    // -150 gives -1, as cutting goes towards zero, where rounding down would give -2.
    EXPECT_EQ(negative.shownFigures().first(), -1);
}

// One row of expected geometry: a material and a size, followed by the tile, corner radius,
// padding, font size and fill they should give.
struct DenominationCase {
    CurrencyDenominationMaterialENUM material;
    double size;
    QSizeF tile;
    double radius;
    double padding;
    double font;
    QRgb fill;
};

TEST(GlobalDenominationWidget, CoinsAreCirclesAndNotesTwiceAsWide)
{
    using M = CurrencyDenominationMaterialENUM;
    // Padding is size / 15 and the font size * 11 / 30, so 60 gives 4 and 22, and 40 gives about
    // 2.67 and 14.67. A coin's radius equals its size and a note's stays 2. An unknown material is
    // laid out and coloured as a note.
    const DenominationCase denominationCases[] = {
        {M::coin, 60, {60, 60}, 60, 4, 22, 0xFFFCD7AE},
        {M::note, 60, {120, 60}, 2, 4, 22, 0xFFDAF1E2},
        {M::coin, 40, {40, 40}, 40, 40.0 / 15, 40.0 * 11 / 30, 0xFFFCD7AE},
        {M::note, 40, {80, 40}, 2, 40.0 / 15, 40.0 * 11 / 30, 0xFFDAF1E2},
        {M::unknown, 40, {80, 40}, 2, 40.0 / 15, 40.0 * 11 / 30, 0xFFDAF1E2},
    };
    for (const DenominationCase& c : denominationCases) {
        SCOPED_TRACE(testing::Message() << toString(c.material).toStdString() << " " << c.size);
        const GlobalDenominationWidget::Geometry g = GlobalDenominationWidget::geometryFor(c.material, c.size);
        EXPECT_EQ(g.tile, c.tile);
        EXPECT_DOUBLE_EQ(g.radius, c.radius);
        EXPECT_DOUBLE_EQ(g.padding, c.padding);
        EXPECT_DOUBLE_EQ(g.fontSize, c.font);
        EXPECT_EQ(g.background.rgba(), c.fill);
        GlobalDenominationWidget tile(c.material, QStringLiteral("20"), c.size);
        // The margin of 4 lies on each side, which adds 8 in both directions: a coin of 60 asks
        // for 68 by 68.
        EXPECT_EQ(tile.sizeHint(), (c.tile + QSizeF(8, 8)).toSize()) << "4 around the tile";
    }
    // The fill comes from the active theme, so the same note gets another background under this
    // one.
    test::ScopedTheme chain(RetailThemeSetting::vikmoClassic);
    EXPECT_EQ(GlobalDenominationWidget::geometryFor(M::note, 60).background.rgba(), 0xFF089F3Fu);
}

TEST(GlobalDenominationWidget, OnlyATileWithATapActionReactsToClicksAndEnter)
{
    KeyRouter::instance().install();
    int taps = 0;
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* coin =
        new GlobalDenominationWidget(CurrencyDenominationMaterialENUM::coin, QStringLiteral("5"), 60, [&] { ++taps; });
    auto* still = new GlobalDenominationWidget(CurrencyDenominationMaterialENUM::note, QStringLiteral("100"), 60);
    row->addWidget(coin);
    row->addWidget(still);
    window.resize(300, 100);
    test::showActive(&window);
    QTest::mouseClick(coin, Qt::LeftButton);
    // The key press goes to the focused widget, so the coin needs focus first. One click and one
    // Return make the expected two taps, and the click on the other tile adds none.
    coin->setFocus();
    test::tap(Qt::Key_Return);
    QTest::mouseClick(still, Qt::LeftButton);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(still->focusPolicy(), Qt::NoFocus);
}

// A press spreads an ink ripple from where it lands over 200 ms of the app clock, inside the
// tile only; it fades over the next 200 ms once the press is let go and the ripple has spread.
TEST(GlobalDenominationWidget, APressSpreadsARippleThatFadesAfterTheTap)
{
    // Created before the widgets, so the ripple runs on virtual time and each stage below can be
    // stopped at an exact moment.
    ScopedVirtualClock vc;
    KeyRouter::instance().install();
    int taps = 0;
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* note = new GlobalDenominationWidget(CurrencyDenominationMaterialENUM::note, QStringLiteral("100"), 60,
                                              [&] { ++taps; });
    row->addWidget(note);
    window.resize(300, 100);
    test::showActive(&window);
    const QPoint at(20, 20);
    const QColor fill = note->geometry().background;
    // Grabs the whole widget anew on each call, so it reads the ripple as it stands at that
    // moment.
    auto shown = [&](const QPoint& p) { return note->grab().toImage().pixelColor(p); };
    // The tile covers 4 to 124 across and 4 to 64 down, so (1, 1) lies in the margin and (120, 60)
    // just inside the far corner.
    const QColor margin = shown(QPoint(1, 1));

    QTest::mousePress(note, Qt::LeftButton, {}, at);
    EXPECT_DOUBLE_EQ(note->rippleSpread(), 0);
    EXPECT_DOUBLE_EQ(note->rippleStrength(), 1);
    EXPECT_EQ(shown(QPoint(110, 55)), fill) << "nothing shows before the ripple spreads";
    // Halfway through the 200 ms. The bounds are wide so that the test does not depend on the
    // exact curve of the spread.
    vc->advance(100);
    EXPECT_GT(note->rippleSpread(), 0.3);
    EXPECT_LT(note->rippleSpread(), 1);
    EXPECT_NE(shown(at), fill) << "ink where the press landed";
    EXPECT_EQ(shown(QPoint(120, 60)), fill) << "not yet at the far corner";
    // 250 ms after the press, past the end of the spread.
    vc->advance(150);
    EXPECT_DOUBLE_EQ(note->rippleSpread(), 1);
    EXPECT_NE(shown(QPoint(120, 60)), fill) << "the whole tile once spread";
    EXPECT_EQ(shown(QPoint(1, 1)), margin) << "nothing outside the tile";
    vc->advance(500);
    EXPECT_DOUBLE_EQ(note->rippleStrength(), 1) << "held while pressed";

    QTest::mouseRelease(note, Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 1);
    // Halfway through the fade, which starts at the release because the ripple had already spread.
    vc->advance(100);
    EXPECT_GT(note->rippleStrength(), 0.2);
    EXPECT_LT(note->rippleStrength(), 0.8);
    // 250 ms after the release the fade of 200 ms is over and the tile has its plain fill again.
    vc->advance(150);
    EXPECT_DOUBLE_EQ(note->rippleStrength(), 0);
    EXPECT_EQ(shown(at), fill);

    // A quick click: the ripple spreads whole before it fades.
    QTest::mouseClick(note, Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 2);
    // The button is already up, yet at 150 ms the ripple is still spreading and keeps its full
    // strength. The fade begins at 200 ms and ends at 400, so the last step, to 550 ms, finds it
    // gone.
    vc->advance(150);
    EXPECT_DOUBLE_EQ(note->rippleStrength(), 1);
    vc->advance(100);
    EXPECT_DOUBLE_EQ(note->rippleSpread(), 1);
    vc->advance(300);
    EXPECT_DOUBLE_EQ(note->rippleStrength(), 0);

    // Enter ripples from the middle.
    note->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(taps, 3);
    // The middle of the tile is 4 + 60 = 64 across and 4 + 30 = 34 down, the margin included.
    EXPECT_EQ(note->rippleCentre(), QRectF(4, 4, 120, 60).center());
}

// A device context with the given number of stored registrations, installed for the test.
class DeviceViewsTest : public ::testing::Test {
protected:
    // Order matters: storage comes first because the manager works on it, and both are published
    // before init() runs. A registration is created only if init() left none, so a test starts
    // with one.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceStorage::Options o;
        o.folder = dir.filePath(QStringLiteral("data"));
        o.appVersion = QStringLiteral("2.0.0");
        storage = std::make_unique<DeviceStorage>(o);
        device = std::make_unique<DeviceManager>(storage.get(), BuildStageENUM::beta);
        AppRoot::self().replace<DeviceStorage>(storage.get());
        AppRoot::self().replace<DeviceManager>(device.get());
        test::runTask(device->init());
        if (device->onboardingDataList().isEmpty())
            test::runTask(device->createOnboardingData(device->currentOnboardingData()));
    }
    // Open dialogs are closed while the device context is still published. The root only borrows
    // the two objects, so its pointers are cleared before the fixture frees them, the manager
    // ahead of the storage it uses. Touch mode belongs to a shared instance and would otherwise
    // carry over to later tests.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        AppRoot::self().replace<DeviceManager>(nullptr);
        AppRoot::self().replace<DeviceStorage>(nullptr);
        AppSizesScaler::instance().setTouchMode(false);
    }
    // Adds a second registration, which turns the switch into a selection button. Call it before
    // makeSwitch() so that the control is built with both in place.
    void addRegistration()
    {
        test::runTask(
            device->createOnboardingData(DeviceOnboardingData::create(QStringLiteral("second-registration"))));
    }
    // Builds the control with actions that only count their calls, so a test sees which one ran
    // without a device being reset. It installs the window's layout, so it can be called once in a
    // test.
    GlobalSelectOrResetOnboardingWidget* makeSwitch()
    {
        RegistrationSwitchActions actions;
        actions.selectOnboarding = [this](QWidget*) -> QCoro::Task<void> {
            ++selections;
            co_return;
        };
        actions.resetDevice = [this](QWidget*) -> QCoro::Task<void> {
            ++resets;
            co_return;
        };
        auto* control = new GlobalSelectOrResetOnboardingWidget(actions);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(control, 0, Qt::AlignLeft);
        column->addStretch(1);
        window.resize(600, 400);
        test::showActive(&window);
        return control;
    }
    // Sends the press to the native window at the target's position, so Qt finds the receiver as
    // it does for a real mouse. The clock passes the threshold while the button is down, since a
    // release before that would be a plain click.
    void longPress(QWidget* target)
    {
        const QPoint at = target->mapTo(&window, target->rect().center());
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        clock->advance(GlobalSelectOrResetOnboardingWidget::kLongPressMs);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    }

    ScopedVirtualClock clock;
    QTemporaryDir dir;
    // Declared before device, so it is destroyed after the manager that holds a pointer to it.
    std::unique_ptr<DeviceStorage> storage;
    std::unique_ptr<DeviceManager> device;
    QWidget window;
    int selections = 0;
    int resets = 0;
};

TEST_F(DeviceViewsTest, WithOneRegistrationOnlyALongPressAsksToResetAndARefusalResetsNothing)
{
    ASSERT_EQ(device->onboardingDataList().size(), 1);
    GlobalSelectOrResetOnboardingWidget* control = makeSwitch();
    EXPECT_FALSE(control->isSelectionButton());
    GlobalButton* button = control->button();
    EXPECT_TRUE(button->text().isEmpty() || !button->text().contains(QStringLiteral("Select")));
    EXPECT_TRUE(button->isDestructive());

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
    // A second of virtual time lets a delayed reaction show itself before the test concludes that
    // there is none.
    clock->advance(1000);
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr) << "a plain press does nothing";

    longPress(button);
    ASSERT_NE(DialogHost::of(&window)->top(), nullptr) << "the confirmation opened";
    test::screenshot(&window, QStringLiteral("reset_device_confirm"));
    // Escape refuses and Ctrl+Return further down confirms. The dialog's end is awaited, so resets
    // is read after the refusal has been dealt with.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));
    EXPECT_EQ(resets, 0) << "refused: nothing is reset";

    longPress(button);
    ASSERT_NE(DialogHost::of(&window)->top(), nullptr);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::spinUntil([&] { return resets == 1; }));

    // The double click must not count as a reset either: resets stays at 1 from the confirmed long
    // press.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
    EXPECT_EQ(selections, 1) << "a double click opens the choice";
    EXPECT_EQ(resets, 1);
}

// A reader has no long press and no double tap: its press asks to reset, its menu opens the choice.
TEST_F(DeviceViewsTest, WithOneRegistrationAReadersPressAsksToResetAndItsMenuOpensTheChoice)
{
    ASSERT_EQ(device->onboardingDataList().size(), 1);
    GlobalSelectOrResetOnboardingWidget* control = makeSwitch();
    // Goes through the accessibility interface as a screen reader does, so no mouse event or clock
    // step is involved.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control->button());
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    ASSERT_TRUE(names.contains(QAccessibleActionInterface::pressAction())) << names.join(u',').toStdString();
    ASSERT_TRUE(names.contains(QAccessibleActionInterface::showMenuAction())) << names.join(u',').toStdString();

    // The press opens the same confirmation as a long press, and the reset runs only after
    // Ctrl+Return. The choice is not touched on this path, which is why selections is still 0.
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }))
        << "the reader's press asks to reset";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return resets == 1; }));
    EXPECT_EQ(selections, 0);

    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(test::pumpUntil([&] { return selections == 1; })) << "the reader's menu opens the choice";
    EXPECT_EQ(resets, 1);
}

TEST_F(DeviceViewsTest, WithTwoRegistrationsTheVisibleButtonOpensTheChoice)
{
    addRegistration();
    ASSERT_EQ(device->onboardingDataList().size(), 2);
    GlobalSelectOrResetOnboardingWidget* control = makeSwitch();
    EXPECT_TRUE(control->isSelectionButton());
    EXPECT_TRUE(control->button()->text().contains(QStringLiteral("Select store/account")));
    // A widget may get its style and palette only when it is polished, so this is forced before
    // the colour is read.
    control->button()->ensurePolished();
    EXPECT_EQ(control->button()->palette().color(QPalette::ButtonText).rgb(),
              ThemeManager::instance().palette().textHint.rgb())
        << "in the hint colour";
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      control->button()->mapTo(&window, control->button()->rect().center()));
    EXPECT_EQ(selections, 1);
    // The long press that offers a reset with one registration opens no dialog with two.
    longPress(control->button());
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr) << "no reset offered here";
    test::screenshot(&window, QStringLiteral("select_registration"));
}

// The controls that show a symbol alone, as a screen reader names them in each language: the
// version box's reset, a PIN field's eye, and a banner's copy and close.
TEST_F(DeviceViewsTest, EverySymbolOnlyControlIsReadByItsNameInEveryLanguage)
{
    // One language with the accessible names expected of the four controls. The texts hold letters
    // beyond ASCII and are read as UTF-8 below.
    struct Names {
        const char* language;
        const char* reset;
        const char* eye;
        const char* copy;
        const char* close;
    };
    const Names table[] = {
        {"en", "Reset the device", "Show PIN", "Copy the message", "Close the message"},
        {"nb", "Tilbakestill enheten", "Vis PIN-koden", "Kopier meldingen", "Lukk meldingen"},
        {"nn", "Tilbakestill eininga", "Vis PIN-koden", "Kopier meldinga", "Lukk meldinga"},
        {"sv", "Återställ enheten", "Visa PIN-koden", "Kopiera meddelandet", "Stäng meddelandet"},
        {"da", "Nulstil enheden", "Vis PIN-koden", "Kopiér beskeden", "Luk beskeden"},
        {"de", "Gerät zurücksetzen", "PIN anzeigen", "Meldung kopieren", "Meldung schließen"},
        {"fi", "Nollaa laite", "Näytä PIN-koodi", "Kopioi viesti", "Sulje viesti"},
    };
    ASSERT_EQ(device->onboardingDataList().size(), 1) << "one registration: the reset shows its symbol alone";
    // The language is shared by the whole program, so it is kept here and put back after the loop.
    const QString before = LocalizationScope::instance().appLanguageCode();
    const auto nameOf = [](QWidget* w) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        // Gives a readable text when there is no interface, so the comparison fails with a clear
        // message and the null pointer is not used.
        return iface ? iface->text(QAccessible::Name) : QStringLiteral("(no interface)");
    };
    for (const Names& row : table) {
        SCOPED_TRACE(row.language);
        // Set before the controls are made, and they are built anew for each row, so no name can
        // be left over from the language before.
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(row.language));
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        auto* reset = new GlobalSelectOrResetOnboardingWidget({}, &holder);
        auto* eye = new PinEyeButton(QStringLiteral("eye"), &holder);
        // An error banner, because the test needs one that has a copy button as well as a close
        // button.
        auto* banner = new BannerView(QStringLiteral("Error 503"), BannerType::error, 0, &holder);
        column->addWidget(reset);
        column->addWidget(eye);
        column->addWidget(banner);
        holder.resize(600, 300);
        holder.show();
        ASSERT_FALSE(reset->isSelectionButton());
        ASSERT_NE(banner->copyButton(), nullptr);
        EXPECT_EQ(nameOf(reset->button()), QString::fromUtf8(row.reset));
        EXPECT_EQ(nameOf(eye), QString::fromUtf8(row.eye));
        EXPECT_EQ(nameOf(banner->copyButton()), QString::fromUtf8(row.copy));
        EXPECT_EQ(nameOf(banner->closeButton()), QString::fromUtf8(row.close));
        // Catches any further control in the holder that a reader would find without a name,
        // beyond the four compared above.
        EXPECT_EQ(test::namelessControls(&holder), QStringList());
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST_F(DeviceViewsTest, TheVersionShowsTheBuildAndTheApiVersionOnlyWhenThereIsOne)
{
    const QString version = appVersion() + QStringLiteral(" build ") + appBuildNumber();
    GlobalVersionWidget withoutApi(std::nullopt, {}, true);
    EXPECT_EQ(withoutApi.versionText(), version);
    EXPECT_TRUE(withoutApi.apiVersionText().isEmpty()) << "an empty API version shows only the version line";
    // Stored only after the first widget has been checked, so that one is tested with no API
    // version and the next two with v2 present.
    test::runTask(device->saveCurrentOnboardingData({.apiVersion = QStringLiteral("v2")}));
    int taps = 0;
    GlobalVersionWidget withApi(
        std::nullopt, [&] { ++taps; }, true);
    EXPECT_EQ(withApi.apiVersionText(), QStringLiteral("API: v2"));
    // With v2 stored, the false flag alone keeps the API line empty.
    GlobalVersionWidget notAsked(std::nullopt, {}, false);
    EXPECT_TRUE(notAsked.apiVersionText().isEmpty());
    withApi.show();
    auto* text = withApi.findChild<QWidget*>(QStringLiteral("apiVersionText"));
    ASSERT_NE(text, nullptr);
    // Clicks 2 pixels from the left edge, where the text begins, because the widget may be wider
    // than its text.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, text->height() / 2));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(appBuildNumber().isEmpty());
}

TEST(SupplyForecastItem, ADateBeforeTheYearOneThousandMeansNoDate)
{
    api::SupplyForecastItemSchema wire;
    wire.productUid = QStringLiteral("p-1");
    wire.confirmedQuantity = 300;
    // confirmedDate is left as the schema creates it, and the conversion must turn that into no
    // date at all. The quantity is carried over as it is, without division into pieces.
    const SupplyForecastItem none = SupplyForecastItem::fromTallyraCore(wire);
    EXPECT_FALSE(none.confirmedDate.has_value());
    EXPECT_EQ(none.confirmedQuantity, 300);
}

// Lays out the widgets in one window under the given theme, checks that some of their texts are
// really shown, and saves a screenshot under the given name.
void shootInfoViews(RetailThemeSetting setting, const QString& name)
{
    // Set before any widget exists, because the window's colours and the orange placeholder are
    // read from the palette while building.
    test::ScopedTheme theme(setting);
    QWidget window;
    window.setObjectName(QStringLiteral("infoWindow"));
    // The selector names this one window, so the background does not spread to the child widgets.
    window.setStyleSheet(
        QStringLiteral("#infoWindow { background: %1; }").arg(ThemeManager::instance().palette().surface.name()));
    auto* column = new QVBoxLayout(&window);
    // The logos on the sign-in background, as the login page shows them.
    auto* background = new GlobalBackgroundWidget;
    background->setMinimumHeight(90);
    auto* logos = new QHBoxLayout(background);
    logos->addWidget(new GlobalTallyraLogoMarkWidget(64));
    logos->addWidget(new GlobalTallyraLogoHorizontalWidget);
    logos->addStretch(1);
    column->addWidget(background);
    // Filled before it has a parent. Its widgets move into the window when the layout is added to
    // column further down.
    auto* over = new QVBoxLayout;
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(new GlobalImagePlaceholderWidget(64, 64));
    pictures->addWidget(new GlobalImagePlaceholderWidget(64, 64, ThemeManager::instance().palette().orange, true));
    pictures->addWidget(new GlobalImageWidget(QString(), 48));
    pictures->addStretch(1);
    over->addLayout(pictures);
    auto* tiles = new QHBoxLayout;
    for (const auto& [material, label, size] : QList<std::tuple<CurrencyDenominationMaterialENUM, QString, double>>{
             {CurrencyDenominationMaterialENUM::coin, QStringLiteral("1"), 40},
             {CurrencyDenominationMaterialENUM::coin, QStringLiteral("20"), 60},
             {CurrencyDenominationMaterialENUM::note, QStringLiteral("100"), 40},
             {CurrencyDenominationMaterialENUM::note, QStringLiteral("1000"), 60}})
        tiles->addWidget(new GlobalDenominationWidget(material, label, size, [] {}));
    tiles->addStretch(1);
    over->addLayout(tiles);
    over->addWidget(new GlobalProductStoreStockInfoWidget(550, 200, 1200));
    over->addWidget(new GlobalProductStoreStockInfoWidget(550, 200, 1200, true));
    SupplyForecastItem item;
    item.productUid = QStringLiteral("p-1");
    item.confirmedQuantity = 500;
    item.confirmedDate = QDateTime(QDate(2026, 3, 14), QTime(0, 0));
    over->addWidget(new GlobalEstimatedDateToStoreWidget(item));
    over->addWidget(new GlobalVersionWidget);
    over->addStretch(1);
    column->addLayout(over, 1);
    window.resize(720, 560);
    test::showActive(&window);
    // The expected date text is day, month and year with dots, and the figure 1000 comes from the
    // largest note. A text that is missing fails here, before the picture is taken.
    test::expectShown(
        &window, name,
        {QStringLiteral("1000"), QStringLiteral("Available"), QStringLiteral("Estimated date to store 14.03.2026")});
    test::screenshot(&window, name);
}

TEST(InfoViewScreenshots, BothPalettes)
{
    // The two runs use different names, so the second picture does not overwrite the first.
    ScopedVirtualClock clock;
    shootInfoViews(RetailThemeSetting::tallyraDefault, QStringLiteral("logos_images_denominations"));
    shootInfoViews(RetailThemeSetting::vikmoClassic, QStringLiteral("logos_images_denominations_chain"));
}

} // namespace
