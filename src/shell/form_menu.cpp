/*
 * Builds the main menu window and turns clicks on its side-bar entries into actions. The
 * constructor creates the controls, connects their signals and then loads the final texts, and
 * each step relies on the one before. A click passes through a guarded lambda to its handler,
 * which raises an archive window looked up by name, opens the About box or closes the menu. Mouse
 * moves over the entries and the background meet in one handler that recolours the entries.
 */
#include "shell/form_menu.h"

#include <QLabel>
#include <QTextEdit>
#include <string_view>

#include "shell/about_box.h"
#include "shell/pictures.h"
#include "shell/side_bar_caption.h"
#include "shell/text_ids.h"
#include "shell/texts.h"
#include "shell/window_registry.h"
#include "ui/application_title.h"
#include "ui/auto_size_label.h"
#include "ui/close_on_alt_f4.h"
#include "ui/cp1252_text.h"
#include "ui/entry_label.h"
#include "ui/error_report.h"
#include "ui/fixed_window_size.h"
#include "ui/fonts.h"
#include "ui/picture_box.h"
#include "ui/screen_centre.h"
#include "ui/widget_color.h"
#include "ui/window_activation.h"

// The constructor does not set this pointer; whoever creates the menu must assign it.
TFormMenu* FormMenu = nullptr;

namespace {

constexpr QSize kClientSize(632, 449);

// The welcome text, one paragraph per line, exactly as stored (Windows-1252,
// several paragraphs end in a blank).
constexpr std::string_view kWelcomeParagraphs[] = {
    "Benvenuti nel database di Quorvel!",
    "\xC8 qui che troverete tutte le informazioni possibili sulla vostra ",
    "rivista preferita:",
    "l'indice completo delle Recensioni, che include tutte le recensioni ",
    "apparse su Quorvel;",
    "l'archivio dei Demo, con tutti i demo inclusi nei CD; ",
    "l'archivio delle patch, che vi aiuter\xE0 a trovare tutte le patch da noi ",
    "pubblicate, nel caso vi trovaste a che fare con un gioco non pi\xF9 ",
    "tanto nuovo; ",
    "infine, l'archivio delle software house, che vi riveler\xE0 ci\xF2 che ",
    "volete sapere delle compagnie che realizzano e pubblicano i ",
    "giochi per PC.",
};

// Joins the 12 paragraphs with 11 line feeds, which setPlainText turns back into paragraphs. Each
// is decoded separately, so the byte E0 becomes à and trailing blanks survive.
QString WelcomeText() {
  QStringList paragraphs;
  for (const std::string_view bytes : kWelcomeParagraphs) paragraphs << ui::FromCp1252(bytes);
  return paragraphs.join(QLatin1Char('\n'));
}

// The archive windows are made by start-up and found by name: the menu does
// not know their classes.
void ShowArchiveWindow(std::string_view name) {
  // When no window is found under the name, the click does nothing.
  if (QWidget* window = shell::FindWindow(name)) ui::ShowAndBringToFront(window);
}

}  // namespace

TFormMenu::TFormMenu() {
  setObjectName(QStringLiteral("FormMenu"));
  setWindowTitle(ui::ApplicationTitle());
  setAccessibleName(ui::AccessibleWindowName(shell::LoadText(shell::text_id::kMainMenu)));
  // Single fixed border: system menu and minimise box, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  ui::FixWindowSize(this, kClientSize);
  ui::CloseOnAltF4(this);
  // The control pointers have no initial value until CreateControls sets them, so ConnectEvents
  // and FormCreate, which both use them, must come after it.
  CreateControls();
  ConnectEvents();
  ui::Guarded([this] { FormCreate(); });
}

TFormMenu::~TFormMenu() {
  // The comparison keeps the destruction of another instance from clearing a pointer that is not
  // its own.
  if (FormMenu == this) FormMenu = nullptr;
}

// Centred at every start, frame included: the menu's place is never remembered.
void TFormMenu::showEvent(QShowEvent* event) {
  // Show events also come when the window returns from being minimised or hidden. The flag limits
  // centring to the first one, so a place the user has since moved the window to is kept.
  if (!centred_) {
    centred_ = true;
    ui::CentreOnScreen(this);
  }
  QWidget::showEvent(event);
}

void TFormMenu::CreateControls() {
  // Created first because Qt stacks later siblings above earlier ones: the picture stays behind
  // the entries and labels.
  Image1 = new ui::PictureBox(QPoint(0, 0), this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->SetPicture(QPixmap::fromImage(shell::BackgroundScreenImage()));

  // The design texts are replaced by FormCreate. Each entry has a key of
  // its own for those who cannot click it, Alt and a letter of its Italian
  // text (the archive's name, "Info", "Uscita"); no control of the menu
  // uses them.
  struct EntryDesign {
    // A pointer to member lets one loop fill six different fields of the form.
    ui::EntryLabel* TFormMenu::*label;
    const char* name;
    const char* designText;
    QRect geometry;
    Qt::Key altKey;
  };
  // The rows follow creation order, not screen order. The archive entries stand 56 pixels apart,
  // at 72 (reviews), 128 (demos), 184 (patches) and 240 (companies).
  static constexpr EntryDesign kEntries[] = {
      {&TFormMenu::LabReviews, "LabReviews", "Reviews Database", {8, 72, 66, 36}, Qt::Key_R},
      {&TFormMenu::LabCompany, "LabCompany", "Company Database", {8, 240, 66, 36}, Qt::Key_S},
      {&TFormMenu::LabDemos, "LabDemos", "Demos Database", {8, 128, 66, 36}, Qt::Key_D},
      {&TFormMenu::LabAbout, "LabAbout", "About", {21, 328, 41, 18}, Qt::Key_I},
      {&TFormMenu::LabPatches, "LabPatches", "Patches Database", {8, 184, 66, 36}, Qt::Key_P},
      {&TFormMenu::LabExit, "LabExit", "Exit", {28, 360, 27, 18}, Qt::Key_U},
  };
  for (const EntryDesign& entry : kEntries) {
    auto* label = new ui::EntryLabel(QString::fromLatin1(entry.designText), entry.geometry, this);
    label->setObjectName(QString::fromLatin1(entry.name));
    label->SetShortcut(Qt::ALT | entry.altKey);
    // Stores the label in the field its row names, for example LabReviews for the first row; a
    // field without a row would stay unset.
    this->*entry.label = label;
  }

  // Unlike the entries and LabelMainMenu, this title is not touched by FormCreate, so the text
  // given here is the one shown.
  Label1 = ui::MakeAutoSizedLabel(this, QStringLiteral("Quorvel CD Database"), QPoint(128, 72),
                                  ui::DesignFont(ui::kArial, 23, ui::FontStyle::BoldItalic));
  Label1->setObjectName(QStringLiteral("Label1"));
  // A child label does not paint its own background by default; without this the white set below
  // would not appear and the picture would show through.
  Label1->setAutoFillBackground(true);
  ui::SetColor(Label1, QPalette::Window, Qt::white);

  LabelMainMenu = ui::MakeAutoSizedLabel(this, QStringLiteral("Main Menu"), QPoint(441, 2),
                                         ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold));
  LabelMainMenu->setObjectName(QStringLiteral("LabelMainMenu"));

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setGeometry(127, 124, 473, 253);
  RichEdit1->setFrameShape(QFrame::NoFrame);
  RichEdit1->setFont(ui::DesignFont(ui::kArial, 17));
  // With both scroll bars off, text that outgrows the 253 pixel height is cut off, so a longer
  // welcome text or a larger font needs a taller box.
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
  // The margin counts on both sides: without a frame, lines wrap at 473 - 2 = 471 pixels.
  RichEdit1->document()->setDocumentMargin(1);
  RichEdit1->setPlainText(WelcomeText());
  RichEdit1->setReadOnly(true);
  RichEdit1->setFocusPolicy(Qt::NoFocus);
  RichEdit1->setEnabled(false);
  // Disabled, yet drawn in the window-text colour on white, not greyed.
  QPalette textPalette = RichEdit1->palette();
  // The box is disabled, so the Disabled group is the one drawn. The text colour comes from the
  // form's Active group, because its Disabled group is normally grey.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    textPalette.setColor(group, QPalette::Base, Qt::white);
    textPalette.setColor(group, QPalette::Text,
                         palette().color(QPalette::Active, QPalette::WindowText));
  }
  RichEdit1->setPalette(textPalette);
}

void TFormMenu::ConnectEvents() {
  connect(Image1, &ui::PictureBox::mouseMoved, this, [this] { AllMouseMove(Image1); });
  for (ui::EntryLabel* entry : {LabReviews, LabCompany, LabDemos, LabAbout, LabPatches, LabExit}) {
    // The entry is captured by value, since the loop variable is gone by the time the signal
    // arrives.
    connect(entry, &ui::EntryLabel::mouseMoved, this, [this, entry] { AllMouseMove(entry); });
  }
  // Qt does not support exceptions leaving a slot through its event loop, so each handler runs
  // inside ui::Guarded. A new entry should be connected through this helper too.
  const auto onClick = [this](ui::EntryLabel* entry, void (TFormMenu::*handler)()) {
    connect(entry, &ui::EntryLabel::clicked, this,
            [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
  };
  onClick(LabReviews, &TFormMenu::LabReviewsClick);
  onClick(LabDemos, &TFormMenu::LabDemosClick);
  onClick(LabPatches, &TFormMenu::LabPatchesClick);
  onClick(LabCompany, &TFormMenu::LabCompanyClick);
  onClick(LabAbout, &TFormMenu::LabAboutClick);
  onClick(LabExit, &TFormMenu::LabExitClick);
}

void TFormMenu::FormCreate() {
  ui::SetAutoSizedText(LabelMainMenu, shell::LoadText(shell::text_id::kMainMenu));
  shell::SetSideBarCaption(LabReviews, shell::text_id::kReviewsDatabase);
  shell::SetSideBarCaption(LabDemos, shell::text_id::kDemosDatabase);
  shell::SetSideBarCaption(LabPatches, shell::text_id::kPatchesDatabase);
  shell::SetSideBarCaption(LabCompany, shell::text_id::kCompanyDatabase);
  shell::SetSideBarCaption(LabAbout, shell::text_id::kAbout);
  shell::SetSideBarCaption(LabExit, shell::text_id::kExit);
}

// The entry under the mouse turns red and every other entry white; a move
// over the background picture turns them all white.
void TFormMenu::AllMouseMove(QObject* sender) {
  // Image1 is not in the list, so as sender it matches no entry.
  ui::EntryLabel::HighlightHovered(
      {LabPatches, LabCompany, LabReviews, LabDemos, LabAbout, LabExit}, sender);
}

void TFormMenu::LabReviewsClick() {
  ShowArchiveWindow(shell::window_name::kFormReviews);
}
void TFormMenu::LabDemosClick() {
  ShowArchiveWindow(shell::window_name::kFormDemo);
}
void TFormMenu::LabPatchesClick() {
  ShowArchiveWindow(shell::window_name::kFormPatches);
}
void TFormMenu::LabCompanyClick() {
  ShowArchiveWindow(shell::window_name::kFormCompany);
}

void TFormMenu::LabAboutClick() {
  // Without an About box the click is ignored.
  if (AboutBox != nullptr) AboutBox->ShowModal();
}

void TFormMenu::LabExitClick() {
  // Takes the same path as the title bar's close button, close event included.
  close();
}
