// The bytes of a text output of a list (a web page, a JSON document) with the parts that do not
// count as a change marked: the date, and a picture embedded in it (which shows the date too). A
// run whose list is the same as the last one's leaves the file as it is, date and all, as it does
// with the .ASC, so that the file keeps its time.
#ifndef QUORAX_LISTS_DATED_OUTPUT_H_
#define QUORAX_LISTS_DATED_OUTPUT_H_

#include <string>
#include <string_view>
#include <vector>

namespace quorax {

class DatedOutput {
 public:
  // Text that counts as it is.
  void Add(std::string_view text);
  // The date (as the output writes it); any other text of up to kMaxDateSize bytes in its place
  // is the same list.
  void AddDate(std::string_view text);
  // A picture as the base64 text of a PNG image drawn by DrawListPicture; another picture in its
  // place is the same list when it was drawn from the same text (its PictureKey).
  void AddPicture(std::string_view base64_png, std::string_view picture_key);

  const std::string& bytes() const { return bytes_; }
  // True when `file` differs from these bytes in nothing but the date and the picture's date.
  bool SameListAs(std::string_view file) const;

  static constexpr size_t kMaxDateSize = 64;

 private:
  enum class Kind { kText, kDate, kPicture };
  struct Part {
    Kind kind;
    size_t begin;
    size_t end;
    std::string picture_key;
  };
  bool Matches(std::string_view file, size_t part, size_t at) const;
  bool VaryingPartMatches(const Part& part, std::string_view old) const;

  std::string bytes_;
  std::vector<Part> parts_;
};

}  // namespace quorax

#endif  // QUORAX_LISTS_DATED_OUTPUT_H_
