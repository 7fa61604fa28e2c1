#pragma once

#include <QWidget>

namespace tallyra {

class GlobalDialog;
struct TillContext;

// Around the till status dialog: the loading overlay and banners of opening the drawer and of
// closing, and the end of the dialog when a close started from it succeeds.
class TillCubitListener : public QWidget {
    Q_OBJECT
public:
    TillCubitListener(const TillContext& till, QWidget* child, QWidget* parent = nullptr);
    // The dialog that a completed close ends while it is the top layer.
    void setDialog(GlobalDialog* dialog) { m_dialog = dialog; }

private:
    GlobalDialog* m_dialog = nullptr;
};

} // namespace tallyra
