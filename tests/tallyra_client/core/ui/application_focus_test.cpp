#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "core/ui/application_focus.h"
#include "support/keys.h"

using namespace tallyra;

namespace {

// A view that follows the application's focus and whose own part is gone, as a derived class's
// members are, when QWidget's destructor moves the focus out of it.
class FocusFollowingView : public QWidget {
    Q_OBJECT
public:
    explicit FocusFollowingView(QWidget* parent) : QWidget(parent), m_field(new QLineEdit(this))
    {
        (new QVBoxLayout(this))->addWidget(m_field);
        onApplicationFocusChange(this, [this](QWidget*, QWidget* now) {
            EXPECT_TRUE(*m_whole) << "called while the view was being destroyed";
            ++*m_calls;
            m_lastFocusInside = now && isAncestorOf(now);
        });
    }
    ~FocusFollowingView() override { *m_whole = false; }

    QLineEdit* field() const { return m_field; }
    std::shared_ptr<int> calls() const { return m_calls; }
    std::shared_ptr<bool> whole() const { return m_whole; }
    bool lastFocusInside() const { return m_lastFocusInside; }

private:
    QLineEdit* m_field;
    std::shared_ptr<int> m_calls = std::make_shared<int>(0);
    std::shared_ptr<bool> m_whole = std::make_shared<bool>(true);
    bool m_lastFocusInside = false;
};

TEST(ApplicationFocusChange, FollowsTheFocusAndIsSilentWhileTheReceiverIsDestroyed)
{
    auto* view = new FocusFollowingView(nullptr);
    view->resize(300, 80);
    test::showActive(view);
    view->field()->clearFocus();
    const std::shared_ptr<int> calls = view->calls();
    const int before = *calls;

    view->field()->setFocus();
    EXPECT_EQ(*calls, before + 1);
    EXPECT_TRUE(view->lastFocusInside());
    view->field()->clearFocus();
    EXPECT_EQ(*calls, before + 2);
    EXPECT_FALSE(view->lastFocusInside());

    // The window is destroyed with the focus inside: QWidget's destructor closes it and moves the
    // focus, after the view's own part is gone.
    view->field()->setFocus();
    ASSERT_EQ(*calls, before + 3);
    const std::shared_ptr<bool> whole = view->whole();
    delete view;
    EXPECT_FALSE(*whole);
    EXPECT_EQ(*calls, before + 3) << "no call after the view's own destructor";
}

} // namespace

#include "application_focus_test.moc"
