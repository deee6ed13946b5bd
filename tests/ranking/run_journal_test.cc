/*
 * Checks that commit journal entries survive encoding and decoding, and that DecodeJournal answers
 * nullopt for text that is cut short, extended, misordered or out of range. SampleEntries feeds
 * the round trip, the cutting test and the test of the older form, which makes its input by
 * changing one digit of freshly encoded text. Text of form 1 decodes with kChained checksums, text
 * of form 2 with kWordSum.
 */
#include "ranking/run_journal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorax {
namespace {

// Paths may hold any byte, blanks, colons and line ends included.
std::vector<JournalEntry> SampleEntries() {
  // Holds the 255 byte values from 1 to 255; zero is left out. As a line end and a colon are among
  // them, a path can only be read back by the length written before it, as in "temp 1:a".
  std::string every_byte;
  for (int c = 1; c < 256; ++c) every_byte.push_back(static_cast<char>(c));
  // The user file names the file the run started from, and the new file on the disk.
  JournalEntry users{"DATA/USERS.DAT.77-1.qxtmp", "DATA/USERS.DAT", 78351567, 0x0123456789ABCDEF};
  // Negative and largest possible numbers show that neither sign nor high bits are lost in the
  // text.
  users.started_from = FileIdentity{2049,
                                    1234567,
                                    78351567,
                                    -86400000000123,
                                    1766000000999999999,
                                    true,
                                    std::numeric_limits<uint64_t>::max()};
  users.new_device = 2049;
  users.new_inode = 7654321;
  return {
      users,
      {every_byte + ".qxtmp", every_byte, 0, std::numeric_limits<uint64_t>::max()},
      {"/srv/bbs/QUORAX.AWD.77-3.qxtmp", "/srv/bbs/QUORAX.AWD", 11, 0},
  };
}

TEST(RunJournalTest, EntriesComeBackAsTheyWereWritten) {
  // A journal without entries is valid too: it must decode to an empty vector, not to nullopt.
  for (const std::vector<JournalEntry>& entries : {SampleEntries(), std::vector<JournalEntry>{}}) {
    EXPECT_EQ(DecodeJournal(EncodeJournal(entries)), entries);
  }
}

TEST(RunJournalTest, AFileCutAnywhereOrWithMoreAfterItsEndIsNotTaken) {
  std::string bytes = EncodeJournal(SampleEntries());
  // Runs from the empty text to one lacking just its last byte; the whole text is left out because
  // it does decode.
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_EQ(DecodeJournal(bytes.substr(0, size)), std::nullopt) << size;
  }
  EXPECT_EQ(DecodeJournal(bytes + "x"), std::nullopt);
}

TEST(RunJournalTest, ForeignOrImpossibleContentIsNotTaken) {
  // Among the faults: 18446744073709551616 is one more than a uint64_t holds, "temp 99:a" promises
  // more bytes than follow, the sixth number of "start" is a flag and may not be 2, and a "start"
  // line needs its "new" line.
  const char* cases[] = {
      "QUORAX commit journal 3\nentries 0\nend\n",
      "QUORAX commit journal 2\nentries 17\nend\n",
      "QUORAX commit journal 1\nentries 17\nend\n",
      "QUORAX commit journal 1\nentries 18446744073709551616\nend\n",
      "QUORAX commit journal 1\nentries 1\ntemp 1:a\ntarget 1:b\nfile -1 0\nend\n",
      "QUORAX commit journal 1\nentries 1\ntemp 0:\ntarget 1:b\nfile 1 0\nend\n",
      "QUORAX commit journal 1\nentries 1\ntemp 99:a\ntarget 1:b\nfile 1 0\nend\n",
      "QUORAX commit journal 1\nentries 1\ntarget 1:b\ntemp 1:a\nfile 1 0\nend\n",
      "QUORAX commit journal 1\nentries 1\ntemp 1:a\ntarget 1:b\nfile 1 0\n"
      "start 1 2 3 4 5 2 6\nnew 7 8\nend\n",
      "QUORAX commit journal 1\nentries 1\ntemp 1:a\ntarget 1:b\nfile 1 0\n"
      "start 1 2 3 4 5 0 6\nend\n",
  };
  for (const char* text : cases) EXPECT_EQ(DecodeJournal(text), std::nullopt) << text;
}

TEST(RunJournalTest, IntentFilesOfEarlierReleasesAreReadWithTheirChainedChecksums) {
  // The first releases named no starting file; later ones of the first form did.
  std::optional<std::vector<JournalEntry>> earlier =
      DecodeJournal("QUORAX commit journal 1\nentries 1\ntemp 1:a\ntarget 1:b\nfile 1 0\nend\n");
  ASSERT_TRUE(earlier.has_value());
  EXPECT_EQ(earlier->front().started_from, std::nullopt);
  EXPECT_EQ(earlier->front().checksum_form, ChecksumForm::kChained);

  std::string first_form = EncodeJournal(SampleEntries());
  ASSERT_TRUE(first_form.starts_with("QUORAX commit journal 2\n"));
  // The text before the form digit is 22 characters long, so index 22 is the digit itself.
  first_form[22] = '1';
  std::optional<std::vector<JournalEntry>> entries = DecodeJournal(first_form);
  ASSERT_TRUE(entries.has_value());
  for (const JournalEntry& entry : *entries) EXPECT_EQ(entry.checksum_form, ChecksumForm::kChained);
  EXPECT_EQ(entries->front().started_from->checksum_form, ChecksumForm::kChained);
  // Apart from the form, the same entries.
  for (JournalEntry& entry : *entries) {
    entry.checksum_form = ChecksumForm::kWordSum;
    // Only the first sample entry has a starting file, so the others must be passed over here.
    if (entry.started_from) entry.started_from->checksum_form = ChecksumForm::kWordSum;
  }
  EXPECT_EQ(*entries, SampleEntries());
}

}  // namespace
}  // namespace quorax
