#include "unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace dbf::test {
namespace {

// In the child: gives up root for good, then runs `body`. Its exit status
// tells the parent the outcome: 0 passed, 1 failed, 2 root could not be
// given up. Never returns: the child must not go on to the other tests.
[[noreturn]] void RunInChild(const passwd& user, const std::function<void()>& body) {
  int status = 2;
  if (::setgroups(0, nullptr) == 0 && ::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0 &&
      ::geteuid() != 0) {
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "escaped: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "escaped: an exception of unknown type";
    }
    status = ::testing::Test::HasFailure() ? 1 : 0;
  } else {
    std::perror("giving up root");
  }
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

}  // namespace

void RunUnprivileged(const std::string& folder, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  const passwd* user = ::getpwnam("nobody");
  ASSERT_NE(user, nullptr) << "no user nobody";
  const passwd nobody = *user;
  ASSERT_EQ(::chown(folder.c_str(), nobody.pw_uid, nobody.pw_gid), 0) << folder;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << "fork";
  if (child == 0) RunInChild(nobody, body);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as nobody failed (wait status " << status << "); its failures are above";
}

}  // namespace dbf::test
