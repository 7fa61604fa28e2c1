#include <QApplication>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

// A widget shown before it has a parent becomes a window of its own for a moment, and the real
// window loses activation: keys then reach nothing. Every test fails when that happens.
class StrayWindowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::ParentChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::Show) {
            if (widget->isWindow() && !widget->parentWidget() && widget->windowType() == Qt::Window
                && !m_shownWindows.contains(widget)) {
                m_shownWindows.insert(widget);
                connect(widget, &QObject::destroyed, this, [this, widget] { m_shownWindows.remove(widget); });
            }
        } else if (widget->parentWidget() && m_shownWindows.remove(widget)) {
            ADD_FAILURE() << "A " << widget->metaObject()->className() << " named \""
                          << widget->objectName().toStdString()
                          << "\" was shown as a window of its own before it was placed in "
                          << widget->parentWidget()->metaObject()->className();
        }
        return false;
    }

private:
    QSet<QWidget*> m_shownWindows;
};

} // namespace

const char* tallyra::test::fixturesDir() { return TALLYRA_TEST_FIXTURES; }
const char* tallyra::test::sourceDir() { return TALLYRA_SOURCE_DIR; }
const char* tallyra::test::binaryDir() { return TALLYRA_BINARY_DIR; }

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StrayWindowWatch strayWindows;
    app.installEventFilter(&strayWindows);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
