/*
 * Gathers the highest counts for each configured list and turns them into lists ready to show.
 * Insert keeps the places of a list sorted from the largest count down and cut to the list's top,
 * and Shown relies on that order to number them. Each gathered list keeps a pointer to its
 * settings, so these must outlive the collector.
 */
#include "lists/list_collector.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace quorax {

namespace {

constexpr size_t kRankNameCapacity = 25;

// The counts that the user's record holds, and how each is read.
using RecordCount = int32_t (UserRecord::*)() const;
// The two points counts are not here, as ListCountOf gets them as arguments; a count in neither
// place reads as 0.
constexpr std::pair<ListCount, RecordCount> kRecordCounts[] = {
    {ListCount::kPosts, &UserRecord::Posts},
    {ListCount::kCalls, &UserRecord::Calls},
    {ListCount::kUploads, &UserRecord::Uploads},
    {ListCount::kUploadKb, &UserRecord::UploadKb},
    {ListCount::kDownloads, &UserRecord::Downloads},
    {ListCount::kCredits, &UserRecord::Credits},
    {ListCount::kFilePoints, &UserRecord::FilePoints},
};

}  // namespace

int64_t ListCountOf(ListCount count, const UserRecord& user, int16_t points,
                    int16_t period_points) {
  if (count == ListCount::kPoints) return points;
  if (count == ListCount::kPeriod) return period_points;
  for (const auto& [counted, read] : kRecordCounts) {
    if (counted == count) return (user.*read)();
  }
  return 0;
}

ListCollector::ListCollector(const ListsSettings* lists) {
  // Without settings there are no lists, and Shown returns nothing.
  if (!lists) return;
  for (const ListSettings& settings : lists->lists) {
    Gathered list{&settings, {}};
    // One more than top, because Insert adds the new place before it drops the last.
    list.places.reserve(static_cast<size_t>(settings.top) + 1);
    lists_.push_back(std::move(list));
  }
}

bool ListCollector::IsExcludedFrom(const Gathered& list, const UserRecord& user) {
  const std::string_view name = user.UserNameView();
  return std::any_of(list.settings->exclude.begin(), list.settings->exclude.end(),
                     [&](const std::string& excluded) { return SameInCapitals(name, excluded); });
}

// Equal counts keep the order they came in. With top 3 and places 9, 5, 5, a new 7 goes in second
// and pushes out the last 5, while a new 5 lands fourth and is dropped at once.
void ListCollector::Insert(Gathered& list, Candidate candidate) {
  // Before the first place with a smaller count.
  auto at = std::find_if(list.places.begin(), list.places.end(),
                         [&](const Candidate& place) { return place.count < candidate.count; });
  // The minimum matters: resizing a shorter name to the full capacity would pad it with zero
  // bytes.
  candidate.rank_name.resize(std::min(candidate.rank_name.size(), kRankNameCapacity));
  list.places.insert(at, std::move(candidate));
  if (list.places.size() > static_cast<size_t>(list.settings->top)) list.places.pop_back();
}

std::vector<ShownList> ListCollector::Shown(const ListRunFacts& facts) const {
  std::vector<ShownList> shown;
  for (const Gathered& list : lists_) {
    const ListSettings& settings = *list.settings;
    ShownList out;
    out.name = settings.name;
    out.title = settings.title;
    out.by = std::string(CountKeyword(settings.by));
    out.date = facts.date;
    out.release = facts.release;
    out.days = facts.days;
    out.users = facts.users;
    out.subtitle = settings.by == ListCount::kPeriod ? facts.period_subtitle : facts.plain_subtitle;
    out.count_head = std::string(CountHead(settings.by));
    // Goes up to top even when fewer users were gathered, so a list has the same number of places
    // in every run; those left over show the text set for an empty place.
    for (int place = 1; place <= settings.top; ++place) {
      ShownPlace entry;
      entry.place = place;
      if (static_cast<size_t>(place) <= list.places.size()) {
        const Candidate& candidate = list.places[static_cast<size_t>(place - 1)];
        entry.filled = true;
        entry.name = candidate.name;
        entry.count = candidate.count;
        entry.rank_name = candidate.rank_name;
      } else {
        entry.name = settings.empty;
      }
      out.places.push_back(std::move(entry));
    }
    shown.push_back(std::move(out));
  }
  return shown;
}

}  // namespace quorax
