/*
 * Upgrades a 136-byte QUORAX.CFG to 141 bytes by copying it to QUORAX.100 and building the new
 * file from that copy plus five default colour bytes. QxupdMain settles the command line first and
 * starts the console run only when nothing there needs an answer. RunConverter then draws the
 * banner and calls BackupConfig before ConvertConfig; the two pass no data in memory, only through
 * QUORAX.100 on disk, so their order is fixed.
 */
#include "converter/converter.h"

#include <optional>
#include <string>
#include <vector>

#include "data/config_record.h"
#include "data/edition.h"
#include "data/settings_files.h"
#include "platform/environment.h"
#include "platform/files/file_system.h"
#include "platform/terminal/command_line.h"
#include "platform/terminal/dos_copy_messages.h"
#include "platform/terminal/program_main.h"

namespace quorax {

namespace {

// The release-1.0 QUORAX.CFG, kept as it was before the conversion.
constexpr std::string_view kRelease10Backup = "QUORAX.100";

}  // namespace

void BackupConfig(Console& console, Files& files) {
  Screen& screen = console.screen();
  ShowDosCopyMessages(screen, "QUORAX.CFG to QUORAX.100");
  // The copy the command interpreter made on DOS, made here and checked: the conversion must
  // never start from an older QUORAX.100.
  files.CopyChecked(kConfigFileName, kRelease10Backup);
  ClearDosCopyMessages(screen);
}

void ConvertConfig(Console& console, Files& files) {
  // Asks for the 136 old bytes only and keeps them undecoded, so the old settings pass through
  // exactly as stored.
  std::string record =
      files.ReadRecord(kRelease10Backup, ConfigRecord::kRelease10Size, FileSystem::Access::kRead);
  const ConfigRecord defaults = ConfigRecord::Defaults();
  // The order is that of file offsets 136 to 140: each byte is appended, so 136 + 5 gives the 141
  // of ConfigRecord::kSize, and swapping two names here would swap two colours in the file.
  for (uint8_t color : {defaults.rank_color, defaults.border_color, defaults.user_color,
                        defaults.rank_name_color, defaults.points_color}) {
    record.push_back(static_cast<char>(color));
  }
  files.WriteNew(kConfigFileName, record);
  Screen& screen = console.screen();
  screen.GotoXY(15, 15);
  screen.SetColor(14);
  screen.WriteLine("Conversion Sucessful.  Enjoy using QUORAX 1.1 !!!");
}

void RunConverter(Console& console, Files& files) {
  Screen& screen = console.screen();
  screen.ClearWindow();
  screen.GotoXY(15, 1);
  screen.SetColor(9);
  screen.WriteLine("QXUPD Data File Converter from QUORAX 1.0 to 1.1");
  screen.GotoXY(15, 3);
  screen.SetColor(11);
  screen.WriteLine(kCreditLine);
  // A missing file is an ordinary outcome: a message is shown and neither file is written.
  if (ConfigFileExists(files)) {
    BackupConfig(console, files);
    ConvertConfig(console, files);
  } else {
    screen.GotoXY(15, 15);
    screen.SetColor(13);
    screen.WriteLine("QUORAX.CFG not found.   Conversion did not occur");
  }
}

ProgramInfo QxupdInfo() {
  ProgramInfo info;
  info.program = "qxupd";
  info.version = "qxupd " + std::string(kVersion) + "\n";
  info.head =
      "usage: qxupd\n"
      "Converts the QUORAX.CFG of QUORAX release 1.0 (136 bytes) in the current folder\n"
      "to the current layout (141 bytes, with the default bulletin colours), after\n"
      "copying it to QUORAX.100. It takes no parameters.\n"
      "\n";
  info.tail =
      "\n"
      "Exit status: 0 done (also when there is no QUORAX.CFG); 2 a wrong command line;\n"
      "N runtime error N. The manual page: man qxupd\n";
  return info;
}

int QxupdMain(int argc, char** argv) {
  KeepStandardDescriptorsOpen();
  // The converter rewrites QUORAX.CFG: it acts on no word it does not know.
  const ProgramInfo info = QxupdInfo();
  const CommandLine line = SplitCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // An option that has an answer ends the program here, before QUORAX.CFG is touched.
  if (std::optional<InfoAnswer> answer = ParseOptions(line, info))
    return GiveAnswer(*answer, info.program);
  if (!line.parameters.empty()) {
    return GiveAnswer(UsageError(info, "takes no parameters, not \"" + line.parameters[0] + "\""),
                      info.program);
  }
  return RunConsoleProgram("qxupd", [](Console& console) {
    RealFileSystem fs;
    SystemEnvironment env;
    // Declared last, so it is destroyed before the file system and environment it was built on.
    Files files(fs, env);
    RunConverter(console, files);
  });
}

}  // namespace quorax
