#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "data/models/service/service_form.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceOrderIntakeAccountRowWidget;
class ServiceOrderIntakeCautionLineWidget;
class ServiceOrderIntakeCubit;

// The device accounts of one accounts question: a row per account (kept by its key while rows
// around it come and go), then Add account, and the question's refusal under the button when no
// account is left. Adding focuses the new row's name; removing focuses the remove button now at
// that place, or Add account when none is left.
class ServiceOrderIntakeAccountsWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeAccountsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceFormPlacement placement,
                                     QWidget* parent = nullptr);

    // The key of the account whose row holds the widget; empty for a widget of no account.
    static QString accountKeyOf(const QWidget* widget);

    QList<ServiceOrderIntakeAccountRowWidget*> rows() const;
    GlobalButton* addButton() const { return m_add; }
    ServiceOrderIntakeCautionLineWidget* problemLine() const { return m_problem; }

private:
    void render();
    void onAddPressed();
    void onRemovePressed(int index, const QString& key);
    std::optional<QString> problemText() const;

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceFormPlacement m_placement;
    QVBoxLayout* m_rowsColumn;
    QMap<QString, ServiceOrderIntakeAccountRowWidget*> m_rows;
    QList<QString> m_order;
    GlobalButton* m_add;
    QPointer<ServiceOrderIntakeCautionLineWidget> m_problem;
    QString m_problemShown;
    QVBoxLayout* m_column;
};

} // namespace tallyra
