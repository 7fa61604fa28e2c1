#pragma once

#include <QObject>

namespace tallyra {

// A broadcast of changes without payload, delivered on a later turn of the event loop to the
// listeners connected then.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void publish();

Q_SIGNALS:
    void changed();
};

} // namespace tallyra
