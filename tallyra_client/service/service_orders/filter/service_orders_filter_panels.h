#pragma once

// The three searching panels of the filter dialog: intake answers, assignees and products.

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/models/service/service_form.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalButtonIcon;
class GlobalCheckboxListTileWidget;
class GlobalExpansionPanelList;
class GlobalFilterListItem;
class GlobalTextFieldWidget;
class GlobalWorkingIndicatorWidget;
class ServiceOrdersAssigneeSearchCubit;
class ServiceOrdersCubit;
class ServiceOrdersOptionsCubit;

// Check boxes made again after each change; the one with the focus hands it to its successor of
// the same key.
class ServiceOrdersFilterBoxColumn : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrdersFilterBoxColumn(QWidget* parent = nullptr);
    void clear();
    GlobalCheckboxListTileWidget* addBox(const QString& key, const QString& label, bool value,
                                         std::function<void(bool)> onChanged);
    void addWidget(QWidget* widget);
    // Gives the focus back to the box of the key that had it before clear.
    void restoreFocus();
    GlobalCheckboxListTileWidget* box(const QString& key) const { return m_boxes.value(key); }
    QList<QString> keys() const { return m_order; }
    // The height of what was added, shown or not yet.
    int contentHeight() const;

private:
    QVBoxLayout* m_column = nullptr;
    QMap<QString, GlobalCheckboxListTileWidget*> m_boxes;
    QList<QString> m_order;
    QString m_focusedKey;
};

// One expandable panel with a header that counts the chosen values.
class ServiceOrdersFilterPanel : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersFilterPanel(QString title, int count, std::function<void()> onOpened = {}, QWidget* parent = nullptr);
    GlobalFilterListItem* header() const { return m_header; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void setCount(int count);

protected:
    // Places the header and the body (once, from the panel's constructor).
    void setUp(QWidget* body);

private:
    QString m_title;
    int m_initialCount = 0;
    GlobalExpansionPanelList* m_panels = nullptr;
    GlobalFilterListItem* m_header = nullptr;
    std::function<void()> m_onOpened;
    bool m_expanded = false;
};

class ServiceOrdersAnswerFilterWidget : public ServiceOrdersFilterPanel {
    Q_OBJECT
public:
    ServiceOrdersAnswerFilterWidget(std::shared_ptr<ServiceOrdersCubit> list, QList<ServiceFormField> fields,
                                    QWidget* parent = nullptr);
    GlobalTextFieldWidget* searchField() const { return m_search; }
    ServiceOrdersFilterBoxColumn* boxes() const { return m_boxes; }
    GlobalCheckboxListTileWidget* allBox() const { return m_all; }
    QStringList headings() const;
    void render();

private:
    std::shared_ptr<ServiceOrdersCubit> m_list;
    QList<ServiceFormField> m_fields;
    QString m_searchText;
    GlobalTextFieldWidget* m_search = nullptr;
    GlobalCheckboxListTileWidget* m_all = nullptr;
    QScrollArea* m_scroll = nullptr;
    ServiceOrdersFilterBoxColumn* m_boxes = nullptr;
    QList<QLabel*> m_headings;
};

class ServiceOrdersAssigneeFilterWidget : public ServiceOrdersFilterPanel {
    Q_OBJECT
public:
    ServiceOrdersAssigneeFilterWidget(std::shared_ptr<ServiceOrdersCubit> list,
                                      std::shared_ptr<ServiceOrdersAssigneeSearchCubit> search,
                                      QWidget* parent = nullptr);
    GlobalTextFieldWidget* searchField() const { return m_search; }
    ServiceOrdersFilterBoxColumn* boxes() const { return m_boxes; }
    QWidget* noMatch() const { return m_noMatch; }
    QWidget* errorView() const { return m_error; }
    void render();

private:
    std::shared_ptr<ServiceOrdersCubit> m_list;
    std::shared_ptr<ServiceOrdersAssigneeSearchCubit> m_searchCubit;
    GlobalTextFieldWidget* m_search = nullptr;
    GlobalWorkingIndicatorWidget* m_working = nullptr;
    GlobalButtonIcon* m_clear = nullptr;
    ServiceOrdersFilterBoxColumn* m_boxes = nullptr;
    QPointer<QWidget> m_noMatch;
    QPointer<QWidget> m_error;
};

class ServiceOrdersProductFilterWidget : public ServiceOrdersFilterPanel {
    Q_OBJECT
public:
    ServiceOrdersProductFilterWidget(std::shared_ptr<ServiceOrdersCubit> list,
                                     std::shared_ptr<ServiceOrdersOptionsCubit> options, QWidget* parent = nullptr);
    GlobalButton* searchButton() const { return m_searchButton; }
    ServiceOrdersFilterBoxColumn* boxes() const { return m_boxes; }
    const QList<QString>& shownProductUids() const { return m_shown; }
    void render();
    // A product picked in the catalogue: named, listed once and ticked.
    void onProductPicked(const QString& productUid, const QString& name);

private:
    void onProductSearchPressed();
    std::shared_ptr<ServiceOrdersCubit> m_list;
    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    GlobalButton* m_searchButton = nullptr;
    ServiceOrdersFilterBoxColumn* m_boxes = nullptr;
    QList<QString> m_shown;
};

} // namespace tallyra
