// Fuzz target: the decoders of the program's records (QUORAX.CFG, QUORAX.AWD, the rank file, the
// tracking files), Real48, text fields, flag sets and the accessors of Renegade's user record,
// with the steps of the ranking that work on one user. The input holds one record of each kind
// in this order (zero-padded when short), then a free text for the text and flag operations.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/award_record.h"
#include "data/config_record.h"
#include "data/edition.h"
#include "data/flag_sets.h"
#include "data/rank_table.h"
#include "data/real48.h"
#include "data/state.h"
#include "data/text_field.h"
#include "data/user_record.h"
#include "fuzz_check.h"
#include "platform/run_error.h"
#include "ranking/bulletin.h"
#include "ranking/contest.h"
#include "ranking/exclusion.h"
#include "ranking/points.h"
#include "ranking/rank_assignment.h"
#include "ranking/top_list_insert.h"
#include "ranking/track_record.h"
#include "setup/field_entries.h"
#include "setup/flag_screen.h"

namespace quorax {
namespace {

// Each offset is the previous one plus that record's size, so the records lie end to end with no
// gap and the free text starts at kRecordsSize. A new or resized record moves everything behind
// it, which changes how inputs already in a corpus are read.
constexpr size_t kConfigAt = 0;
constexpr size_t kAwardAt = kConfigAt + ConfigRecord::kSize;
constexpr size_t kRankAt = kAwardAt + AwardRecord::kSize;
constexpr size_t kTrackAt = kRankAt + RankRecord::kSize;
constexpr size_t kUserAt = kTrackAt + TrackRecord::kSize;
constexpr size_t kRecordsSize = kUserAt + UserRecord::kSize;

using RecordBytes = std::span<const uint8_t, kRecordsSize>;

// The bytes of the record `Record` that starts at `at` in the fuzzed records.
template <typename Record, size_t at>
std::span<const uint8_t, Record::kSize> BytesOf(RecordBytes records) {
  // Offset and length are compile-time constants, so a record reaching past kRecordsSize does not
  // compile. The span is a view, not a copy, and is valid only while the caller's array lives.
  return records.subspan<at, Record::kSize>();
}

// Both sides share N, so the three-iterator std::equal cannot run past the end of `bytes`.
template <size_t N>
bool SameBytes(const std::array<uint8_t, N>& encoded, std::span<const uint8_t, N> bytes) {
  return std::equal(encoded.begin(), encoded.end(), bytes.begin());
}

// Every record decoded and encoded again gives back its bytes, whatever they are.
void CheckRoundTrips(RecordBytes records) {
  const auto config = BytesOf<ConfigRecord, kConfigAt>(records);
  const auto award = BytesOf<AwardRecord, kAwardAt>(records);
  const auto rank = BytesOf<RankRecord, kRankAt>(records);
  const auto track = BytesOf<TrackRecord, kTrackAt>(records);
  // The comparison is by bytes, not by decoded values, so even bytes without meaning must survive,
  // such as those behind the end of a short text or a length byte above the field's capacity.
  FUZZ_CHECK(SameBytes(ConfigRecord::Decode(config).Encode(), config));
  FUZZ_CHECK(SameBytes(AwardRecord::Decode(award).Encode(), award));
  FUZZ_CHECK(SameBytes(RankRecord::Decode(rank).Encode(), rank));
  FUZZ_CHECK(SameBytes(TrackRecord::Decode(track).Encode(), track));
}

// A Real48 is an exact double of the Real48 range, and encodes back to itself.
void CheckReal(const Real48& real) {
  double value = real.ToDouble();
  FUZZ_CHECK(std::isfinite(value));
  // The largest Real48 lies just below 2^127, about 1.7014e38, so 1.71e38 is a bound slightly
  // above the whole range.
  FUZZ_CHECK(std::fabs(value) < 1.71e38);
  // Zero is checked by value only. In Real48 an exponent byte of 0 means 0.0 whatever the other
  // bytes hold, so several encodings are zero and encoding back need not return the same one.
  if (real.IsZero()) {
    FUZZ_CHECK(value == 0.0);
  } else {
    std::optional<Real48> again = Real48::FromDouble(value);
    FUZZ_CHECK(again.has_value() && *again == real);
  }
  std::string shown = FormatReal(real);
  // The shortest valid text is one like "0.00": four characters with the point at index 1, third
  // from the end. The size is tested first because the index would wrap on a shorter string.
  FUZZ_CHECK(shown.size() >= 4 && shown[shown.size() - 3] == '.');
}

// Reading a text field takes at most its capacity; storing writes only the length byte and the
// stored characters.
template <size_t N>
void CheckTextField(const FixedText<N>& field, std::string_view text) {
  const std::array<uint8_t, N + 1>& bytes = field.bytes();
  // The length byte comes from the input and may claim more than the field holds: 200 in a field
  // of 30 must read as 30 characters.
  FUZZ_CHECK(field.str().size() == std::min<size_t>(bytes[0], N));
  FixedText<N> stored = field;
  stored.Set(text);
  std::string expected(text.substr(0, N));
  FUZZ_CHECK(stored.str() == expected);
  // Starts at the first byte behind the stored text. With "abc" in a field of 8, bytes 4 to 8 must
  // still be the old ones; the length byte is covered by the str() check above.
  for (size_t i = 1 + expected.size(); i <= N; ++i) FUZZ_CHECK(stored.bytes()[i] == bytes[i]);
}

void CheckAccessFlags(const AccessFlagSet& a, const AccessFlagSet& b, std::string_view text) {
  AccessFlagSet both = Union(a, b);
  AccessFlagSet rest = Difference(a, b);
  FUZZ_CHECK(ContainsAll(both, a) && ContainsAll(both, b) && ContainsAll(a, rest));
  std::string letters = AccessLetters(a);
  FUZZ_CHECK(std::is_sorted(letters.begin(), letters.end()));
  // Counted through Has rather than taken from the string, so a letter that AccessLetters leaves
  // out shows up as a length that is too short.
  size_t count = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (b.Has(letter)) FUZZ_CHECK(!rest.Has(letter));
    if (a.Has(letter)) ++count;
  }
  FUZZ_CHECK(letters.size() == count);
  for (char letter : letters) FUZZ_CHECK(a.Has(letter));
  // Typed letters flip flags: the same letters twice give back the set.
  AccessFlagSet toggled = a;
  // With "AAB" each pass flips A twice and B once, so A is unchanged after either pass and B is
  // back after the second. Characters that name no flag must leave no trace.
  ToggleAccessFlags(toggled, text);
  ToggleAccessFlags(toggled, text);
  FUZZ_CHECK(toggled == a);

  Screen screen;
  ShowAccessFlags(screen, a);
  // The letters run from 34 for A to 59 for Z. Each is shown whether set or not; only its colour
  // tells the state.
  for (int i = 0; i < 26; ++i) {
    const Cell& cell = screen.At(34 + i, 5);
    FUZZ_CHECK(cell.ch == 'A' + i);
    FUZZ_CHECK(cell.color == (a.Has(static_cast<char>('A' + i)) ? kFlagSetColor : kFlagClearColor));
  }
}

void CheckStatusFlags(const StatusFlagSet& a, const StatusFlagSet& b, std::string_view text) {
  StatusFlagSet both = Union(a, b);
  StatusFlagSet rest = Difference(a, b);
  FUZZ_CHECK(ContainsAll(both, a) && ContainsAll(both, b) && ContainsAll(a, rest));
  // Begins with a default-constructed set, so the result must be the exact complement of b over
  // kStatusLetters.
  StatusFlagSet missing;
  AddMissingStatusFlags(missing, b);
  for (char letter : kStatusLetters) {
    if (b.Has(letter)) FUZZ_CHECK(!rest.Has(letter));
    FUZZ_CHECK(missing.Has(letter) != b.Has(letter));
  }
  for (char letter : StatusLetters(a)) FUZZ_CHECK(a.Has(letter));
  StatusFlagSet toggled = a;
  ToggleStatusFlags(toggled, text);
  ToggleStatusFlags(toggled, text);
  FUZZ_CHECK(toggled == a);

  Screen screen;
  // Run only to see that drawing copes with the set; no cell is compared here.
  ShowStatusFlags(screen, a);
}

// Only the bytes of [begin, end) of the record differ.
bool OnlyChanged(const UserRecord& before, const UserRecord& after, size_t begin, size_t end) {
  for (size_t i = 0; i < UserRecord::kSize; ++i) {
    if ((i < begin || i >= end) && before.bytes()[i] != after.bytes()[i]) return false;
  }
  return true;
}

void CheckUserAccessors(const UserRecord& user, std::string_view text) {
  FUZZ_CHECK(user.UserName().size() <= UserRecord::kUserNameCapacity);
  FUZZ_CHECK(user.CityState().size() <= UserRecord::kCityStateCapacity);
  int16_t bonus = ReadPointsBonus(user);
  FUZZ_CHECK(bonus >= 0 && bonus <= 9999);

  UserRecord changed = user;
  changed.SetCityState(text);
  FUZZ_CHECK(changed.CityState() == text.substr(0, UserRecord::kCityStateCapacity));
  FUZZ_CHECK(OnlyChanged(user, changed, user.layout().city_state,
                         user.layout().city_state + 1 + UserRecord::kCityStateCapacity));
  for (int n = 1; n <= 3; ++n) {
    changed = user;
    changed.SetSysopString(n, text);
    FUZZ_CHECK(changed.SysopString(n) == text.substr(0, UserRecord::kSysopStringCapacity));
    size_t at = user.layout().sysop_strings[static_cast<size_t>(n - 1)];
    FUZZ_CHECK(OnlyChanged(user, changed, at, at + 1 + UserRecord::kSysopStringCapacity));
  }
}

// The steps of the ranking on one user: exclusion, points, contest, rank and list place.
void CheckRankingSteps(const ConfigRecord& config, const AwardRecord& award, const RankRecord& rank,
                       const TrackRecord& saved_track, const UserRecord& user,
                       const Edition& edition) {
  IsExcluded(user, config);
  int16_t points = 0;
  try {
    points = ComputePoints(user, config);
  } catch (const RunError& error) {
    FUZZ_CHECK(error.code() == kErrorFloatOverflow || error.code() == kErrorInvalidFloatOperation);
  }

  UserRecord ranked = user;
  TrackRecord track = saved_track;
  int16_t period_points = ApplyContest(ranked, points, track, award, true, edition);
  RankTable table;
  table[1] = rank;
  table[2] = RankRecord::Default();
  UserRecord before_rank = ranked;
  const RankRecord* assigned = AssignRank(ranked, points, config, table, edition);
  if (assigned == nullptr) {
    FUZZ_CHECK(ranked.bytes() == before_rank.bytes());
  } else {
    FUZZ_CHECK(assigned >= &table[1] &&
               assigned <= &table[std::clamp<int>(config.rank_count, 1, kMaxRanks)]);
    FUZZ_CHECK(assigned->points_needed < points);
    FUZZ_CHECK(ranked.Sl() == assigned->sl && ranked.Dsl() == assigned->dsl);
    FUZZ_CHECK(ContainsAll(ranked.AccessFlags(), assigned->access_flags));
    for (char letter : kStatusLetters) {
      FUZZ_CHECK(ranked.StatusFlags().Has(letter) == assigned->status_flags.Has(letter));
    }
    // Nothing before the City/State field nor after the levels is written.
    FUZZ_CHECK(
        OnlyChanged(before_rank, ranked, ranked.layout().city_state, ranked.layout().dsl + 1));
  }
  std::string rank_name = RankNameField(ranked, config.sysop_string_number, assigned);
  FUZZ_CHECK(rank_name.size() <= 36);

  TopList list;
  int length = TopListLength(config.top_user_count);
  FUZZ_CHECK(length >= 0 && length <= kTopListSize);
  for (int16_t extra : {period_points, points, static_cast<int16_t>(period_points - points)}) {
    InsertTopEntry(list, length, MakeTopEntry(ranked, extra, rank_name));
  }
  for (int j = 1; j < length; ++j) FUZZ_CHECK(list[j].points >= list[j + 1].points);
  for (int j = 1; j <= kTopListSize; ++j) {
    FUZZ_CHECK(list[j].user_name.size() <= 36 && list[j].rank_text.size() <= 25);
  }

  AwardRecord counted = award;
  RunMode run_mode = RunMode::kAward;
  CountDownDays(counted, run_mode);
  FUZZ_CHECK(run_mode == RunMode::kAward || run_mode == RunMode::kMaintenance);
  if (award.contest_days == 0) FUZZ_CHECK(counted.days_left == 127);

  // The bulletin: no byte of user data reaches a caller's terminal as a control byte of its own.
  State state;
  state.config = config;
  state.award = counted;
  state.run_mode = RunMode::kAward;
  ScriptedConsole console;
  RealFileSystem fs;
  MapEnvironment env;
  Files files(fs, env);
  FixedClock clock(Date{2026, 12, 22});
  Context ctx{state, console, files, clock, edition};
  std::string bulletin = BuildAnsiBulletin(ctx, list, length, false, clock.Today());
  TopList plain = list;
  for (int j = 1; j <= kTopListSize; ++j) {
    plain[j].user_name = std::string(plain[j].user_name.size(), 'x');
    plain[j].rank_text = std::string(plain[j].rank_text.size(), 'x');
  }
  std::string plain_bulletin = BuildAnsiBulletin(ctx, plain, length, false, clock.Today());
  auto controls = [](const std::string& text) {
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  };
  // The one escape sequence a name brings is its cell's colour, right after a '|', '^' or '%'
  // that would begin a Renegade code: without those, the control bytes are the frame's.
  std::string unbroken;
  for (size_t i = 0; i < bulletin.size(); ++i) {
    unbroken += bulletin[i];
    if (std::string_view("|^%").find(bulletin[i]) == std::string_view::npos) continue;
    if (i + 2 < bulletin.size() && bulletin[i + 1] == '\x1b' && bulletin[i + 2] == '[') {
      size_t end = i + 3;
      while (end < bulletin.size() &&
             (std::isdigit(static_cast<unsigned char>(bulletin[end])) || bulletin[end] == ';')) {
        ++end;
      }
      if (end < bulletin.size() && bulletin[end] == 'm') i = end;
    }
  }
  FUZZ_CHECK(controls(unbroken) == controls(plain_bulletin));
}

// One input: the records, then the free text.
int FuzzRecords(const uint8_t* data, size_t size) {
  // Zeroed first, so an input that ends early leaves the remaining records as zero bytes.
  std::array<uint8_t, kRecordsSize> records{};
  std::copy_n(data, std::min(size, records.size()), records.begin());
  const std::string_view text =
      size > kRecordsSize ? CharView(data + kRecordsSize, size - kRecordsSize) : "";

  CheckRoundTrips(records);
  const ConfigRecord config = ConfigRecord::Decode(BytesOf<ConfigRecord, kConfigAt>(records));
  const AwardRecord award = AwardRecord::Decode(BytesOf<AwardRecord, kAwardAt>(records));
  const RankRecord rank = RankRecord::Decode(BytesOf<RankRecord, kRankAt>(records));
  const TrackRecord track = TrackRecord::Decode(BytesOf<TrackRecord, kTrackAt>(records));
  const UserRecord user(records.data() + kUserAt);

  for (const Real48* real :
       {&config.points_per_post, &config.points_per_upload, &config.kb_per_point,
        &config.points_per_call, &config.call_post_multiplier, &config.xfer_ratio_multiplier}) {
    CheckReal(*real);
  }
  CheckTextField(config.rank_file_name, text);
  CheckTextField(config.renegade_path, text);
  CheckTextField(config.bulletin_name, text);
  CheckTextField(rank.name, text);
  CheckTextField(track.user_name, text);
  CheckAccessFlags(user.AccessFlags(), config.exclude_access_flags, text);
  CheckAccessFlags(rank.access_flags, user.AccessFlags(), text);
  CheckStatusFlags(user.StatusFlags(), config.exclude_status_flags, text);
  CheckStatusFlags(user.StatusFlags(), rank.status_flags, text);
  CheckUserAccessors(user, text);
  // Both editions get the same decoded records: CheckRankingSteps takes them as const and changes
  // only its own copies.
  for (const Edition* edition : {&CreditsEdition(), &FilePointsEdition()}) {
    CheckRankingSteps(config, award, rank, track, user, *edition);
  }
  return 0;
}

}  // namespace
}  // namespace quorax

// libFuzzer looks for this unmangled C name and calls it many times in one process, so each call
// builds its records afresh from `data`.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return quorax::FuzzRecords(data, size);
}
