#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QVBoxLayout;

namespace tallyra {

class CustomerInfoCubit;
class FocusNode;
class GlobalFocusScope;

// The customer's service orders in all stores, newest first; a case opened from the table that
// changed marks the dialog's result. Entering the tab puts the focus on the first row, or back on
// the tab bar when there is none; Arrow Left goes back to the tab bar.
class CustomerInfoServiceOrdersTabWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        GlobalFocusScope* contentScope = nullptr;
        std::function<void()> onBackToTabBar;
    };

    CustomerInfoServiceOrdersTabWidget(std::shared_ptr<CustomerInfoCubit> cubit, Options options,
                                       QWidget* parent = nullptr);
    ~CustomerInfoServiceOrdersTabWidget() override;

    // Null until the customer is loaded.
    QWidget* table() const { return m_table; }
    FocusNode* firstRowFocusNode() const { return m_firstRow; }
    // Whether the workshop registered the table (else the dialog leaves the tab out).
    static bool isAvailable();

private:
    void buildOnce();
    void onContentFocusChanged(bool hasFocus);
    bool isFirstRowShown() const;
    void backToTabBar();

    std::shared_ptr<CustomerInfoCubit> m_cubit;
    Options m_options;
    FocusNode* m_firstRow;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_table;
    bool m_contentHadFocus = false;
};

} // namespace tallyra
