#include "browse/form_ricerca.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "browse/search_result_model.h"
#include "browse/search_text.h"
#include "dbf/dataset.h"
#include "dbf/mdbf_table.h"
#include "dbf/search_table.h"
#include "shell/form_placement.h"
#include "shell/text_ids.h"
#include "shell/texts.h"
#include "ui/auto_size_label.h"
#include "ui/close_on_alt_f4.h"
#include "ui/error_report.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/spoken_notice.h"
#include "ui/table_walk.h"
#include "ui/uniform_list_view.h"
#include "ui/widget_color.h"
#include "ui/window_accessible.h"

namespace {

// The layout as designed, in pixels. The designed outer size is 278 x 448;
// the client area is that less the 4-pixel sizing frame on each side and the
// 19-pixel caption bar.
constexpr QSize kClientSize{278 - 2 * 4, 448 - 2 * 4 - 19};
constexpr int kFontHeight = 15;
constexpr int kPanelHeight = 63;
constexpr int kStatusBarHeight = 19;
constexpr QPoint kPromptPos{7, 7};
constexpr QRect kEditRect{7, 30, 170, 25};
constexpr QRect kButtonRect{187, 30, 75, 25};

// What a screen reader is told of the result lines: the list's name, and
// how many a search found.
const QString kResultListName = QStringLiteral("Records found");
QString FoundCount(int count) {
  return count == 1 ? QStringLiteral("1 record found")
                    : QStringLiteral("%1 records found").arg(count);
}

// A field name is plain ASCII; as bytes it is looked up like the table's own names.
std::string FieldNameBytes(const QString& name) {
  const std::string bytes = browse::SearchBytes(name);
  return bytes.empty() ? name.toStdString() : bytes;
}

}  // namespace

TFormRicerca::TFormRicerca(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  BuildControls();
  PlacementInfo = new shell::TFormPlacement(this);
  PlacementInfo->SetCentredOnScreen(true);
}

TFormRicerca::~TFormRicerca() {
  PlacementInfo->FormDestroying();
  // The base class's tear-down still moves the focus out of the edit box, and
  // the combo box then reports an entry equal to the text as chosen: no
  // control may reach this half-destroyed dialog any more.
  for (QObject* control : std::initializer_list<QObject*>{
           EditSearch, EditSearch->lineEdit(), BtnSearch, OutputSearch->selectionModel()}) {
    control->disconnect(this);
  }
}

void TFormRicerca::BuildControls() {
  setObjectName(QStringLiteral("FormRicerca"));
  ui::MarkAsDialog(this);
  setFont(ui::DesignFont(ui::kArial, kFontHeight));
  setAutoFillBackground(true);
  ui::SetColor(this, QPalette::Window, Qt::red);
  resize(kClientSize);

  results_ = new browse::TSearchResultModel(this);

  // A million lines are shown without laying each one out.
  OutputSearch = new ui::TUniformListView(this);
  OutputSearch->setObjectName(QStringLiteral("OutputSearch"));
  OutputSearch->setModel(results_);
  OutputSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
  OutputSearch->setSelectionMode(QAbstractItemView::SingleSelection);
  OutputSearch->installEventFilter(this);  // the first key that moves selects line 1
  OutputSearch->setAccessibleName(kResultListName);
  ui::SetColor(OutputSearch, QPalette::Base, Qt::white);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kPanelHeight);
  Panel1->setAutoFillBackground(true);
  ui::SetColor(Panel1, QPalette::Window, Qt::red);

  LabelTypeStr = new QLabel(Panel1);
  LabelTypeStr->setObjectName(QStringLiteral("LabelTypeStr"));
  LabelTypeStr->setFont(ui::DesignFont(ui::kArial, kFontHeight, ui::FontStyle::Bold));
  LabelTypeStr->move(kPromptPos);

  BtnSearch = new QPushButton(Panel1);
  BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
  BtnSearch->setGeometry(kButtonRect);
  BtnSearch->setAutoDefault(true);  // Enter presses it when it has the focus, as Space does

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);

  countNotice_ = new ui::SpokenNotice(this);
  countNotice_->setObjectName(QStringLiteral("CountNotice"));

  EditSearch = new QComboBox(Panel1);
  EditSearch->setObjectName(QStringLiteral("EditSearch"));
  EditSearch->setEditable(true);
  EditSearch->setInsertPolicy(QComboBox::NoInsert);  // the history is kept by the search
  // What is searched is exactly what was typed. Qt's default completer would
  // complete a typed prefix from the history, and because it ignores letter
  // case the combo box would then, on focus-out, swap the typed text for an
  // entry differing only in case ("MODALIT\u00C0" for "modalit\u00E0", two
  // texts to the match rule). Without a completer it matches entries exactly.
  EditSearch->setCompleter(nullptr);
  EditSearch->setGeometry(kEditRect);
  ui::SetColor(EditSearch, QPalette::Base, Qt::white);
  // Keys reach the combo box (which has the focus) and, in tests, its edit
  // line directly: watch both.
  EditSearch->installEventFilter(this);
  EditSearch->lineEdit()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(OutputSearch, 1);
  layout->addWidget(StatusBar1);

  setTabOrder(OutputSearch, BtnSearch);
  setTabOrder(BtnSearch, EditSearch);

  // The prompt names the search box (it holds no '&': no key of its own).
  LabelTypeStr->setBuddy(EditSearch);
  // Alt+F4 closes the dialog also where no window manager takes it; so does
  // Escape (keyPressEvent).
  ui::CloseOnAltF4(this);

  connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
  connect(EditSearch, &QComboBox::activated, this, [this](int index) { EditSearchClick(index); });
  // Typed text is no history entry, so that the arrow keys start again from the first.
  connect(EditSearch->lineEdit(), &QLineEdit::textEdited, this, [this] {
    if (EditSearch->currentIndex() != kNoEntry) SetCurrentEntryKeepingText(kNoEntry);
  });
  connect(OutputSearch->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OutputSearchClick(); });
}

void TFormRicerca::SetupSearch(const QString& caption, const QString& fieldName,
                               const QString& section, dbf::TMDBFTable* table) {
  setWindowTitle(caption);
  ListField = fieldName;
  Table = table;
  PlacementInfo->SetIniSection(section);
  ui::SetAutoSizedText(LabelTypeStr, shell::LoadText(shell::text_id::kTypeString));
  BtnSearch->setText(shell::LoadText(shell::text_id::kSearch));
}

bool TFormRicerca::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == EditSearch || watched == EditSearch->lineEdit()) return EditSearchKeyDown(key);
    if (watched == OutputSearch) return OutputSearchKeyDown(key);
  }
  return QWidget::eventFilter(watched, event);
}

// Escape closes the dialog as its close box does, as in any dialog: it gets
// here when no control used it, so an open history list still takes Escape
// for itself and closes only the list.
void TFormRicerca::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The dialog opens for typing: at its first show the search box has the
// focus, not the list that leads the tab order. Later shows keep the control
// that had the focus when the dialog was closed.
void TFormRicerca::showEvent(QShowEvent* event) {
  if (!event->spontaneous() && !shownBefore_) {
    shownBefore_ = true;
    EditSearch->setFocus();
  }
  QWidget::showEvent(event);
}

bool TFormRicerca::EditSearchKeyDown(const QKeyEvent* event) {
  const int key = event->key();
  // Enter, with or without Shift, Ctrl or Alt, searches.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    BtnSearchClick();
    return true;
  }
  // From typed text either arrow takes the first history entry; from an
  // entry the combo box moves to the next or previous one itself. With
  // Ctrl or Alt the arrows mean something else to the combo box.
  const bool plainArrow = (key == Qt::Key_Up || key == Qt::Key_Down) &&
                          !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (plainArrow && EditSearch->currentIndex() == kNoEntry && EditSearch->count() > 0) {
    EditSearchClick(0);
    return true;
  }
  return false;
}

bool TFormRicerca::OutputSearchKeyDown(const QKeyEvent* event) {
  // Focus alone makes line 1 current without selecting it, and the view then
  // moves on from it (Down would select line 2; Up and Home would do
  // nothing). With no line selected, a key that moves towards the top or one
  // line down selects line 1 instead, and the jump follows the selection.
  static constexpr int kKeysSelectingLineOne[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                                  Qt::Key_PageUp};
  if (std::find(std::begin(kKeysSelectingLineOne), std::end(kKeysSelectingLineOne), event->key()) ==
      std::end(kKeysSelectingLineOne)) {
    return false;
  }
  QItemSelectionModel* selection = OutputSearch->selectionModel();
  if (selection->hasSelection() || results_->Count() == 0) return false;
  selection->setCurrentIndex(results_->index(0), QItemSelectionModel::ClearAndSelect);
  return true;
}

void TFormRicerca::SetCurrentEntryKeepingText(int historyIndex) {
  QLineEdit* line = EditSearch->lineEdit();
  const QString text = line->text();
  const int cursor = line->cursorPosition();
  EditSearch->setCurrentIndex(historyIndex);  // which puts the entry's text in the box
  if (line->text() != text) {
    line->setText(text);
    line->setCursorPosition(cursor);
  }
}

void TFormRicerca::AddToHistory(const QString& text) {
  // Texts differing only in letter case (by the locale's rules) are one
  // entry, kept as first typed.
  const QLocale locale = QLocale::system();
  const QString key = locale.toLower(text);
  for (int i = 0; i < EditSearch->count(); ++i) {
    if (locale.toLower(EditSearch->itemText(i)) == key) return;
  }
  // Adding the first item to a combo box makes it the current entry; the
  // current entry (none for typed text) and the text shown stay as they were.
  const int current = EditSearch->currentIndex();
  EditSearch->addItem(text);
  SetCurrentEntryKeepingText(current);
}

void TFormRicerca::EditSearchClick(int historyIndex) {
  if (historyIndex >= 0 && historyIndex < EditSearch->count()) {
    EditSearch->setCurrentIndex(historyIndex);  // which shows the entry's text
  }
}

void TFormRicerca::BtnSearchClick() {
  const QString typed = EditSearch->currentText();
  if (typed.isEmpty() || Table == nullptr) return;
  AddToHistory(typed);
  const std::string text = browse::SearchBytes(typed);
  results_->Clear();

  // A line keeps its record number; the model makes its text from the held
  // record when the line is drawn.
  std::vector<std::int32_t> found;
  const std::string listField = FieldNameBytes(ListField);
  const auto showLines = [&] {
    dbf::TMDBFTable* table = Table;
    results_->SetLines(std::move(found), [table, listField](std::int32_t recordNumber) {
      return dbf::HeldFieldText(*table, recordNumber, listField);
    });
  };
  try {
    ui::TableWalk walk(*Table);
    const std::int32_t remembered = Table->RecordNumber();
    // Room for a line per record, so that a search that lists most of a
    // large table never moves what it has gathered.
    if (Table->Active()) found.reserve(static_cast<std::size_t>(Table->RecordCount()));
    dbf::ListMatches(*Table, text, listField,
                     [&found](std::int32_t recordNumber, std::string_view /*listText*/) {
                       found.push_back(recordNumber);
                     });
    // Back to the remembered record: First, then MoveBy(remembered - 1).
    Table->FirstThenMoveBy(remembered - 1);
  } catch (...) {
    // The lines found before the error stay; the display controls and the
    // mouse cursor are already restored.
    showLines();
    ui::ReportCurrentException();
    return;
  }
  showLines();
  if (results_->Count() == 0) {
    ui::ShowInformation(this, shell::LoadText(shell::text_id::kNoRecordFound));
  } else {
    countNotice_->Say(FoundCount(results_->Count()));
  }
}

void TFormRicerca::OutputSearchClick() {
  const QModelIndexList selected = OutputSearch->selectionModel()->selectedIndexes();
  if (selected.isEmpty() || Table == nullptr) return;
  const std::int32_t recordNumber = results_->RecordNumber(selected.first().row());
  ui::Guarded([&] { Table->FirstThenMoveBy(recordNumber - 1); });
}
