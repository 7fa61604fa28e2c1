#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "features/notifications/search/notification_search_context.h"

class QVBoxLayout;

namespace tallyra {

class CustomerInfoCubit;
class FocusNode;
class GlobalFocusScope;
class NotificationSearchView;

// The customer's messages: the message list of that customer, without a filter. Arrow Left goes
// back to the tab bar; entering the tab's area puts the focus into the search field.
class CustomerInfoMessagesTabWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The dialog's content area; its focus flag is followed.
        GlobalFocusScope* contentScope = nullptr;
        std::function<void()> onBackToTabBar;
    };

    CustomerInfoMessagesTabWidget(std::shared_ptr<CustomerInfoCubit> cubit, NotificationSearchContext context,
                                  Options options, QWidget* parent = nullptr);
    ~CustomerInfoMessagesTabWidget() override;

    // Null until the customer is loaded.
    NotificationSearchView* searchView() const { return m_view; }
    FocusNode* searchFocusNode() const { return m_searchFocusNode; }

private:
    void buildOnce();
    void onContentFocusChanged(bool hasFocus);
    void onArrowLeft();

    std::shared_ptr<CustomerInfoCubit> m_cubit;
    NotificationSearchContext m_context;
    Options m_options;
    FocusNode* m_searchFocusNode;
    QVBoxLayout* m_column = nullptr;
    NotificationSearchView* m_view = nullptr;
    bool m_contentHadFocus = false;
};

} // namespace tallyra
