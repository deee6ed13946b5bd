/*
 * Turns the settings, award and rank records into file bytes and back, with the file access left
 * to Files. Each save encodes its records into one string and hands that over whole, while each
 * read decodes fixed-size records. The configuration and award files hold one record each. The
 * rank file is a plain run of records without a count, so the number of ranks comes from reading
 * to its end, and the caller must keep the count returned in order to save the table again.
 */
#include "data/settings_files.h"

#include "data/endian.h"
#include "platform/files/file_errors.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

// The number reported is the file's whole-record count when the size check calls this, but the
// first slot past the table, 101, when the read loop does.
[[noreturn]] void FailTooManyRanks(const std::string& name, int64_t ranks) {
  throw RunError(kErrorRangeCheck, ShownName(name) + " holds " + std::to_string(ranks) +
                                       " ranks; at most " + std::to_string(kMaxRanks) +
                                       " are allowed");
}

template <size_t kSize>
std::string AsString(const std::array<uint8_t, kSize>& bytes) {
  return std::string(CharView(bytes.data(), bytes.size()));
}

}  // namespace

std::string ConfigFileBytes(const ConfigRecord& config) { return AsString(config.Encode()); }

std::string AwardFileBytes(const AwardRecord& award) { return AsString(award.Encode()); }

std::string RankFileBytes(std::span<const RankRecord> ranks) {
  std::string bytes;
  bytes.reserve(ranks.size() * RankRecord::kSize);
  for (const RankRecord& rank : ranks) bytes += AsString(rank.Encode());
  return bytes;
}

bool ConfigFileExists(Files& files) { return files.FileExists(kConfigFileName); }

ConfigRecord ReadConfigFile(Files& files) {
  // The file is looked for as "QUORAX.CFG" and opened as "quorax.cfg", as the program always did.
  // Names match without regard to case, so both are the one file: the two spellings are kept as
  // they are, and neither is a mistake to correct. A short file is named as the sysop knows it,
  // and the settings of release 1.0 as what they are.
  constexpr std::string_view kOpenedName = "quorax.cfg";
  const std::string host = files.HostPath(kOpenedName);
  FileInfo info;
  // A failed Stat or a name that is no regular file is left to the read below; only a short
  // regular file is explained here.
  if (files.host().Stat(host, &info) == 0 && info.type == FileType::kRegular &&
      info.size < static_cast<int64_t>(ConfigRecord::kSize)) {
    const std::string name = DescribeFile(kConfigFileName, host);
    if (info.size == static_cast<int64_t>(ConfigRecord::kRelease10Size)) {
      throw RunError(kErrorDiskRead,
                     name +
                         " is 136 bytes: the settings of QUORAX release 1.0, which this "
                         "release reads once converted. Run qxupd in the working folder: it "
                         "keeps the old file as QUORAX.100 and writes the settings anew, with "
                         "the default bulletin colours");
    }
    throw RunError(kErrorDiskRead, name + " is " + std::to_string(info.size) +
                                       " bytes, less than its 141-byte record: the file ends "
                                       "inside a record");
  }
  // Only the first record is asked for, so a file longer than 141 bytes passes the size test
  // above.
  const std::string bytes =
      files.ReadRecord(kOpenedName, ConfigRecord::kSize, FileSystem::Access::kReadWrite);
  return ConfigRecord::Decode(RecordView<ConfigRecord::kSize>(bytes));
}

void SaveConfigFile(Files& files, const ConfigRecord& config) {
  files.WriteNew(kConfigFileName, ConfigFileBytes(config));
}

bool AwardFileExists(Files& files) { return files.FileExists(kAwardFileName); }

AwardRecord ReadAwardFile(Files& files) {
  const std::string bytes =
      files.ReadRecord(kAwardFileName, AwardRecord::kSize, FileSystem::Access::kReadWrite);
  return AwardRecord::Decode(RecordView<AwardRecord::kSize>(bytes));
}

void SaveAwardFile(Files& files, const AwardRecord& award) {
  files.WriteNew(kAwardFileName, AwardFileBytes(award));
}

// The caller owns the returned file, which holds the bytes but has not been put in place.
std::unique_ptr<PendingFile> StartAwardFile(Files& files, const AwardRecord& award) {
  std::unique_ptr<PendingFile> file = files.CreatePending(kAwardFileName);
  file->Write(AwardFileBytes(award));
  return file;
}

int ReadRankFile(Files& files, const std::string& name, RankTable& table) {
  FileInfo info;
  if (files.StatName(name, &info) == 0) {
    // The division drops a partial last record: 100 ranks and a few stray bytes give 100, pass
    // this check and are left to the reader.
    int64_t whole = info.size / static_cast<int64_t>(RankRecord::kSize);
    if (whole > kMaxRanks) FailTooManyRanks(name, whole);
  }
  std::unique_ptr<RecordReader> reader =
      files.OpenRecords(name, RankRecord::kSize, FileSystem::Access::kReadWrite);
  std::array<uint8_t, RankRecord::kSize> record;
  // k is the slot the next record goes to; ranks count from 1, so slot 0 is not filled.
  int k = 1;
  while (reader->Next(record.data())) {
    // The file may have grown since its size was taken; the table still ends at slot 100.
    if (k > kMaxRanks) FailTooManyRanks(name, k);
    table[k] = RankRecord::Decode(record);
    ++k;
  }
  reader->Close();
  // k stands one past the last slot filled: after three records it is 4 and 3 is returned, and an
  // empty file gives 0. Slots after the last rank keep what they held.
  return k - 1;
}

void CreateDefaultRankFile(Files& files, const std::string& name, bool save, RankTable& table) {
  const RankRecord rank = RankRecord::Default();
  if (save) files.WriteNew(name, RankFileBytes(std::span(&rank, 1)));
  // Set after the write, so a write that throws leaves the table as it was.
  table[1] = rank;
}

void SaveRankFile(Files& files, std::string_view name, const RankTable& table, int count) {
  // Skips slot 0: a count of 3 writes slots 1 to 3. The count must stay within the table, as
  // subspan does not check it.
  files.WriteNew(name, RankFileBytes(std::span(table.slots).subspan(1, count)));
}

}  // namespace quorax
