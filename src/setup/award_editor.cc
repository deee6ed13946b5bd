#include "setup/award_editor.h"

namespace quorax {

void EditAwards(Context& /*ctx*/) {}
void ShowAwardScreen(Context& /*ctx*/, const AwardRecord& /*award*/) {}

}  // namespace quorax
