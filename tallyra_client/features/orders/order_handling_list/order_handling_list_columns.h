#pragma once

class QWidget;

namespace tallyra {

// The header of the order handling list: order, created, customer, handling status, payment and
// delivery, in the columns its rows use.
class OrderHandlingListColumnsWidget {
public:
    // The titles in the user's language now.
    static QWidget* buildColumns();
};

} // namespace tallyra
