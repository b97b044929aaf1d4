// bench_search_dialog FILE NEEDLE [--passes N] [--list FIELD]: the search
// dialog over a table loaded from FILE. Each pass types NEEDLE, runs the
// search (the walk, the lines handed to the list) and paints the list, and
// prints the median time over N passes (default 5) of that whole step, and
// the number of lines. Run it offscreen (QT_QPA_PLATFORM=offscreen) or under
// Xvfb. Nothing here passes or fails.
#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "browse/form_ricerca.h"
#include "browse/search_result_model.h"
#include "dbf/mdbf_table.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/uniform_list_view.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  int passes = 5;
  QString listField;
  QStringList positional;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == "--passes" && i + 1 < args.size()) {
      passes = std::max(1, args[++i].toInt());
    } else if (args[i] == "--list" && i + 1 < args.size()) {
      listField = args[++i];
    } else {
      positional << args[i];
    }
  }
  if (positional.size() != 2) {
    std::fprintf(stderr, "usage: bench_search_dialog FILE NEEDLE [--passes N] [--list FIELD]\n");
    return 2;
  }
  ui::InstallDesignFonts();
  int notices = 0;
  ui::SetMessageHandler([&notices](const ui::MessageRequest&) { ++notices; });

  dbf::TMDBFTable table;
  table.SetName("Table");
  table.SetFileName(positional[0].toStdString());
  table.SetActive(true);
  if (listField.isEmpty()) listField = QString::fromStdString(table.Fields(0)->FieldName());

  TFormRicerca dialog(nullptr);
  dialog.SetupSearch(QStringLiteral("Ricerca"), listField, QStringLiteral("SearchBench"), &table);
  dialog.show();
  QApplication::processEvents();

  using Clock = std::chrono::steady_clock;
  std::vector<double> times;
  for (int i = 0; i < passes; ++i) {
    dialog.Results()->Clear();
    QApplication::processEvents();
    const auto start = Clock::now();
    dialog.EditSearch->setEditText(positional[1]);
    dialog.BtnSearchClick();
    dialog.OutputSearch->viewport()->repaint();  // the lines drawn, not only queued
    QApplication::processEvents();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("%s: %d lines, %d notices; fill_and_show_ms %.1f (median of %d, min %.1f max %.1f)\n",
              positional[1].toUtf8().constData(), dialog.Results()->Count(), notices,
              times[times.size() / 2], passes, times.front(), times.back());
  return 0;
}
