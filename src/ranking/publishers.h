// The two forms of the Publisher (data/publisher.h), one of which the start chooses: the board's,
// which puts the run's results in place, and a dry run's, which changes no file of the board.
#ifndef QUORAX_RANKING_PUBLISHERS_H_
#define QUORAX_RANKING_PUBLISHERS_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/publisher.h"
#include "platform/files/files.h"

namespace quorax {

class Console;

// Everything reaches the board: the commit of ranking/run_commit.h with its intent file, the
// completion of an interrupted one, the files written anew and the node file changed in place.
class BoardPublisher : public Publisher {
 public:
  // `console` is shown before the commit's syncs, which take a while.
  BoardPublisher(Files& files, Console& console) : files_(files), console_(console) {}

  LeftCommit TakeUpLeftCommit(const std::function<bool(const std::string&)>& lock) override;
  void ClearLeftovers(const std::string& folder) override;
  void WriteFile(std::string_view name, std::string_view bytes) override;
  std::unique_ptr<InPlaceFile> OpenInPlace(std::string_view name) override;
  void WriteInPlace(InPlaceFile& file, std::string_view bytes, int64_t offset) override {
    file.WriteAt(bytes, offset);
  }
  std::unique_ptr<PendingFile> PlaceBackup(std::unique_ptr<PendingFile> copy,
                                           BackupUse use) override;
  void PlaceBackupAfterStop(const std::function<std::unique_ptr<PendingFile>()>& finish) override;
  void CommitRunFiles(const std::vector<PendingFile*>& files,
                      const std::optional<FileIdentity>& started_from) override;
  void AfterCommit(const std::function<void()>& outputs) override { outputs(); }
  std::string_view Notice() const override { return ""; }
  std::string_view SaveMessage(std::string_view saved, std::string_view) const override {
    return saved;
  }

 private:
  bool WriteIfChanged(std::string_view name, std::string_view bytes, const SameContent& same,
                      const BeforeWrite& before) override;

  Files& files_;
  Console& console_;
};

// A dry run: the whole run, holding the locks, with nothing put in place and nothing written but
// temporary files, which are removed. An interrupted commit is left as it is (kKept), as is what
// killed runs left; the files written anew and the changes in place are not made (a file to
// change in place is opened and read as a real run does, to find what it would change); the backup
// copies stay temporary files, removed with the run's files in place of their commit, which
// takes the same look at USERS.DAT as a real one (and a stopped pass finishes none); nothing
// follows the commit.
class DryRunPublisher : public Publisher {
 public:
  explicit DryRunPublisher(Files& files) : files_(files) {}

  LeftCommit TakeUpLeftCommit(const std::function<bool(const std::string&)>& lock) override;
  void ClearLeftovers(const std::string&) override {}
  void WriteFile(std::string_view, std::string_view) override {}
  std::unique_ptr<InPlaceFile> OpenInPlace(std::string_view name) override {
    return files_.OpenInPlace(name);
  }
  void WriteInPlace(InPlaceFile&, std::string_view, int64_t) override {}
  std::unique_ptr<PendingFile> PlaceBackup(std::unique_ptr<PendingFile> copy,
                                           BackupUse use) override;
  void PlaceBackupAfterStop(const std::function<std::unique_ptr<PendingFile>()>&) override {}
  void CommitRunFiles(const std::vector<PendingFile*>& files,
                      const std::optional<FileIdentity>& started_from) override;
  void AfterCommit(const std::function<void()>&) override {}
  std::string_view Notice() const override;
  std::string_view SaveMessage(std::string_view, std::string_view not_saved) const override {
    return not_saved;
  }

 private:
  bool WriteIfChanged(std::string_view, std::string_view, const SameContent&,
                      const BeforeWrite&) override {
    return false;
  }

  Files& files_;
};

// The form a start works with: a dry run's when `dry_run`, the board's otherwise.
std::unique_ptr<Publisher> MakePublisher(bool dry_run, Files& files, Console& console);

}  // namespace quorax

#endif  // QUORAX_RANKING_PUBLISHERS_H_
