#include "app/frame_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "platform/mdi.h"
#include "app/about_box.h"
#include "app/program_icon.h"
#include "state/run_state.h"
#include "document/chart_form.h"
#include "document/observations_form.h"
#include "document/plan_form.h"
#include "document/edit_form.h"
#include "document/go_command.h"
#include "app/startup.h"
#include "core/errors.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/text_file.h"

namespace orvane {

TFrameForm* FrameForm = nullptr;

const char* const BannerLines[3] = {"          Orvane", "                    Quessel",
                                    "                        Version : 2.0"};

namespace {
const char* const kFileFilter = "Text Files (*.txt) | *.txt | All Files (*.*) | *.*";

QAction* Item(QMenu* menu, const char* objectName, const char* caption, const QKeySequence& shortcut = {}) {
  return platform::AddMenuItem(menu, objectName, caption, shortcut);
}
}  // namespace

TFrameForm::TFrameForm(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
  setObjectName(QStringLiteral("FrameForm"));
  setWindowTitle(QStringLiteral("Orvane"));
  setWindowIcon(QIcon(ProgramPicture(64, 64)));
  QFont formFont(QStringLiteral("System"));
  formFont.setPixelSize(16);
  setFont(formFont);
  mdiArea_->setObjectName(QStringLiteral("MdiClient"));
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);

  File1 = new QMenu(QStringLiteral("&File"), this);
  File1->setObjectName(QStringLiteral("File1"));
  New1 = Item(File1, "New1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N));
  Open1 = Item(File1, "Open1", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenObservations1 = Item(File1, "OpenObservations1", "Open O&bservations...");
  DataFolder1 = Item(File1, "DataFolder1", "&Data Folder...");
  File1->addSeparator()->setObjectName(QStringLiteral("Separator3"));
  Exit1 = Item(File1, "Exit1", "E&xit");
  connect(New1, &QAction::triggered, this, &TFrameForm::NewChild);
  connect(Open1, &QAction::triggered, this, &TFrameForm::OpenChild);
  connect(OpenObservations1, &QAction::triggered, this, &TFrameForm::OpenObservations);
  connect(DataFolder1, &QAction::triggered, this, &TFrameForm::DataFolder1Click);
  connect(Exit1, &QAction::triggered, this, &TFrameForm::Exit1Click);

  Window1 = new QMenu(QStringLiteral("&Window"), this);
  Window1->setObjectName(QStringLiteral("Window1"));
  Tile1 = new QAction(QStringLiteral("&Tile"), this);
  Tile1->setObjectName(QStringLiteral("Tile1"));
  Cascade1 = new QAction(QStringLiteral("&Cascade"), this);
  Cascade1->setObjectName(QStringLiteral("Cascade1"));
  ArrangeIcons1 = new QAction(QStringLiteral("&Arrange Icons"), this);
  ArrangeIcons1->setObjectName(QStringLiteral("ArrangeIcons1"));
  connect(Tile1, &QAction::triggered, this, &TFrameForm::Tile1Click);
  connect(Cascade1, &QAction::triggered, this, &TFrameForm::Cascade1Click);
  connect(ArrangeIcons1, &QAction::triggered, this, &TFrameForm::ArrangeIcons1Click);
  connect(Window1, &QMenu::aboutToShow, this, &TFrameForm::FillWindowMenu);
  FillWindowMenu();

  About1 = new QAction(QStringLiteral("&About"), this);
  About1->setObjectName(QStringLiteral("About1"));
  connect(About1, &QAction::triggered, this, &TFrameForm::About1Click);

  Help1 = new QMenu(QStringLiteral("&Help"), this);
  Help1->setObjectName(QStringLiteral("Help1"));
  Index1 = Item(Help1, "Index1", "&Index");
  connect(Index1, &QAction::triggered, this, &TFrameForm::help);

  frameMenu_ = {{0, File1->menuAction()}, {9, Window1->menuAction()}, {9, About1}, {9, Help1->menuAction()}};
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { MergeMenus(); });
  MergeMenus();
  // The system chooses the frame's size: most of the screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen)
    resize(screen->availableSize() * 0.8);
  else
    resize(729, 289);
}

TFrameForm::~TFrameForm() {
  // The area reports activations while its windows go; this frame no
  // longer listens.
  disconnect(mdiArea_, nullptr, this, nullptr);
  if (FrameForm == this) FrameForm = nullptr;
}

QList<TEditForm*> TFrameForm::EditForms() const {
  QList<TEditForm*> forms;
  for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::CreationOrder))
    if (auto* form = qobject_cast<TEditForm*>(w)) forms << form;
  return forms;
}

TEditForm* TFrameForm::ActiveEditForm() const {
  // The current window stays current while a modal box has the focus.
  return qobject_cast<TEditForm*>(mdiArea_->currentSubWindow());
}

void TFrameForm::MergeMenus() {
  TEditForm* form = ActiveEditForm();
  QList<platform::MenuBarItem> child;
  if (form)
    child = form->MainMenu1();
  else if (const auto* owner = dynamic_cast<const platform::MenuOwner*>(mdiArea_->currentSubWindow())) {
    child = owner->ChildMenuItems();
    // A chart keeps its document window's menus beside its own File menu.
    const auto* chart = qobject_cast<const TChartForm*>(mdiArea_->currentSubWindow());
    if (const auto* document = chart ? qobject_cast<const TEditForm*>(chart->Document()) : nullptr)
      for (const platform::MenuBarItem& item : document->MainMenu1())
        if (item.group != 0) child << item;
  }
  platform::FillMenuBar(menuBar(), platform::MergeMenuItems(frameMenu_, child));
}

void TFrameForm::FillWindowMenu() {
  Window1->clear();
  Window1->addAction(Tile1);
  Window1->addAction(Cascade1);
  Window1->addAction(ArrangeIcons1);
  const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
  if (windows.isEmpty()) return;
  Window1->addSeparator();
  QMdiSubWindow* current = mdiArea_->currentSubWindow();
  int n = 0;
  for (QMdiSubWindow* w : windows) {
    ++n;
    const QString caption = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle())
                                   : QStringLiteral("%1 %2").arg(n).arg(w->windowTitle());
    QAction* entry = Window1->addAction(caption);
    entry->setCheckable(true);
    entry->setChecked(w == current);
    connect(entry, &QAction::triggered, mdiArea_, [this, w] {
      if (w->isMinimized()) w->showNormal();
      mdiArea_->setActiveSubWindow(w);
    });
  }
}

TEditForm* TFrameForm::CreateChild() {
  // The last window opened that is still open and shown in its normal size.
  QRect last;
  const QList<TEditForm*> forms = EditForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if ((*it)->isVisible() && !(*it)->isMinimized() && !(*it)->isMaximized()) {
      last = (*it)->geometry();
      break;
    }
  }
  auto* form = new TEditForm;
  form->setWindowIcon(windowIcon());
  mdiArea_->addSubWindow(form);
  // The system's place for a new window: cascading from the last one.
  form->setGeometry(platform::CascadePlacement(last, form->size(), mdiArea_->viewport()->size(),
                                               platform::CascadeStep(form)));
  connect(form, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { MergeMenus(); }); });
  // What the window asks of the frame.
  connect(form, &TEditForm::NewRequested, this, &TFrameForm::NewChild);
  connect(form, &TEditForm::OpenRequested, this, &TFrameForm::OpenChild);
  connect(form, &TEditForm::OpenObservationsRequested, this, &TFrameForm::OpenObservations);
  connect(form, &TEditForm::DataFolderRequested, this, &TFrameForm::DataFolder1Click);
  connect(form, &TEditForm::ExitRequested, this, &TFrameForm::Exit1Click);
  connect(form, &TEditForm::ChartOpened, this, &TFrameForm::AddChart);
  connect(form, &TEditForm::PlanOpened, this, &TFrameForm::AddPlan);
  form->show();
  return form;
}

void TFrameForm::AddChart(TChartForm* chart) {
  // Where the system puts a new window: cascading from the last one shown
  // in its normal size, inside the frame.
  QRect last;
  const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if ((*it)->isVisible() && !(*it)->isMinimized() && !(*it)->isMaximized()) {
      last = (*it)->geometry();
      break;
    }
  mdiArea_->addSubWindow(chart);
  chart->setGeometry(platform::CascadePlacement(last, chart->size(), mdiArea_->viewport()->size(),
                                                platform::CascadeStep(chart)));
  connect(chart, &TChartForm::NewRequested, this, &TFrameForm::NewChild);
  connect(chart, &TChartForm::OpenRequested, this, &TFrameForm::OpenChild);
  connect(chart, &TChartForm::ExitRequested, this, &TFrameForm::Exit1Click);
  chart->show();
  mdiArea_->setActiveSubWindow(chart);
}

void TFrameForm::AddPlan(TPlanForm* plan) {
  mdiArea_->addSubWindow(plan);
  connect(plan, &TPlanForm::NewRequested, this, &TFrameForm::NewChild);
  connect(plan, &TPlanForm::OpenRequested, this, &TFrameForm::OpenChild);
  connect(plan, &TPlanForm::ExitRequested, this, &TFrameForm::Exit1Click);
  plan->show();
  mdiArea_->setActiveSubWindow(plan);
}

namespace {
const char* const kObservationsFilter =
    "Observations (*.txt *.obs *.mpc *.dat) | *.txt;*.obs;*.mpc;*.dat | All Files (*.*) | *.*";
}  // namespace

TObservationsForm* TFrameForm::OpenObservations() {
  const QString path = platform::RunOpenFileDialog(this, QString::fromLatin1(kObservationsFilter));
  if (path.isEmpty()) return nullptr;
  return OpenObservationsFile(path);
}

TObservationsForm* TFrameForm::OpenObservationsFile(const QString& path) {
  auto* form = new TObservationsForm(path, RunState.DataDirectory);
  form->setWindowIcon(windowIcon());
  mdiArea_->addSubWindow(form);
  connect(form, &TObservationsForm::NewRequested, this, &TFrameForm::NewChild);
  connect(form, &TObservationsForm::OpenRequested, this, &TFrameForm::OpenChild);
  connect(form, &TObservationsForm::OpenObservationsRequested, this, &TFrameForm::OpenObservations);
  connect(form, &TObservationsForm::ExitRequested, this, &TFrameForm::Exit1Click);
  connect(form, &TObservationsForm::DataFolderRequested, this, &TFrameForm::DataFolder1Click);
  connect(form, &TObservationsForm::DataFolderChosen, this, &TFrameForm::ChooseDataFolder);
  connect(form, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { MergeMenus(); }); });
  form->show();
  mdiArea_->setActiveSubWindow(form);
  return form;
}

void TFrameForm::DataFolder1Click() {
  // A folder chosen before: another, or the search of the data files again.
  if (!RunState.DataDirectory.empty()) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Data Folder"),
                    QStringLiteral("The position files are read from %1.\n\nChoose another folder, or go back to the "
                                   "default: the current directory, then ORVANE_DATA, then the installed data?")
                        .arg(QString::fromStdString(RunState.DataDirectory)),
                    QMessageBox::Open | QMessageBox::Reset | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("DataFolderBox"));
    box.button(QMessageBox::Open)->setText(QStringLiteral("&Choose..."));
    box.button(QMessageBox::Reset)->setText(QStringLiteral("&Default"));
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Reset)) {
      ChooseDataFolder(QString());
      return;
    }
    if (box.clickedButton() != box.button(QMessageBox::Open)) return;
  }
  QFileDialog dialog(this, QStringLiteral("Data Folder"));
  dialog.setObjectName(QStringLiteral("DataFolderDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  const QString current = QString::fromStdString(CurrentDataFolder());
  if (!current.isEmpty()) dialog.setDirectory(current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ChooseDataFolder(dialog.selectedFiles().first());
}

bool TFrameForm::ChooseDataFolder(const QString& directory) {
  for (TEditForm* form : EditForms())
    if (form->Go->Running()) {
      platform::CommandErrorReport(
          this, QStringLiteral("A Go is running in %1: the data folder can change once it has ended").arg(form->windowTitle()));
      return false;
    }
  // Empty: the data search path again.
  const std::string folder = directory.isEmpty() ? std::string() : QFileInfo(directory).absoluteFilePath().toStdString();
  std::string why;
  if (!folder.empty() && !CheckDataFolder(folder, why)) {
    platform::CommandErrorReport(this, QStringLiteral("%1 is not a data folder: %2")
                                           .arg(directory, QString::fromLocal8Bit(why).remove(QRegularExpression("\\.$"))));
    return false;
  }
  try {
    UseDataFolder(folder);
  } catch (...) {
    platform::CommandErrorReport(this, platform::ErrorMessage(std::current_exception()));
    return false;
  }
  RememberDataFolder(QString::fromStdString(folder));
  return true;
}

namespace {
void SeedAndBanner(TEditForm* form) {
  form->ShowRunState();
  for (const char* line : BannerLines) form->AppendLine(QString::fromLatin1(line));
}
}  // namespace

TEditForm* TFrameForm::NewChild() {
  TEditForm* form = CreateChild();
  SeedAndBanner(form);
  MergeMenus();
  return form;
}

TEditForm* TFrameForm::OpenChild() {
  const QString path = platform::RunOpenFileDialog(this, QString::fromLatin1(kFileFilter));
  if (path.isEmpty()) return nullptr;
  return OpenChildFile(path);
}

TEditForm* TFrameForm::OpenChildFile(const QString& path) {
  TEditForm* form = CreateChild();
  try {
    form->Open(path);
  } catch (const platform::FileError&) {
    // No window stays behind holding a path it could not read: a later Save
    // would overwrite that file with an empty text.
    form->Memo1->document()->setModified(false);
    form->close();
    platform::CommandErrorReport(this, platform::ErrorMessage(std::current_exception()));
    return nullptr;
  }
  form->show();
  mdiArea_->setActiveSubWindow(form);
  form->raise();
  SeedAndBanner(form);
  MergeMenus();
  return form;
}

void TFrameForm::closeEvent(QCloseEvent* event) {
  // Every document window is asked first; only when all agree do they close.
  // A Go still running ends first, so that what is asked about is the text
  // as it stays.
  const QList<TEditForm*> forms = EditForms();
  for (TEditForm* form : forms) form->Go->Stop();
  for (TEditForm* form : forms) {
    if (!form->FormCloseQuery()) {
      event->ignore();
      return;
    }
  }
  for (TEditForm* form : forms) form->AllowClose();
  mdiArea_->closeAllSubWindows();
  event->accept();
}

void TFrameForm::Exit1Click() {
  if (!close()) return;
  // The frame has closed: the position files are released in the order 1 to 4.
  try {
    ClosePositionFiles();
  } catch (const Error&) {
    platform::CommandErrorReport(nullptr, platform::ErrorMessage(std::current_exception()));
  }
  QCoreApplication::quit();
}

void TFrameForm::Tile1Click() { platform::TileHorizontally(mdiArea_); }
void TFrameForm::Cascade1Click() { mdiArea_->cascadeSubWindows(); }
void TFrameForm::ArrangeIcons1Click() { platform::ArrangeIcons(mdiArea_); }

void TFrameForm::About1Click() {
  if (AboutBox) AboutBox->exec();
}

void TFrameForm::help() {
  platform::ShowHelpTopic(QString::fromLatin1(platform::HelpFileName), QStringLiteral("Contenu"));
}

}  // namespace orvane
