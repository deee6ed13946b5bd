/*
 * Collects the facts that a run's lists share and builds the bulletin's own list from them and the
 * top list. RunFactsOf comes first, since ShownBulletinList copies its date, release, days, users
 * and subtitle instead of working them out again. ListColorsOf stands apart and needs only the
 * settings.
 */
#include "ranking/shown_lists.h"

#include "ranking/bulletin.h"

namespace quorax {

namespace {

// The contest's days so far in an /A run, as the award subtitle counts them.
int ContestDaysSoFar(const Context& ctx, bool contest_restarted) {
  if (ctx.state.run_mode != RunMode::kAward) return 0;
  return ContestDayCount(ctx.state.award, contest_restarted);
}

}  // namespace

ListRunFacts RunFactsOf(const Context& ctx, bool contest_restarted, int users_ranked,
                        const Date& today) {
  ListRunFacts facts;
  facts.date = BulletinDate(today);
  facts.release = std::string(ctx.state.board().description);
  facts.days = ContestDaysSoFar(ctx, contest_restarted);
  facts.users = users_ranked;
  // Reuses facts.date, which therefore has to be set before this.
  facts.plain_subtitle = std::string(kPlainSubtitleLead) + facts.date;
  facts.period_subtitle = BulletinSubtitle(ctx, contest_restarted, today);
  return facts;
}

ShownList ShownBulletinList(const Context& ctx, const TopList& list, int length,
                            const ListRunFacts& facts) {
  ShownList shown;
  shown.name = "bulletin";
  shown.title = ctx.edition.BulletinTitle();
  shown.by = ctx.state.run_mode == RunMode::kAward ? "period" : "points";
  shown.date = facts.date;
  shown.release = facts.release;
  shown.days = facts.days;
  shown.users = facts.users;
  shown.subtitle = facts.period_subtitle;
  shown.count_head = "Points";
  // A default entry carries the texts of an unfilled place. Points, name and rank text must all
  // match it, so a listed user with 0 points still counts as filled through the name.
  const TopEntry unfilled;
  // `length` may be at most kTopListSize, the last place the list holds.
  for (int place = 1; place <= length; ++place) {
    const TopEntry& entry = list[place];
    ShownPlace out;
    out.place = place;
    // The bulletin's own empty places: its initial entry, with no points.
    out.filled = !(entry.points == 0 && entry.user_name == unfilled.user_name &&
                   entry.rank_text == unfilled.rank_text);
    out.name = entry.user_name;
    out.count = entry.points;
    out.rank_name = entry.rank_text;
    shown.places.push_back(std::move(out));
  }
  return shown;
}

ListColors ListColorsOf(const ConfigRecord& config) {
  const BulletinColors colors = BuildBulletinColors(config);
  // Matched to the fields of ListColors by position, so a new order there must be followed here.
  return ListColors{Sgr(colors.border_sgr), Sgr(colors.user_sgr), Sgr(colors.points_sgr),
                    Sgr(colors.rank_sgr), Sgr(colors.rank_name_sgr)};
}

}  // namespace quorax
