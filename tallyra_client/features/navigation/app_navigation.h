#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class AppMenuItems;
class AppPageCubit;

// What the menu views and the page frames of a window reach: the app-wide page controller with its
// menu, and the dialogs of other parts of the app that the menu opens. The root context owns it
// and attaches it to its window.
class AppNavigation : public QObject {
    Q_OBJECT
public:
    explicit AppNavigation(std::shared_ptr<AppPageCubit> pages, QObject* parent = nullptr);
    ~AppNavigation() override;

    // The navigation of the view's window; null when there is none.
    static AppNavigation* of(const QWidget* view);
    void attachTo(QWidget* window);

    AppPageCubit& pages() const { return *m_pages; }
    const std::shared_ptr<AppPageCubit>& pagesPtr() const { return m_pages; }
    AppMenuItems& menu() const;
    const std::shared_ptr<AppMenuItems>& menuPtr() const;

    // The customer search, opened from the menu search for a phone number; completes when it
    // closes. Without it a phone number stays a menu search.
    std::function<QCoro::Task<void>(QWidget* context, QString title, QString initialSearchText)> openCustomerSearch;

private:
    std::shared_ptr<AppPageCubit> m_pages;
};

} // namespace tallyra
