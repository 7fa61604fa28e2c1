#include <gtest/gtest.h>

#include <QLabel>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/notifications/open/notification_open_dialog.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "widgets/banner.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

Notification openDialogFixture(int index)
{
    return NotificationListResponse::fromTallyraCore(
               api::NotificationListResponse::fromJson(loadWireFixture("notifications", "notifications_page.json")))
        .items.at(index);
}

class NotificationOpenDialogViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    NotificationOpenDialog* open(const Notification& n, NotificationOpenDialog::Options o = {})
    {
        closed = false;
        spawn([](QCoro::Task<void> t, bool* done) -> QCoro::Task<void> {
            co_await std::move(t);
            *done = true;
        }(NotificationOpenDialog::open(&window, n, std::move(o)), &closed));
        pumpEvents(60);
        return dialog();
    }
    NotificationOpenDialog* dialog() const
    {
        for (auto* d : window.findChildren<NotificationOpenDialog*>())
            if (d->isVisibleTo(&window))
                return d;
        return nullptr;
    }
    template <class W = QWidget>
    W* part(const char* name) const
    {
        auto* d = dialog();
        return d ? d->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }

    QWidget window;
    bool closed = false;
};

TEST_F(NotificationOpenDialogViews, AnHtmlEmailShowsItsTextWithoutTags)
{
    auto* d = open(openDialogFixture(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(part("notificationErrorBox"), nullptr);
    ASSERT_NE(part("notificationSubjectBox"), nullptr);
    EXPECT_EQ(part<QLabel>("notificationSubjectBoxText")->text(), QStringLiteral("Hjelmen din er klar"));
    const QString body = part<QLabel>("notificationMessageBoxText")->text();
    EXPECT_FALSE(body.contains(u'<'));
    EXPECT_TRUE(body.contains(QStringLiteral("Demo Sport") + QChar(0xA0) + QStringLiteral("AS"))
                || body.contains(QStringLiteral("Demo Sport AS")));
    EXPECT_EQ(part<QLabel>("notificationMessageBoxText")->textFormat(), Qt::PlainText);
    EXPECT_EQ(d->stateChip()->text(), label(NotificationStateENUM::complete));
    EXPECT_EQ(d->footerActionButton(), nullptr);
    EXPECT_LE(window.findChild<GlobalDialog*>(QStringLiteral("notificationOpenDialogFrame"))->height(), 720);
    screenshot(&window, QStringLiteral("notification_dialog_email"));
    tap(Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([this] { return closed; }));
}

TEST_F(NotificationOpenDialogViews, AFailedSmsShowsTheErrorBoxAndNoSubject)
{
    auto* d = open(openDialogFixture(1));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(part("notificationErrorBox"), nullptr);
    EXPECT_EQ(part<QLabel>("notificationErrorTitle")->text(), AppLocalizations::current().messageErrorTitle());
    EXPECT_EQ(part("notificationSubjectBox"), nullptr);
    EXPECT_EQ(part("NotificationOpenDialogUncertainErrorText"), nullptr);
    EXPECT_EQ(d->stateChip()->text(), label(NotificationStateENUM::failed));
    screenshot(&window, QStringLiteral("notification_dialog_failed_sms"));
}

TEST_F(NotificationOpenDialogViews, AnUnfinishedDeliveryReadsAsUncertainOnlyWhenAsked)
{
    const Notification uncertain = openDialogFixture(2);
    auto* plain = open(uncertain);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->readsAsUncertainDelivery());
    EXPECT_EQ(plain->stateChip()->text(), label(NotificationStateENUM::inProgress));
    EXPECT_NE(part("notificationErrorBox"), nullptr);
    DialogHost::of(&window)->closeAll();
    pumpEvents(40);

    auto* asked = open(uncertain, {.showsDeliveryUncertainty = true});
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->readsAsUncertainDelivery());
    EXPECT_EQ(asked->stateChip()->text(), AppLocalizations::current().notificationStateUncertain());
    EXPECT_EQ(part("notificationErrorBox"), nullptr);
    ASSERT_NE(part<QLabel>("NotificationOpenDialogUncertainErrorText"), nullptr);
    EXPECT_EQ(part<QLabel>("NotificationOpenDialogUncertainErrorText")->text(),
              QStringLiteral("The operator has not confirmed the delivery"));
    screenshot(&window, QStringLiteral("notification_dialog_uncertain"));
}

TEST_F(NotificationOpenDialogViews, TheFooterActionClosesTheDialogBeforeItsCallbackRuns)
{
    bool dialogGoneWhenCalled = false;
    int calls = 0;
    NotificationOpenDialog::Options o;
    o.showsDeliveryUncertainty = true;
    o.timeLabel = QStringLiteral("Created");
    o.footerAction = GlobalButtonOptionsItem{QStringLiteral("Send again"), [&] {
                                                 ++calls;
                                                 dialogGoneWhenCalled = closed || !dialog();
                                             }};
    auto* d = open(openDialogFixture(1), o);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->footerActionButton(), nullptr);
    EXPECT_TRUE(d->footerActionButton()->hasFocus());
    screenshot(&window, QStringLiteral("notification_dialog_footer_action"));
    tap(Qt::Key_Return);
    pumpUntil([this] { return closed; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(dialogGoneWhenCalled);
}

TEST(NotificationOpenDialogTime, AZoneAheadOfUtcShowsTheNextDay)
{
    const Notification late = openDialogFixture(0); // 23:30 UTC on 10 March
    NotificationOpenDialog oslo(late, {.timeZone = QTimeZone("Europe/Oslo")}, {});
    EXPECT_EQ(oslo.createdAtText(), QStringLiteral("11.03.2026 00:30"));
    NotificationOpenDialog utc(late, {.timeZone = QTimeZone::utc()}, {});
    EXPECT_EQ(utc.createdAtText(), QStringLiteral("10.03.2026 23:30"));
}

} // namespace
