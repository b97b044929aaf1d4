// TArchiveForm: what the four archive windows (TFormReviews, TFormDemo,
// TFormPatches, TFormCompany) share. Each window is built from its row of
// the table of differences and its own layout (archive_design.h); this class
// holds all their behaviour:
//  - set-up (FormCreate) opens the window's table from the executable's
//    folder and puts the Italian texts in place; a table that fails to open
//    is reported, the set-up stops there and the window stays usable;
//  - one record at a time through the display controls, moved by the
//    navigator and by Left, Right, Home and End (FormKeyDown, with key
//    preview: the window sees keys before the focused control, which still
//    gets them);
//  - Search from the first record and Search Again after the last match,
//    with Enter and Ctrl+Enter in the search box;
//  - the side-bar entries: main menu, the window's own search dialog, close.
// Closing only hides the window: its table, record, search state and dialog
// stay until the program ends.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "browse/archive_design.h"
#include "dbf/mdbf_table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFormRicerca;

namespace shell {
class TFormPlacement;
}
namespace ui {
class DBDataSource;
class DBNavigator;
class EntryLabel;
class PictureBox;
class RecordAnnouncer;
}  // namespace ui

class TArchiveForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr QSize kClientSize = QSize(632, 449);

  ~TArchiveForm() override;

  // Controls and components every archive window has.
  ui::PictureBox* Image1;
  QLabel* Heading;               // LabelReviewsDatabase, LabelDemoDatabase, ...
  dbf::TMDBFTable Table;         // ReviewsTable, DemosTable, ...
  ui::DBDataSource* DataSource;  // ReviewsDataSource, ...
  ui::DBNavigator* Navigator;    // ReviewsNavigator, ...
  QWidget* Panel1 = nullptr;     // the red line; none in the companies window
  QLabel* LabelTypeStr;
  QLineEdit* EditSearch;
  QPushButton* BtnSearch;
  QPushButton* BtnSearchAgain;
  ui::EntryLabel* LabClose;
  ui::EntryLabel* LabMenu;
  ui::EntryLabel* LabSearch;
  shell::TFormPlacement* PlacementInfo;

  // The number of the record found by the last Search or Search Again; -1
  // when that one found nothing.
  std::int32_t FoundRecord = -1;
  // The window's own search dialog; none until the Search Dialog entry is
  // first clicked.
  TFormRicerca* SearchDialog = nullptr;

  // A control of the window's layout by its name ("DBText1", "LabelTitle").
  template <typename T>
  T* Control(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  }

  // Event handlers. The key handlers take Qt key codes and the Shift, Ctrl
  // and Alt keys held.
  void FormCreate();
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void EditSearchKeyDown(int key, Qt::KeyboardModifiers shift);
  void BtnSearchClick();
  void BtnSearchAgainClick();
  void AllMouseMove(QObject* sender);
  void LabMenuClick();
  void LabSearchClick();
  void LabCloseClick();
  void FormClose();
  void FormDestroy();

 protected:
  // Builds the window completely and hidden, then runs FormCreate.
  TArchiveForm(browse::TArchive archive, std::span<const browse::TControlDesign> layout);

  void closeEvent(QCloseEvent* event) override;
  // Shown before its table's file was read at start-up: shown once it is.
  void setVisible(bool visible) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab, Backtab and the arrow keys on a button follow the window's tab order.
  bool focusNextPrevChild(bool next) override;

 private:
  void CreateControls();
  void CreateSearchRow();
  void CreateSideBar();
  void NameFieldDisplays();
  void AnnounceRecords();
  void ConnectEvents();
  void OpenTable();
  // FormCreate, now or once the start-up has read the table's file.
  void FormCreateOnceRead();
  // The table's file, with its full path.
  std::string TableFile() const;
  // The focusable controls in tab order.
  std::vector<QWidget*> TabOrder() const;
  // Key preview: the window's handlers for a key that reaches `target`, the
  // focused control (or the window itself). Returns whether the key is used
  // up before the control gets it.
  bool PreviewKey(QWidget* target, int key, Qt::KeyboardModifiers shift);
  // Search (from the first record) and Search Again (after FoundRecord).
  void RunSearch(bool again);

  const browse::TArchiveDifferences& differences_;
  std::span<const browse::TControlDesign> layout_;
  // The layout's labels whose text set-up loads, as they were made.
  struct TextLabel {
    QLabel* label;
    int textId;
  };
  std::vector<TextLabel> textLabels_;
  bool awaitingFile_ = false;  // FormCreate waits for the table's file
  bool showWanted_ = false;    // shown meanwhile
  // Tells a screen reader of each record shown; none without a field text.
  ui::RecordAnnouncer* announcer_ = nullptr;
};
