#include "platform/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

#include "platform/message_box.h"
#include "platform/text_file.h"

namespace orvane::platform {

namespace {
void SetUp(QFileDialog& dialog, const QString& filter) {
  // Qt's own dialog: the same on every desktop, and reachable from tests.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const QStringList filters = DialogNameFilters(filter);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
}
}  // namespace

QString RunOpenFileDialog(QWidget* parent, const QString& filter) {
  QFileDialog dialog(parent, QStringLiteral("Open"));
  SetUp(dialog, filter);
  dialog.setObjectName(QStringLiteral("OpenFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString RunSaveFileDialog(QWidget* parent, const QString& filter, const QString& initialPath, bool confirmOverwrite) {
  QFileDialog dialog(parent, QStringLiteral("Save As"));
  SetUp(dialog, filter);
  dialog.setObjectName(QStringLiteral("SaveFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
  if (!initialPath.isEmpty()) dialog.selectFile(initialPath.left(79));
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().first();
    if (!IsReadOnlyFile(path)) return path;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save As"),
                    QStringLiteral("%1 is read only.").arg(FileNamePart(path)), QMessageBox::Ok, parent);
    box.exec();
  }
}

void ApplicationErrorReport(const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), message, QMessageBox::Ok);
  box.exec();
}

}  // namespace orvane::platform
