#include "app/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/program_icon.h"
#include "platform/fonts.h"

namespace orvane {

TAboutBox* AboutBox = nullptr;

namespace {
QFont BoldSans(int pixels) { return platform::FormFont(QStringLiteral("MS Sans Serif"), pixels, true); }

QLabel* AboutLabel(QWidget* parent, const char* objectName, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setFont(BoldSans(15));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  label->move(x, y);
  label->setFixedWidth(471 - x - 8);
  label->setWordWrap(true);
  label->adjustSize();
  return label;
}
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(472, 374);
  QFont formFont(QStringLiteral("System"));
  formFont.setPixelSize(16);
  setFont(formFont);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(1, 2, 471, 367);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(2);
  Panel1->setMidLineWidth(1);
  Panel1->setAutoFillBackground(true);
  QPalette palette = Panel1->palette();
  palette.setColor(QPalette::Window, QColor(0, 128, 128));
  Panel1->setPalette(palette);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(108, 18, 256, 114);
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(ProgramPicture(256, 114));

  ProductName = AboutLabel(Panel1, "ProductName", QStringLiteral("Product Name : Orvane."), 46, 148);
  Version = AboutLabel(Panel1, "Version", QStringLiteral("Version 2.0"), 46, 178);
  Comments = AboutLabel(Panel1, "Comments",
                        QStringLiteral("Ephemerides of Jupiter's satellites J6 to J13."), 46, 212);
  DataSource = AboutLabel(Panel1, "DataSource",
                          QStringLiteral("Data: Swiss Ephemeris (DE431), JPL elements."), 46, 248);

  OKButton = new QPushButton(QStringLiteral("OK"), Panel1);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(188 - 1, 295 - 2, 96, 33);
  OKButton->setFont(BoldSans(15));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  OKButton->setFocus();
}

}  // namespace orvane
