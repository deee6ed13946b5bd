// quorax: the ranking program, credits edition.
#include "data/edition.h"
#include "shell/program.h"

int main(int argc, char** argv) { return quorax::QuoraxMain(argc, argv, quorax::CreditsEdition()); }
