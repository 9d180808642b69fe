// Answers the modal windows a test opens: every 10 ms it looks at the active
// modal widget; a message box is read and closed with its OK button, any
// other modal (the popup calendar) is handed to the test's own handler.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class ModalAnswerer : public QObject {
 public:
  ModalAnswerer() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  // Texts of the message boxes answered, in order.
  QStringList messages;
  // Buttons the message boxes had, for the last one.
  int lastButtonCount = 0;
  // Called once for each other modal window; it must close it.
  std::function<void(QWidget*)> onModal;

  QString TakeOne() {
    const QString text = messages.value(0);
    messages.clear();
    return text;
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (box == answering_) return;
      answering_ = box;
      messages << box->text();
      lastButtonCount = int(box->buttons().size());
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      if (ok) ok->click();
      else box->reject();
      return;
    }
    if (onModal && modal != handled_) {
      handled_ = modal;
      onModal(modal);
    }
  }

  QTimer timer_;
  QPointer<QMessageBox> answering_;
  QPointer<QWidget> handled_;
};
