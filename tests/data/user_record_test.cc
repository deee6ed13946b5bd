/*
 * Checks that one set of UserRecord accessors serves three record layouts of different sizes. The
 * first test fills a record with a known pattern, sets fields through the accessors, then reads
 * the raw bytes at offsets from a separate table and checks that the bytes outside the table's
 * fields still hold the pattern. The second looks at the limits of the counts, which are 16 or 32
 * bits wide depending on the layout.
 */
#include "data/user_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/endian.h"

namespace quorax {
namespace {

// Where each release keeps the fields, as its record definitions lay them out.
struct Placed {
  const char* field;
  size_t offset;
  // Bytes taken up in the record. For text this includes the length byte, so 37 means up to 36
  // characters.
  size_t width;
};

struct ReleaseFields {
  const UserLayout* layout;
  size_t size;
  std::vector<Placed> fields;
};

// The offsets are written out here instead of being read from the layouts, so a wrong layout
// cannot agree with itself. A field that a release lacks is left out of its list, as FilePoints is
// for kY2kUsers.
std::vector<ReleaseFields> Releases() {
  return {{&kR1567Users,
           1567,
           {{"Name", 0, 37},
            {"CityState", 166, 31},
            {"UsrDefStr 1", 208, 36},
            {"UsrDefStr 2", 244, 36},
            {"UsrDefStr 3", 280, 36},
            {"Flags", 370, 3},
            {"SFlags", 373, 2},
            {"AR", 375, 4},
            {"UK", 409, 4},
            {"FilePoints", 421, 2},
            {"Uploads", 423, 2},
            {"Downloads", 425, 2},
            {"LoggedOn", 427, 2},
            {"MsgPost", 429, 2},
            {"SL", 451, 1},
            {"DSL", 452, 1},
            {"Credit", 1551, 4}}},
          {&kY2kUsers,
           512,
           {{"Name", 0, 37},
            {"CityState", 105, 31},
            {"UsrDefStr 1", 185, 36},
            {"UsrDefStr 2", 221, 36},
            {"UsrDefStr 3", 257, 36},
            {"Flags", 359, 3},
            {"SFlags", 362, 2},
            {"AR", 364, 4},
            {"UK", 399, 4},
            {"Uploads", 431, 2},
            {"Downloads", 433, 2},
            {"LoggedOn", 435, 2},
            {"MsgPost", 437, 2},
            {"SL", 464, 1},
            {"DSL", 465, 1},
            {"Credit", 411, 4}}},
          {&kR562Users,
           562,
           {{"Name", 0, 37},
            {"CityState", 105, 31},
            {"UsrDefStr 1", 222, 36},
            {"UsrDefStr 2", 258, 36},
            {"UsrDefStr 3", 294, 36},
            {"Flags", 557, 3},
            {"SFlags", 560, 2},
            {"AR", 553, 4},
            {"UK", 490, 4},
            {"FilePoints", 530, 4},
            {"Uploads", 482, 4},
            {"Downloads", 486, 4},
            {"LoggedOn", 498, 4},
            {"MsgPost", 502, 4},
            {"SL", 406, 1},
            {"DSL", 407, 1},
            {"Credit", 470, 4}}}};
}

// Sets every field through its accessor and finds the bytes where the release keeps it, and no
// byte anywhere else changed.
TEST(UserRecordTest, EveryReleaseKeepsItsFieldsWhereItsRecordDefinitionsPutThem) {
  for (const ReleaseFields& release : Releases()) {
    SCOPED_TRACE(release.size);
    std::vector<uint8_t> pattern(release.size);
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes (5, 16, 27 and so
    // on), so zeroed or shifted bytes show up.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 11 + 5);
    UserRecord user(*release.layout, pattern.data());
    // Stops here on a wrong size, because the loop at the end reads release.size bytes from the
    // record.
    ASSERT_EQ(user.size(), release.size);
    user.SetUserName("ACID BURN");
    user.SetCityState("DALLAS, TX");
    // The number in each text tells the three strings apart, so a slip to a neighbouring string
    // would be noticed.
    for (int n = 1; n <= 3; ++n) user.SetSysopString(n, "text " + std::to_string(n));
    StatusFlagSet flags;
    // Bits 0 and 23 are the two ends of the three-byte field; together they read back as 0x800001.
    flags.SetBit(0, true);
    flags.SetBit(23, true);
    user.SetStatusFlags(flags);
    // The two bytes differ, so a swapped byte order would read back as 0x0201.
    user.SetStateFlags(0x0102);
    AccessFlagSet access;
    // A letter's bit is its place in the alphabet counted from 1: A sets bit 1 (0x2) and Z bit 26
    // (0x04000000), giving 0x04000002.
    access.Add('A');
    access.Add('Z');
    user.SetAccessFlags(access);
    // Too large for 16 bits and negative, so both the full four-byte width and the sign are
    // exercised.
    user.SetUploadKb(-70000);
    user.SetFilePoints(-2);
    user.SetUploads(1001);
    user.SetDownloads(1002);
    user.SetCalls(1003);
    user.SetPosts(1004);
    user.SetSl(90);
    user.SetDsl(91);
    user.SetCredits(-123456);

    const uint8_t* r = user.data();
    auto at = [&](const char* name) {
      for (const Placed& p : release.fields) {
        if (std::string(p.field) == name) return p;
      }
      // Width 0 marks a field the release does not have; the file points check below relies on it.
      return Placed{name, 0, 0};
    };
    auto number = [&](const char* name) {
      Placed p = at(name);
      uint32_t value = 0;
      // Puts the value together from the lowest byte up: the bytes 02 01 give 2 + 256 = 0x0102.
      // The cast comes before the shift so that a high top byte does not run into the sign bit of
      // an int.
      for (size_t i = 0; i < p.width; ++i) value |= static_cast<uint32_t>(r[p.offset + i]) << 8 * i;
      return value;
    };
    auto text = [&](const char* name) {
      Placed p = at(name);
      return std::string(CharView(r + p.offset + 1, r[p.offset]));
    };
    EXPECT_EQ(text("Name"), "ACID BURN");
    EXPECT_EQ(text("CityState"), "DALLAS, TX");
    EXPECT_EQ(text("UsrDefStr 2"), "text 2");
    EXPECT_EQ(number("Flags"), 0x800001u);
    EXPECT_EQ(number("SFlags"), 0x0102u);
    EXPECT_EQ(number("AR"), 0x04000002u);
    EXPECT_EQ(number("UK"), static_cast<uint32_t>(-70000));
    EXPECT_EQ(number("MsgPost"), 1004u);
    EXPECT_EQ(number("LoggedOn"), 1003u);
    EXPECT_EQ(number("SL"), 90u);
    EXPECT_EQ(number("Credit"), static_cast<uint32_t>(-123456));
    const bool has_file_points = at("FilePoints").width != 0;
    EXPECT_EQ(user.HasFilePoints(), has_file_points);
    // Without the field, the earlier SetFilePoints(-2) has no effect and the getter gives 0.
    EXPECT_EQ(user.FilePoints(), has_file_points ? -2 : 0);
    if (has_file_points) {
      // The same -2 in two or four bytes; the two-byte form still reads back as -2, so it is
      // signed, unlike the 16-bit post count.
      EXPECT_EQ(number("FilePoints"), at("FilePoints").width == 2 ? 0xFFFEu : 0xFFFFFFFEu);
    }

    // A byte that belongs to no listed field must still hold the pattern, which catches a setter
    // that writes too far or in the wrong place.
    for (size_t i = 0; i < release.size; ++i) {
      bool placed = false;
      for (const Placed& p : release.fields)
        placed = placed || (i >= p.offset && i < p.offset + p.width);
      if (!placed) {
        EXPECT_EQ(r[i], pattern[i]) << "byte " << i;
      }
    }
  }
}

// The counts of 562-byte records are signed 32-bit; the others keep 16 bits.
TEST(UserRecordTest, CountsAreAsWideAsTheReleaseStoresThem) {
  UserRecord wide(kR562Users);
  wide.SetPosts(100000);
  wide.SetCalls(-5);
  EXPECT_EQ(wide.Posts(), 100000);
  EXPECT_EQ(wide.Calls(), -5);
  for (const UserLayout* layout : {&kR1567Users, &kY2kUsers}) {
    UserRecord narrow(*layout);
    narrow.SetPosts(100000);
    // Only the low 16 bits are kept: 100000 becomes 34464. That is above 32767, so a signed
    // reading would come out negative.
    EXPECT_EQ(narrow.Posts(), 100000 - 65536);
    narrow.SetPosts(65535);
    EXPECT_EQ(narrow.Posts(), 65535);  // unsigned
  }
  // The note, where the bonus marker is read, at the release's offset.
  UserRecord y2k(kY2kUsers);
  // Writes byte 308 directly, so the accessor is checked against the raw position and not against
  // a setter.
  y2k.data()[305 + 3] = 'Q';
  EXPECT_EQ(y2k.BonusTextByte(3), 'Q');
}

}  // namespace
}  // namespace quorax
