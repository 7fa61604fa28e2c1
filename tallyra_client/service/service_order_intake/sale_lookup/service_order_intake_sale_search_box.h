#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;

struct ServiceOrderIntakeSaleSearchBoxOptions {
    QString initialText{};
    bool canSearch = false;
    // Called with whether Enter asked for it.
    std::function<void(bool viaEnter)> onSearch{};
    std::function<void(const QString&)> onChanged{};
    std::function<void()> onArrowDown{};
    std::optional<QString> hint{};
    bool arrowUpLeaves = false;
    // Takes the focus when first shown, its text selected.
    bool autofocus = false;
    bool enabled = true;
    bool isSearching = false;
    std::optional<int> buttonHeight{};
};

// The sale lookup's search box: a one-line field with a search icon and, 16 to its right, the
// search button that shows work while a search runs. Enter and the button search only while the
// box is enabled and a search is possible.
class ServiceOrderIntakeSaleSearchBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeSaleSearchBoxWidget(ServiceOrderIntakeSaleSearchBoxOptions options,
                                                   QWidget* parent = nullptr);

    // What the state says now.
    void setSearchState(bool canSearch, bool isSearching);
    GlobalTextFieldWidget* field() const { return m_field; }
    QLineEdit* lineEdit() const;
    GlobalButton* button() const { return m_button; }

private:
    bool searchAllowed() const { return m_options.enabled && m_options.canSearch; }

    ServiceOrderIntakeSaleSearchBoxOptions m_options;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalButton* m_button = nullptr;
};

} // namespace tallyra
