// The browser's command line, read before Qt starts: what it runs on, what it
// answers, and which mistakes it refuses.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <regex>

namespace fs = std::filesystem;
using Action = app::BrowserCommandLine::Action;

namespace {

// A folder, a plain file in it, and a name that does not exist.
class Places : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "command_line_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::ofstream(folder_ / "reviews.dbf") << "x";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Replaces DIR, FILE and MISSING in the words of a case.
  std::vector<std::string> Words(std::initializer_list<const char*> words) const {
    std::vector<std::string> out;
    for (std::string w : words) {
      if (w == "DIR") w = folder_.string();
      if (w == "FILE") w = (folder_ / "reviews.dbf").string();
      if (w == "MISSING") w = (folder_ / "missing").string();
      out.push_back(w);
    }
    return out;
  }

  fs::path folder_;
};

struct Case {
  const char* name;
  std::initializer_list<const char*> words;
  Action action;
  bool folderNamed;
  const char* errorHas;  // for kError: a piece of the one-line message
};

const Case kCases[] = {
    {"no argument", {}, Action::kRun, false, ""},
    {"a folder", {"DIR"}, Action::kRun, true, ""},
    {"help", {"--help"}, Action::kHelp, false, ""},
    {"short help, after a folder", {"DIR", "-h"}, Action::kHelp, false, ""},
    {"version", {"--version"}, Action::kVersion, false, ""},
    {"Qt options with values are passed over",
     {"-style", "fusion", "--platform", "xcb", "-stylesheet=a.qss", "DIR", "-reverse"},
     Action::kRun,
     true,
     ""},
    {"a Qt option's value is not the folder", {"-qwindowtitle", "DIR"}, Action::kRun, false, ""},
    {"'--' ends the options", {"--", "DIR"}, Action::kRun, true, ""},
    {"a missing folder", {"MISSING"}, Action::kError, false, "does not exist"},
    {"a file names its folder", {"FILE"}, Action::kRun, true, ""},
    {"two folders", {"DIR", "DIR"}, Action::kError, false, "one folder"},
    {"an unknown option", {"--bogus", "DIR"}, Action::kError, false, "unknown option '--bogus'"},
    {"a flag given a value", {"-reverse=yes"}, Action::kError, false, "unknown option"},
    {"a Qt option without its value", {"DIR", "-style"}, Action::kError, false, "needs a value"},
    {"the folder chooser and a folder",
     {"--choose-folder", "DIR"},
     Action::kError,
     false,
     "not both"},
};

TEST_F(Places, ReadsEachCommandLine) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const app::BrowserCommandLine line = app::ParseBrowserCommandLine(Words(c.words));
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.folder.has_value(), c.folderNamed);
    if (c.folderNamed && line.folder) {
      EXPECT_EQ(*line.folder, folder_);
    }
    if (c.action == Action::kError) {
      EXPECT_NE(line.error.find(c.errorHas), std::string::npos) << line.error;
      EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
    }
  }
}

// The desktop entry's "Apri cartella…" action: a run that asks for the
// folder first, among Qt's options; only that flag asks.
TEST_F(Places, ChooseFolderAsksForTheFolder) {
  const auto chosen = app::ParseBrowserCommandLine(Words({"-style", "fusion", "--choose-folder"}));
  EXPECT_EQ(chosen.action, Action::kRun);
  EXPECT_TRUE(chosen.chooseFolder);
  EXPECT_FALSE(chosen.folder);
  for (const auto& words : {Words({}), Words({"DIR"}), Words({"--", "--choose-folder"})}) {
    EXPECT_FALSE(app::ParseBrowserCommandLine(words).chooseFolder);
  }
}

// A mistake: one line and the usage on stderr, nothing on stdout, status 2.
// Help and version: stdout, status 0.
TEST(BrowserAnswers, StreamsAndStatus) {
  app::BrowserCommandLine wrong;
  wrong.action = Action::kError;
  wrong.error = "'x' does not exist";
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app::AnswerWithoutRunning(wrong), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "quorvel-disc: 'x' does not exist\n" + app::BrowserUsage());

  for (const Action action : {Action::kHelp, Action::kVersion}) {
    app::BrowserCommandLine asked;
    asked.action = action;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(app::AnswerWithoutRunning(asked), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, action == Action::kHelp ? app::BrowserUsage() : app::BrowserVersion());
  }
  EXPECT_TRUE(
      std::regex_match(app::BrowserVersion(), std::regex("quorvel-disc [0-9]+\\.[0-9.]+\n")))
      << app::BrowserVersion();
}

}  // namespace
