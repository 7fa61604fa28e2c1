#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QVBoxLayout;

namespace tallyra {

class CustomerInfoCubit;
class FocusNode;
class GlobalFocusScope;
class OrderSearchView;

// The customer's orders: the order list of that customer, searchable by number. A chosen order
// opens its details and the list reloads when they report a change. Arrow Left goes back to the
// tab bar; entering the tab's area puts the focus into the search field.
class CustomerInfoOrdersTabWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The dialog's content area; its focus flag is followed.
        GlobalFocusScope* contentScope = nullptr;
        std::function<void()> onBackToTabBar;
    };

    CustomerInfoOrdersTabWidget(std::shared_ptr<CustomerInfoCubit> cubit, Options options, QWidget* parent = nullptr);
    ~CustomerInfoOrdersTabWidget() override;

    // Null until the customer is loaded, and without the order lists' repositories.
    OrderSearchView* searchView() const { return m_view; }
    FocusNode* searchFocusNode() const { return m_searchFocusNode; }

private:
    void buildOnce();
    void onContentFocusChanged(bool hasFocus);
    void onArrowLeft();

    std::shared_ptr<CustomerInfoCubit> m_cubit;
    Options m_options;
    FocusNode* m_searchFocusNode;
    QVBoxLayout* m_column = nullptr;
    OrderSearchView* m_view = nullptr;
    bool m_contentHadFocus = false;
};

} // namespace tallyra
