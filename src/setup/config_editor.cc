#include "setup/config_editor.h"

namespace quorax {

void SoftwareConfigEditor(Context& /*ctx*/) {}
void ShowSoftwareConfig(Context& /*ctx*/, const ConfigRecord& /*config*/) {}
void ExclusionsEditor(Context& /*ctx*/, ConfigRecord& /*config*/) {}
void OutputConfigEditor(Context& /*ctx*/, ConfigRecord& /*config*/) {}
void EditBulletinColors(Context& /*ctx*/, ConfigRecord& /*config*/) {}
int ReadColorNumber(Context& /*ctx*/, int /*x*/, int /*y*/, int current) { return current; }

}  // namespace quorax
