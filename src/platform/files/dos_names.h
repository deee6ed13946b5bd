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

// Whether a DOS name begins with a drive letter and its colon ("C:").
bool HasDriveLetter(std::string_view name);

// Whether a DOS name is taken relative to the working folder: after the blanks at its ends (no
// part of it), neither a drive letter nor a leading backslash or slash.
bool IsRelativeDosName(std::string_view name);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_DOS_NAMES_H_
