// How the file layer reports a failed operation: the errno of the host turned into the runtime
// error of its DOS number, with a detail that names the file: the one mapping. The file layer
// (Files and the files it opens) reports every failed operation through these. The code above it
// gets those failures from Files, and uses these only for what it finds out itself (RENEGADE.DAT
// shorter than its record, the commit's intent file that could not be taken back).
#ifndef QUORAX_PLATFORM_FILES_FILE_ERRORS_H_
#define QUORAX_PLATFORM_FILES_FILE_ERRORS_H_

#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace quorax {

// A name as error details show it: between double quotes when a blank begins or ends it or one
// of its parts, so that the blank can be seen (the name is resolved without it).
std::string ShownName(std::string_view name);
// A host path as error details show it: in code page 437, quoted as ShownName quotes.
std::string ShownHostName(const std::string& host);
// "NAME", or "NAME (host file PATH)" when the host path says more than the name, in code page 437.
std::string DescribeFile(std::string_view name, const std::string& host);
// The same for a name whose host path is a link to `target`.
std::string DescribeLink(std::string_view name, const std::string& host, const std::string& target);
// What a file type is called in a report: "a FIFO", "a character device", ...
const char* FileTypeName(FileType type);
// The host's text for an errno.
std::string ErrorText(int error);

// Runtime error 100 for a read that failed, or a file that ends inside a record.
[[noreturn]] void FailRead(std::string_view name, int error);
[[noreturn]] void FailShortRead(std::string_view name);
// Runtime error 101 for a write (or a sync, a removal, a close after writing) that failed.
[[noreturn]] void FailWrite(std::string_view name, int error);
// Runtime error 2 for a name whose host path is a link to the missing `target`, read or written.
[[noreturn]] void FailDanglingLink(std::string_view name, const std::string& host,
                                   const std::string& target);
// A rename that puts a file in place: runtime error 5 when the host refuses it, 101 otherwise.
[[noreturn]] void FailRename(std::string_view name, int error);

}  // namespace quorax

#endif  // QUORAX_PLATFORM_FILES_FILE_ERRORS_H_
