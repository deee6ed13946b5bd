// The host's tools that some tests drive (tmux, setpriv, iconv). ./run-tests installs them when
// run as root; a test whose tool is missing fails and names the package to install: it never
// skips.
#ifndef QUORAX_TESTS_SUPPORT_HOST_TOOLS_H_
#define QUORAX_TESTS_SUPPORT_HOST_TOOLS_H_

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace quorax::testing {

// Success when `argv` (its program looked up in PATH) runs and exits with status 0; otherwise a
// failure that names the Debian `package` which brings it.
::testing::AssertionResult ToolWorks(const std::vector<std::string>& argv,
                                     const std::string& package);

// The path and the first arguments that run the built `program` as user `uid` and group `gid`,
// without supplementary groups, when the tests run as root, so that file permissions refuse it
// as they refuse a sysop's account: through setpriv, and the test fails when setpriv is missing.
// As any other user, the program as it is and no arguments.
std::vector<std::string> AsUnprivileged(const std::string& program, std::string* path,
                                        uid_t uid = 65534, gid_t gid = 65534);

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_HOST_TOOLS_H_
