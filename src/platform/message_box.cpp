#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <new>

#include "core/errors.h"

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

QString ErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return e.Encoding() == MessageEncoding::Utf8 ? QString::fromUtf8(e.what()) : QString::fromLatin1(e.what());
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

bool RunReportingErrors(QWidget* parent, const std::function<void()>& work) {
  QString failure;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    work();
  } catch (...) {
    failure = ErrorMessage(std::current_exception());
  }
  QApplication::restoreOverrideCursor();
  if (failure.isEmpty()) return true;
  CommandErrorReport(parent, failure);
  return false;
}

}  // namespace orvane::platform
