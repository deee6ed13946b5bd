#include "data/settings_files.h"

#include "data/endian.h"

namespace quorax {

namespace {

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
  // they are, and neither is a mistake to correct.
  const std::string bytes =
      files.ReadRecord("quorax.cfg", ConfigRecord::kSize, FileSystem::Access::kReadWrite);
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

std::unique_ptr<PendingFile> StartAwardFile(Files& files, const AwardRecord& award) {
  std::unique_ptr<PendingFile> file = files.CreatePending(kAwardFileName);
  file->Write(AwardFileBytes(award));
  return file;
}

void SaveRankFile(Files& files, std::string_view name, const RankTable& table, int count) {
  files.WriteNew(name, RankFileBytes(std::span(table.slots).subspan(1, count)));
}

}  // namespace quorax
