#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/notifications/search/notification_search_cubit.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalFilterDialog;
class InfinitePaginationListFrame;
class StoreRepository;

// The message list of one preset: the search field, the filter button (when a press is given),
// the column header and the rows; a row opens the message.
class NotificationSearchView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        NotificationSearchFilter filter;
        // None: no filter button.
        std::function<void(QWidget* context)> onFilterPressed;
        bool searchAutofocus = false;
        std::optional<int> padding;
        FocusNode* searchFocusNode = nullptr;
        // Arrow Left at the start of the search text.
        std::function<void()> onSearchArrowLeft;
    };

    NotificationSearchView(NotificationSearchContext context, Options options, QWidget* parent = nullptr);
    ~NotificationSearchView() override;

    const std::shared_ptr<NotificationInfinitePaginationSearchCubit>& cubit() const { return m_cubit; }
    InfinitePaginationListFrame* list() const { return m_list; }
    const NotificationSearchContext& context() const { return m_context; }
    // The header shows the type column.
    bool showsTypeColumn() const;

    // The nearest list at or above context, else null.
    static NotificationSearchView* of(QWidget* context);
    // Opens the filter dialog of the list around context.
    static void defaultFilterPressed(QWidget* context);

private:
    QWidget* makeHeader();
    QWidget* makeRow(QWidget* context, const Notification& notification);

    NotificationSearchContext m_context;
    Options m_options;
    QString m_searchText;
    std::shared_ptr<NotificationInfinitePaginationSearchCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
};

// The filter side sheet of a message list; every change filters the open list at once.
class NotificationSearchFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the sheet closes.
    static QCoro::Task<void> open(QWidget* context);

    NotificationSearchFilterDialog(std::shared_ptr<NotificationInfinitePaginationSearchCubit> cubit,
                                   const StoreRepository* stores, QWidget* parent = nullptr);
    ~NotificationSearchFilterDialog() override;

    void setFrame(GlobalFilterDialog* frame);
    FocusNode* createdAtFocusNode() const { return m_createdAtFocusNode; }
    // The sections shown, by object name, top to bottom.
    QStringList sectionNames() const;
    void onResetFilter();

private:
    void build();
    void render();
    void addSection(QWidget* section, std::function<void()> refresh);

    std::shared_ptr<NotificationInfinitePaginationSearchCubit> m_cubit;
    const StoreRepository* m_stores;
    GlobalFilterDialog* m_frame = nullptr;
    QVBoxLayout* m_column = nullptr;
    FocusNode* m_createdAtFocusNode;
    QList<QWidget*> m_sections;
    QList<std::function<void()>> m_refreshers;
};

// The message history in a full-width dialog with the given title; completes when it closes.
QCoro::Task<void> openNotificationSearchDialog(QWidget* context, QString title, NotificationSearchFilter filter,
                                               NotificationSearchContext searchContext);

} // namespace tallyra
