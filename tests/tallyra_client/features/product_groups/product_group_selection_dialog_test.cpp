#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/repository/product_group_repository.h"
#include "features/product_groups/product_group_selection_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// A (A1, A2), A1 (A1a, A1b), Boots, and a group whose parent is not among them.
QList<ProductGroup> dialogTreeGroups()
{
    auto client = std::make_shared<RecordingClient>();
    client->answer = RecordingClient::respond(200, test::fixtureAnswer("product_groups", "tree.json"));
    return test::runTask(ProductGroupRepository(test::coreApiOver(client)).listAllProductGroups("tenant-g"));
}

class ProductGroupSelectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    ProductGroupSelectionView* view() const { return window.findChild<ProductGroupSelectionView*>(); }
    // The groups shown now by name, indented by a space per level.
    QStringList shown() const
    {
        QStringList out;
        for (const auto& [uid, depth] : view()->shownRows())
            for (const ProductGroup& g : groups)
                if (g.productGroupUid == uid)
                    out << QString(depth, u' ') + g.name;
        return out;
    }
    // Each group's check box: "x" ticked, "-" partial, "." unticked.
    QString marks() const
    {
        QString out;
        for (const char* uid : {"pg-a", "pg-a1", "pg-a2", "pg-a1a", "pg-a1b"}) {
            GlobalListItem* row = view()->rowOf(QString::fromLatin1(uid));
            if (!row) {
                out += u'?';
                continue;
            }
            const std::optional<bool> mark = row->options().selected;
            out += !mark ? u'-' : *mark ? u'x' : u'.';
        }
        return out;
    }
    void press(const char* uid, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        GlobalListItem* row = view()->rowOf(QString::fromLatin1(uid));
        ASSERT_NE(row, nullptr) << uid;
        row->rowButton()->setFocus();
        test::tap(key, mods);
        vc->advance(250);
        test::pumpEvents(10);
    }

    ScopedVirtualClock vc;
    QList<ProductGroup> groups = dialogTreeGroups();
    QWidget window;
};

// Opened with A1 chosen: A opens and shows the partial mark. Enter opens and closes a group, a
// search for "a1" waits 200 ms and opens the way to its matches; clearing it brings back the
// openings from before the search. Space marks A2, which makes A whole, and Ctrl+Enter returns A alone.
TEST_F(ProductGroupSelectionDialogTest, KeysMarkOpenAndSearchTheTreeAndConfirmTheFewestGroups)
{
    std::optional<std::optional<QList<ProductGroup>>> result;
    auto opening = [&]() -> QCoro::Task<void> {
        auto task = openProductGroupSelectionDialog(&window, QStringLiteral("Include product groups"),
                                                    {QStringLiteral("pg-a1")}, groups);
        result = co_await std::move(task);
    };
    auto started = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return view() != nullptr; }));
    vc->advance(1000);
    test::pumpEvents(10);
    EXPECT_EQ(shown(), QStringList({"A", " A1", " A2", "Boots"})) << "A is opened to show A1";
    EXPECT_EQ(marks(), "-x.xx");
    EXPECT_TRUE(view()->confirmButton()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), view()->searchField()->lineEdit());

    press("pg-a1", Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList({"A", " A1", "  A1a", "  A1b", " A2", "Boots"})) << "Enter opens A1";
    EXPECT_EQ(marks(), "-x.xx") << "Enter marks nothing";
    press("pg-a", Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList({"A", "Boots"})) << "Enter closes A";

    view()->searchField()->lineEdit()->setFocus();
    test::typeText(QStringLiteral("a1"));
    vc->advance(199);
    test::pumpEvents(10);
    EXPECT_EQ(shown(), QStringList({"A", "Boots"})) << "not before 200 ms";
    vc->advance(1);
    test::pumpEvents(10);
    vc->advance(250);
    test::pumpEvents(10);
    EXPECT_EQ(shown(), QStringList({"A", " A1", "  A1a", "  A1b"}));
    EXPECT_EQ(marks(), "-x?xx") << "A2 is not shown while searching";
    test::screenshot(window.findChild<GlobalDialog*>(QStringLiteral("productGroupSelectionDialog")),
                     QStringLiteral("product_group_selection_half_marked_search"));
    // An opening made while searching is not kept.
    press("pg-a1", Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList({"A", " A1"}));

    QToolButton* clear = view()->searchField()->clearButton();
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    vc->advance(250);
    test::pumpEvents(10);
    EXPECT_TRUE(view()->searchField()->text().isEmpty());
    EXPECT_EQ(shown(), QStringList({"A", "Boots"})) << "the openings from before the search";

    // A group opened inside an opened one is not cut off by it.
    press("pg-a", Qt::Key_Return);
    press("pg-a1", Qt::Key_Return);
    press("pg-a", Qt::Key_Return);
    press("pg-a", Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList({"A", " A1", " A2", "Boots"}));
    press("pg-a1", Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList({"A", " A1", "  A1a", "  A1b", " A2", "Boots"}));
    test::settleLayouts();
    QWidget* openedA = view()->rowOf(QStringLiteral("pg-a"))->expandedArea();
    EXPECT_GE(openedA->height(), openedA->sizeHint().height());
    press("pg-a2", Qt::Key_Space);
    EXPECT_EQ(marks(), "xxxxx") << "Space marks A2, and A with it";
    press("pg-a2", Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    ASSERT_EQ((*result)->size(), 1);
    EXPECT_EQ((*result)->first().name, "A");
}

// Nothing marked: no confirm button, yet Ctrl+Enter confirms an empty list; Escape gives none.
TEST_F(ProductGroupSelectionDialogTest, WithNothingMarkedCtrlEnterGivesAnEmptyListAndEscapeNone)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool confirmed;
    };
    const Case cases[] = {{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, true},
                          {"Escape", Qt::Key_Escape, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::optional<QList<ProductGroup>>> result;
        auto opening = [&]() -> QCoro::Task<void> {
            auto task = openProductGroupSelectionDialog(&window, QStringLiteral("Exclude product groups"), {}, groups);
            result = co_await std::move(task);
        };
        auto started2 = test::start(opening());
        ASSERT_TRUE(test::pumpUntil([&] { return view() != nullptr && view()->isVisible(); }));
        EXPECT_FALSE(view()->confirmButton()->isVisible());
        EXPECT_EQ(marks(), ".....");
        test::tap(c.key, c.mods);
        ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->has_value(), c.confirmed);
        if (c.confirmed) {
            EXPECT_TRUE((*result)->isEmpty());
        }
        test::pumpEvents(20);
    }
}

} // namespace
