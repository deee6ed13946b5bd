// The places of the lists of QUORAX.INI, gathered during the ranking pass itself: the one pass
// over USERS.DAT offers each ranked user to every list, which keeps its best `top` users so far.
#ifndef QUORAX_LISTS_LIST_COLLECTOR_H_
#define QUORAX_LISTS_LIST_COLLECTOR_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/user_record.h"
#include "lists/list_settings.h"
#include "lists/shown_list.h"

namespace quorax {

// The count a list is ordered by, read from the user's record as the run leaves it, at its full
// width; `points` and `period_points` are the run's.
int64_t ListCountOf(ListCount count, const UserRecord& user, int16_t points, int16_t period_points);

// What every list of the run shows besides its places.
struct ListRunFacts {
  std::string date;
  std::string release;
  int days = 0;
  int users = 0;
  std::string plain_subtitle;   // "Userbase Rankings as of <date>"
  std::string period_subtitle;  // the contest's, in an /A run; else the plain one
};

class ListCollector {
 public:
  // The lists of `lists` (none when null); it must outlive the collector.
  explicit ListCollector(const ListsSettings* lists);

  bool empty() const { return lists_.empty(); }

  // Offers a ranked user, record `position` of USERS.DAT, to every list. `counted_with_zero`: the
  // state flag that counts the user with 0 points is set, and no list shows the user. `rank_name()`
  // gives the user's rank name as the bulletin's list shows it; it is asked for only when the user
  // takes a place.
  template <typename RankName>
  void Offer(int64_t position, const UserRecord& user, int16_t points, int16_t period_points,
             bool counted_with_zero, RankName&& rank_name) {
    if (counted_with_zero) return;
    for (Gathered& list : lists_) {
      const int64_t count = ListCountOf(list.settings->by, user, points, period_points);
      // Among equal counts the user found earlier keeps the better place.
      if (count <= 0 || (list.full() && count <= list.places.back().count)) continue;
      if (IsExcludedFrom(list, user)) continue;
      Insert(list, Candidate{count, position, user.UserName(), rank_name()});
    }
  }

  // The record at `position` as the prizes of the contest's last day left it, after the pass:
  // the lists by the award currency (credits, file points) place the user by the new count.
  template <typename RankName>
  void Recount(int64_t position, const UserRecord& user, RankName&& rank_name) {
    for (Gathered& list : lists_) {
      const ListCount by = list.settings->by;
      if (by != ListCount::kCredits && by != ListCount::kFilePoints) continue;
      auto held = std::find_if(list.places.begin(), list.places.end(),
                               [&](const Candidate& place) { return place.position == position; });
      std::string rank = held != list.places.end() ? held->rank_name : rank_name();
      if (held != list.places.end()) list.places.erase(held);
      const int64_t count = ListCountOf(by, user, 0, 0);
      if (count <= 0 || (list.full() && count <= list.places.back().count)) continue;
      if (IsExcludedFrom(list, user)) continue;
      Insert(list, Candidate{count, position, user.UserName(), std::move(rank)});
    }
  }

  // The lists as their outputs show them, in the order of QUORAX.INI.
  std::vector<ShownList> Shown(const ListRunFacts& facts) const;

 private:
  struct Candidate {
    int64_t count;
    int64_t position;  // in USERS.DAT
    std::string name;
    std::string rank_name;
  };
  struct Gathered {
    const ListSettings* settings;
    std::vector<Candidate> places;  // best first, at most settings->top
    bool full() const { return places.size() >= static_cast<size_t>(settings->top); }
  };

  static bool IsExcludedFrom(const Gathered& list, const UserRecord& user);
  static void Insert(Gathered& list, Candidate candidate);

  std::vector<Gathered> lists_;
};

}  // namespace quorax

#endif  // QUORAX_LISTS_LIST_COLLECTOR_H_
