#include "platform/message_box.h"

#include <QMessageBox>

namespace orvane::platform {

void ErrorBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, parent);
  box.exec();
}

bool ConfirmBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  return box.exec() == QMessageBox::Yes;
}

void CommandErrorReport(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), message + QLatin1Char('.'),
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace orvane::platform
