#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QString;
class QVBoxLayout;

namespace tallyra {

class TillCubit;
struct TillState;

// Shows the view of the till data's current kind (loading, till not found, failed, read) and
// builds it anew only when the kind changes, so a form keeps what was typed while the data is
// read again.
class TillDataSwitchView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { loading, notFound, failed, read };
    using Builder = std::function<QWidget*(Kind kind, const TillState& state)>;

    TillDataSwitchView(std::shared_ptr<TillCubit> cubit, Builder builder, QWidget* parent = nullptr);

    static Kind kindOf(const TillState& state);
    Kind kind() const { return m_kind; }
    QWidget* current() const { return m_current; }

Q_SIGNALS:
    // A new view was put in.
    void switched(QWidget* view);

private:
    void refresh(bool force);

    std::shared_ptr<TillCubit> m_cubit;
    Builder m_builder;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_current = nullptr;
    Kind m_kind = Kind::loading;
};

// The text button "Open till drawer" of the counting forms (named objectName), in a wrapper: it
// opens the drawer, and arrow down on it goes back to the control before it.
QWidget* makeOpenDrawerTextButton(std::shared_ptr<TillCubit> cubit, const QString& objectName, const QString& logName);

} // namespace tallyra
