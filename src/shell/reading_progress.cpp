/*
 * Polls the background reading of the files ten times a second and turns each snapshot into the
 * line's text and the hourglass. The first poll that finds no file being read takes both away and
 * stops the timer; nothing starts it again, so the line shows for one run of reading only.
 */
#include "shell/reading_progress.h"

#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include "dbf/file_preread.h"
#include "ui/fonts.h"
#include "ui/screen_cursor.h"

namespace shell {
namespace {

// Below the welcome text, in the white content area.
constexpr QRect kLine(127, 392, 473, 20);
constexpr int kUpdateMs = 100;

}  // namespace

ReadingProgress::ReadingProgress(QWidget* menu, const dbf::FilePreread& preread)
    : QObject(menu), preread_(preread), line_(new QLabel(menu)) {
  line_->setObjectName(QStringLiteral("ReadingProgress"));
  line_->setGeometry(kLine);
  line_->setFont(ui::DesignFont(ui::kArial, 13));
  line_->setStyleSheet(QStringLiteral("background: white; color: black;"));
  line_->hide();
  connect(&timer_, &QTimer::timeout, this, &ReadingProgress::Update);
  // Started before the first Update, which stops it again at once when there is nothing to read.
  timer_.start(kUpdateMs);
  Update();
}

ReadingProgress::~ReadingProgress() {
  // Destroyed in mid-reading, it still gives the cursor back.
  if (hourglass_) ui::SetScreenCursor(ui::ScreenCursor::Default);
}

void ReadingProgress::Update() {
  const dbf::FilePreread::Progress now = preread_.Now();
  if (preread_.Finished() || now.path.empty()) {
    timer_.stop();
    line_->hide();
    if (hourglass_) ui::SetScreenCursor(ui::ScreenCursor::Default);
    hourglass_ = false;
    return;
  }
  if (!hourglass_) ui::SetScreenCursor(ui::ScreenCursor::Hourglass);
  hourglass_ = true;
  // A total of 0 would divide by zero and counts as 0%. The division truncates: 999 of 1000 shows
  // 99%.
  const int percent = now.total == 0 ? 0 : static_cast<int>(now.done * 100 / now.total);
  const QString text = QStringLiteral("Lettura di %1: %2%")
                           .arg(QFileInfo(QString::fromStdString(now.path)).fileName())
                           .arg(percent);
  if (line_->text() != text) {
    line_->setText(text);
    line_->setAccessibleName(text);
  }
  line_->show();
}

}  // namespace shell
