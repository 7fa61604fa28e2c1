#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace tallyra {

// Puts child into host so that it fills it (no margins); a null child leaves host empty.
inline void setSingleChild(QWidget* host, QWidget* child)
{
    auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
    if (!layout) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    if (child)
        layout->addWidget(child);
}

} // namespace tallyra
