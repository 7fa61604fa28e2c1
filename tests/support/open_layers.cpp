// Ends the dialogs a started task awaits when the test leaves it (support/run_task.h): every
// layer of every window's dialog host, topmost first, each with none.

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "support/run_task.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {
namespace {

const bool kOpenLayersEnded = [] {
    detail::endWhatTasksAwait() = [] {
        QList<QPointer<DialogHost>> hosts;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (DialogHost* host : window->findChildren<DialogHost*>())
                hosts.append(host);
        }
        for (const QPointer<DialogHost>& host : hosts) {
            if (host)
                host->closeAll();
        }
    };
    return true;
}();

} // namespace
} // namespace tallyra::test
