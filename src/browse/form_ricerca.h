// TFormRicerca: the search dialog of an archive window. It lists every record
// of the window's table that contains a typed text (one line per record,
// showing one chosen field) and moves the table to the record whose line is
// selected. The dialog is modeless and shares the table cursor with the
// archive window and its display controls.
//
// How an archive window uses it (TArchiveForm, archive_form.cpp), with the
// caption, list field and placement section of its row of differences:
//
//   void TArchiveForm::LabSearchClick() {
//     if (SearchDialog == nullptr) {
//       SearchDialog = new TFormRicerca(this);  // a top-level window owned by this one
//       SearchDialog->SetupSearch(shell::LoadText(differences_.dialogCaptionId),
//                                 QString::fromLatin1(differences_.dialogListField),
//                                 QString::fromLatin1(differences_.dialogSection), &Table);
//     }
//     ... show it and bring it to the front ...
//   }
//   void TArchiveForm::FormClose()   { if (SearchDialog) shell::CloseForm(SearchDialog); }
//   void TArchiveForm::FormDestroy() { delete SearchDialog; SearchDialog = nullptr; }
//
// Closing the dialog only hides it: its result lines and its history of typed
// texts stay for the next show. The dialog neither opens, closes nor frees
// the table.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStatusBar;

namespace dbf {
class TMDBFTable;
}
namespace shell {
class TFormPlacement;
}
namespace ui {
class SpokenNotice;
class TUniformListView;
}  // namespace ui

namespace browse {
class TSearchResultModel;
}

class TFormRicerca : public QWidget {
  Q_OBJECT

 public:
  // A top-level window (Qt::Window) owned by `owner`, the archive window;
  // built completely and hidden.
  explicit TFormRicerca(QWidget* owner);
  ~TFormRicerca() override;

  // Called once, right after construction and before the first show: the
  // title, the field each result line shows, the placement section the
  // dialog's position is remembered under, and the table to search.
  void SetupSearch(const QString& caption, const QString& fieldName, const QString& section,
                   dbf::TMDBFTable* table);

  // Members in their declared order.
  ui::TUniformListView* OutputSearch;  // the result lines (text of ListField, record number)
  QWidget* Panel1;                     // the red strip at the top
  QLabel* LabelTypeStr;                // the prompt
  QPushButton* BtnSearch;              // starts the search
  shell::TFormPlacement* PlacementInfo;
  QStatusBar* StatusBar1;            // an empty strip at the bottom
  QComboBox* EditSearch;             // the text to find; its list is the history
  QString ListField;                 // the field each result line shows
  dbf::TMDBFTable* Table = nullptr;  // the archive window's table, not owned

  // The result lines behind OutputSearch.
  browse::TSearchResultModel* Results() const { return results_; }

  // Event handlers.
  void BtnSearchClick();                   // the search
  void EditSearchClick(int historyIndex);  // a history entry chosen: its text, no search
  void OutputSearchClick();                // jump to the selected line's record

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The current history entry of EditSearch while it shows typed text.
  static constexpr int kNoEntry = -1;

  void BuildControls();
  // Key handlers; each says whether it has dealt with the key.
  bool EditSearchKeyDown(const QKeyEvent* event);
  bool OutputSearchKeyDown(const QKeyEvent* event);
  // Makes `historyIndex` (or kNoEntry) the current history entry and leaves
  // the text in the edit box, with its cursor, as it is.
  void SetCurrentEntryKeepingText(int historyIndex);
  void AddToHistory(const QString& text);

  browse::TSearchResultModel* results_ = nullptr;
  bool shownBefore_ = false;
  // Tells a screen reader how many lines a search found.
  ui::SpokenNotice* countNotice_ = nullptr;
};
