// The About box: the product's logo, name, version and a one-line credit.
// A modal dialog that draws its own frame and caption bar (the caption is a
// gradient while the box is active). OK and Enter close it with OK, the
// close box and Alt+F4 with Cancel; Escape does nothing. It is centred the
// first time it is shown and later shown where it was last closed.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {
class GradientCaption;
}

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // The client area, inside the frame and below the caption bar.
  static constexpr QSize kClientSize = QSize(367, 262);
  static constexpr int kFrameWidth = 3;

  TAboutBox();
  ~TAboutBox() override;

  // Shows the box modally and returns when it is closed; the result is the
  // dialog's (Accepted for OK and Enter, Rejected for the close box and Alt+F4).
  int ShowModal();

  ui::GradientCaption* RxGradientCaption1;
  QWidget* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* LabelArchives;  // the folders the archives are read from
  QLabel* Label2;
  QPushButton* OKButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls(QWidget* client);

  bool shownBefore_ = false;
};

// The one instance, created fifth at start-up; null before and after.
extern TAboutBox* AboutBox;
