// Changes a test makes to a board's records in place: its settings (QUORAX.CFG) and its callers
// (DATA/USERS.DAT), each decoded, changed and written back.
#ifndef QUORAX_TESTS_SUPPORT_BOARD_RECORDS_H_
#define QUORAX_TESTS_SUPPORT_BOARD_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "data/config_record.h"
#include "data/endian.h"
#include "data/user_record.h"
#include "support/test_support.h"

namespace quorax::testing {

// Changes QUORAX.CFG in the folder `board` by `change`, called with the decoded ConfigRecord&.
template <typename Change>
void PatchConfig(const std::string& board, Change change) {
  const std::string path = board + "/QUORAX.CFG";
  std::string bytes = ReadBytes(path);
  ConfigRecord config = ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(bytes));
  change(config);
  auto encoded = config.Encode();
  WriteBytes(path, std::string(CharView(encoded.data(), encoded.size())));
}

// Changes user record `k` (0 is the first) of DATA/USERS.DAT, of the r1567 layout, in the
// folder `board` by `change`, called with the UserRecord&.
template <typename Change>
void PatchUser(const std::string& board, size_t k, Change change) {
  const std::string path = board + "/DATA/USERS.DAT";
  std::string bytes = ReadBytes(path);
  const size_t at = k * UserRecord::kSize;
  if (at + UserRecord::kSize > bytes.size()) throw std::out_of_range("no user record in " + path);
  UserRecord user(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
  change(user);
  bytes.replace(at, UserRecord::kSize, std::string(CharView(user.data(), UserRecord::kSize)));
  WriteBytes(path, bytes);
}

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_BOARD_RECORDS_H_
