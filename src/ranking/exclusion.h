// Which users take no part in the ranking.
#ifndef QUORAX_RANKING_EXCLUSION_H_
#define QUORAX_RANKING_EXCLUSION_H_

#include "data/config_record.h"
#include "data/user_record.h"

namespace quorax {

// Whether the user is left out of the ranking: holds every listed access flag, or every listed
// status flag, or a security or download level at or above its limit.
bool IsExcluded(const UserRecord& user, const ConfigRecord& config);

}  // namespace quorax

#endif  // QUORAX_RANKING_EXCLUSION_H_
