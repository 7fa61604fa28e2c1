#pragma once

// The note dialog of a case: the text, who can read it and, unless the user holds the case, whether
// the holder is told. Every change is kept as the case's unsent note, so closing and opening it
// again keeps the text; a failed write keeps the dialog open and a second try reuses the write's
// uid.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"

namespace tallyra {

class GlobalButton;
class GlobalCheckboxWidget;
class GlobalTextFieldWidget;
class ServiceOrderCaseCubit;

class ServiceOrderCaseNoteView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseNoteView(std::shared_ptr<ServiceOrderCaseCubit> cubit, QString assigneeName,
                             ServiceOrderCaseHolderENUM holder, std::function<void()> onSaved,
                             std::function<void()> onCancel, QWidget* parent = nullptr);

    // The notify check box's text; none when nobody is told (the user holds the case).
    static std::optional<QString> notifyLabel(ServiceOrderCaseHolderENUM holder, const QString& assigneeName);

    void save();
    bool isSaving() const { return m_saving; }
    VisibilityENUM visibility() const { return m_visibility; }
    bool notifies() const { return m_notify; }
    GlobalTextFieldWidget* textField() const { return m_text; }
    QWidget* audience() const { return m_audience; }
    // Null without a notify choice.
    GlobalCheckboxWidget* notifyBox() const { return m_notifyBox; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    QWidget* errorLine() const { return m_errorLine; }
    const std::optional<QString>& fieldError() const { return m_fieldError; }

    void chooseVisibility(VisibilityENUM visibility);
    void setNotify(bool notify);

private:
    void keepDraft();
    void render();
    QCoro::Task<void> runSave(QString text, bool notify);
    template <class View, class Start>
    friend QCoro::Task<void> runServiceOrderCaseWrite(View* view, Start start);

    std::shared_ptr<ServiceOrderCaseCubit> m_cubit;
    std::optional<QString> m_notifyLabel;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    VisibilityENUM m_visibility = VisibilityENUM::internal;
    bool m_notify = false;
    bool m_saving = false;
    std::optional<QString> m_fieldError;
    std::optional<QString> m_saveError;
    GlobalTextFieldWidget* m_text = nullptr;
    QWidget* m_audience = nullptr;
    QWidget* m_hint = nullptr;
    GlobalCheckboxWidget* m_notifyBox = nullptr;
    QWidget* m_errorBox = nullptr;
    QWidget* m_errorLine = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_save = nullptr;
};

class ServiceOrderCaseNoteDialog {
public:
    static constexpr int kWidth = 720;
    // True when a note was written.
    static QCoro::Task<std::optional<bool>> open(const QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                 QString assigneeName, ServiceOrderCaseHolderENUM holder);
};

// Opens the note dialog when the case is read and the user's store owns it or works on it.
QCoro::Task<void> onWriteServiceOrderCaseNote(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit);

} // namespace tallyra
