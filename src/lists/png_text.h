// A text chunk (tEXt) of a PNG image: how a picture written earlier tells what it was drawn from,
// so that a run whose list did not change keeps the file.
#ifndef QUORAX_LISTS_PNG_TEXT_H_
#define QUORAX_LISTS_PNG_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// The image with a tEXt chunk `keyword` (1 to 79 printable Latin-1 characters) holding `text`
// put right after its header chunk. The image is returned as it is when it is no PNG.
std::string WithPngText(std::string_view png, std::string_view keyword, std::string_view text);

// The text of the first tEXt chunk `keyword` of a PNG image, or nothing when the image holds no
// such chunk, is no PNG or is cut short.
std::optional<std::string> PngText(std::string_view png, std::string_view keyword);

// The width and height of a PNG image in pixels, from its header; {0, 0} when it is no PNG.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize PngSize(std::string_view png);

}  // namespace quorax

#endif  // QUORAX_LISTS_PNG_TEXT_H_
