#pragma once

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/spawn.h"

namespace tallyra {

class GlobalButton;
class GlobalDialog;

struct GlobalErrorActionItem {
    QString label;
    std::function<void()> onPressed;
    bool working = false;
};

// What a screen shows when it cannot show its data: an icon, the message, an optional subtitle and
// action buttons; the first is primary and has the focus, so Enter runs it.
class GlobalErrorWidget : public QWidget {
    Q_OBJECT
public:
    GlobalErrorWidget(const QString& message, std::optional<QString> subtitle = std::nullopt,
                      QList<GlobalErrorActionItem> actions = {}, bool showIcon = true, QWidget* parent = nullptr);
    // One action labelled "Try again".
    static GlobalErrorWidget* retry(std::function<void()> onRetry, const QString& message, bool showIcon = true,
                                    std::optional<QString> subtitle = std::nullopt);
    QList<GlobalButton*> buttons() const { return m_buttons; }

    // The view as the content of a regular dialog with an empty title and 20 of padding; the
    // dialog takes the view over. Push its layer with openLayer.
    GlobalDialog* asDialog();

private:
    QList<GlobalButton*> m_buttons;
};

// Shows the loading view until the task completes, then the data view for its value. A task that
// fails shows the error view when there is one; a failure without one, or a task that completes
// with no value, keeps the loading view.
template <class T>
class GlobalFutureBuilderWidget : public QWidget {
public:
    using ErrorBuilder = std::function<QWidget*(std::exception_ptr)>;
    using LoadingBuilder = std::function<QWidget*()>;
    using DataBuilder = std::function<QWidget*(const T&)>;

    GlobalFutureBuilderWidget(QCoro::Task<std::optional<T>> future, LoadingBuilder loadingBuilder,
                              DataBuilder dataBuilder, ErrorBuilder errorBuilder = {}, QWidget* parent = nullptr)
        : QWidget(parent), m_loading(std::move(loadingBuilder)), m_data(std::move(dataBuilder)),
          m_error(std::move(errorBuilder))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        setContent(m_loading ? m_loading() : nullptr);
        spawn(watch(std::move(future), QPointer<GlobalFutureBuilderWidget>(this)));
    }

    QWidget* content() const { return m_content; }

private:
    static QCoro::Task<void> watch(QCoro::Task<std::optional<T>> future, QPointer<GlobalFutureBuilderWidget> self)
    {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value = co_await std::move(future);
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        if (error && self->m_error)
            self->setContent(self->m_error(error));
        else if (!error && value && self->m_data)
            self->setContent(self->m_data(*value));
    }

    void setContent(QWidget* content)
    {
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
        }
        m_content = content;
        if (content)
            layout()->addWidget(content);
    }

    LoadingBuilder m_loading;
    DataBuilder m_data;
    ErrorBuilder m_error;
    QPointer<QWidget> m_content;
};

} // namespace tallyra
