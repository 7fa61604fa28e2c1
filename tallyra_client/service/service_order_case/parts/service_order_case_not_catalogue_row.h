#pragma once

// The row above the change-product search of a case that says the case's unit is not a catalogue
// product; choosing it takes the product off the unit.

#include <QWidget>
#include <functional>

namespace tallyra {

class GlobalListItem;

class ServiceOrderCaseNotCatalogueProductRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseNotCatalogueProductRowWidget(std::function<void()> onChosen, QWidget* parent = nullptr);

    GlobalListItem* item() const { return m_item; }

private:
    GlobalListItem* m_item = nullptr;
};

} // namespace tallyra
