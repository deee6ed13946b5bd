/*
 * Checks a user against four independent configured criteria; meeting one is enough.
 */
#include "ranking/exclusion.h"

namespace quorax {

bool IsExcluded(const UserRecord& user, const ConfigRecord& config) {
  // An empty list must switch the criterion off: holding all of no flags is true of everyone.
  bool by_access = !config.exclude_access_flags.IsEmpty() &&
                   ContainsAll(user.AccessFlags(), config.exclude_access_flags);
  bool by_status = !config.exclude_status_flags.IsEmpty() &&
                   ContainsAll(user.StatusFlags(), config.exclude_status_flags);
  bool by_sl = user.Sl() >= config.exclude_sl_above;
  bool by_dsl = user.Dsl() >= config.exclude_dsl_above;
  return by_access || by_status || by_sl || by_dsl;
}

}  // namespace quorax
