#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QStackedLayout;

namespace tallyra {

class AuthCubit;
class GlobalErrorWidget;
class TallyraSalesApp;

// The initialisation error with one primary, focused button labelled "Try again" that reads the
// device context again.
class AppInitErrorWidget : public QWidget {
    Q_OBJECT
public:
    AppInitErrorWidget(const QString& errorText, std::function<void()> onRetry, QWidget* parent = nullptr);
    GlobalErrorWidget* errorView() const { return m_error; }

private:
    GlobalErrorWidget* m_error;
};

// Shows, from the authentication state alone: while initiating the connecting view (or, after a
// failed read, the error with its retry button), with the app and registration information and
// the button that chooses or resets the registration at the bottom; otherwise the view its
// builder makes (nothing without one). The view is made anew each time it shows again. Views are
// made once this widget is first styled (shown), in their place.
class AppAuthInitiatingWidget : public QWidget {
    Q_OBJECT
public:
    using ChildBuilder = std::function<QWidget*()>;
    // Makes the view as a child of the given widget: a styled view moved to another parent is
    // styled again whole.
    using ParentedChildBuilder = std::function<QWidget*(QWidget* parent)>;
    explicit AppAuthInitiatingWidget(TallyraSalesApp& root, ChildBuilder childBuilder = {}, QWidget* parent = nullptr);
    AppAuthInitiatingWidget(TallyraSalesApp& root, ParentedChildBuilder childBuilder, QWidget* parent = nullptr);

    // The view shown now: the start-up column or the child (null while there is no child).
    bool isShowingStartup() const { return m_showingStartup; }
    QWidget* child() const { return m_child; }

protected:
    bool event(QEvent* event) override;

private:
    void render();
    QWidget* buildStartup();

    TallyraSalesApp& m_root;
    AuthCubit& m_auth;
    ParentedChildBuilder m_childBuilder;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_startup;
    QPointer<QWidget> m_child;
    QWidget* m_empty;
    bool m_showingStartup = false;
    bool m_startupBuilt = false;
    bool m_renderWaiting = false;
    QString m_startupKey;
};

// The page of "/" while initiating: the start-up screen on the page background.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    explicit SplashPage(TallyraSalesApp& root, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tallyra
