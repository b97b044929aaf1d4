// The main menu window: the background picture, six side-bar entries (the
// four archives, the About box, Exit), the title and the welcome text. It is
// the application's main window: closing it ends the program.
#pragma once

#include <QWidget>

class QLabel;
class QTextEdit;

namespace ui {
class EntryLabel;
class PictureBox;
}  // namespace ui

class TFormMenu : public QWidget {
  Q_OBJECT

 public:
  TFormMenu();
  ~TFormMenu() override;

  // Controls, in creation order. The archive windows copy Image1's picture.
  ui::PictureBox* Image1;
  ui::EntryLabel* LabReviews;
  ui::EntryLabel* LabCompany;
  ui::EntryLabel* LabDemos;
  ui::EntryLabel* LabAbout;
  ui::EntryLabel* LabPatches;
  ui::EntryLabel* LabExit;
  QLabel* Label1;
  QLabel* LabelMainMenu;
  QTextEdit* RichEdit1;

  // Event handlers.
  void FormCreate();
  void AllMouseMove(QObject* sender);
  void LabReviewsClick();
  void LabDemosClick();
  void LabPatchesClick();
  void LabCompanyClick();
  void LabAboutClick();
  void LabExitClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void ConnectEvents();

  bool centred_ = false;
};

// The one instance, created first at start-up; null before and after.
extern TFormMenu* FormMenu;
