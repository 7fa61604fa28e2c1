#pragma once

// The user's actions in the attachments dialog: they ask what is needed, call the holder and show
// the outcome in the banner; after every wait they stop when the dialog is gone.

#include <QList>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/files/file_utils.h"
#include "data/models/service/service_order_records.h"

namespace tallyra {

class ServiceOrderCaseImagesCubit;
struct ServiceOrderCaseImageBytes;

QCoro::Task<void> onAddServiceOrderCaseImages(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                              QList<PickedFile> files);
QCoro::Task<void> onRemoveServiceOrderCaseImage(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                ServiceOrderAsset asset);
QCoro::Task<void> onRenameServiceOrderCaseImage(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                ServiceOrderAsset asset);
QCoro::Task<void> onChangeServiceOrderCaseImageVisibility(QWidget* context,
                                                          std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                          ServiceOrderAsset asset, bool visible);
// Saves the bytes held when the picture is shown, else reads them anew.
QCoro::Task<void> onDownloadServiceOrderCaseImage(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                  ServiceOrderAsset asset);
// Opens a PDF in the viewer and saves any other file.
QCoro::Task<void> onOpenServiceOrderCaseFile(QWidget* context, std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                             ServiceOrderAsset asset);

} // namespace tallyra
