#include "document/edit_form.h"

#include <QAction>
#include <QActionGroup>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "document/go_command.h"
#include "platform/mdi.h"
#include "state/run_state.h"
#include "core/table/ephemeris_table.h"
#include "platform/elided_label.h"
#include "platform/fonts.h"
#include "platform/form_fit.h"

namespace orvane {

namespace {

const char* const kSatelliteCaptions[9] = {"",         "Sat. J VI", "Sat. J VII", "Sat. J VIII", "Sat. J IX",
                                           "Sat. J X", "Sat. J XI", "Sat. J XII", "Sat. J XIII"};
const char* const kSatelliteItemNames[9] = {"", "J61", "J71", "J81", "J91", "J101", "J111", "J121", "J131"};
const char* const kSatelliteItemCaptions[9] = {"", "J &6", "J &7", "J &8", "J &9", "J10", "J11", "J12", "J13"};

const QColor kTeal(0, 128, 128);
const QColor kOlive(128, 128, 0);

QFont PixelFont(const QString& family, int pixels, bool bold) { return platform::FormFont(family, pixels, bold); }

// Black "Courier New" 17 pixels high where it is installed (or a face of
// the same letter widths), the system's fixed-pitch face otherwise.
QFont MemoFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(17);
  if (!QFontInfo(font).fixedPitch()) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(17);
  }
  return font;
}

QAction* Item(QMenu* menu, const char* objectName, const char* caption, const QKeySequence& shortcut = {}) {
  return platform::AddMenuItem(menu, objectName, caption, shortcut);
}

QMenu* Menu(QWidget* owner, const char* objectName, const char* caption) {
  auto* menu = new QMenu(QString::fromLatin1(caption), owner);
  menu->setObjectName(QString::fromLatin1(objectName));
  menu->menuAction()->setObjectName(QString::fromLatin1(objectName));
  return menu;
}

QLabel* FixedLabel(QWidget* parent, const char* objectName, const QString& text, int x, int y, int w, int h,
                   const QFont& font, bool elide = false) {
  auto* label = elide ? new platform::ElidedLabel(text, parent) : new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setGeometry(x, y, w, h);
  label->setFont(font);
  return label;
}

QFrame* Panel(QWidget* parent, const char* objectName, int x, int y, int w, int h) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(objectName));
  panel->setGeometry(x, y, w, h);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, kTeal);
  panel->setPalette(palette);
  return panel;
}

// The status area: it asks for the height of what it holds, and of its
// horizontal scroll bar when it is narrower than that; it gives way down to
// its minimum when the window is low.
class StatusBox : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    QSize size(widget()->minimumWidth(), widget()->height());
    if (NeedsBar()) size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size;
  }
  QSize minimumSizeHint() const override { return QSize(0, minimumHeight()); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    const bool bar = NeedsBar();
    QScrollArea::resizeEvent(event);
    if (bar != barAsked_) {
      barAsked_ = bar;
      updateGeometry();
    }
  }

 private:
  bool NeedsBar() const { return widget() && width() < widget()->minimumWidth(); }
  bool barAsked_ = false;
};

}  // namespace

QString SatelliteCaption(int n) {
  return n >= 1 && n <= 8 ? QString::fromLatin1(kSatelliteCaptions[n]) : QString();
}

TEditForm::TEditForm(QWidget* parent) : QMdiSubWindow(parent) {
  setObjectName(QStringLiteral("EditForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Untitled"));
  QFont formFont(QStringLiteral("System"));
  formFont.setPixelSize(16);
  setFont(formFont);

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Memo1 = new platform::Memo(client);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setFont(MemoFont());
  QPalette memoPalette = Memo1->palette();
  memoPalette.setColor(QPalette::Text, Qt::black);
  Memo1->setPalette(memoPalette);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->viewport()->setCursor(Qt::IBeamCursor);
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(Memo1, 1);

  // The status area: Panel1 at its fixed height as wide as the window, in a
  // box that scrolls it when the window is narrower or lower than it.
  StatusArea = new StatusBox(client);
  StatusArea->setObjectName(QStringLiteral("StatusArea"));
  StatusArea->setFrameShape(QFrame::NoFrame);
  StatusArea->setWidgetResizable(true);
  StatusArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  StatusArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Panel1 = new QFrame;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(91);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(2);
  StatusArea->setWidget(Panel1);
  layout->addWidget(StatusArea);
  setWidget(client);

  BuildPanels();
  FitStatusArea();
  BuildMenus();
  Go = new GoCommand(Memo1, this);
  layout->addWidget(Go->StatusPanel);
  // A long Go takes no other Go meanwhile.
  connect(Go, &GoCommand::RunningChanged, Go1, [this](bool running) { Go1->setEnabled(!running); });
  connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    SetPopUpItems();
    MemoPopUp->popup(Memo1->mapToGlobal(at));
  });
  resize(914, 353);
  Memo1->setFocus();
}

TEditForm::~TEditForm() { Go->Stop(); }

void TEditForm::BuildPanels() {
  const QFont labelFont = PixelFont(QStringLiteral("MS Sans Serif"), 13, true);
  Affsat = Panel(Panel1, "Affsat", 0, 0, 105, 41);
  AffsatCaption = new QLabel(Affsat);
  AffsatCaption->setObjectName(QStringLiteral("AffsatCaption"));
  AffsatCaption->setGeometry(2, 2, 101, 37);
  AffsatCaption->setAlignment(Qt::AlignCenter);

  Panel2 = Panel(Panel1, "Panel2", 104, 0, 353, 89);
  LabelDeb = FixedLabel(Panel2, "LabelDeb", QString(), 8, 8, 337, 17, labelFont);
  LabelFin = FixedLabel(Panel2, "LabelFin", QString(), 8, 32, 337, 17, labelFont);
  Labelpas = FixedLabel(Panel2, "Labelpas", QString(), 8, 56, 337, 17, labelFont);

  paneltopo = Panel(Panel1, "paneltopo", 456, 0, 385, 89);
  auto* label1 = FixedLabel(paneltopo, "Label1", QStringLiteral("Location :"), 8, 8, 89, 20, font());
  name = FixedLabel(paneltopo, "name", QString(), 96, 8, 273, 20, font(), true);
  for (QLabel* l : {label1, name}) {
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, kOlive);
    l->setPalette(p);
  }
  FixedLabel(paneltopo, "Label2", QStringLiteral("Longitude in  degres :"), 8, 32, 193, 17, labelFont);
  longt = FixedLabel(paneltopo, "longt", QString(), 200, 32, 169, 17, labelFont, true);
  // The Greek letters rho and phi, which the old Symbol face drew for r and f.
  const QString rho = QStringLiteral(" \u03C1 * ");
  const QString phi = QStringLiteral("(\u03C6) :");
  FixedLabel(paneltopo, "Label3", rho, 6, 57, 26, 16, labelFont);
  FixedLabel(paneltopo, "textsin", QStringLiteral("sin"), 32, 57, 24, 16, labelFont);
  FixedLabel(paneltopo, "labelphi", phi, 56, 57, 32, 16, labelFont);
  sinro = FixedLabel(paneltopo, "sinro", QString(), 88, 56, 81, 16, labelFont, true);
  FixedLabel(paneltopo, "Label4", rho, 174, 57, 24, 16, labelFont);
  FixedLabel(paneltopo, "Label5", QStringLiteral("cos"), 198, 57, 26, 16, labelFont);
  FixedLabel(paneltopo, "Label6", phi, 224, 57, 32, 16, labelFont);
  cosro = FixedLabel(paneltopo, "cosro", QString(), 256, 56, 113, 16, labelFont, true);
  paneltopo->hide();
  // As wide as what it holds, frame included.
  Panel1->resize(paneltopo->x() + paneltopo->width() + Panel1->frameWidth(), Panel1->height());
}

void TEditForm::FitStatusArea() {
  // The places are those of the old platform's fonts: every label widens to
  // hold its longest text in the fonts in use, and the panels after it move
  // along. The site's texts, of any length, are shortened where they do not
  // fit.
  platform::FormFit fit(Panel1);
  QStringList satellites;
  for (int n = 1; n <= 8; ++n) satellites << SatelliteCaption(n);
  fit.Hold(AffsatCaption, satellites);
  const TTimeRec time{0, 0, 0.0};
  const TDateRec date{2000, 10, 10};
  for (bool universal : {true, false}) {
    fit.Hold(LabelDeb, {QString::fromLatin1(orvane::BuildDateLabel(StartLabelPrefix, date, time, universal))});
    fit.Hold(LabelFin, {QString::fromLatin1(orvane::BuildDateLabel(EndLabelPrefix, date, time, universal))});
  }
  fit.Hold(Labelpas, {QString::fromLatin1(orvane::BuildStepLabel(999, time))});
  for (QLabel* label : paneltopo->findChildren<QLabel*>())
    if (label != name && label != longt && label != sinro && label != cosro) fit.Hold(label, {label->text()});
  fit.Hold(longt, {QStringLiteral("-000.00000")});
  fit.Hold(sinro, {QStringLiteral("+0.000000")});
  fit.Hold(cosro, {QStringLiteral("+0.000000")});
  fit.Apply();
  // The status area shows Panel1 whole when there is room; it gives way to
  // the text, which keeps a few lines, in a low window.
  const int bar = StatusArea->horizontalScrollBar()->sizeHint().height();
  StatusArea->setMinimumHeight(std::min(Panel1->height(), 2 * bar));
  StatusArea->setMaximumHeight(Panel1->height() + bar);
  StatusArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  Memo1->setMinimumHeight(MinimumTextLines * Memo1->fontMetrics().lineSpacing() +
                          Memo1->horizontalScrollBar()->sizeHint().height() + 2 * Memo1->frameWidth() + 4);
}

void TEditForm::BuildMenus() {
  BuildFileMenu();
  BuildEditMenus();
  BuildCharacterMenu();
  // Go and Chart, commands on the menu bar itself.
  Go1 = new QAction(QStringLiteral("&Go"), this);
  Go1->setObjectName(QStringLiteral("Go1"));
  connect(Go1, &QAction::triggered, this, &TEditForm::calculclick);
  Chart1 = new QAction(QStringLiteral("Cha&rt"), this);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  connect(Chart1, &QAction::triggered, this, &TEditForm::ChartClick);
  Plan1 = new QAction(QStringLiteral("Pla&n"), this);
  Plan1->setObjectName(QStringLiteral("Plan1"));
  connect(Plan1, &QAction::triggered, this, &TEditForm::PlanClick);

  BuildSatelliteMenu();
  BuildParametersMenu();
  Location1 = Menu(this, "Location1", "&Location");
  DataBase1 = Item(Location1, "DataBase1", "&Data Base");
  connect(DataBase1, &QAction::triggered, this, &TEditForm::ouvrebase);

  mainMenu1_ = {{0, File1->menuAction()}, {1, Edit1->menuAction()},      {1, Character1->menuAction()},
                {1, Go1},                 {1, Chart1},                     {1, Plan1},                     {1, Satellite1->menuAction()},
                {1, N4->menuAction()},    {1, Location1->menuAction()}};
}

void TEditForm::BuildFileMenu() {
  File1 = Menu(this, "File1", "&File");
  New1 = Item(File1, "New1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N));
  Open1 = Item(File1, "Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenObservations1 = Item(File1, "OpenObservations1", "Open O&bservations...");
  Close1 = Item(File1, "Close1", "&Close");
  File1->addSeparator()->setObjectName(QStringLiteral("N1"));
  Save1 = Item(File1, "Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S));
  SaveAs1 = Item(File1, "SaveAs1", "Save &As...");
  File1->addSeparator()->setObjectName(QStringLiteral("N2"));
  Print1 = Item(File1, "Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P));
  PrintSetup1 = Item(File1, "PrintSetup1", "Prin&t Setup...");
  File1->addSeparator()->setObjectName(QStringLiteral("N3"));
  DataFolder1 = Item(File1, "DataFolder1", "&Data Folder...");
  Exit1 = Item(File1, "Exit1", "E&xit");
  connect(New1, &QAction::triggered, this, &TEditForm::New1Click);
  connect(Open1, &QAction::triggered, this, &TEditForm::Open1Click);
  connect(OpenObservations1, &QAction::triggered, this, &TEditForm::OpenObservationsRequested);
  connect(Close1, &QAction::triggered, this, &TEditForm::Close1Click);
  connect(Save1, &QAction::triggered, this, &TEditForm::Save1Click);
  connect(SaveAs1, &QAction::triggered, this, &TEditForm::SaveAs1Click);
  connect(Print1, &QAction::triggered, this, &TEditForm::Print1Click);
  connect(PrintSetup1, &QAction::triggered, this, &TEditForm::PrintSetup1Click);
  connect(Exit1, &QAction::triggered, this, &TEditForm::Exit1Click);
  connect(DataFolder1, &QAction::triggered, this, &TEditForm::DataFolderRequested);
}

// The Edit menu and the text's popup menu.
void TEditForm::BuildEditMenus() {
  Edit1 = Menu(this, "Edit1", "&Edit");
  Cut1 = Item(Edit1, "Cut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
  Copy1 = Item(Edit1, "Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
  Paste1 = Item(Edit1, "Paste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
  Delete1 = Item(Edit1, "Delete1", "De&lete");
  Edit1->addSeparator();
  SelectAll1 = Item(Edit1, "SelectAll1", "Select &All");
  connect(Edit1, &QMenu::aboutToShow, this, &TEditForm::SetEditItems);
  connect(Cut1, &QAction::triggered, this, &TEditForm::CutToClipboard);
  connect(Copy1, &QAction::triggered, this, &TEditForm::CopyToClipboard);
  connect(Paste1, &QAction::triggered, this, &TEditForm::PasteFromClipboard);
  connect(Delete1, &QAction::triggered, this, &TEditForm::Delete);
  connect(SelectAll1, &QAction::triggered, this, &TEditForm::SelectAll);

  MemoPopUp = Menu(this, "MemoPopUp", "");
  Cut2 = Item(MemoPopUp, "Cut2", "Cut");
  Copy2 = Item(MemoPopUp, "Copy2", "Copy");
  Paste2 = Item(MemoPopUp, "Paste2", "Paste");
  connect(Cut2, &QAction::triggered, this, &TEditForm::CutToClipboard);
  connect(Copy2, &QAction::triggered, this, &TEditForm::CopyToClipboard);
  connect(Paste2, &QAction::triggered, this, &TEditForm::PasteFromClipboard);
}

void TEditForm::BuildCharacterMenu() {
  Character1 = Menu(this, "Character1", "&Character");
  Left1 = Item(Character1, "Left1", "&Left");
  Right1 = Item(Character1, "Right1", "&Right");
  Center1 = Item(Character1, "Center1", "&Center");
  Character1->addSeparator();
  WordWrap1 = Item(Character1, "WordWrap1", "&WordWrap");
  Character1->addSeparator();
  Font1 = Item(Character1, "Font1", "&Font...");
  for (QAction* a : {Left1, Right1, Center1, WordWrap1}) a->setCheckable(true);
  Left1->setChecked(true);
  for (QAction* a : {Left1, Right1, Center1}) connect(a, &QAction::triggered, this, &TEditForm::AlignClick);
  connect(WordWrap1, &QAction::triggered, this, &TEditForm::SetWordWrap);
  connect(Font1, &QAction::triggered, this, &TEditForm::SetFont);
}

void TEditForm::BuildSatelliteMenu() {
  Satellite1 = Menu(this, "Satellite1", "&Satellite");
  void (TEditForm::*satelliteHandlers[9])() = {nullptr,
                                              &TEditForm::J61Click,
                                              &TEditForm::J71Click,
                                              &TEditForm::J81Click,
                                              &TEditForm::J91Click,
                                              &TEditForm::J101Click,
                                              &TEditForm::J111Click,
                                              &TEditForm::J121Click,
                                              &TEditForm::J131Click};
  for (int n = 1; n <= 8; ++n) {
    SatelliteItems[n] = Item(Satellite1, kSatelliteItemNames[n], kSatelliteItemCaptions[n]);
    SatelliteItems[n]->setCheckable(true);
    connect(SatelliteItems[n], &QAction::triggered, this, satelliteHandlers[n]);
  }
}

void TEditForm::BuildParametersMenu() {
  N4 = Menu(this, "N4", "&Parameters");
  Time1 = Menu(this, "Time1", "&Time");
  N4->addMenu(Time1);
  UniversalTime1 = Item(Time1, "UniversalTime1", "&Universal Time");
  TerrestrialDynamicalTime1 = Item(Time1, "TerrestrialDynamicalTime1", "&TerrestrialDynamicalTime");
  N4->addSeparator()->setObjectName(QStringLiteral("N5"));
  AstrometricPositions1 = Menu(this, "AstrometricPositions1", "&Astrometric Positions");
  N4->addMenu(AstrometricPositions1);
  Geocentric1 = Item(AstrometricPositions1, "Geocentric1", "&Geocentric");
  Topocentric1 = Item(AstrometricPositions1, "Topocentric1", "&Topocentric");
  N4->addSeparator()->setObjectName(QStringLiteral("N6"));
  Date1 = Menu(this, "Date1", "&Date");
  N4->addMenu(Date1);
  N1Onedate1 = Item(Date1, "N1Onedate1", "&One date");
  Interval1 = Item(Date1, "Interval1", "&Interval");
  for (QAction* a : {UniversalTime1, TerrestrialDynamicalTime1, Geocentric1, Topocentric1, N1Onedate1, Interval1})
    a->setCheckable(true);
  connect(UniversalTime1, &QAction::triggered, this, &TEditForm::UniversalTime1Click);
  connect(TerrestrialDynamicalTime1, &QAction::triggered, this, &TEditForm::TerrestrialDynamicalTime1Click);
  connect(Geocentric1, &QAction::triggered, this, &TEditForm::Geocentric1Click);
  connect(Topocentric1, &QAction::triggered, this, &TEditForm::Topocentric1Click);
  // A check mark changes only through the command itself: the item keeps its
  // state when clicked until the command sets it.
  for (QAction* a : {N1Onedate1, Interval1}) {
    connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });
  }
  connect(N1Onedate1, &QAction::triggered, this, &TEditForm::N1Onedate1Click);
  connect(Interval1, &QAction::triggered, this, &TEditForm::Interval1Click);
}

// --- Parameters ---

QString TEditForm::BuildDateLabel(const char* prefix, const TDateRec& date, const TTimeRec& time) const {
  return QString::fromLatin1(orvane::BuildDateLabel(prefix, date, time, UniversalTime1->isChecked()));
}

QString TEditForm::BuildStepLabel(int16_t days, const TTimeRec& time) const {
  return QString::fromLatin1(orvane::BuildStepLabel(days, time));
}

void TEditForm::ShowOneDateLabels() {
  LabelDeb->setText(BuildDateLabel(StartLabelPrefix, RunState.StartDate, RunState.StartTime));
  LabelFin->setText(QString());
  Labelpas->setText(QString());
  NoteParametersChanged();
}

void TEditForm::ShowIntervalLabels() {
  LabelDeb->setText(BuildDateLabel(StartLabelPrefix, RunState.StartDate, RunState.StartTime));
  LabelFin->setText(BuildDateLabel(EndLabelPrefix, RunState.EndDate, RunState.EndTime));
  Labelpas->setText(BuildStepLabel(RunState.StepDays, RunState.StepTime));
  NoteParametersChanged();
}

void TEditForm::CheckDateMode(bool interval) {
  N1Onedate1->setChecked(!interval);
  Interval1->setChecked(interval);
}

void TEditForm::ShowSite(const QString& siteName, const QString& longitude, const QString& rhoSinPhi,
                         const QString& rhoCosPhi) {
  name->setText(siteName);
  longt->setText(longitude);
  sinro->setText(rhoSinPhi);
  cosro->setText(rhoCosPhi);
  NoteParametersChanged();
}

namespace {
std::string Latin1(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
}  // namespace

WindowParameters TEditForm::Parameters() const {
  WindowParameters p;
  p.Satellite = CheckedSatellite();
  p.UniversalTime = UniversalTime1->isChecked();
  p.Topocentric = Topocentric1->isChecked();
  p.SiteName = Latin1(name->text());
  p.SiteLongitude = Latin1(longt->text());
  p.SiteRhoSinPhi = Latin1(sinro->text());
  p.SiteRhoCosPhi = Latin1(cosro->text());
  p.LabelDeb = Latin1(LabelDeb->text());
  p.LabelFin = Latin1(LabelFin->text());
  p.Labelpas = Latin1(Labelpas->text());
  return p;
}

void TEditForm::calculclick() { Go->Run(Parameters()); }

int TEditForm::CheckedSatellite() const {
  for (int n = 1; n <= 8; ++n)
    if (SatelliteItems[n]->isChecked()) return n;
  return 0;
}

void TEditForm::CheckSatellite(int n) {
  for (int k = 1; k <= 8; ++k) SatelliteItems[k]->setChecked(k == n);
  AffsatCaption->setText(SatelliteCaption(n));
  NoteParametersChanged();
}

void TEditForm::ShowRunState() {
  TRunState& rs = RunState;
  if (!rs.SiteName.empty()) {
    ShowSite(QString::fromLatin1(rs.SiteName), QString::fromLatin1(rs.SiteLongitudeText),
             QString::fromLatin1(rs.SiteRhoSinPhiText), QString::fromLatin1(rs.SiteRhoCosPhiText));
  } else {
    ShowSite(QString::fromLatin1(DefaultSiteName), QString::fromLatin1(DefaultSiteLongitude),
             QString::fromLatin1(DefaultSiteRhoSinPhi), QString::fromLatin1(DefaultSiteRhoCosPhi));
    rs.SiteLongitudeText = DefaultSiteLongitude;
    rs.SiteRhoSinPhiText = DefaultSiteRhoSinPhi;
    rs.SiteRhoCosPhiText = DefaultSiteRhoCosPhi;
  }
  if (rs.CurrentSatellite >= 1 && rs.CurrentSatellite <= 8)
    CheckSatellite(rs.CurrentSatellite);
  else
    for (int k = 1; k <= 8; ++k) SatelliteItems[k]->setChecked(false);
  UniversalTime1->setChecked(rs.UseUniversalTime);
  TerrestrialDynamicalTime1->setChecked(!rs.UseUniversalTime);
  Geocentric1->setChecked(!rs.TopocentricMode);
  Topocentric1->setChecked(rs.TopocentricMode);
  paneltopo->setVisible(rs.TopocentricMode);
  CheckDateMode(rs.IntervalMode);
  if (rs.IntervalMode)
    ShowIntervalLabels();
  else
    ShowOneDateLabels();
  NoteParametersChanged();
}

void TEditForm::NoteParametersChanged() {
  if (parametersNoted_) return;
  parametersNoted_ = true;
  QTimer::singleShot(0, this, [this] {
    parametersNoted_ = false;
    emit ParametersChanged();
  });
}

void TEditForm::J61Click() { CheckSatellite(1); }
void TEditForm::J71Click() { CheckSatellite(2); }
void TEditForm::J81Click() { CheckSatellite(3); }
void TEditForm::J91Click() { CheckSatellite(4); }
void TEditForm::J101Click() { CheckSatellite(5); }
void TEditForm::J111Click() { CheckSatellite(6); }
void TEditForm::J121Click() { CheckSatellite(7); }
void TEditForm::J131Click() { CheckSatellite(8); }

namespace {
void ChangeSuffix(QLabel* label, bool universalTime) {
  label->setText(QString::fromLatin1(ChangeLabelSuffix(label->text().toLatin1().toStdString(), universalTime)));
}
}  // namespace

void TEditForm::UniversalTime1Click() {
  RunState.UseUniversalTime = true;
  UniversalTime1->setChecked(true);
  TerrestrialDynamicalTime1->setChecked(false);
  ChangeSuffix(LabelDeb, true);
  ChangeSuffix(LabelFin, true);
  NoteParametersChanged();
}

void TEditForm::TerrestrialDynamicalTime1Click() {
  RunState.UseUniversalTime = false;
  TerrestrialDynamicalTime1->setChecked(true);
  UniversalTime1->setChecked(false);
  ChangeSuffix(LabelDeb, false);
  ChangeSuffix(LabelFin, false);
  NoteParametersChanged();
}

void TEditForm::Geocentric1Click() {
  RunState.TopocentricMode = false;
  paneltopo->hide();
  Geocentric1->setChecked(true);
  Topocentric1->setChecked(false);
  NoteParametersChanged();
}

void TEditForm::Topocentric1Click() {
  RunState.TopocentricMode = true;
  paneltopo->show();
  Topocentric1->setChecked(true);
  Geocentric1->setChecked(false);
  NoteParametersChanged();
}

// --- Text ---

void TEditForm::AppendLine(const QString& line) {
  QTextCursor cursor(Memo1->document());
  platform::Memo::AppendLine(cursor, line);
}

QStringList TEditForm::Lines() const {
  QStringList lines;
  const QTextDocument* doc = Memo1->document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) lines << block.text();
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace orvane
