// Changes a test makes to a board's records in place: its settings (QUORAX.CFG) and its callers
// (DATA/USERS.DAT), each decoded, changed and written back.
#ifndef QUORAX_TESTS_SUPPORT_BOARD_RECORDS_H_
#define QUORAX_TESTS_SUPPORT_BOARD_RECORDS_H_

#include <string>

#include "data/config_record.h"
#include "data/endian.h"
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

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_BOARD_RECORDS_H_
