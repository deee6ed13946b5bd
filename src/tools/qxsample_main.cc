// qxsample: writes a sample Renegade board to try a ranking run on.
#include <iostream>
#include <string>
#include <vector>

#include "tools/sample_board.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return quorax::QxsampleMain(args, std::cout, std::cerr);
}
