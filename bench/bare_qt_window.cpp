// A bare Qt Widgets program: one 1280x720 window, reporting its first painted frame on standard
// output and ending. The start benchmark times it against the login page, in a fresh process
// that loads none of the client's libraries.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget {
protected:
    bool event(QEvent* e) override
    {
        const bool handled = QWidget::event(e);
        if (e->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("painted\n");
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return handled;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
