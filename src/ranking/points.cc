#include "ranking/points.h"

#include <cmath>
#include <string>

#include "data/real48.h"
#include "platform/run_error.h"

namespace quorax {

namespace {

// The sum is carried in a double; every step must still be a value that the six-byte real of
// the original arithmetic can hold, or the run stops as that arithmetic would.
class PointsSum {
 public:
  explicit PointsSum(const UserRecord& user) : user_(user) {}

  // Checks one intermediate result and returns it.
  double Checked(double value) const {
    // Far inside the range (the largest six-byte real is about 1.7E38) no conversion is needed.
    if (std::fabs(value) < 1e38) return value;
    if (!Real48::FromDouble(value)) {
      throw RunError(kErrorFloatOverflow, "the points of user \"" + user_.UserName() +
                                              "\" overflow the real-number range");
    }
    return value;
  }
  void Add(double term) { sum_ = Checked(sum_ + Checked(term)); }
  double value() const { return sum_; }

 private:
  const UserRecord& user_;
  double sum_ = 0.0;
};

constexpr std::string_view kBonusMarker = "+QX=";
// The marker's "+" may stand at positions 1 to 26 of the bonus text.
constexpr int kFirstMarkerIndex = 2;
constexpr int kLastMarkerIndex = 27;
constexpr int kBonusDigits = 4;

}  // namespace

int16_t ReadPointsBonus(const UserRecord& user) {
  for (int i = kFirstMarkerIndex; i <= kLastMarkerIndex; ++i) {
    int k = 0;
    while (k < static_cast<int>(kBonusMarker.size()) &&
           user.BonusTextByte(i - 1 + k) == static_cast<uint8_t>(kBonusMarker[k])) {
      ++k;
    }
    if (k < static_cast<int>(kBonusMarker.size())) continue;
    // The digits among the four characters after "=" are packed to the right of a blank buffer,
    // last character first, so they keep their order and the blanks lead.
    std::string buffer(kBonusDigits, ' ');
    int slot = kBonusDigits - 1;
    for (int position = i + 6; position >= i + 3; --position) {
      uint8_t c = user.BonusTextByte(position);
      if (c >= '0' && c <= '9') buffer[slot--] = static_cast<char>(c);
    }
    int bonus = 0;
    for (char c : buffer) {
      if (c != ' ') bonus = bonus * 10 + (c - '0');
    }
    return static_cast<int16_t>(bonus);
  }
  return 0;
}

PointWeights::PointWeights(const ConfigRecord& config)
    : per_post(config.points_per_post.ToDouble()),
      per_upload(config.points_per_upload.ToDouble()),
      kb_counted(!config.kb_per_point.IsZero()),
      kb_per_point(config.kb_per_point.ToDouble()),
      per_call(config.points_per_call.ToDouble()),
      call_post_multiplier(config.call_post_multiplier.ToDouble()),
      xfer_ratio_multiplier(config.xfer_ratio_multiplier.ToDouble()) {}

int16_t ComputePoints(const UserRecord& user, const PointWeights& weights) {
  const double posts = user.Posts();
  const double uploads = user.Uploads();
  const double upload_kb = user.UploadKb();
  const double calls = user.Calls();
  const double downloads = user.Downloads();

  // The order of the additions is part of the result.
  PointsSum sum(user);
  sum.Add(posts * weights.per_post);
  sum.Add(uploads * weights.per_upload);
  if (weights.kb_counted) sum.Add(upload_kb / weights.kb_per_point);
  sum.Add(calls * weights.per_call);
  if (user.Calls() != 0) sum.Add(sum.Checked(posts / calls) * weights.call_post_multiplier);
  if (user.Downloads() != 0) {
    sum.Add(sum.Checked(uploads / downloads) * weights.xfer_ratio_multiplier);
  }

  // Halves go upward for a sum of 0 or more; the fraction of sum + 0.5 is dropped toward zero.
  double rounded = std::trunc(sum.Checked(sum.value() + 0.5));
  if (rounded < -2147483648.0 || rounded > 2147483647.0) {
    throw RunError(kErrorInvalidFloatOperation, "the rounded points of user \"" + user.UserName() +
                                                    "\" lie outside the 32-bit range");
  }
  uint32_t whole = static_cast<uint32_t>(static_cast<int32_t>(rounded));
  // The low 16 bits of the rounded sum plus the bonus, wrapping at 16 bits.
  return static_cast<int16_t>(
      static_cast<uint16_t>(whole + static_cast<uint32_t>(ReadPointsBonus(user))));
}

}  // namespace quorax
