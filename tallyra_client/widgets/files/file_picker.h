#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/files/file_utils.h"

class QVBoxLayout;

namespace tallyra {

class GlobalListItem;

enum class GlobalFilePickerEnabledMimeTypesENUM { all, imagesOnly };
QString toString(GlobalFilePickerEnabledMimeTypesENUM kind);
// The extensions a picker of the kind accepts, lower case without dots.
QStringList filePickerExtensions(GlobalFilePickerEnabledMimeTypesENUM kind);

struct GlobalFilePickerOptions {
    bool autofocus = false;
    GlobalFilePickerEnabledMimeTypesENUM enabledMimeTypes = GlobalFilePickerEnabledMimeTypesENUM::all;
    // The whole list of chosen files after every addition or removal.
    std::function<void(const QList<PickedFile>&)> onFilesChanged;
    // A short text shown after a file's name, none for nothing.
    std::function<std::optional<QString>(const PickedFile&)> fileSubtitle;
};

// The control through which files are attached: a dashed drop area that takes local files dropped
// on it and opens the open-file dialog when activated, and under it the chosen files, each with a
// remove button. New files are checked (not chosen already, an accepted extension, readable); what
// fails is named in a banner.
class GlobalFilePickerWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalFilePickerWidget(GlobalFilePickerOptions options, QWidget* parent = nullptr);

    const QList<PickedFile>& files() const { return m_files; }
    bool isPicking() const { return m_isPicking; }
    bool isDragHovering() const { return m_dragHover; }
    GlobalListItem* dropArea() const { return m_dropArea; }
    // The remove button of the file at index.
    QWidget* removeButton(int index) const;

    // Files from a drop or from the dialog.
    void onFilesAdded(const QList<PickedFile>& files);
    // Opens the open-file dialog, unless it is open already.
    void onOpenFilePicker();
    void onFileRemoved(int index);
    // Lays out the list again, asking for every file's subtitle anew.
    void refreshList() { rebuildList(); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildList();
    GlobalFilePickerOptions m_options;
    QList<PickedFile> m_files;
    bool m_isPicking = false;
    bool m_dragHover = false;
    GlobalListItem* m_dropArea = nullptr;
    QWidget* m_listBox = nullptr;
    QWidget* m_listScroll = nullptr;
    QWidget* m_listGap = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<QWidget*> m_removeButtons;
};

} // namespace tallyra
