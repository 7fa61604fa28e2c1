#pragma once

// The inbox dialog: the user's service notifications in a keyboard-first list, each line opening
// its case (or the incoming shipments), ticked to be marked read or unread, with older lines
// shown on request.

#include <QFont>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/service/service_user_notification.h"
#include "data/models/tallyra_user.h"
#include "service/service_inbox/service_inbox_cubit.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class ServiceInboxCountCubit;

struct ServiceInboxDialogResult {
    // A case opened from the dialog reported a change.
    bool caseChanged = false;
    // The dialog closed because a shipment line was pressed.
    bool opensIncomingShipments = false;
};

// What a dialog is made with: the app-wide count, the backend and the signed-in user.
struct ServiceInboxContext {
    std::shared_ptr<ServiceInboxCountCubit> count;
    ServiceInboxBackend backend;
    TallyraUser user;
};

// Filled by the app: the inbox's context and the shipments page on its incoming view.
struct ServiceInboxOpeners {
    // None while no user is signed in.
    OpenerSlot<std::optional<ServiceInboxContext>()> context;
    // The app-wide count alone (the bell and the buttons).
    OpenerSlot<std::shared_ptr<ServiceInboxCountCubit>()> count;
    // The shipments page on its incoming view.
    OpenerSlot<QCoro::Task<void>(QWidget* context)> onOpenServiceShipments;
};

// The type's square: 32 px (40 in touch mode), the type's icon in the type's colours.
class ServiceInboxLineTypeSquare : public QWidget {
    Q_OBJECT
public:
    explicit ServiceInboxLineTypeSquare(ServiceUserNotificationTypeENUM type, QWidget* parent = nullptr);
    QColor backgroundColor() const;
    QColor iconColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ServiceUserNotificationTypeENUM m_type;
};

// One inbox line: the tick box outside the focus order, then the line itself, which takes the
// focus and opens on Enter or a click. Space toggles the tick. Its texts are painted, its few
// children placed by hand, and its height follows from its fonts alone: hundreds of lines lay
// out without measuring their texts, and only the lines in view shape theirs.
class ServiceInboxLineWidget : public QFrame, public KeyChainNode {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onPressed;
        // None while a mark runs: the box is inert.
        std::function<void()> onTickToggled;
        // Arrow Up or Down on the line; the key is consumed either way.
        std::function<void(bool down)> onArrow;
    };

    ServiceInboxLineWidget(ServiceUserNotification line, bool ticked, Actions actions, QWidget* parent = nullptr);

    void update(const ServiceUserNotification& line, bool ticked, Actions actions);
    const ServiceUserNotification& line() const { return m_line; }
    QCheckBox* tickBox() const { return m_tick; }
    // The title as drawn: the text as given, cut with an ellipsis to the room there is.
    QString shownTitle() const;
    QWidget* unreadMark() const { return m_unread; }
    // The height of a line with or without a body.
    int lineHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void render();
    void takeFonts();
    void placeChildren();
    int textLeft() const;
    int textRight() const;
    void fitTexts() const;

    ServiceUserNotification m_line;
    bool m_ticked = false;
    Actions m_actions;
    QCheckBox* m_tick = nullptr;
    ServiceInboxLineTypeSquare* m_square = nullptr;
    QWidget* m_unread = nullptr;
    QFont m_titleFont;
    QFont m_smallFont;
    int m_titleHeight = 0;
    int m_smallHeight = 0;
    QString m_timeText;
    // The texts as drawn, cut to the width they were fitted for (-1: not yet).
    mutable int m_fittedWidth = -1;
    mutable QStaticText m_shownTitle;
    mutable QStaticText m_shownBody;
    mutable QStaticText m_shownTime;
};

// The lines, then the later-read caution line and "Show older", one under the other, 4 apart,
// placed by hand at the heights they know.
class ServiceInboxLinesColumn : public QWidget {
    Q_OBJECT
public:
    explicit ServiceInboxLinesColumn(QWidget* parent = nullptr);
    void setLines(QList<ServiceInboxLineWidget*> lines);
    const QList<ServiceInboxLineWidget*>& lines() const { return m_lines; }
    // Placed under the lines while shown.
    void setFooters(QList<QWidget*> footers);
    void place();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<ServiceInboxLineWidget*> m_lines;
    QList<QWidget*> m_footers;
    int m_height = 0;
};

// The dialog's content: top bar, the lines area and "Show older".
class ServiceInboxView : public QWidget {
    Q_OBJECT
public:
    ServiceInboxView(std::shared_ptr<ServiceInboxCubit> cubit, int maxLinesHeight, QWidget* parent = nullptr);
    ~ServiceInboxView() override;

    // The frame whose title follows the ticks, and the close that completes it with a result.
    void setFrame(GlobalDialog* dialog, std::function<void(ServiceInboxDialogResult)> close);

    ServiceInboxCubit& cubit() const { return *m_cubit; }
    GlobalButton* markAllButton() const { return m_markAll; }
    GlobalButton* markTickedReadButton() const { return m_markRead; }
    GlobalButton* markTickedUnreadButton() const { return m_markUnread; }
    QWidget* tickedBar() const { return m_tickedBar; }
    GlobalButton* showOlderButton() const { return m_showOlder; }
    GlobalButton* retryButton() const { return m_retry; }
    QWidget* loadingView() const { return m_loading; }
    QWidget* emptyView() const { return m_empty; }
    QWidget* errorView() const { return m_error; }
    QWidget* laterErrorLine() const { return m_laterError; }
    QScrollArea* scrollArea() const { return m_scroll; }
    ServiceInboxLineWidget* lineWidget(const QString& uid) const { return m_lines.value(uid); }
    QList<ServiceInboxLineWidget*> lineWidgets() const;
    QString title() const;
    // The widget the dialog first focuses.
    QWidget* initialFocus() const;

    // The mark-all action of the button and Ctrl+A: ignored while lines are ticked or disabled.
    void onMarkAllPressed();
    void onLinePressed(const ServiceUserNotification& line);
    // Completes the dialog with the cases' change so far.
    void closeDialog(bool opensIncomingShipments = false);

private:
    void render();
    void renderTopBar(const ServiceInboxState& s);
    void renderLines(const ServiceInboxState& s);
    void onLinesChanged(const ServiceInboxState& s, const QString& focusedLine, bool emptyFocused);
    void scheduleButtonCheck();
    void checkButtonFocus();
    void moveFocus(QWidget* target, bool down);
    void moveFromLine(const QString& uid, bool down);
    void onShowOlderPressed();
    QCoro::Task<void> pressLine(ServiceUserNotification line);
    QCoro::Task<void> showOlder();
    QWidget* topBarTarget() const;
    QWidget* restingTarget() const;
    QList<ServiceUserNotification> listedLines() const;
    bool markAllEnabled(const ServiceInboxState& s) const;
    bool markReadEnabled(const ServiceInboxState& s) const;
    bool markUnreadEnabled(const ServiceInboxState& s) const;
    bool showOlderEnabled(const ServiceInboxState& s) const;
    bool isShownInFront() const;

    std::shared_ptr<ServiceInboxCubit> m_cubit;
    QPointer<GlobalDialog> m_dialog;
    std::function<void(ServiceInboxDialogResult)> m_close;
    int m_maxLinesHeight = 400;
    QWidget* m_markAllSlot = nullptr;
    GlobalButton* m_markAll = nullptr;
    QWidget* m_tickedBar = nullptr;
    GlobalButton* m_markUnread = nullptr;
    GlobalButton* m_markRead = nullptr;
    QVBoxLayout* m_area = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_error = nullptr;
    QLabel* m_errorText = nullptr;
    GlobalButton* m_retry = nullptr;
    QWidget* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    ServiceInboxLinesColumn* m_column = nullptr;
    QWidget* m_laterError = nullptr;
    QLabel* m_laterErrorText = nullptr;
    QWidget* m_showOlderRow = nullptr;
    GlobalButton* m_showOlder = nullptr;
    QHash<QString, ServiceInboxLineWidget*> m_lines;
    std::optional<QList<ServiceUserNotification>> m_lastLines;
    bool m_seenFirstState = false;
    bool m_caseChanged = false;
    bool m_pressing = false;
    bool m_buttonCheckScheduled = false;
};

class ServiceInboxDialog {
public:
    // Opens the inbox with a fresh controller; after it closed, the focus goes back to the opener,
    // onCaseChanged runs when a case opened from it changed and, for a shipment line, the
    // incoming shipments open.
    static QCoro::Task<void> open(QWidget* context, std::function<void()> onCaseChanged);
    static QCoro::Task<void> open(QWidget* context, ServiceInboxContext inbox, std::function<void()> onCaseChanged);
};

// The actions of the dialog, each showing its failure in an error banner.
QCoro::Task<void> onMarkAllServiceInboxLinesRead(QPointer<QWidget> context, std::shared_ptr<ServiceInboxCubit> cubit);
QCoro::Task<void> onMarkTickedServiceInboxLines(QPointer<QWidget> context, std::shared_ptr<ServiceInboxCubit> cubit,
                                                bool read);
// Marks an unread line read without waiting, then opens its case unless it is a shipment line or
// has none; answers whether the case changed.
QCoro::Task<bool> onOpenServiceInboxLine(QPointer<QWidget> context, std::shared_ptr<ServiceInboxCubit> cubit,
                                         ServiceUserNotification line);

} // namespace tallyra
