// qxupd: the configuration converter.
#include "converter/converter.h"

int main(int argc, char** argv) { return quorax::QxupdMain(argc, argv); }
