// The ANSI bulletin of the top users, written at the end of every ranking run.
#ifndef QUORAX_RANKING_BULLETIN_H_
#define QUORAX_RANKING_BULLETIN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "data/state.h"
#include "ranking/top_list.h"

namespace quorax {

// The ANSI parameters of a colour: "0;3x" for colours 0 to 7, "1;3x" for 8 to 15. A colour above
// 15 counts by its low four bits.
std::string ColorToSgr(uint8_t color);

// The escape sequence that selects the colour of ANSI parameters ("1;33" gives ESC [1;33m).
std::string Sgr(const std::string& params);

// The five colour strings of the bulletin.
struct BulletinColors {
  std::string border_sgr;
  std::string user_sgr;
  std::string points_sgr;
  std::string rank_sgr;
  std::string rank_name_sgr;
};

// The colour strings of the configuration's five bulletin colours.
BulletinColors BuildBulletinColors(const ConfigRecord& config);

// Writes the bulletin file named by the configuration: the award variant when the run mode is
// "/A", the plain one otherwise, with the first `count` entries of `list` (0 to 15), dated
// `today`. `contest_restarted` tells that this run's countdown restarted the contest, which the
// award subtitle's day count needs. Returns the bytes written.
std::string WriteAnsiBulletin(Context& ctx, const TopList& list, int count, bool contest_restarted,
                              const Date& today);

// How the plain variant's subtitle begins; the date follows it.
inline constexpr std::string_view kPlainSubtitleLead = "Userbase Rankings as of ";

// The day count of the award subtitle. After a restart the countdown has already set the days
// left to a full new period, so the finished period's length is shown; with no contest set up
// the difference means nothing and 0 is shown.
int ContestDayCount(const AwardRecord& award, bool contest_restarted);

// The date as the plain subtitle writes it: month/day/year ("12/25/26").
std::string BulletinDate(const Date& today);

// The subtitle's text, without its colour and cursor moves: the award variant's day count when
// the run mode is "/A", today's date otherwise.
std::string BulletinSubtitle(const Context& ctx, bool contest_restarted, const Date& today);

// The bytes of the bulletin, as WriteAnsiBulletin writes them.
std::string BuildAnsiBulletin(const Context& ctx, const TopList& list, int count,
                              bool contest_restarted, const Date& today);

}  // namespace quorax

#endif  // QUORAX_RANKING_BULLETIN_H_
