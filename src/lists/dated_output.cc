#include "lists/dated_output.h"

#include <optional>
#include <string>
#include <string_view>

#include "lists/base64.h"
#include "lists/list_picture.h"

namespace quorax {

void DatedOutput::Add(std::string_view text) {
  if (text.empty()) return;
  if (!parts_.empty() && parts_.back().kind == Kind::kText) {
    parts_.back().end += text.size();
  } else {
    parts_.push_back({Kind::kText, bytes_.size(), bytes_.size() + text.size(), ""});
  }
  bytes_ += text;
}

void DatedOutput::AddDate(std::string_view text) {
  parts_.push_back({Kind::kDate, bytes_.size(), bytes_.size() + text.size(), ""});
  bytes_ += text;
}

void DatedOutput::AddPicture(std::string_view base64_png, std::string_view picture_key) {
  parts_.push_back(
      {Kind::kPicture, bytes_.size(), bytes_.size() + base64_png.size(), std::string(picture_key)});
  bytes_ += base64_png;
}

bool DatedOutput::SameListAs(std::string_view file) const { return Matches(file, 0, 0); }

bool DatedOutput::VaryingPartMatches(const Part& part, std::string_view old) const {
  if (part.kind == Kind::kDate) return old.size() <= kMaxDateSize;
  const std::optional<std::string> png = Base64Decode(old);
  return png.has_value() && PictureShowsTheSame(*png, part.picture_key);
}

// Whether `file` from `at` on matches the parts from `part` on. A varying part ends where the
// text after it is found again; each place it is found is tried, as a date may hold it too.
bool DatedOutput::Matches(std::string_view file, size_t part, size_t at) const {
  if (part == parts_.size()) return at == file.size();
  const Part& here = parts_[part];
  const std::string_view own = std::string_view(bytes_).substr(here.begin, here.end - here.begin);
  if (here.kind == Kind::kText) {
    return file.substr(at).starts_with(own) && Matches(file, part + 1, at + own.size());
  }
  if (part + 1 == parts_.size()) return VaryingPartMatches(here, file.substr(at));
  const Part& next = parts_[part + 1];
  if (next.kind != Kind::kText) return false;  // two varying parts side by side: never made
  const std::string_view after = std::string_view(bytes_).substr(next.begin, next.end - next.begin);
  for (size_t end = file.find(after, at); end != std::string_view::npos;
       end = file.find(after, end + 1)) {
    if (here.kind == Kind::kDate && end - at > kMaxDateSize) return false;
    if (VaryingPartMatches(here, file.substr(at, end - at)) && Matches(file, part + 1, end)) {
      return true;
    }
    if (here.kind == Kind::kPicture) return false;  // base64 holds none of the text after it
  }
  return false;
}

}  // namespace quorax
