#include "lists/list_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/png_text.h"
#include "support/host_tools.h"
#include "support/png_pixels.h"
#include "support/test_support.h"

namespace quorax {
namespace {

// A screen as an ANSI editor draws one: cursor moves, bright and blinking colours on every
// background, blocks, shades and the line-drawing characters that VGA joins across the ninth
// column, and a line longer than 80 columns.
std::string DrawnScreen(const std::string& date) {
  std::string ansi = "\x1b[2J\x1b[1;1H\x1b[0;1;37;44m\xc9";
  ansi += std::string(78, '\xcd') + "\xbb";
  ansi += "\x1b[2;1H\xba\x1b[5;31;40m TOP POSTERS \x1b[0;36m" + date + "\x1b[2;80H\xba";
  for (int colour = 0; colour < 8; ++colour) {
    ansi += "\x1b[" + std::to_string(3 + colour) + ";3H\x1b[0;3" + std::to_string(colour) + ";4" +
            std::to_string(7 - colour) + "m\xdb\xb0\xb1\xb2 |12BOB%SL^4 \x1b[1m\xc4\xc5\xc4";
  }
  ansi += "\x1b[12;1H\x1b[0m" + std::string(100, '\xdf') + "\r\n\x1b[20Cend\x1b[0m\r\n";
  return ansi;
}

TEST(ListPictureTest, IsDotForDotTheAnsiloveCommandsPictureOfTheSameText) {
  testing::TempDir dir;
  const std::string ansi = DrawnScreen("12/31/2026");
  testing::WriteBytes(dir.File("list.ans"), ansi);
  ASSERT_TRUE(testing::DrawnByAnsilove(dir.File("list.ans"), dir.File("ansilove.png")));
  const std::string picture = DrawListPicture(ansi, SpansOf(ansi, "12/31/2026"));
  EXPECT_TRUE(testing::SamePixels(picture, testing::ReadBytes(dir.File("ansilove.png"))));
  const PictureSize size = PngSize(picture);
  EXPECT_EQ(size.width, 80 * 9);
  EXPECT_EQ(size.height, 14 * 16);
}

TEST(ListPictureTest, ItsKeyTellsTheListButNotTheDate) {
  const std::string key =
      PictureKey(DrawnScreen("1/2/2027"), SpansOf(DrawnScreen("1/2/2027"), "1/2/2027"));
  EXPECT_EQ(PictureKey(DrawnScreen("12/31/2026"), SpansOf(DrawnScreen("12/31/2026"), "12/31/2026")),
            key);
  std::string other = DrawnScreen("1/2/2027");
  other.replace(other.find("BOB"), 3, "ROB");
  EXPECT_NE(PictureKey(other, SpansOf(other, "1/2/2027")), key);

  const std::string picture =
      DrawListPicture(DrawnScreen("1/2/2027"), SpansOf(DrawnScreen("1/2/2027"), "1/2/2027"));
  EXPECT_TRUE(PictureShowsTheSame(picture, key));
  EXPECT_FALSE(PictureShowsTheSame(picture, PictureKey(other, SpansOf(other, "1/2/2027"))));
  // A picture drawn elsewhere, or no picture at all, shows no list of ours.
  EXPECT_FALSE(PictureShowsTheSame(DrawAnsiPicture(DrawnScreen("1/2/2027")), key));
  EXPECT_FALSE(PictureShowsTheSame("not a picture", key));
  EXPECT_FALSE(PictureShowsTheSame(picture.substr(0, 40), key));
}

}  // namespace
}  // namespace quorax
