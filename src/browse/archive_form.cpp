#include "browse/archive_form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "browse/archive_controls.h"
#include "browse/form_ricerca.h"
#include "browse/search_text.h"
#include "dbf/errors.h"
#include "dbf/file_preread.h"
#include "dbf/message_sink.h"
#include "dbf/search_table.h"
#include "shell/archive_location.h"
#include "shell/form_menu.h"
#include "shell/form_placement.h"
#include "shell/side_bar_caption.h"
#include "shell/text_ids.h"
#include "shell/texts.h"
#include "ui/application_title.h"
#include "ui/auto_size_label.h"
#include "ui/close_on_alt_f4.h"
#include "ui/db_data_source.h"
#include "ui/db_navigator.h"
#include "ui/db_text.h"
#include "ui/desktop_date_format.h"
#include "ui/entry_label.h"
#include "ui/error_report.h"
#include "ui/fixed_window_size.h"
#include "ui/fonts.h"
#include "ui/label_alignment.h"
#include "ui/message_box.h"
#include "ui/picture_box.h"
#include "ui/record_announcer.h"
#include "ui/table_walk.h"
#include "ui/widget_color.h"
#include "ui/window_activation.h"

namespace {

using browse::TControlDesign;
using browse::TControlKind;
namespace id = shell::text_id;

const QColor kSilver(192, 192, 192);

// Places shared by the four windows.
constexpr QRect kHeading(360, 0, 0, 0);
constexpr QRect kNavigator(432, 37, 188, 20);
constexpr int kEditSearchLeft = 204;
constexpr QSize kEditSearchSize(188, 25);
constexpr int kBtnSearchLeft = 402;
constexpr QSize kBtnSearchSize(97, 25);
constexpr int kBtnSearchAgainLeft = 506;
constexpr QSize kBtnSearchAgainSize(121, 25);
constexpr int kLabelTypeStrBelowRow = 4;
constexpr QSize kRedLineSize(500, 1);
// The side-bar entries' design places; SetSideBarCaption centres them.
constexpr QRect kLabMenu(20, 72, 40, 36);
constexpr QRect kLabSearch(15, 128, 50, 36);
constexpr QRect kLabClose(19, 360, 41, 18);
// Their keys: "Menu Principale", "Ricerca Avanzata", "Chiudi".
constexpr QKeyCombination kLabMenuKey = Qt::ALT | Qt::Key_M;
constexpr QKeyCombination kLabSearchKey = Qt::ALT | Qt::Key_R;
constexpr QKeyCombination kLabCloseKey = Qt::ALT | Qt::Key_C;

// The report of a failed open names the archive's file first, unless the
// message already does ("Cannot open file <path>"): four archives open at
// start-up, and the person must be able to tell which one failed.
std::string NamingTheFile(const std::string& file, const std::string& message) {
  if (message.find(file) != std::string::npos) return message;
  return file + ": " + message;
}

bool IsEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The shift state of a key event: Shift, Ctrl and Alt only (not the keypad flag).
Qt::KeyboardModifiers ShiftState(const QKeyEvent* event) {
  return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

}  // namespace

TArchiveForm::TArchiveForm(browse::TArchive archive, std::span<const TControlDesign> layout)
    : differences_(browse::ArchiveDifferences(archive)), layout_(layout) {
  setWindowTitle(ui::ApplicationTitle());
  setAccessibleName(ui::AccessibleWindowName(shell::LoadText(differences_.headingTextId)));
  // Dialog-style fixed frame: caption bar and close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  ui::FixWindowSize(this, kClientSize);
  setFont(browse::ArchiveFormFont());
  ui::CloseOnAltF4(this);

  Table.SetName(differences_.tableName);
  Table.SetSaveData(false);
  Table.SetDateFormat(ui::DesktopDateFormat());

  CreateControls();
  ConnectEvents();
  // The first control in tab order has the focus when the window first comes up.
  TabOrder().front()->setFocus();

  PlacementInfo = new shell::TFormPlacement(this);
  PlacementInfo->SetIniSection(QString::fromLatin1(differences_.placementSection));
  PlacementInfo->SetCentredOnScreen(true);

  FormCreateOnceRead();
}

// On a slow disc the start-up reads the archives while the menu shows
// (dbf/file_preread.h): the set-up, which opens the table, waits for its
// file without holding the program, and then runs as it would have at
// creation. Without such a read, or on a medium that gives the file within
// the start-up's wait, it runs at once.
void TArchiveForm::FormCreateOnceRead() {
  const dbf::FilePreread* preread = dbf::FilePreread::Current();
  const std::string file = TableFile();
  if (preread == nullptr || preread->DoneWithinStartup(file)) {
    ui::Guarded([this] { FormCreate(); });
    return;
  }
  awaitingFile_ = true;
  auto* poll = new QTimer(this);
  poll->setInterval(50);
  connect(poll, &QTimer::timeout, this, [this, poll, file] {
    const dbf::FilePreread* now = dbf::FilePreread::Current();
    if (now != nullptr && !now->Done(file)) return;
    poll->deleteLater();
    // A show asked for during the set-up (while its messages stand) waits
    // for its end too.
    ui::Guarded([this] { FormCreate(); });
    awaitingFile_ = false;
    // Shown from the menu before its table was read: shown now.
    if (showWanted_) {
      showWanted_ = false;
      show();
      raise();
      activateWindow();
    }
  });
  poll->start();
}

void TArchiveForm::setVisible(bool visible) {
  if (visible && awaitingFile_) {
    showWanted_ = true;
    return;
  }
  if (!visible) showWanted_ = false;
  QWidget::setVisible(visible);
}

std::string TArchiveForm::TableFile() const {
  return shell::PathText(shell::CurrentArchiveLocation().PathOf(differences_.tableFile));
}

TArchiveForm::~TArchiveForm() {
  PlacementInfo->FormDestroying();
  ui::Guarded([this] { FormDestroy(); });
}

// --- building ------------------------------------------------------------------

void TArchiveForm::CreateControls() {
  Image1 = new ui::PictureBox(QPoint(0, 0), this);
  Image1->setObjectName(QStringLiteral("Image1"));

  Heading = ui::MakeAutoSizedLabel(this, QString::fromLatin1(differences_.headingDesignText),
                                   kHeading.topLeft(),
                                   ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold));
  Heading->setObjectName(QString::fromLatin1(differences_.headingName));

  DataSource = new ui::DBDataSource(this);
  DataSource->setObjectName(QString::fromLatin1(differences_.dataSourceName));
  DataSource->SetDataSet(&Table);

  for (const TControlDesign& design : layout_) {
    QWidget* control = browse::MakeControl(this, design, DataSource);
    if (design.kind == TControlKind::Label && design.textId != 0) {
      textLabels_.push_back({static_cast<QLabel*>(control), design.textId});
    }
  }

  if (differences_.redLine) {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(QRect(*differences_.redLine, kRedLineSize));
    Panel1->setAutoFillBackground(true);
    ui::SetColor(Panel1, QPalette::Window, browse::kArchiveRed);
  }

  Navigator = new ui::DBNavigator(this);
  Navigator->setObjectName(QString::fromLatin1(differences_.navigatorName));
  Navigator->setGeometry(kNavigator);
  Navigator->SetDataSource(DataSource);

  CreateSearchRow();
  CreateSideBar();
  NameFieldDisplays();
  AnnounceRecords();
}

// The first field text of the layout is the window's headline (the title or
// the name), said whenever another record is shown.
void TArchiveForm::AnnounceRecords() {
  for (const TControlDesign& design : layout_) {
    if (design.kind != TControlKind::FieldText) continue;
    announcer_ = new ui::RecordAnnouncer(Control<ui::DBText>(design.name), DataSource, this);
    return;
  }
}

// Each field display is named by its caption for assistive technology. A
// caption is the buddy of the first display it names (a label names one
// control at most); a field text names its caption itself, which also
// covers the lines of an address under one caption.
void TArchiveForm::NameFieldDisplays() {
  for (const TControlDesign& design : layout_) {
    if (design.kind == TControlKind::Label || design.caption == nullptr) continue;
    auto* caption = Control<QLabel>(design.caption);
    QWidget* display = Control<QWidget>(design.name);
    if (caption->buddy() == nullptr) caption->setBuddy(display);
    if (auto* text = qobject_cast<ui::DBText*>(display)) text->SetCaption(caption);
  }
}

void TArchiveForm::CreateSearchRow() {
  const int top = differences_.searchRowTop;
  LabelTypeStr = ui::MakeAutoSizedLabel(this, QStringLiteral("Type a string:"),
                                        QPoint(kEditSearchLeft, top + kLabelTypeStrBelowRow),
                                        ui::DesignFont(ui::kArial, 13));
  LabelTypeStr->setObjectName(QStringLiteral("LabelTypeStr"));
  // Its design place: right before the edit box.
  LabelTypeStr->move(kEditSearchLeft - LabelTypeStr->width() - 2, LabelTypeStr->y());

  EditSearch = new QLineEdit(this);
  EditSearch->setObjectName(QStringLiteral("EditSearch"));
  EditSearch->setGeometry(QRect(QPoint(kEditSearchLeft, top), kEditSearchSize));
  EditSearch->setFont(browse::ArchiveFormFont());
  ui::SetColor(EditSearch, QPalette::Base, kSilver);
  // The prompt names the box (it holds no '&': no key of its own).
  LabelTypeStr->setBuddy(EditSearch);

  const auto makeButton = [this](const char* name, const char* designText, QRect bounds) {
    auto* button = new QPushButton(QString::fromLatin1(designText), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(bounds);
    button->setFont(browse::ArchiveFormFont());
    // Enter presses a focused button.
    button->setAutoDefault(true);
    return button;
  };
  BtnSearch = makeButton("BtnSearch", "Search", QRect(QPoint(kBtnSearchLeft, top), kBtnSearchSize));
  BtnSearchAgain = makeButton("BtnSearchAgain", "Search Again",
                              QRect(QPoint(kBtnSearchAgainLeft, top), kBtnSearchAgainSize));
  if (differences_.buttonTooltips) {
    BtnSearch->setToolTip(QStringLiteral("You can also press Enter"));
    BtnSearchAgain->setToolTip(QStringLiteral("You can also press Control+Enter"));
  }
}

void TArchiveForm::CreateSideBar() {
  LabClose = new ui::EntryLabel(QStringLiteral("Close"), kLabClose, this);
  LabClose->setObjectName(QStringLiteral("LabClose"));
  LabMenu = new ui::EntryLabel(QStringLiteral("Main Menu"), kLabMenu, this);
  LabMenu->setObjectName(QStringLiteral("LabMenu"));
  LabSearch = new ui::EntryLabel(QStringLiteral("Search Dialog"), kLabSearch, this);
  LabSearch->setObjectName(QStringLiteral("LabSearch"));
  // Keys of their own, Alt and the initial of the Italian text, for those
  // who cannot click; no control of the window uses them.
  LabMenu->SetShortcut(kLabMenuKey);
  LabSearch->SetShortcut(kLabSearchKey);
  LabClose->SetShortcut(kLabCloseKey);
}

void TArchiveForm::ConnectEvents() {
  const auto onClick = [this](auto* control, auto signal, void (TArchiveForm::*handler)()) {
    connect(control, signal, this,
            [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
  };
  onClick(BtnSearch, &QPushButton::clicked, &TArchiveForm::BtnSearchClick);
  onClick(BtnSearchAgain, &QPushButton::clicked, &TArchiveForm::BtnSearchAgainClick);
  onClick(LabMenu, &ui::EntryLabel::clicked, &TArchiveForm::LabMenuClick);
  onClick(LabSearch, &ui::EntryLabel::clicked, &TArchiveForm::LabSearchClick);
  onClick(LabClose, &ui::EntryLabel::clicked, &TArchiveForm::LabCloseClick);

  for (ui::EntryLabel* entry : {LabMenu, LabSearch, LabClose}) {
    connect(entry, &ui::EntryLabel::mouseMoved, this, [this, entry] { AllMouseMove(entry); });
  }
  if (differences_.pictureHovers) {
    connect(Image1, &ui::PictureBox::mouseMoved, this, [this] { AllMouseMove(Image1); });
  }

  // Key preview: the window sees every key of its focusable controls first.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
  }
}

std::vector<QWidget*> TArchiveForm::TabOrder() const {
  std::vector<QWidget*> order;
  for (const char* name : differences_.tabOrder) order.push_back(Control<QWidget>(name));
  return order;
}

// The window keeps its own tab order rather than Qt's focus chain, which
// cannot move a memo (a scroll area) behind a control made after it.
bool TArchiveForm::focusNextPrevChild(bool next) {
  std::vector<QWidget*> order = TabOrder();
  std::erase_if(
      order, [](const QWidget* control) { return !control->isEnabled() || control->isHidden(); });
  if (order.empty()) return false;
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  const auto current = std::find(order.begin(), order.end(), focusWidget()) - order.begin();
  std::ptrdiff_t target;
  if (current == count) {
    target = next ? 0 : count - 1;
  } else {
    target = (current + (next ? 1 : count - 1)) % count;
  }
  order[static_cast<std::size_t>(target)]->setFocus(next ? Qt::TabFocusReason
                                                         : Qt::BacktabFocusReason);
  return true;
}

// --- set-up --------------------------------------------------------------------

void TArchiveForm::FormCreate() {
  // The main menu's background picture: the menu is made first at start-up.
  if (FormMenu == nullptr) {
    throw std::logic_error("The main menu must be created before the archive windows");
  }
  Image1->SetPicture(FormMenu->Image1->picture());
  // A table that fails to open stops the set-up here: the texts below keep
  // their design.
  OpenTable();
  // No search yet: Search Again waits for a first match.
  FoundRecord = -1;
  BtnSearchAgain->setEnabled(false);
  SearchDialog = nullptr;
  // The Italian texts: heading, side bar, field labels, search row.
  ui::SetAutoSizedText(Heading, shell::LoadText(differences_.headingTextId));
  shell::SetSideBarCaption(LabMenu, id::kMainMenu);
  shell::SetSideBarCaption(LabSearch, id::kSearchDialog);
  shell::SetSideBarCaption(LabClose, id::kClose);
  for (const TextLabel& label : textLabels_) {
    ui::SetAutoSizedText(label.label, shell::LoadText(label.textId));
  }
  LabelTypeStr->setText(shell::LoadText(id::kTypeString));
  ui::AlignRightBefore(LabelTypeStr, EditSearch);
  BtnSearch->setText(shell::LoadText(id::kSearch));
  BtnSearchAgain->setText(shell::LoadText(id::kSearchAgain));
}

// Reads the whole file; the cursor stands on the first record. The open's
// errors reach the person as the engine reports them (its message box, or an
// exception for the standard error report), with the file's name.
void TArchiveForm::OpenTable() {
  // The file, with its full path: in the folder the user named, else beside
  // the program or in its data folder.
  const std::string file = TableFile();
  Table.SetFileName(file);
  // Which file the window shows, where the layout has room for no more: in
  // the heading's tooltip.
  Heading->setToolTip(QStringLiteral("Archivio: ") + QString::fromUtf8(file.c_str()));
  // Only the open's own errors: the table's later errors and warnings keep
  // their handler.
  // A warning of the open (records a damaged medium cost) is shown as one.
  struct NamingHandler {
    dbf::TMDBFTable& table;
    dbf::TDBFErrorEvent previousError, previousWarning;
    ~NamingHandler() {
      table.OnDBFError = std::move(previousError);
      table.OnDBFWarning = std::move(previousWarning);
    }
  } naming{Table,
           std::exchange(Table.OnDBFError,
                         [&file](dbf::TMDBFTable&, const std::string& message) {
                           dbf::ShowEngineMessage(dbf::MessageSeverity::Error,
                                                  NamingTheFile(file, message));
                         }),
           std::exchange(Table.OnDBFWarning, [&file](dbf::TMDBFTable&, const std::string& message) {
             dbf::ShowEngineMessage(dbf::MessageSeverity::Warning, NamingTheFile(file, message));
           })};
  try {
    Table.SetActive(true);
  } catch (const dbf::EAbort&) {
    throw;  // already reported, through the handler above
  } catch (const std::exception& error) {
    const std::string named = NamingTheFile(file, error.what());
    if (named == error.what()) throw;
    throw dbf::EDatabaseError(named);
  }
}

// --- keys ----------------------------------------------------------------------

bool TArchiveForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Only the first delivery: to the focused control, or to the window
    // itself when no control has the focus (not the same key passed on to
    // the window by a control that did not use it).
    QWidget* focused = focusWidget();
    if (watched == (focused != nullptr ? focused : this)) {
      auto* key = static_cast<QKeyEvent*>(event);
      return PreviewKey(static_cast<QWidget*>(watched), key->key(), ShiftState(key));
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TArchiveForm::PreviewKey(QWidget* target, int key, Qt::KeyboardModifiers shift) {
  // On a button the arrow keys move the focus, as in any dialog, before the
  // window could see them.
  if (qobject_cast<QPushButton*>(target) != nullptr && IsArrow(key)) {
    focusNextPrevChild(key == Qt::Key_Right || key == Qt::Key_Down);
    return true;
  }
  ui::Guarded([&] { FormKeyDown(key, shift); });
  if (target == EditSearch) ui::Guarded([&] { EditSearchKeyDown(key, shift); });
  // The key is not used up: the focused control gets it as well.
  return false;
}

void TArchiveForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // The edit box keeps its keys to itself; a field text (focused by a click,
  // for copying) keeps those with Shift, which extend its selection.
  if (focusWidget() == EditSearch) return;
  if (shift.testFlag(Qt::ShiftModifier) && qobject_cast<ui::DBText*>(focusWidget()) != nullptr) {
    return;
  }
  switch (key) {
    case Qt::Key_Left:
      Table.Prior();
      break;
    case Qt::Key_Right:
      Table.Next();
      break;
    case Qt::Key_Home:
      Table.First();
      break;
    case Qt::Key_End:
      Table.Last();
      break;
    default:
      break;
  }
}

void TArchiveForm::EditSearchKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (!IsEnter(key)) return;
  if (shift == Qt::ControlModifier && BtnSearchAgain->isEnabled()) {
    BtnSearchAgainClick();
  } else {
    BtnSearchClick();
  }
}

// --- search --------------------------------------------------------------------

void TArchiveForm::BtnSearchClick() {
  if (EditSearch->text().isEmpty()) return;
  RunSearch(false);
}

void TArchiveForm::BtnSearchAgainClick() {
  RunSearch(true);
}

void TArchiveForm::RunSearch(bool again) {
  ui::TableWalk walk(Table);
  const std::int32_t shown = Table.RecordNumber();
  const std::int32_t found =
      dbf::SearchTable(Table, browse::SearchBytes(EditSearch->text()), again ? FoundRecord : 0);
  FoundRecord = found;
  if (found == -1) {
    walk.ShowDefaultCursor();
    ui::ShowInformation(this,
                        shell::LoadText(again ? id::kNoOtherRecordFound : id::kNoRecordFound));
    BtnSearchAgain->setEnabled(false);
    // Back to the record shown when the search began (nothing on an empty table).
    Table.FirstThenMoveBy(shown - 1);
  } else {
    if (!again) BtnSearchAgain->setEnabled(true);
    // A move to another record is told as any move; finding the record
    // already shown is told too, or the search would seem to do nothing.
    if (found == shown && announcer_ != nullptr) announcer_->SayCurrent();
  }
}

// --- side bar --------------------------------------------------------------------

// The entry under the mouse turns red, the other two white.
void TArchiveForm::AllMouseMove(QObject* sender) {
  ui::EntryLabel::HighlightHovered({LabMenu, LabSearch, LabClose}, sender);
}

void TArchiveForm::LabMenuClick() {
  // Restored too when it was minimised.
  if (FormMenu != nullptr) ui::ShowAndBringToFront(FormMenu);
}

void TArchiveForm::LabSearchClick() {
  if (SearchDialog == nullptr) {
    SearchDialog = new TFormRicerca(this);
    SearchDialog->SetupSearch(shell::LoadText(differences_.dialogCaptionId),
                              QString::fromLatin1(differences_.dialogListField),
                              QString::fromLatin1(differences_.dialogSection), &Table);
  }
  ui::ShowAndBringToFront(SearchDialog);
}

void TArchiveForm::LabCloseClick() {
  close();
}

// --- closing -----------------------------------------------------------------------

void TArchiveForm::closeEvent(QCloseEvent* event) {
  ui::Guarded([this] { FormClose(); });
  // Only hidden: table, record, search state and dialog stay.
  event->accept();
}

void TArchiveForm::FormClose() {
  if (SearchDialog != nullptr) shell::CloseForm(SearchDialog);
}

void TArchiveForm::FormDestroy() {
  delete SearchDialog;
  SearchDialog = nullptr;
}
