#include "shell/about_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "shell/archive_notice.h"
#include "shell/pictures.h"
#include "ui/auto_size_label.h"
#include "ui/bevel.h"
#include "ui/close_on_alt_f4.h"
#include "ui/fonts.h"
#include "ui/gradient_caption.h"
#include "ui/screen_centre.h"

TAboutBox* AboutBox = nullptr;

namespace {

// The panel behind the texts: a sunken frame with a raised inner edge.
class BevelPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect inner = ui::DrawBevel(painter, rect(), ui::Bevel::Lowered, palette());
    ui::DrawBevel(painter, inner, ui::Bevel::Raised, palette());
  }
};

}  // namespace

TAboutBox::TAboutBox() {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  // The box draws its own frame and caption bar.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFont(ui::DesignFont(ui::kMsSansSerif, 14));
  // Without a frame from the window system, Alt+F4 is the box's own to handle.
  ui::CloseOnAltF4(this);
  const int captionBottom = kFrameWidth + ui::GradientCaption::kHeight + 1;
  setFixedSize(kClientSize.width() + 2 * kFrameWidth,
               captionBottom + kClientSize.height() + kFrameWidth);

  RxGradientCaption1 = new ui::GradientCaption(QStringLiteral("About"), this);
  RxGradientCaption1->setGeometry(kFrameWidth, kFrameWidth, width() - 2 * kFrameWidth,
                                  ui::GradientCaption::kHeight);
  auto* client = new QWidget(this);
  client->setGeometry(QRect(QPoint(kFrameWidth, captionBottom), kClientSize));
  CreateControls(client);
}

TAboutBox::~TAboutBox() {
  if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::CreateControls(QWidget* client) {
  Panel1 = new BevelPanel(client);
  Panel1->setGeometry(10, 10, 346, 198);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setGeometry(10, 10, 147, 28);
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(QPixmap::fromImage(shell::AboutLogoPicture()));

  ProductName =
      ui::MakeAutoSizedLabel(Panel1, QStringLiteral("Quorvel CD Database"), QPoint(108, 44),
                             ui::DesignFont(ui::kArial, 20, ui::FontStyle::BoldItalic));
  Version = ui::MakeAutoSizedLabel(Panel1, QStringLiteral("Version 1.0"), QPoint(108, 73), font());

  // The folder the archives are read from, on the free line above the
  // credit: as wide as the credit, cut in the middle where it is longer, in
  // full in its tooltip and to a screen reader.
  const QString folders =
      QStringLiteral("Archivi: ") + shell::ArchiveFoldersInUse().join(QStringLiteral("; "));
  LabelArchives = new QLabel(Panel1);
  LabelArchives->setObjectName(QStringLiteral("LabelArchives"));
  LabelArchives->setFont(ui::DesignFont(ui::kMsSansSerif, 11));
  LabelArchives->setGeometry(21, 148, 303, 13);
  LabelArchives->setText(
      LabelArchives->fontMetrics().elidedText(folders, Qt::ElideMiddle, LabelArchives->width()));
  LabelArchives->setToolTip(folders);
  LabelArchives->setAccessibleName(folders);

  // A fixed size, not sized to its text.
  Label2 = ui::MakeAutoSizedLabel(
      Panel1, QStringLiteral("Made by the Quorvel DISC team \u2013 disc@quorvel.example"),
      QPoint(21, 168), ui::DesignFont(ui::kMsSansSerif, 11));
  Label2->resize(303, 13);

  OKButton = new QPushButton(QStringLiteral("OK"), client);
  OKButton->setGeometry(137, 222, 92, 30);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TAboutBox::ShowModal() {
  if (!shownBefore_) {
    shownBefore_ = true;
    ui::CentreOnScreen(this);
  }
  // Later shows keep the place the box had when it was last closed.
  return exec();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // There is no cancel button: Escape does nothing.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The dialog frame: two raised edges around the caption bar and client area.
void TAboutBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QRect inner = ui::DrawBevel(painter, rect(), ui::Bevel::Raised, palette());
  ui::DrawBevel(painter, inner, ui::Bevel::Raised, palette());
}

// A modal box takes the input as it appears, also where no window manager
// hands out the focus.
void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  activateWindow();
}
