#include "converter/converter.h"

#include <string>

#include "data/config_record.h"
#include "data/edition.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/program_main.h"

namespace quorax {

void BackupConfig(Console& console, Files& files) {
  Screen& screen = console.screen();
  screen.GotoXY(1, 18);
  screen.SetColor(15);
  screen.Write("Performing DOS operation");
  screen.GotoXY(1, 19);
  screen.Write("Backing up QUORAX.CFG to QUORAX.100");
  // The copy the command interpreter made on DOS, made here and checked: the conversion must
  // never start from an older QUORAX.100.
  files.CopyChecked("QUORAX.CFG", "QUORAX.100");
  for (int row = 18; row <= 21; ++row) {
    screen.GotoXY(1, row);
    screen.ClearToEndOfLine();
  }
}

void ConvertConfig(Console& console, Files& files) {
  std::string record =
      files.ReadRecord("QUORAX.100", ConfigRecord::kRelease10Size, FileSystem::Access::kRead);
  const ConfigRecord defaults = ConfigRecord::Defaults();
  for (uint8_t color : {defaults.rank_color, defaults.border_color, defaults.user_color,
                        defaults.rank_name_color, defaults.points_color}) {
    record.push_back(static_cast<char>(color));
  }
  files.WriteNew("QUORAX.CFG", record);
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
  if (files.FileExists("QUORAX.CFG")) {
    BackupConfig(console, files);
    ConvertConfig(console, files);
  } else {
    screen.GotoXY(15, 15);
    screen.SetColor(13);
    screen.WriteLine("QUORAX.CFG not found.   Conversion did not occur");
  }
}

int QxupdMain(int /*argc*/, char** /*argv*/) {
  return RunConsoleProgram("qxupd", [](Console& console) {
    RealFileSystem fs;
    SystemEnvironment env;
    Files files(fs, env);
    RunConverter(console, files);
  });
}

}  // namespace quorax
