#pragma once

// The one-line notice that tells why a case cannot be changed from here: a lock and the reason,
// in the muted text colour, as wide as its text.

#include <QWidget>
#include <optional>

#include "data/models/service/service_settings.h"

class QLabel;

namespace tallyra {

class ServiceOrderCaseReachLineWidget : public QWidget {
    Q_OBJECT
public:
    // The case's own store and its workshop store, as far as they are read.
    ServiceOrderCaseReachLineWidget(const std::optional<ServiceStore>& caseStore,
                                    const std::optional<ServiceStore>& workshopStore, bool readOnly,
                                    QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }

private:
    static QString message(const std::optional<ServiceStore>& caseStore,
                           const std::optional<ServiceStore>& workshopStore, bool readOnly);

    QLabel* m_text;
};

} // namespace tallyra
