#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "features/navigation/app_menu_items.h"

class QLabel;

class QHBoxLayout;

namespace tallyra {

class AppMenuCubit;
class AppNavigation;
class ClockTween;
class GlobalTextFieldSearchWidget;

// One focusable row of the menu: the leading icon, the title and the trailing views, or the
// shortcut's label when there are none. A border in the primary colour while it has the focus,
// the primary colour's tint for the row of the active page. Enter and a click run onTap; the
// mouse moving over it gives it the focus.
class MainMenuRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    struct Options {
        QString title;
        bool autofocus = false;
        bool isActive = false;
        std::function<void()> onTap;
        std::optional<ShortcutConfig> shortcut;
        std::optional<char32_t> leading;
        QList<QWidget*> trailing;
        // Right on the row; not handled when none.
        std::function<void()> onRight;
        // Space on the row; not handled when none.
        std::function<void()> onSpace;
    };
    explicit MainMenuRowWidget(Options options, QWidget* parent = nullptr);

    QString title() const { return m_options.title; }
    bool isActive() const { return m_options.isActive; }
    void setActive(bool active);
    bool autofocus() const { return m_options.autofocus; }
    // What Enter on the row does.
    void activate();

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

Q_SIGNALS:
    void focused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Options m_options;
    QPoint m_lastHover{-1, -1};
};

// One list of rows: the back row when asked, then the items (the spacer pushing the rows after it
// to the bottom while they fit).
class MainMenuLevelView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool autofocusEnabled = false;
        QList<AppMenuItem> items;
        bool showBackItem = false;
        std::optional<AppPageENUM> activePage;
        std::function<void(const AppMenuItem& item, QWidget* rowContext)> onSelected;
        std::function<void()> onBack;
        std::function<void(const AppMenuItem& item, QWidget* rowContext)> onSpace;
    };
    explicit MainMenuLevelView(Options options, QWidget* parent = nullptr);

    // The focusable rows, the back row first.
    const QList<MainMenuRowWidget*>& rows() const { return m_rows; }
    MainMenuRowWidget* rowOf(const AppMenuItem& item) const;
    // The row that had the focus last, if it is still there.
    MainMenuRowWidget* lastFocused() const { return m_lastFocused; }
    MainMenuRowWidget* autofocusRow() const;
    void setActivePage(std::optional<AppPageENUM> page);

private:
    Options m_options;
    QList<MainMenuRowWidget*> m_rows;
    QList<std::pair<AppMenuItem, MainMenuRowWidget*>> m_itemRows;
    QPointer<MainMenuRowWidget> m_lastFocused;
};

// The menu itself: the breadcrumb bar, the search field and the levels (or the search results).
// Ctrl+S focuses the search; Escape goes back a folder, at the top switches to Sale unless Sale is
// shown and closes the dialog; Left goes back; Right opens a folder; a phone number typed in the
// search opens the customer search.
class AppMainMenuNavigator : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    // closeIfPossible closes the dialog that holds the menu; none on the menu page.
    AppMainMenuNavigator(AppNavigation& navigation, std::shared_ptr<AppMenuCubit> cubit,
                         std::function<void()> closeIfPossible, QWidget* parent = nullptr);
    ~AppMainMenuNavigator() override;

    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    QString breadcrumbText() const;
    // The level in front: the search results while searching, else the deepest folder's.
    MainMenuLevelView* currentLevel() const;
    int levelCount() const { return int(m_levels.size()); }
    bool isSearchSuspended() const { return m_searchSuspended; }
    AppMenuCubit& cubit() const { return *m_cubit; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearSearchAfterItsAction();
    void render();
    void syncLevels(bool autofocus);
    void rebuildAll();
    MainMenuLevelView* makeLevel(const QList<AppMenuItem>& items, bool showBack, bool autofocus);
    void placeLevels();
    void slideIn(MainMenuLevelView* level);
    void onSelected(const AppMenuItem& item, QWidget* rowContext);
    void onSearchChanged(const QString& text);
    QCoro::Task<void> openCustomerSearch(QString text);
    void onEscape();
    void onLocaleChanged();
    bool moveInRows(int step);

    QPointer<AppNavigation> m_navigation;
    std::shared_ptr<AppMenuCubit> m_cubit;
    std::function<void()> m_closeIfPossible;
    QLabel* m_breadcrumb = nullptr;
    QHBoxLayout* m_breadcrumbRow = nullptr;
    QWidget* m_closeHint = nullptr;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QWidget* m_content = nullptr;
    QList<MainMenuLevelView*> m_levels;
    QPointer<MainMenuLevelView> m_results;
    ClockTween* m_slide = nullptr;
    QPointer<MainMenuLevelView> m_sliding;
    bool m_searchSuspended = false;
    int m_previousPathLength = -1;
    QString m_previousQuery;
};

// The menu in a box of 400 by 680 with a new menu controller opened at the active page's folder.
class AppMainMenu : public QFrame {
    Q_OBJECT
public:
    AppMainMenu(AppNavigation& navigation, std::function<void()> closeIfPossible, QWidget* parent = nullptr);
    ~AppMainMenu() override;
    AppMainMenuNavigator* navigator() const { return m_navigator; }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 680;
    static constexpr int kMinimumHeight = 360;

private:
    std::shared_ptr<AppMenuCubit> m_cubit;
    AppMainMenuNavigator* m_navigator = nullptr;
};

// The menu as a dialog over the current page, closed also by a press outside it.
class AppMainMenuDialog {
public:
    // Shows it on the next turn of the event loop; completes when it has closed.
    static QCoro::Task<void> open(QWidget* context);
    // Closes the open menu dialog, if there is one.
    static void close();
    // The menu of the open dialog; null when none is open.
    static AppMainMenu* current();
};

// The page area when no page is active: the menu on a card in the middle.
class AppMainMenuPage : public QWidget {
    Q_OBJECT
public:
    explicit AppMainMenuPage(AppNavigation& navigation, QWidget* parent = nullptr);
    AppMainMenu* menu() const { return m_menu; }

private:
    AppMainMenu* m_menu;
};

// The middle of the top strip: "Tallyra" without an active page, else a button with the page's
// title that opens the menu dialog.
class AppMainMenuDropdownOverlayWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppMainMenuDropdownOverlayWidget(AppNavigation& navigation, QWidget* parent = nullptr);
    QWidget* button() const { return m_button.data(); }
    QString shownText() const;

private:
    void render();
    QPointer<AppNavigation> m_navigation;
    QLabel* m_name = nullptr;
    QPointer<QWidget> m_button;
};

} // namespace tallyra
