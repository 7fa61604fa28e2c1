#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/state/async_status.h"
#include "core/state/spawn.h"

class QVBoxLayout;
class QWidget;

namespace tallyra {

class DialogLayer;

// A frame a record dialog shows in its layer before the record, and what has the focus in it.
struct DialogLoadFrame {
    QWidget* frame = nullptr;
    QWidget* focus = nullptr;
};

// While the record is read: a 120 by 120 box with a working indicator that holds the focus;
// Escape ends the layer.
DialogLoadFrame dialogLoadingFrame(DialogLayer* layer, const QString& objectName, int indicatorSize = 50);

// The read failed: the general text over the error, with a retry button, as a dialog named
// <objectName>Dialog; the retry button has the focus.
DialogLoadFrame dialogLoadFailedFrame(std::function<void()> retry, const std::optional<QString>& error,
                                      const QString& objectName);

// Until the record has been read: the failed frame (<objectName>Error) when the read failed, retry
// reading again, else the loading frame (<objectName>Loading) while there is no record yet; none
// once it is there.
std::optional<DialogLoadFrame> dialogReadFrame(DialogLayer* layer, bool failed, bool read,
                                               const std::optional<QString>& error, std::function<void()> retry,
                                               const QString& objectName);

// How a dialog's body looks until its record has been read.
struct RecordLoadBodyOptions {
    // The body is named <objectName>Error or <objectName>Loading.
    QString objectName;
    int indicatorSize = 50;
    // The working indicator's box is at least this high; where in it the indicator stands.
    int minimumHeight = 0;
    Qt::Alignment indicatorAlignment = Qt::AlignVCenter;
};

// The body of a dialog for the state of its read: the general text over the error with a retry
// button, a working indicator at the centre, or, once read, what loaded builds.
QWidget* recordLoadBody(AsyncStatus status, const std::optional<QString>& error, std::function<void()> retry,
                        const RecordLoadBodyOptions& options, const std::function<QWidget*()>& loaded);

// Hides body (it goes at the next turn), then puts what next builds in its place at the end of column.
void replaceDialogBody(QVBoxLayout* column, QWidget*& body, const std::function<QWidget*()>& next, int stretch = 0);

// A retry that reads again through the controller's onInit while the controller lives.
template <class C>
std::function<void()> retryInit(const std::shared_ptr<C>& cubit, QString logName)
{
    std::weak_ptr<C> weak = cubit;
    return [weak, logName] {
        if (auto c = weak.lock())
            spawn(c->onInit(), logName);
    };
}

} // namespace tallyra
