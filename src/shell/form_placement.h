// TFormPlacement: the window placement component. A top-level window that
// carries one reopens where the user left it, in the same run and in later
// runs: its position, for a resizable window its size, and its state
// (normal, minimised, maximised) are kept in one section of the user's
// placement store (shell/placement_store.h; the file and what each value
// means on this desktop: docs/placement.md).
//
// How a form carries one (browse::TArchiveForm, the base of the four archive
// windows, does this; the search dialog browse::TFormRicerca likewise):
//
//   class TArchiveForm : public QWidget {
//     ...
//     shell::TFormPlacement* PlacementInfo;  // a child of the form, so owned by it
//   };
//
//   TArchiveForm::TArchiveForm(TArchive archive, ...) {
//     ...                                       // controls, fixed size, texts
//     PlacementInfo = new shell::TFormPlacement(this);
//     PlacementInfo->SetIniSection(             // "FormReviews", "FormDemo", ...
//         QString::fromLatin1(differences_.placementSection));
//     PlacementInfo->SetCentredOnScreen(true);  // designed to open centred
//   }
//
//   TArchiveForm::~TArchiveForm() {
//     PlacementInfo->FormDestroying();  // first: the section is written while
//                                       // the window is whole and still shown
//     FormDestroy();                    // then the form's own destroy handler,
//   }                                   // which destroys the search dialog
//
// A search dialog does the same, except that it sets its section in
// SetupSearch, before its first show. Beyond that and CloseForm (below), the
// component works by filtering the form's events.
//  - Show (hidden -> shown, before the window appears and before the form's
//    own showEvent): the section is read and applied by the desktop's
//    placement rule (ui/screen_centre.h: a stored size bounded by the
//    screen, a frame kept on screen). A window set to open centred is
//    centred by that rule unless a stored position was applied; once one
//    is, centring stays off for the rest of the run. Where a window manager
//    frames the window only once it is on screen, the placement is made
//    again at the window's first exposure in the normal state, with the
//    frame then known; a window shown minimised or maximised keeps, until
//    then, the normal frame it was given as the one it writes. Where the
//    desktop does not let windows be placed (Wayland), the stored size and
//    state are applied but not the position, and the stored corner is
//    written back as it was applied. The text form of each stored value is in
//    shell/placement_text.h.
//  - Close: the component hands the event to the form's own close handler
//    first; when the handler accepts it and the section was read in this
//    run, the section is written with "Visible" "0". A window that may be
//    hidden already is closed with shell::CloseForm (below), so that it
//    still gets its close event and writes: an archive window closes its
//    search dialog with CloseForm(SearchDialog), not SearchDialog->close().
//  - FormDestroying(): when the window is still open (no write since the
//    last read), the section is written with "Visible" "1". Call it before
//    the form destroys anything of its own.
// A window never shown in a run writes nothing. Store failures go to the
// standard error report and the window goes on showing, closing or being
// destroyed; a window whose first read of the run failed writes nothing in
// that run.
//
// Fixed-size windows (minimum size equal to maximum size) keep their own
// size and take only the stored corner; resizable windows take the stored
// rectangle, size included.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace shell {

class TFormPlacement : public QObject {
  Q_OBJECT

 public:
  // Watches `form`, a top-level window, and becomes its child.
  explicit TFormPlacement(QWidget* form);

  // The key of the store: "Quorvel_Vt1".
  QString IniFileName() const { return iniFileName_; }
  void SetIniFileName(const QString& name) { iniFileName_ = name; }

  // The window's section in the store; the form's objectName when empty.
  // Set it before the window's first show.
  QString IniSection() const { return iniSection_; }
  void SetIniSection(const QString& section) { iniSection_ = section; }

  // Whether the window opens centred on the primary screen. Switched off for
  // the rest of the run as soon as a stored position is applied.
  bool CentredOnScreen() const { return centredOnScreen_; }
  void SetCentredOnScreen(bool centred) { centredOnScreen_ = centred; }

  // Set by the first successful read of the run, never cleared.
  bool Restored() const { return restored_; }
  // Set by every write, cleared by every read.
  bool Saved() const { return saved_; }

  // The form calls this first thing in its destructor: writes the section
  // with "Visible" "1" when the window is still open. Never throws.
  void FormDestroying();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShowing();
  void FrameMayBeKnown();
  bool FormClosing(QEvent* event);
  void RestoreFormPlacement();
  void SaveFormPlacement(bool stillOpen);
  QString Section() const;
  QRect KnownNormalFrame() const;

  QWidget* form_;
  QString iniFileName_;
  QString iniSection_;
  bool centredOnScreen_ = false;
  bool restored_ = false;
  bool saved_ = false;
  // Whether the current show placed the window (a stored rectangle or
  // centring), and whether that has to be done again once the desktop tells
  // Qt the window's frame; the frame wanted then.
  bool placedThisShow_ = false;
  bool framePending_ = false;
  QRect wantedFrame_;
  // The frame last seen around the window in its normal state.
  QMargins normalMargins_;
  // Where the desktop does not let the program place its windows: the
  // stored corner, written back as it was read.
  std::optional<QPoint> unplacedCorner_;
  // Qt has no place for the minimised and maximised positions of the
  // window's placement record: they are kept here between a read and a write.
  QPoint minPosition_{-1, -1};
  QPoint maxPosition_{-1, -1};
};

// Closes `form` as a form closes, also when it is hidden already: its close
// event (and so its placement component's write) comes even for a window
// closed before, where QWidget::close() sends none. Returns whether the
// form's close handler allowed the close.
bool CloseForm(QWidget* form);

}  // namespace shell
