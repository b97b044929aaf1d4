// browse_bench: how the archive windows perform with a given reviews archive
// in place of the sample one. Prints figures; asserts nothing.
//
//   browse_bench startup ARCHIVE [RUNS]   start-up of the real program to the
//                                         painted main menu, against the time
//                                         to load ARCHIVE alone
//   browse_bench paging ARCHIVE [STEPS]   the Right key in the reviews window,
//                                         one record per key, repaint included
//   browse_bench search ARCHIVE [RUNS]    Search for a text found only in the
//                                         last record, and for one found nowhere
//
// The archive windows read their tables beside the executable, so each run
// copies this program into a temporary folder holding ARCHIVE as
// reviews.dbf and the other sample archives (from beside the browser),
// and runs the copy there, offscreen, with a placement store of its own.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "browse/archive_windows.h"
#include "dbf/mdbf_table.h"
#include "shell/application.h"
#include "ui/db_navigator.h"
#include "ui/db_text.h"
#include "ui/message_box.h"

namespace {

constexpr const char* kChildFlag = "--child";

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return 0;
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

double Ms(const QElapsedTimer& timer) {
  return timer.nsecsElapsed() / 1e6;
}

// Counts paint events of one widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// --- in the copy, beside the archives ------------------------------------------------

// The real start-up; prints "painted" as soon as the main menu has painted:
// after the first paint of a widget of the menu, once that repaint pass (all
// of the window's widgets) is through.
int ChildStartup(int argc, char** argv) {
  QApplication application(argc, argv);
  shell::PrepareApplication();
  const shell::WindowSet windows(app::StartupWindows());
  struct FirstPaint : QObject {
    QWidget* window = nullptr;
    bool seen = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint && !seen && watched->isWidgetType() &&
          static_cast<QWidget*>(watched)->window() == window) {
        seen = true;
        QTimer::singleShot(0, qApp, [] {
          std::printf("painted\n");
          std::fflush(stdout);
          QCoreApplication::quit();
        });
      }
      return false;
    }
  } firstPaint;
  firstPaint.window = windows.MainWindow();
  application.installEventFilter(&firstPaint);
  return shell::RunEventLoop(windows);
}

// The reviews window made by start-up, shown and active.
template <typename Work>
int WithReviewsWindow(int argc, char** argv, Work work) {
  QApplication application(argc, argv);
  shell::PrepareApplication();
  const shell::WindowSet windows(app::StartupWindows());
  if (FormReviews == nullptr || !FormReviews->Table.Active()) {
    std::fprintf(stderr, "the reviews window did not open its table\n");
    return 1;
  }
  FormReviews->show();
  FormReviews->activateWindow();
  QApplication::processEvents();
  return work(*FormReviews);
}

int ChildPaging(TArchiveForm& form, int steps) {
  QWidget* focused = form.Navigator;
  focused->setFocus();
  PaintCounter painted(form.Control<ui::DBText>("DBText1"));
  std::vector<double> times;
  for (int i = 0; i < steps && !form.Table.Eof(); ++i) {
    const int paintsBefore = painted.paints;
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(focused, &release);
    QApplication::processEvents();  // the repaint
    times.push_back(Ms(timer));
    if (painted.paints == paintsBefore) {
      std::fprintf(stderr, "step %d drew nothing\n", i + 1);
      return 1;
    }
  }
  std::printf(
      "records %d, steps %zu: median %.3f ms, p90 %.3f ms, max %.3f ms (now on record %d)\n",
      form.Table.RecordCount(), times.size(), Median(times), Percentile(times, 0.9),
      *std::max_element(times.begin(), times.end()), form.Table.RecordNumber());
  return 0;
}

double TimeSearch(TArchiveForm& form, const QString& text) {
  form.EditSearch->setText(text);
  QElapsedTimer timer;
  timer.start();
  form.BtnSearch->click();
  QApplication::processEvents();  // the found record drawn
  return Ms(timer);
}

int ChildSearch(TArchiveForm& form, int runs) {
  QStringList messages;
  ui::SetMessageHandler([&](const ui::MessageRequest& request) { messages << request.text; });
  // A text of the last record that no earlier record holds: its title, or
  // another of its fields.
  const std::int32_t count = form.Table.RecordCount();
  form.Table.Last();
  QStringList candidates;
  for (const char* field : {"TITLE", "HIGHS", "LOWS", "BOTTOMLINE"}) {
    candidates << QString::fromLatin1(form.Table.FieldByName(field)->AsString());
  }
  form.Table.First();
  QString lastOnly;
  for (const QString& candidate : candidates) {
    TimeSearch(form, candidate);
    if (form.Table.RecordNumber() == count) {
      lastOnly = candidate;
      break;
    }
  }
  if (lastOnly.isEmpty()) {
    std::fprintf(stderr, "no text of the last record is found there first\n");
    return 1;
  }
  std::vector<double> hit, miss;
  for (int i = 0; i < runs; ++i) {
    form.Table.First();
    hit.push_back(TimeSearch(form, lastOnly));
    miss.push_back(TimeSearch(form, QStringLiteral("kyrandor")));
  }
  std::printf(
      "records %d: Search finding the last record median %.1f ms (max %.1f); "
      "Search finding nothing median %.1f ms (max %.1f); %lld messages\n",
      count, Median(hit), *std::max_element(hit.begin(), hit.end()), Median(miss),
      *std::max_element(miss.begin(), miss.end()), static_cast<long long>(messages.size()));
  return 0;
}

int ChildLoad(const char* archive, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    dbf::TMDBFTable table;
    table.SetFileName(archive);
    QElapsedTimer timer;
    timer.start();
    table.SetActive(true);
    times.push_back(Ms(timer));
  }
  std::printf("%.1f\n", Median(times));
  return 0;
}

int Child(const std::string& mode, int count, int argc, char** argv) {
  if (mode == "startup") return ChildStartup(argc, argv);
  if (mode == "load") return ChildLoad("reviews.dbf", count);
  if (mode == "paging") {
    return WithReviewsWindow(argc, argv,
                             [&](TArchiveForm& form) { return ChildPaging(form, count); });
  }
  if (mode == "search") {
    return WithReviewsWindow(argc, argv,
                             [&](TArchiveForm& form) { return ChildSearch(form, count); });
  }
  return 2;
}

// --- the harness -----------------------------------------------------------------------

// A folder with a copy of this program, ARCHIVE as reviews.dbf and the other
// sample archives.
struct Stage {
  QTemporaryDir folder;
  QString program;

  Stage(const QString& self, const QString& archive) {
    const QString samples = QStringLiteral(QUORVEL_SAMPLE_DIR);
    program = folder.filePath(QStringLiteral("browse_bench"));
    bool ok = folder.isValid() && QFile::copy(self, program) &&
              QFile::link(QFileInfo(archive).absoluteFilePath(), folder.filePath("reviews.dbf"));
    for (const char* name : {"cd_demos.dbf", "patches.dbf", "company.dbf"}) {
      ok = ok &&
           QFile::link(samples + QLatin1Char('/') + QLatin1String(name), folder.filePath(name));
    }
    if (!ok) {
      std::fprintf(stderr, "cannot prepare %s\n", qPrintable(folder.path()));
      std::exit(1);
    }
    QFile::setPermissions(program, QFile::permissions(self));
  }

  // Runs the copy in `mode`; returns its standard output. `sawLine` (if
  // given) gets the time from the start to the first line of output.
  QString Run(const char* mode, int count, double* sawLine = nullptr) const {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder.path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, {QString::fromLatin1(kChildFlag), QString::fromLatin1(mode),
                          QString::number(count)});
    if (sawLine != nullptr) {
      while (!child.canReadLine() && child.waitForReadyRead(600000)) {
      }
      *sawLine = Ms(timer);
    }
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
      std::fprintf(stderr, "%s run failed\n", mode);
      std::exit(1);
    }
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
  }
};

int Harness(const QString& self, const std::string& mode, const QString& archive, int count) {
  const Stage stage(self, archive);
  std::printf("%s with %s\n", mode.c_str(), qPrintable(archive));
  if (mode == "startup") {
    const double load = stage.Run("load", 3).toDouble();
    std::vector<double> startups;
    for (int i = 0; i < count; ++i) {
      double painted = 0;
      stage.Run("startup", 0, &painted);
      startups.push_back(painted);
    }
    const double median = Median(startups);
    std::printf(
        "table load %.1f ms; start-up to the painted main menu median %.1f ms over %d runs "
        "(max %.1f ms); start-up minus load %.1f ms (budget 300 ms)\n",
        load, median, count, *std::max_element(startups.begin(), startups.end()), median - load);
    return 0;
  }
  std::printf("%s\n", qPrintable(stage.Run(mode.c_str(), count)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == kChildFlag) {
    return Child(argv[2], std::atoi(argv[3]), argc, argv);
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s startup|paging|search ARCHIVE [COUNT]\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  if (mode != "startup" && mode != "paging" && mode != "search") return 2;
  const int defaults = mode == "paging" ? 500 : 5;
  const int count = argc > 3 ? std::atoi(argv[3]) : defaults;
  QCoreApplication application(argc, argv);
  return Harness(QCoreApplication::applicationFilePath(), mode, QString::fromLocal8Bit(argv[2]),
                 count);
}
