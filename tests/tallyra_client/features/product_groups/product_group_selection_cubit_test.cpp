#include <gtest/gtest.h>

#include "data/repository/product_group_repository.h"
#include "features/product_groups/product_group_selection_cubit.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// A (A1, A2), A1 (A1a, A1b), Boots, and a group whose parent is not among them.
QList<ProductGroup> treeGroups()
{
    auto client = std::make_shared<RecordingClient>();
    client->answer = RecordingClient::respond(200, test::fixtureAnswer("product_groups", "tree.json"));
    return test::runTask(ProductGroupRepository(test::coreApiOver(client)).listAllProductGroups("tenant-g"));
}

QStringList namesOf(const QList<ProductGroup>& groups)
{
    QStringList out;
    for (const ProductGroup& g : groups)
        out << g.name;
    return out;
}

class ProductGroupSelectionTest : public ::testing::Test {
protected:
    std::shared_ptr<ProductGroupSelectionCubit> cubit(const QList<QString>& selectedUids = {})
    {
        return std::make_shared<ProductGroupSelectionCubit>(groups, selectedUids);
    }

    const ProductGroup& g(const QString& name) const
    {
        for (const ProductGroup& group : groups)
            if (group.name == name)
                return group;
        ADD_FAILURE() << "no group " << name.toStdString();
        return groups.first();
    }

    // Each group's check box: "x" ticked, "-" partial, "." unticked.
    QString marks(const ProductGroupSelectionState& s) const
    {
        QString out;
        for (const char* name : {"A", "A1", "A2", "A1a", "A1b"}) {
            const ProductGroup& group = g(name);
            out += s.isPartiallySelected(group) ? u'-' : s.isFullySelected(group) ? u'x' : u'.';
        }
        return out;
    }

    QStringList marked(const ProductGroupSelectionState& s) const
    {
        QStringList out = namesOf(s.selectedGroups);
        out.sort();
        return out;
    }

    QList<ProductGroup> groups = treeGroups();
};

TEST_F(ProductGroupSelectionTest, MarkingFollowsTheSubtreeAndAncestorRules)
{
    struct Step {
        const char* toggle;
        const char* marks;
        QStringList marked;
        QStringList result;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    const QList<Case> cases = {
        {"a group marks its subtree; unmarking a leaf leaves partial ancestors",
         {{"A", "xxxxx", {"A", "A1", "A1a", "A1b", "A2"}, {"A"}},
          {"A1b", "--xx.", {"A", "A1", "A1a", "A2"}, {"A2", "A1a"}},
          {"A1b", "xxxxx", {"A", "A1", "A1a", "A1b", "A2"}, {"A"}}}},
        {"both leaves mark their parent but not the grandparent",
         {{"A1a", "--.x.", {"A1a"}, {"A1a"}}, {"A1b", "-x.xx", {"A1", "A1a", "A1b"}, {"A1"}}}},
        {"unmarking a partly selected group unmarks its whole subtree",
         {{"A1a", "--.x.", {"A1a"}, {"A1a"}}, {"A1", ".....", {}, {}}}},
        {"the last marked leaf takes its ancestors with it",
         {{"A2", "-.x..", {"A2"}, {"A2"}}, {"A2", ".....", {}, {}}}},
    };
    for (const Case& c : cases) {
        auto tree = cubit();
        for (const Step& step : c.steps) {
            tree->toggleSelection(g(step.toggle));
            EXPECT_EQ(marks(tree->state()), step.marks) << c.name << " after " << step.toggle;
            EXPECT_EQ(marked(tree->state()), step.marked) << c.name << " after " << step.toggle;
            EXPECT_EQ(namesOf(tree->state().selectedGroupNodes()), step.result) << c.name << " after " << step.toggle;
        }
    }
}

TEST_F(ProductGroupSelectionTest, AStartingGroupOpensItsAncestorsAndMarksItsSubtree)
{
    auto tree = cubit({"pg-a1"});
    EXPECT_EQ(tree->state().expandedGroups, QList<QString>({"pg-a"}));
    EXPECT_EQ(marked(tree->state()), QStringList({"A1", "A1a", "A1b"}));
    EXPECT_EQ(marks(tree->state()), "-x.xx");
    EXPECT_EQ(namesOf(tree->state().selectedGroupNodes()), QStringList({"A1"}));
}

// Every descendant of A1 chosen before, A1 itself not: the result keeps both leaves, so a caller
// that replaces its set by the result does not drop them.
TEST_F(ProductGroupSelectionTest, DescendantsChosenWithoutTheirParentComeBackAsChosen)
{
    auto tree = cubit({"pg-a1a", "pg-a1b"});
    EXPECT_EQ(marks(tree->state()), "--.xx");
    EXPECT_EQ(namesOf(tree->state().selectedGroupNodes()), QStringList({"A1a", "A1b"}));
    // A2 marked as well: still no group is marked above them, so each stands for itself.
    tree->toggleSelection(g("A2"));
    EXPECT_EQ(namesOf(tree->state().selectedGroupNodes()), QStringList({"A1a", "A1b", "A2"}));
    // Marking A1 (it counts as selected, so the mark takes its subtree away) and again gives A1.
    tree->toggleSelection(g("A1"));
    EXPECT_EQ(namesOf(tree->state().selectedGroupNodes()), QStringList({"A2"}));
    tree->toggleSelection(g("A1"));
    EXPECT_EQ(namesOf(tree->state().selectedGroupNodes()), QStringList({"A"}));
}

TEST_F(ProductGroupSelectionTest, SearchShowsMatchesWithTheirAncestorsAndClearingRestoresOpenings)
{
    auto tree = cubit();
    tree->toggleExpansion(g("Boots"));
    tree->onSearchTextChanged("  a1 ");
    const ProductGroupSelectionState& s = tree->state();
    EXPECT_TRUE(s.isSearching());
    EXPECT_EQ(s.searchText, "a1");
    EXPECT_EQ(namesOf(s.visibleRootGroups()), QStringList({"A"}));
    EXPECT_EQ(namesOf(s.getVisibleChildren(g("A"))), QStringList({"A1"}));
    EXPECT_EQ(namesOf(s.getVisibleChildren(g("A1"))), QStringList({"A1a", "A1b"}));
    EXPECT_EQ(s.expandedGroups, QList<QString>({"pg-a", "pg-a1"}));

    // Openings made during the search are dropped when it is cleared.
    tree->toggleExpansion(g("A2"));
    tree->onSearchTextChanged("a1b");
    EXPECT_EQ(QSet<QString>(tree->state().expandedGroups.begin(), tree->state().expandedGroups.end()),
              QSet<QString>({"pg-a", "pg-a1"}));
    tree->onSearchTextChanged("   ");
    EXPECT_FALSE(tree->state().isSearching());
    EXPECT_TRUE(tree->state().searchMatchingUids.isEmpty());
    EXPECT_EQ(tree->state().expandedGroups, QList<QString>({"pg-b"}));
    EXPECT_EQ(namesOf(tree->state().visibleRootGroups()), QStringList({"A", "Boots"}));
}

TEST_F(ProductGroupSelectionTest, AGroupWithAMissingParentIsTheTopOfItsChain)
{
    auto tree = cubit({"pg-orphan"});
    EXPECT_TRUE(tree->state().expandedGroups.isEmpty());
    EXPECT_FALSE(namesOf(tree->state().visibleRootGroups()).contains("Lost child"));
    EXPECT_EQ(namesOf(tree->state().selectedGroupNodes()), QStringList({"Lost child"}));
    tree->onSearchTextChanged("lost");
    EXPECT_EQ(tree->state().searchMatchingUids, QSet<QString>({"pg-orphan"}));
}

} // namespace
