// The host's tools that some tests drive (tmux, setpriv, iconv, ansilove, tidy). ./run-tests
// installs them when run as root; a test whose tool is missing fails and names the package to
// install: it never skips.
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

// Success when the ansilove command draws the ANSI file `ansi_file` into the PNG file `png_file`
// as the pictures of the lists are drawn: the PC's 80x25 font, 9 dots wide, 80 columns. Otherwise
// a failure that names the package ansilove.
::testing::AssertionResult DrawnByAnsilove(const std::string& ansi_file,
                                           const std::string& png_file);

// Success when tidy (Debian package tidy) finds nothing to say of the HTML page `page`: it ends
// with status 0 and writes nothing. Otherwise a failure with what it wrote.
::testing::AssertionResult TidyAccepts(const std::string& page);

// The path and the first arguments that run the built `program` as user `uid` and group `gid`,
// without supplementary groups, when the tests run as root, so that file permissions refuse it
// as they refuse a sysop's account: through setpriv, and the test fails when setpriv is missing.
// As any other user, the program as it is and no arguments.
std::vector<std::string> AsUnprivileged(const std::string& program, std::string* path,
                                        uid_t uid = 65534, gid_t gid = 65534);

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_HOST_TOOLS_H_
