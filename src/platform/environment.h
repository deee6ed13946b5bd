// Environment variables and today's date, behind interfaces that tests can fill.
#ifndef QUORAX_PLATFORM_ENVIRONMENT_H_
#define QUORAX_PLATFORM_ENVIRONMENT_H_

#include <map>
#include <optional>
#include <string>

namespace quorax {

// Both implementations here keep an unset name (nullopt) apart from one set to an empty string, so
// a caller that needs a real value has to test for both.
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
};

// Looks only in its own map, never in the process environment; setting a name again replaces its
// value.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  void Set(const std::string& name, const std::string& value) { values_[name] = value; }
  std::optional<std::string> Get(const std::string& name) const override;

 private:
  std::map<std::string, std::string> values_;
};

// As SystemClock fills it, the year is in full and months run from 1 to 12; the default zeros are
// no calendar date.
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() const = 0;
};

// The local date of the host.
class SystemClock : public Clock {
 public:
  Date Today() const override;
};

// Gives the same date on every call, whatever the host's clock says.
class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date Today() const override { return date_; }

 private:
  Date date_;
};

}  // namespace quorax

#endif  // QUORAX_PLATFORM_ENVIRONMENT_H_
