#pragma once

#include <QWidget>

namespace tallyra {

class GtinCheckService;
struct GtinCheckRequest;

// Shows its child unchanged and, while it is the handler registered last, answers the checks of
// the service with the GTIN dialog.
class GtinCheckHandler : public QWidget {
    Q_OBJECT
public:
    explicit GtinCheckHandler(QWidget* child, QWidget* parent = nullptr);
    ~GtinCheckHandler() override;

    QWidget* child() const { return m_child; }

private:
    void onCheckRequested(const GtinCheckRequest& request);
    GtinCheckService* m_service;
    QWidget* m_child;
};

} // namespace tallyra
