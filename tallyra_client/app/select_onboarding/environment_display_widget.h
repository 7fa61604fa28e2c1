#pragma once

#include <QList>
#include <QWidget>

#include "core/enums/tenant_enums.h"

class QLabel;

namespace tallyra {

// The environment badge: nothing (an empty box) for an environment not listed; otherwise a pill
// with "Production", "Stage", "Developer" or "Unknown" in white, orange except for production,
// which takes the theme's accent colour.
class EnvironmentDisplayWidget : public QWidget {
    Q_OBJECT
public:
    EnvironmentDisplayWidget(EnvironmentENUM environment, QList<EnvironmentENUM> visibleEnvironments,
                             QWidget* parent = nullptr);

    bool isShown() const { return m_label != nullptr; }
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QColor m_fill;
};

} // namespace tallyra
