// DOS names on the host: the parts of a name match without regard to case, as DOS finds them.
// Files::HostPath, which maps a DOS name to its host path (drive letters through
// QUORAX_DRIVE_<letter>, backslashes, every part looked up as written and then without regard to
// case), and Files::DisplayName are defined with this.
#ifndef QUORAX_PLATFORM_FILES_DOS_NAMES_H_
#define QUORAX_PLATFORM_FILES_DOS_NAMES_H_

#include <string_view>

namespace quorax {

// Whether two parts of names (UTF-8, as the host spells them) are the same apart from the case of
// their letters: the ASCII letters, and the accented letters of code page 437.
bool NamesMatch(std::string_view a, std::string_view b);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_DOS_NAMES_H_
