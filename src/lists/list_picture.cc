#include "lists/list_picture.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/ansilove_library.h"
#include "lists/png_text.h"
#include "platform/files/checksum.h"
#include "platform/run_error.h"

namespace quorax {
namespace {

// The text chunk of a list's picture that holds its key.
constexpr std::string_view kKeyChunk = "QUORAX list";

// The library's context and its PNG, freed on every way out.
class AnsiloveContext {
 public:
  explicit AnsiloveContext(const AnsiloveLibrary& library) : library_(library) {
    library_.init(&ctx_, &options_);
  }
  AnsiloveContext(const AnsiloveContext&) = delete;
  AnsiloveContext& operator=(const AnsiloveContext&) = delete;
  // The buffer is the caller's: maplen 0 tells the library that it mapped nothing to unmap.
  ~AnsiloveContext() { library_.clean(&ctx_); }

  ansilove_ctx& ctx() { return ctx_; }
  ansilove_options& options() { return options_; }
  const AnsiloveLibrary& library() const { return library_; }

 private:
  const AnsiloveLibrary& library_;
  ansilove_ctx ctx_{};
  ansilove_options options_{};
};

}  // namespace

std::string DrawAnsiPicture(std::string_view ansi) {
  // The library reads the text through a pointer it does not promise to leave alone.
  std::vector<uint8_t> text(ansi.begin(), ansi.end());
  AnsiloveContext library(LoadAnsiloveLibrary());
  ansilove_options& options = library.options();
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kPictureCellBits;
  options.columns = kPictureColumns;
  options.icecolors = false;
  ansilove_ctx& ctx = library.ctx();
  ctx.buffer = text.data();
  ctx.length = text.size();
  ctx.maplen = 0;
  if (library.library().ansi(&ctx, &options) != 0 || ctx.png.buffer == nullptr ||
      ctx.png.length <= 0) {
    const bool memory = ctx.error == ANSILOVE_MEMORY_ERROR || ctx.error == ANSILOVE_GD_ERROR;
    const char* what = library.library().error(&ctx);
    ctx.buffer = nullptr;
    throw RunError(memory ? kErrorHeapOverflow : kErrorInternal,
                   std::string("the picture of the list could not be drawn (libansilove: ") +
                       (what != nullptr ? what : "no reason given") + ")");
  }
  std::string png(reinterpret_cast<const char*>(ctx.png.buffer),
                  static_cast<size_t>(ctx.png.length));
  ctx.buffer = nullptr;
  return png;
}

DateSpans SpansOf(std::string_view text, std::string_view date) {
  DateSpans spans;
  if (date.empty()) return spans;
  for (size_t at = text.find(date); at != std::string_view::npos;
       at = text.find(date, at + date.size())) {
    spans.emplace_back(at, date.size());
  }
  return spans;
}

std::string PictureKey(std::string_view ansi, const DateSpans& date_spans) {
  Checksum checksum;
  size_t from = 0;
  for (const auto& [offset, length] : date_spans) {
    if (offset < from || offset > ansi.size()) continue;
    checksum.Add(ansi.substr(from, offset - from));
    // Where the date stood, so that a text moved into its place is another list.
    checksum.Add(std::string_view("\0", 1));
    from = std::min(ansi.size(), offset + length);
  }
  checksum.Add(ansi.substr(from));
  char key[64];
  std::snprintf(key, sizeof key, "ansi %dx%d %016llx %llu", kPictureColumns, kPictureCellBits,
                static_cast<unsigned long long>(checksum.Value()),
                static_cast<unsigned long long>(checksum.length()));
  return key;
}

std::string DrawListPicture(std::string_view ansi, const DateSpans& date_spans) {
  return WithPngText(DrawAnsiPicture(ansi), kKeyChunk, PictureKey(ansi, date_spans));
}

bool PictureShowsTheSame(std::string_view png, std::string_view key) {
  const std::optional<std::string> held = PngText(png, kKeyChunk);
  return held.has_value() && *held == key;
}

}  // namespace quorax
