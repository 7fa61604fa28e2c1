#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tallyra::test {

// Collects the warnings, critical and fatal messages Qt and the program write while it lives (the
// program's own log lines are debug and info messages); they are written on as before.
class QtWarningsRecorder {
public:
    QtWarningsRecorder() : m_previous(qInstallMessageHandler(&QtWarningsRecorder::handle)) { current() = this; }
    ~QtWarningsRecorder()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QtWarningsRecorder(const QtWarningsRecorder&) = delete;
    QtWarningsRecorder& operator=(const QtWarningsRecorder&) = delete;

    const QStringList& warnings() const { return m_warnings; }
    // The warnings but the test platform's own note (a screen's window has the size hints).
    QStringList unexpected() const
    {
        QStringList out;
        for (const QString& w : m_warnings)
            if (!w.contains(QLatin1String("does not support propagateSizeHints")))
                out.append(w);
        return out;
    }

private:
    static QtWarningsRecorder*& current()
    {
        static QtWarningsRecorder* recorder = nullptr;
        return recorder;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtWarningsRecorder* self = current();
        if (self && type != QtDebugMsg && type != QtInfoMsg)
            self->m_warnings.append(message);
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_warnings;
};

} // namespace tallyra::test
