// The About box: product name, version, what the program is and where its
// data come from.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

namespace orvane {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QFrame* Panel1 = nullptr;
  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Comments = nullptr;
  QLabel* DataSource = nullptr;
  QPushButton* OKButton = nullptr;
};

// Created once at start-up, shown modally by the frame's About command.
extern TAboutBox* AboutBox;

}  // namespace orvane
