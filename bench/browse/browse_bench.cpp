// browse_bench: how the archive windows perform with a given reviews archive
// in place of the sample one. Prints figures; asserts nothing.
//
//   browse_bench startup ARCHIVE [RUNS]   start-up of the real program to the
//                                         painted main menu, against the time
//                                         to load ARCHIVE alone
//   browse_bench paging ARCHIVE [STEPS]   the Right key in the reviews window,
//                                         one record per key, repaint included,
//                                         from the first record; then the Left
//                                         key from the last
//   browse_bench search ARCHIVE [RUNS]    Search for a text found only in the
//                                         last record, and for one found nowhere
//   browse_bench dialog ARCHIVE [RUNS]    the reviews window's search dialog
//                                         (its side-bar entry clicked) listing
//                                         every record: the text " "
//
// ARCHIVE may be given as `--records N`: the shared generator's file of N
// records in /var/tmp/dbf-bench (r1m.dbf for 1000000, r2290k.dbf for
// 2290000, the largest archive of the classic format, 2.14 GB).
//
// Each mode also prints the peak resident memory of the program's runs
// against 1.1 x the archive's size + 20 MB.
//
// The archive windows read their tables beside the executable, so each run
// copies this program into a temporary folder holding ARCHIVE as
// reviews.dbf and the other sample archives (from beside the browser),
// and runs the copy there, offscreen, with a placement store of its own.

#include <sys/resource.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "browse/archive_windows.h"
#include "browse/form_ricerca.h"
#include "browse/search_result_model.h"
#include "dbf/mdbf_table.h"
#include "shell/application.h"
#include "ui/db_navigator.h"
#include "ui/db_text.h"
#include "ui/entry_label.h"
#include "ui/message_box.h"
#include "ui/uniform_list_view.h"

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

constexpr const char* kReviewsPrefix = "reviews window made in ms ";

// How long the making of the reviews window took: its table's load, and the
// little else the window does.
QWidget* (*makeReviews)() = nullptr;
double reviewsMs = 0;

QWidget* TimedReviews() {
  QElapsedTimer timer;
  timer.start();
  QWidget* window = makeReviews();
  reviewsMs = Ms(timer);
  return window;
}

// The real start-up; prints "painted" as soon as the main menu has painted:
// after the first paint of a widget of the menu, once that repaint pass (all
// of the window's widgets) is through. Then prints how long the reviews
// window took to make.
int ChildStartup(int argc, char** argv) {
  QApplication application(argc, argv);
  shell::PrepareApplication();
  // The program's own order of windows, the reviews window's making timed.
  std::vector<shell::StartupWindow> order(app::StartupWindows().begin(),
                                          app::StartupWindows().end());
  for (shell::StartupWindow& window : order) {
    if (std::string_view(window.name) == "FormReviews") {
      makeReviews = window.create;
      window.create = TimedReviews;
    }
  }
  const shell::WindowSet windows(order);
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
  const int rc = shell::RunEventLoop(windows);
  std::printf("%s%.3f\n", kReviewsPrefix, reviewsMs);
  return rc;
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

// Sends `key` to the focused navigator `steps` times (or until the table's
// end in that direction), each followed by the repaint; prints the times.
// False when a step drew nothing.
bool PageWith(TArchiveForm& form, QWidget* focused, Qt::Key key, int steps, const char* label) {
  PaintCounter painted(form.Control<ui::DBText>("DBText1"));
  const int first = form.Table.RecordNumber();
  std::vector<double> times;
  for (int i = 0; i < steps && !(key == Qt::Key_Right ? form.Table.Eof() : form.Table.Bof()); ++i) {
    const int paintsBefore = painted.paints;
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focused, &release);
    QApplication::processEvents();  // the repaint
    times.push_back(Ms(timer));
    if (painted.paints == paintsBefore) {
      std::fprintf(stderr, "%s step %d drew nothing\n", label, i + 1);
      return false;
    }
  }
  if (times.empty()) {
    std::fprintf(stderr, "%s: no step could be taken\n", label);
    return false;
  }
  std::printf(
      "records %d, %s, steps %zu from record %d: median %.3f ms, p90 %.3f ms, max %.3f ms "
      "(now on record %d)\n",
      form.Table.RecordCount(), label, times.size(), first, Median(times), Percentile(times, 0.9),
      *std::max_element(times.begin(), times.end()), form.Table.RecordNumber());
  return true;
}

// Pages forward from the first record, then back from the last: the last
// records lie at the far end of the loaded file (past 2 GB in the largest
// archive).
int ChildPaging(TArchiveForm& form, int steps) {
  QWidget* focused = form.Navigator;
  focused->setFocus();
  if (!PageWith(form, focused, Qt::Key_Right, steps, "Right")) return 1;
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(focused, &end);
  QApplication::processEvents();
  if (form.Table.RecordNumber() != form.Table.RecordCount()) {
    std::fprintf(stderr, "the End key did not reach the last record\n");
    return 1;
  }
  return PageWith(form, focused, Qt::Key_Left, steps, "Left") ? 0 : 1;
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

// The search dialog opened from the reviews window's side bar, searching
// for " " (every review's title holds a blank): every record listed, the
// list painted.
int ChildDialog(TArchiveForm& form, int runs) {
  int notices = 0;
  ui::SetMessageHandler([&notices](const ui::MessageRequest&) { ++notices; });
  QWidget* entry = form.LabSearch;
  const QPointF inside(entry->width() / 2.0, entry->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, inside, entry->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(entry, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, entry->mapToGlobal(inside),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(entry, &release);
  QApplication::processEvents();
  TFormRicerca* dialog = form.SearchDialog;
  if (dialog == nullptr || !dialog->isVisible()) {
    std::fprintf(stderr, "the search dialog did not open\n");
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    dialog->Results()->Clear();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    dialog->EditSearch->setEditText(QStringLiteral(" "));
    dialog->BtnSearch->click();
    dialog->OutputSearch->viewport()->repaint();  // the lines drawn, not only queued
    QApplication::processEvents();
    times.push_back(Ms(timer));
  }
  const int lines = dialog->Results()->Count();
  std::printf(
      "records %d: the dialog listed %d lines for \" \", filled and painted median %.1f ms "
      "(max %.1f) over %d runs; %d notices\n",
      form.Table.RecordCount(), lines, Median(times), *std::max_element(times.begin(), times.end()),
      runs, notices);
  return lines == form.Table.RecordCount() ? 0 : 1;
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

int ChildMode(const std::string& mode, int count, int argc, char** argv) {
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
  if (mode == "dialog") {
    return WithReviewsWindow(argc, argv,
                             [&](TArchiveForm& form) { return ChildDialog(form, count); });
  }
  return 2;
}

constexpr const char* kPeakPrefix = "peak RSS KiB ";

// Runs the mode, then prints the process's peak resident memory as its last
// line of output.
int Child(const std::string& mode, int count, int argc, char** argv) {
  const int rc = ChildMode(mode, count, argc, argv);
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) == 0) {
    std::printf("%s%ld\n", kPeakPrefix, usage.ru_maxrss);
    std::fflush(stdout);
  }
  return rc;
}

// --- the harness -----------------------------------------------------------------------

constexpr const char* kGeneratedFolder = "/var/tmp/dbf-bench";

// The generator's file of `records` records, named as the benchmark runners
// name it (bench/load/run_load_bench.py).
std::string GeneratedArchive(long records) {
  static const struct {
    long records;
    const char* name;
  } kNames[] = {{10000, "r10k"}, {100000, "r100k"}, {1000000, "r1m"}, {2290000, "r2290k"}};
  std::string name = "r" + std::to_string(records);
  for (const auto& known : kNames) {
    if (known.records == records) name = known.name;
  }
  return std::string(kGeneratedFolder) + "/" + name + ".dbf";
}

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
    QStringList lines;
    for (const QString& line :
         QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1String(kPeakPrefix))) {
        peakKiB = std::max(peakKiB, line.mid(int(std::strlen(kPeakPrefix))).toLongLong());
      } else {
        lines << line;
      }
    }
    return lines.join(QLatin1Char('\n'));
  }

  // The largest peak resident memory of the runs of modes other than "load".
  mutable long long peakKiB = 0;
};

// The peak memory of the program's runs against 1.1 x the archive + 20 MB.
void PrintPeak(const Stage& stage, const QString& archive) {
  const double file = static_cast<double>(QFileInfo(archive).size());
  const double budget = 1.1 * file + 20e6;
  const double peak = static_cast<double>(stage.peakKiB) * 1024;
  std::printf(
      "peak RSS %.1f MiB = %.3f x the archive (%.1f MiB); budget 1.1 x + 20 MB = %.1f MiB\n",
      peak / (1 << 20), peak / file, file / (1 << 20), budget / (1 << 20));
}

int Harness(const QString& self, const std::string& mode, const QString& archive, int count) {
  const Stage stage(self, archive);
  std::printf("%s with %s\n", mode.c_str(), qPrintable(archive));
  if (mode == "startup") {
    // Loading a large archive costs mostly the first touch of fresh memory,
    // which varies several-fold from one process to the next on a virtual
    // machine. So each start-up is measured against the making of its own
    // reviews window (the load, and little else), and against a load of the
    // archive alone in a fresh process just before it.
    std::vector<double> loads, startups, made, added;
    for (int i = 0; i < count; ++i) {
      const long long peakBefore = stage.peakKiB;
      loads.push_back(stage.Run("load", 1).toDouble());
      stage.peakKiB = peakBefore;  // the load alone is not the program
      double painted = 0;
      const QString out = stage.Run("startup", 0, &painted);
      const qsizetype at = out.indexOf(QLatin1String(kReviewsPrefix));
      if (at < 0) {
        std::fprintf(stderr, "the start-up did not say how long the reviews window took\n");
        return 1;
      }
      made.push_back(
          out.mid(at + qsizetype(std::strlen(kReviewsPrefix))).section('\n', 0, 0).toDouble());
      startups.push_back(painted);
      added.push_back(painted - made.back());
    }
    std::printf(
        "table load alone median %.1f ms (max %.1f); start-up to the painted main menu median "
        "%.1f ms (max %.1f), of which the reviews window %.1f ms (max %.1f); over %d runs\n"
        "start-up minus its reviews window: median %.1f ms (min %.1f, max %.1f; budget 300 ms)\n",
        Median(loads), *std::max_element(loads.begin(), loads.end()), Median(startups),
        *std::max_element(startups.begin(), startups.end()), Median(made),
        *std::max_element(made.begin(), made.end()), count, Median(added),
        *std::min_element(added.begin(), added.end()),
        *std::max_element(added.begin(), added.end()));
    PrintPeak(stage, archive);
    return 0;
  }
  std::printf("%s\n", qPrintable(stage.Run(mode.c_str(), count)));
  PrintPeak(stage, archive);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == kChildFlag) {
    return Child(argv[2], std::atoi(argv[3]), argc, argv);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  // `--records N` names the shared generator's file of N records.
  if (args.size() >= 3 && args[1] == "--records") {
    args[1] = GeneratedArchive(std::atol(args[2].c_str()));
    args.erase(args.begin() + 2);
  }
  const std::string mode = args.empty() ? "" : args[0];
  if (args.size() < 2 ||
      (mode != "startup" && mode != "paging" && mode != "search" && mode != "dialog")) {
    std::fprintf(stderr,
                 "usage: %s startup|paging|search|dialog ARCHIVE|--records N [COUNT]\n"
                 "  --records N: %s/rNAME.dbf of the shared generator (N = 10000, 100000,\n"
                 "  1000000, or 2290000 for the largest archive, r2290k.dbf)\n",
                 argv[0], kGeneratedFolder);
    return 2;
  }
  const int defaults = mode == "paging" ? 500 : 5;
  const int count = args.size() > 2 ? std::atoi(args[2].c_str()) : defaults;
  QCoreApplication application(argc, argv);
  return Harness(QCoreApplication::applicationFilePath(), mode, QString::fromStdString(args[1]),
                 count);
}
