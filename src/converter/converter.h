// qxupd: brings a release-1.0 QUORAX.CFG (136 bytes) up to the current 141-byte layout.
#ifndef QUORAX_CONVERTER_CONVERTER_H_
#define QUORAX_CONVERTER_CONVERTER_H_

#include "platform/files/files.h"
#include "platform/terminal/command_line.h"
#include "platform/terminal/console.h"

namespace quorax {

// The converter's whole run in the current folder.
void RunConverter(Console& console, Files& files);
// Copies QUORAX.CFG to QUORAX.100 and checks the copy byte for byte.
void BackupConfig(Console& console, Files& files);
// Reads QUORAX.100 and writes QUORAX.CFG anew: its first 136 bytes and the default colours.
void ConvertConfig(Console& console, Files& files);

// What qxupd says of itself: its usage and its version.
ProgramInfo QxupdInfo();

// The program on the system's console and files; returns the exit status.
int QxupdMain(int argc, char** argv);

}  // namespace quorax

#endif  // QUORAX_CONVERTER_CONVERTER_H_
