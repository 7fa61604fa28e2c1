// A bare Qt Widgets program: one 1280x720 window, reporting its first painted frame on standard
// output and ending. The start benchmark times it against the login page, in a fresh process
// that loads none of the client's libraries. With "rss" it reports its resident set and heap in
// use (kB) a moment after that frame instead, for the sale memory benchmark.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <QTimer>

#include <cstdio>
#include <cstring>

#include "resident_set.h"

namespace {

bool g_reportResidentSet = false;

void reportResidentSet()
{
    tallyra::bench::printResidentSet("bare");
    QCoreApplication::exit(0);
}

class BareWindow : public QWidget {
protected:
    bool event(QEvent* e) override
    {
        const bool handled = QWidget::event(e);
        if (e->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            if (g_reportResidentSet) {
                // Settled as the client's pages are before they are measured.
                QTimer::singleShot(1500, qApp, [] { reportResidentSet(); });
                return handled;
            }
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
    g_reportResidentSet = argc > 1 && std::strcmp(argv[1], "rss") == 0;
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
