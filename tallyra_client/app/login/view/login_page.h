#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "widgets/loading_overlay.h"

class QStackedLayout;
class QLabel;

namespace tallyra {

class AuthCubitListener;
class LoginCubit;
class LoginDeviceUsersWidget;
class LoginFormUserWidget;
class MossbitController;
class LoginImageWidget;
class TallyraSalesApp;

// The screen body: the tenant's picture, the content box with the keyboard form or the touch
// user list, and the bottom bar. In touch mode a typed character opens the keyboard form with it.
class LoginFormWidget : public QWidget {
    Q_OBJECT
public:
    LoginFormWidget(TallyraSalesApp& root, std::shared_ptr<LoginCubit> cubit, QWidget* parent = nullptr);
    ~LoginFormWidget() override;

    LoginFormUserWidget* keyboardForm() const { return m_form; }
    LoginDeviceUsersWidget* deviceUsers() const { return m_users; }
    // The tenant's picture layer; null for a tenant without a splash picture.
    LoginImageWidget* imageLayer() const { return m_image; }
    bool isShowingWorking() const { return m_working != nullptr && m_shown == m_working; }
    // Set by the touch user list while a device user dialog is open.
    void setDeviceUserDialogOpen(bool open) { m_dialogOpen = open; }
    // The global key handler: whether it takes the key.
    bool onGlobalKey(const QKeyEvent& event);
    // The window's bottom inset taken by an on-screen keyboard; over 100 slides the content up by
    // a fifth of its height.
    void setBottomInset(int inset);
    // How far the content is moved up now, in pixels.
    int slideOffset() const;

private:
    void render();
    void show(QWidget* content);
    void onKeyboardRectangleChanged();
    void placeCenter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TallyraSalesApp& m_root;
    std::shared_ptr<LoginCubit> m_cubit;
    QString m_initialCharacter;
    bool m_dialogOpen = false;
    QWidget* m_slide;
    QWidget* m_center;
    MossbitController* m_slideController;
    int m_bottomInset = 0;
    QStackedLayout* m_centerStack;
    QWidget* m_working = nullptr;
    QWidget* m_box = nullptr;
    QWidget* m_shown = nullptr;
    LoginFormUserWidget* m_form = nullptr;
    LoginDeviceUsersWidget* m_users = nullptr;
    LoginImageWidget* m_image = nullptr;
    bool m_boxForTouch = false;
};

// The page background under the screen body; reacts to the login states: the loading overlay,
// the error banner and the hand-over of a sign-in to the authentication controller.
class LoginView : public QWidget {
    Q_OBJECT
public:
    LoginView(TallyraSalesApp& root, std::shared_ptr<LoginCubit> cubit, QWidget* parent = nullptr);
    ~LoginView() override;
    LoginFormWidget* body() const { return m_body; }

private:
    void onStateChanged();

    TallyraSalesApp& m_root;
    std::shared_ptr<LoginCubit> m_cubit;
    LoginFormWidget* m_body;
    LoadingOverlayHold m_overlay;
    int m_lastStatus = -1;
};

// What the login route shows while no user is signed in: the start-up screen while the
// authentication state is being read, else the login view with the page's own controller.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(TallyraSalesApp& root, QWidget* parent = nullptr);

    // The page's controller while the login view is shown.
    std::shared_ptr<LoginCubit> cubit() const;
    LoginView* view() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tallyra
