// Setup mode: the main menu and the software configuration editor.
#ifndef QUORAX_SETUP_SETUP_MENU_H_
#define QUORAX_SETUP_SETUP_MENU_H_

#include "data/state.h"

namespace quorax {

// The setup editor's main menu; returns when the sysop leaves with X.
void SetupMainMenu(Context& ctx);

}  // namespace quorax

#endif  // QUORAX_SETUP_SETUP_MENU_H_
