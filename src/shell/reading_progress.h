// While the start-up reads the archives (a slow disc: dbf/file_preread.h),
// the menu says which file it reads and how far ("Lettura di reviews.dbf:
// 35%"), in a line below its welcome text, under the hourglass; both go once
// every file is read, and the menu is then as it always is. The program can
// be ended meanwhile, as ever.
#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class QWidget;

namespace dbf {
class FilePreread;
}

namespace shell {

class ReadingProgress : public QObject {
 public:
  // Shows on `menu` the progress of `preread`, which outlives this.
  ReadingProgress(QWidget* menu, const dbf::FilePreread& preread);
  ~ReadingProgress() override;

  // The line, for tests; hidden when no file is being read.
  QLabel* Line() const { return line_; }

 private:
  void Update();

  const dbf::FilePreread& preread_;
  QLabel* line_;
  QTimer timer_;
  bool hourglass_ = false;
};

}  // namespace shell
