// Running part of a test as a user without privileges.
#pragma once

#include <functional>
#include <string>

namespace dbf::test {

// Runs `body` as a user whose file permissions hold. Run as root (as the
// continuous integration runs the tests), root may write any file and any
// folder, so `body` runs in a child process that has become the user
// "nobody" (group "nogroup", no other groups); `folder`, which that user
// could not enter or change, is given to that user first, and `body` works
// only in it. The child's failures are reported as the test's own, and the
// test fails when the child does. Not run as root, `body` runs here.
void RunUnprivileged(const std::string& folder, const std::function<void()>& body);

}  // namespace dbf::test
