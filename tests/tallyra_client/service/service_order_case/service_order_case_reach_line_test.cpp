/*
 * Checks the sentence the reach line widget shows for combinations of case store, workshop store
 * and read-only flag. The fixture sets the language to English and the tenant name to "Demo
 * Sport", and the expected texts in the table depend on both. One test puts a widget for each row
 * into a single sheet, checks text and format, then shows the sheet and checks width and colour.
 * The other switches the language to "nb" and looks for the store names in one sentence.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/widgets/service_order_case_reach_line.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"

using namespace tallyra;

namespace service_order_case_reach_line_tests {

ServiceStore reachLineStore(const char* uid, const char* name)
{
    ServiceStore s;
    s.storeUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(name);
    s.isActive = true;
    return s;
}

// A store that is missing (nullopt) and a store with an empty name are separate inputs here, so
// both stores are optional. The text is compared whole, not by parts.
struct ReachLineCase {
    const char* name;
    std::optional<ServiceStore> caseStore;
    std::optional<ServiceStore> workshopStore;
    bool readOnly;
    const char* text;
};

const std::vector<ReachLineCase>& reachLineCases()
{
    // The rows fix an order of precedence. The read-only flag wins even when both stores are
    // known; next, a case store without a usable name gives the "another store" sentence even if
    // the workshop has a name. The workshop is named when it has a name and another uid than the
    // case store. With the tenant "Demo Sport", "Demo Sport Storgata" is shown as "Storgata".
    static const std::vector<ReachLineCase> cases = {
        {"readOnlyWinsOverStores", reachLineStore("s1", "Demo Sport Storgata"), reachLineStore("w1", "Bryggen"), true,
         "Opened from the sale. You can read it here."},
        {"noCaseStore", std::nullopt, reachLineStore("w1", "Bryggen"), false,
         "This service order belongs to another store."},
        {"caseStoreWithoutName", reachLineStore("s1", ""), reachLineStore("w1", "Bryggen"), false,
         "This service order belongs to another store."},
        // Only the tenant's name and its space: nothing is left of the name.
        {"caseStoreNamedAsTheTenant", reachLineStore("s1", "Demo Sport "), std::nullopt, false,
         "This service order belongs to another store."},
        {"storeAndWorkshop", reachLineStore("s1", "Demo Sport Storgata"), reachLineStore("w1", "Demo Sport Bryggen"),
         false, "This case belongs to Storgata and is worked on at Bryggen. You can read it here."},
        {"workshopIsTheCaseStore", reachLineStore("s1", "Storgata"), reachLineStore("s1", "Storgata"), false,
         "This case belongs to Storgata. You can read it here."},
        {"workshopWithoutName", reachLineStore("s1", "Storgata"), reachLineStore("w1", ""), false,
         "This case belongs to Storgata. You can read it here."},
        {"noWorkshop", reachLineStore("s1", "Storgata"), std::nullopt, false,
         "This case belongs to Storgata. You can read it here."},
    };
    return cases;
}

class ServiceOrderCaseReachLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language sits in a shared instance, so it is set before each test and does not
        // depend on what an earlier test left there.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.tenantInfo.name = QStringLiteral("Demo Sport");
        info.storeInfo.storeUid = QStringLiteral("hamar");
        // The task is run here so that the tenant name is in place before a test body builds a
        // widget whose text leaves that name out.
        test::runTask(device.device().setDeviceInfo(info));
    }

    test::TestDeviceContext device;
};

TEST_F(ServiceOrderCaseReachLine, TellsWhyTheCaseCannotBeChangedFromHere)
{
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette p = sheet.palette();
    p.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(p);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    for (const ReachLineCase& c : reachLineCases()) {
        SCOPED_TRACE(c.name);
        auto* line = new ServiceOrderCaseReachLineWidget(c.caseStore, c.workshopStore, c.readOnly);
        // The layout makes the sheet the parent, which then deletes the widget. The left alignment
        // keeps each line at its own preferred width; stretched to the column, a short line would
        // pass the width check below whatever its size hint was.
        column->addWidget(line, 0, Qt::AlignLeft);
        EXPECT_EQ(line->textLabel()->text(), QString::fromUtf8(c.text));
        // With plain text, markup characters in a store name appear as typed.
        EXPECT_EQ(line->textLabel()->textFormat(), Qt::PlainText);
    }
    sheet.show();
    test::settleLayouts();
    test::pumpEvents(20);
    // A second loop is needed because the labels get their final widths after the sheet is shown
    // and its layouts have settled.
    for (auto* line : sheet.findChildren<ServiceOrderCaseReachLineWidget*>()) {
        // Sized to its text: the whole sentence fits.
        const QLabel* label = line->textLabel();
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), ThemeManager::instance().palette().textMedium);
    }
    test::screenshot(&sheet, QStringLiteral("service_order_case_reach_lines"));
}

TEST_F(ServiceOrderCaseReachLine, SpeaksTheUsersLanguage)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    ServiceOrderCaseReachLineWidget line(reachLineStore("s1", "Demo Sport Storgata"),
                                         reachLineStore("w1", "Demo Sport Bryggen"), false);
    EXPECT_TRUE(line.textLabel()->text().contains(QStringLiteral("Storgata")));
    EXPECT_TRUE(line.textLabel()->text().contains(QStringLiteral("Bryggen")));
    // "belongs" is a word of the English sentence, so its absence shows that the text changed
    // language and not just that the names were filled in.
    EXPECT_FALSE(line.textLabel()->text().contains(QStringLiteral("belongs")));
    line.show();
    test::settleLayouts();
    test::screenshot(&line, QStringLiteral("service_order_case_reach_line_nb"));
    // Puts the shared language back for tests that do not use this fixture. The checks above are
    // EXPECTs, which do not leave the function, so this line runs even when one of them fails.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

} // namespace service_order_case_reach_line_tests
