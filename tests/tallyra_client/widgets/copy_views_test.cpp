/*
 * Tests the small copying and status widgets by driving them inside a real window and reading back
 * the clipboard, the banner, the chosen text and colours, and painted pixels. The tests on the
 * fixture share one window, its column layout and a virtual clock, so a timed effect is checked by
 * showing the window, sending input and then advancing the clock. The chip and logo tests need no
 * window: they compare static lookups with tables and then build a widget to see what it makes of
 * the lookup. The screenshot run builds a window of its own for each theme.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "core/enums/customer_enums.h"
#include "core/enums/payment_enums.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/copy_views.h"

using namespace tallyra;

namespace {

// Gives each test a fresh window with an empty column. Widgets added to the column become children
// of the window, so the tests create them with new and leave the deleting to it.
class CopyViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        GlobalBanner::init(&window);
        window.resize(600, 400);
        // The clipboard belongs to the whole application, so text left by an earlier test could
        // otherwise satisfy a later check.
        QApplication::clipboard()->clear();
    }
    // Runs before the fixture's members are destroyed, so the banner is let go while the window it
    // was given still exists.
    void TearDown() override { GlobalBanner::reset(); }

    // Gives an empty string when no banner is up, so a missing banner fails a text comparison
    // instead of crashing the test.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Declared before the window and so destroyed after it: the widgets live and die with the
    // virtual clock in place.
    ScopedVirtualClock clock;
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
};

TEST_F(CopyViewsTest, TheCopyButtonCopiesItsTextWithTheCopiedBannerByClickAndEnter)
{
    auto* button = new GlobalCopyToClipboardButton(QStringLiteral("SN-4471"));
    auto* compact = new GlobalCopyToClipboardButton(QStringLiteral("x"), true);
    column->addWidget(button);
    column->addWidget(compact);
    column->addStretch(1);
    test::showActive(&window);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SN-4471"));
    EXPECT_EQ(bannerText(), QStringLiteral("Copied"));
    EXPECT_EQ(GlobalBanner::current()->type(), BannerType::success);

    // Both ways of pressing the button copy the same text. Without this clearing, the text from
    // the click would still be there and the check after Enter would prove nothing.
    QApplication::clipboard()->clear();
    button->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SN-4471"));
    EXPECT_LT(compact->sizeHint().width(), button->sizeHint().width()) << "compact drops the padding";

    // The static call needs no button. Its message differs from the earlier "Copied", so a banner
    // left over from the click cannot pass for the new one.
    GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(QStringLiteral("1042"),
                                                            QStringLiteral("Order number copied"));
    EXPECT_EQ(bannerText(), QStringLiteral("Order number copied"));
}

TEST_F(CopyViewsTest, TheTooltipShowsAfterTwoHundredMillisecondsAndGoesOnLeaveOrPress)
{
    auto* target = new QLabel(QStringLiteral("Order 1042"));
    GlobalTooltip* tooltip = GlobalTooltip::pressToCopy(target);
    column->addWidget(tooltip);
    column->addStretch(1);
    test::showActive(&window);
    EXPECT_EQ(tooltip->message(), QStringLiteral("Click to copy"));

    // The mouse events below go to the window's handle, so the tooltip's centre has to be given in
    // window coordinates.
    const QPoint inside = tooltip->mapTo(&window, tooltip->rect().center());
    // The pointer is first parked in the far corner, away from the tooltip, so that the next move
    // is a real entry and starts the wait.
    QTest::mouseMove(window.windowHandle(), QPoint(window.width() - 5, window.height() - 5));
    QTest::mouseMove(window.windowHandle(), inside);
    // Stops one millisecond short of the wait and then adds that last one, which pins the exact
    // moment of showing.
    clock->advance(GlobalTooltip::kWaitMs - 1);
    EXPECT_FALSE(tooltip->isShowing());
    clock->advance(1);
    ASSERT_TRUE(tooltip->isShowing());
    QWidget* popup = tooltip->popup();
    // geometry() counts from the popup's parent, while the right side is the child's bottom edge
    // in window coordinates. The two compare only as long as the popup is placed in the window.
    EXPECT_GE(popup->geometry().top(), tooltip->mapTo(&window, QPoint(0, tooltip->height())).y()) << "under the child";
    const QLabel* text = popup->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Click to copy"));

    // Leaving hides the tooltip at once: the clock is not advanced before the check.
    QTest::mouseMove(window.windowHandle(), QPoint(window.width() - 5, window.height() - 5));
    EXPECT_FALSE(tooltip->isShowing());

    QTest::mouseMove(window.windowHandle(), inside);
    clock->advance(GlobalTooltip::kWaitMs);
    ASSERT_TRUE(tooltip->isShowing());
    // The pointer stays inside, so only the press can be what hides the tooltip. The release after
    // it leaves no button held down for later input.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_FALSE(tooltip->isShowing());
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inside);

    // This one never joins the window's layout and so gets no parent there, which is why the test
    // deletes it itself.
    GlobalTooltip* withValue = GlobalTooltip::longPressToCopy(new QLabel, QStringLiteral("SN-1"));
    EXPECT_EQ(withValue->message(), QStringLiteral("Long press to copy SN-1"));
    delete withValue;
}

// One row of the chip table: a state with an optional delivery message, and the text, fill and
// text colour expected for them. Colours are QRgb values, alpha first, and the text also labels a
// failure.
struct ChipCase {
    NotificationStateENUM state;
    std::optional<QString> message;
    const char* text;
    QRgb fill;
    QRgb ink;
};

TEST(GlobalNotificationStateChipWidget, TextAndColoursByStateAndDeliveryReport)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    // A message changes the look of a send in progress only when it holds more than spaces: three
    // spaces still give "In progress", while "Handset off" gives "Delivery uncertain". A completed
    // send stays "Sent" with its message. The unknown row takes its colours from the palette, read
    // here before the theme is switched further down.
    const ChipCase chipCases[] = {
        {NotificationStateENUM::notStarted, std::nullopt, "Not sent", 0xFFE5E9FC, 0xFF001B9F},
        {NotificationStateENUM::inProgress, std::nullopt, "In progress", 0xFFFCD7AE, 0xFF9C5302},
        {NotificationStateENUM::inProgress, QStringLiteral("   "), "In progress", 0xFFFCD7AE, 0xFF9C5302},
        {NotificationStateENUM::inProgress, QStringLiteral("Handset off"), "Delivery uncertain", 0xFFF7E8D3,
         0xFF8F6600},
        {NotificationStateENUM::complete, QStringLiteral("Delivered"), "Sent", 0xFFDAF1E2, 0xFF066F2C},
        {NotificationStateENUM::failed, std::nullopt, "Failed", 0xFFF8DDD7, 0xFFC20A0A},
        {NotificationStateENUM::unknown, std::nullopt, "unknown", c.divider.rgba(), c.onSurface.rgba()},
    };
    for (const ChipCase& k : chipCases) {
        SCOPED_TRACE(k.text);
        const GlobalNotificationStateChipWidget::Look look =
            GlobalNotificationStateChipWidget::lookOf(k.state, k.message);
        EXPECT_EQ(look.text, QString::fromLatin1(k.text));
        EXPECT_EQ(look.fill.rgba(), k.fill);
        EXPECT_EQ(look.textColor.rgba(), k.ink);
    }
    auto chainTheme = std::make_unique<test::ScopedTheme>(RetailThemeSetting::vikmoClassic);
    // The same state had the fill 0xFFDAF1E2 in the table above, so the look follows the theme in
    // force at the time of the call.
    EXPECT_EQ(GlobalNotificationStateChipWidget::lookOf(NotificationStateENUM::complete, std::nullopt).fill.rgba(),
              0xFF089F3Fu);
    // The chain's style sheet colours every text white; the chip's label keeps the chip's colour.
    GlobalNotificationStateChipWidget failed(NotificationStateENUM::failed);
    auto* label = failed.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // Qt applies a style sheet when a widget is polished, normally at its first show. This chip is
    // never shown, so without the call the palette might not yet carry the sheet's colour.
    label->ensurePolished();
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgb(), QColor::fromRgba(0xFFC20A0A).rgb());
    chainTheme.reset();
}

// One row of the logo table. The icon is empty just where an asset is expected, so each row
// describes either an icon or a picture.
struct LogoCase {
    PaymentMethodCodeENUM code;
    std::optional<char32_t> icon;
    bool asset;
};

TEST(GlobalPaymentMethodLogoWidget, EachCodeHasItsLogoAndAMissingPictureShowsTheCard)
{
    using P = PaymentMethodCodeENUM;
    // Codes with no logo of their own, the unknown one included, share the credit card icon. A new
    // code with its own icon or picture needs its own row here.
    const LogoCase logoCases[] = {
        {P::cash, ViewGlyph::payments, false},
        {P::invoice, ViewGlyph::receipt, false},
        {P::twoInvoice, ViewGlyph::receipt, false},
        {P::vipps, ViewGlyph::smartphone, false},
        {P::tallyragiftcard, ViewGlyph::giftCard, false},
        {P::foreignCash, char32_t(59898), false},
        {P::dinteroPaymentLink, std::nullopt, true},
        {P::dinteroCheckout, std::nullopt, true},
        {P::adyenCard, ViewGlyph::creditCard, false},
        {P::storeCredit, ViewGlyph::creditCard, false},
        {P::payexGiftcard, ViewGlyph::creditCard, false},
        {P::external_, ViewGlyph::creditCard, false},
        {P::prePayment, ViewGlyph::creditCard, false},
        {P::loyaltyPoints, ViewGlyph::creditCard, false},
        {P::paymentGateway, ViewGlyph::creditCard, false},
        {P::unknown, ViewGlyph::creditCard, false},
    };
    for (const LogoCase& k : logoCases) {
        SCOPED_TRACE(toString(k.code).toStdString());
        const PaymentMethodLogoConfig config = GlobalPaymentMethodLogoWidget::configOf(k.code);
        EXPECT_EQ(config.icon, k.icon);
        EXPECT_EQ(config.asset.has_value(), k.asset) << "exactly one of the two";
        if (k.asset) {
            EXPECT_EQ(config.asset->path, QStringLiteral("assets/svg/dintero-logo-blue.svg"));
        }
    }
    // The program does not carry the payment-link provider's picture: the card icon stands in.
    GlobalPaymentMethodLogoWidget checkout(P::dinteroCheckout);
    // configOf() names a picture for this code, as the table shows, whereas shownAsset() and
    // shownIcon() tell what the built widget ended up with.
    EXPECT_FALSE(checkout.shownAsset().has_value());
    EXPECT_EQ(checkout.shownIcon(), ViewGlyph::creditCard);
}

TEST_F(CopyViewsTest, VatFreeChipRemovesOnlyWhenRemovableAndTheLinkBoxCopiesTheOrderNumber)
{
    int removed = 0;
    // The remove button needs both a callback and the removable flag, and the three chips cover
    // both together and each one missing. The first two count into the same variable, so a total
    // of one after the click belongs to the removable chip.
    auto* removable = new GlobalVatFreeChipWidget([&] { ++removed; }, true);
    auto* fixed = new GlobalVatFreeChipWidget([&] { ++removed; }, false);
    auto* noAction = new GlobalVatFreeChipWidget({}, true);
    auto* link = new GlobalInterStoreConnectionInfoWidget(GlobalInterStoreConnectionInfoShownOnENUM::salesOrder,
                                                          QStringLiteral("PO-77"), QStringLiteral("Bergen"));
    for (QWidget* w : {static_cast<QWidget*>(removable), static_cast<QWidget*>(fixed), static_cast<QWidget*>(noAction),
                       static_cast<QWidget*>(link)})
        column->addWidget(w, 0, Qt::AlignLeft);
    column->addStretch(1);
    test::showActive(&window);
    ASSERT_NE(removable->removeButton(), nullptr);
    EXPECT_EQ(fixed->removeButton(), nullptr);
    EXPECT_EQ(noAction->removeButton(), nullptr);
    QTest::mouseClick(removable->removeButton(), Qt::LeftButton);
    EXPECT_EQ(removed, 1);

    EXPECT_EQ(link->text(), QStringLiteral("Linked to sales order PO-77 in Bergen"));
    // The box shows a whole sentence, but the click copies just the order number, and the banner
    // repeats that number.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("PO-77"));
    EXPECT_EQ(bannerText(), QStringLiteral("PO-77 copied"));
    GlobalInterStoreConnectionInfoWidget onSale(GlobalInterStoreConnectionInfoShownOnENUM::purchaseOrder,
                                                QStringLiteral("1042"), QStringLiteral("Oslo"));
    EXPECT_EQ(onSale.text(), QStringLiteral("Linked to purchase order 1042 in Oslo"));
    EXPECT_EQ(toString(GlobalInterStoreConnectionInfoShownOnENUM::salesOrder),
              QStringLiteral("GlobalInterStoreConnectionInfoShownOnENUM.salesOrder"));
}

TEST_F(CopyViewsTest, TheProgressLineMovesToItsShareOverThreeHundredMilliseconds)
{
    auto* line = new GlobalProgressLineWidget(0);
    column->addWidget(line);
    column->addStretch(1);
    test::showActive(&window);
    EXPECT_EQ(line->shownProgress(), 0.0);
    // The move is timed by the virtual clock: 150 of 300 milliseconds should give about half, with
    // 0.44 to 0.56 accepted, and the full time must give exactly 1.
    line->setProgress(1);
    clock->advance(150);
    EXPECT_NEAR(line->shownProgress(), 0.5, 0.06);
    clock->advance(150);
    EXPECT_EQ(line->shownProgress(), 1.0);
    const QImage full = line->grab().toImage();
    const QColor success = ThemeManager::instance().palette().success;
    // Compares a pixel near each end. An evenly coloured empty track would pass this too, so the
    // grab at progress 0 below completes the proof by showing a different colour at the left end.
    EXPECT_EQ(full.pixelColor(full.width() - 2, 2), full.pixelColor(1, 2)) << "the bar fills the track";
    line->setProgress(0);
    clock->advance(300);
    const QImage empty = line->grab().toImage();
    EXPECT_NE(empty.pixelColor(1, 2), full.pixelColor(1, 2)) << "only the track is left";
    EXPECT_EQ(success.isValid(), true);
}

// Builds one window with the widgets under the given theme, checks that key texts are shown and
// takes the picture. The theme is set before any widget exists and outlasts them all, since locals
// are destroyed in reverse order.
void shootChips(VirtualClock& clock, RetailThemeSetting setting, const QString& name)
{
    test::ScopedTheme theme(setting);
    QWidget window;
    window.setObjectName(QStringLiteral("chipWindow"));
    // The selector names the window's object name, so the background applies to the window alone
    // and the chips keep their own fills.
    window.setStyleSheet(
        QStringLiteral("#chipWindow { background: %1; }").arg(ThemeManager::instance().palette().surface.name()));
    auto* column = new QVBoxLayout(&window);
    auto* chips = new QHBoxLayout;
    for (NotificationStateENUM s :
         {NotificationStateENUM::notStarted, NotificationStateENUM::inProgress, NotificationStateENUM::complete,
          NotificationStateENUM::failed, NotificationStateENUM::unknown})
        chips->addWidget(new GlobalNotificationStateChipWidget(s));
    chips->addWidget(
        new GlobalNotificationStateChipWidget(NotificationStateENUM::inProgress, QStringLiteral("No delivery report")));
    chips->addStretch(1);
    column->addLayout(chips);
    auto* second = new QHBoxLayout;
    second->addWidget(new GlobalVatFreeChipWidget([] {}, true));
    second->addWidget(new GlobalVatFreeChipWidget());
    second->addWidget(new GlobalCopyToClipboardButton(QStringLiteral("x")));
    second->addWidget(new GlobalCopyToClipboardButton(QStringLiteral("x"), true));
    second->addStretch(1);
    column->addLayout(second);
    column->addWidget(new GlobalInterStoreConnectionInfoWidget(GlobalInterStoreConnectionInfoShownOnENUM::salesOrder,
                                                               QStringLiteral("PO-77"), QStringLiteral("Bergen")));
    auto* logos = new QHBoxLayout;
    for (PaymentMethodCodeENUM code :
         {PaymentMethodCodeENUM::cash, PaymentMethodCodeENUM::invoice, PaymentMethodCodeENUM::vipps,
          PaymentMethodCodeENUM::tallyragiftcard, PaymentMethodCodeENUM::foreignCash,
          PaymentMethodCodeENUM::dinteroCheckout, PaymentMethodCodeENUM::storeCredit}) {
        auto* logo = new GlobalPaymentMethodLogoWidget(code);
        logo->setFixedWidth(48);
        logos->addWidget(logo);
    }
    logos->addStretch(1);
    column->addLayout(logos);
    auto* progress = new GlobalProgressLineWidget(0.4);
    column->addWidget(progress);
    column->addStretch(1);
    window.resize(760, 260);
    test::showActive(&window);
    // Longer than the 300 milliseconds a progress move takes, so the picture is not taken halfway
    // through one.
    clock.advance(400);
    test::expectShown(&window, name,
                      {QStringLiteral("Delivery uncertain"), QStringLiteral("Linked to sales order PO-77 in Bergen")});
    test::screenshot(&window, name);
}

TEST(CopyViewsScreenshots, BothPalettes)
{
    ScopedVirtualClock clock;
    // The two runs share one clock but use different names, so the second picture does not replace
    // the first.
    shootChips(*clock, RetailThemeSetting::tallyraDefault, QStringLiteral("chips_logos"));
    shootChips(*clock, RetailThemeSetting::vikmoClassic, QStringLiteral("chips_logos_chain"));
}

} // namespace
