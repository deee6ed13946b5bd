#include "ranking/bulletin.h"

namespace quorax {

std::string ColorToSgr(uint8_t /*color*/) { return ""; }

BulletinColors BuildBulletinColors(const ConfigRecord& /*config*/) { return {}; }

void WriteAnsiBulletin(Context& /*ctx*/, const TopList& /*list*/, int /*count*/,
                       bool /*contest_restarted*/) {}

std::string BuildAnsiBulletin(const Context& /*ctx*/, const TopList& /*list*/, int /*count*/,
                              bool /*contest_restarted*/, const Date& /*today*/) {
  return "";
}

}  // namespace quorax
