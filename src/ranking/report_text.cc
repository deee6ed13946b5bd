// The report as a table for a terminal of 80 columns or a log.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "ranking/report_format.h"

namespace quorax {
namespace {

// Lines are at most this wide, but for a change longer than a line on its own.
constexpr size_t kWidth = 79;
// Where the changes of a user begin on the lines below its numbers.
constexpr size_t kChangesIndent = 8;
// Width of the number columns. Bulletin, Heading and the other tables use it for their rules as
// well as their rows, so a change here moves both together. Headings such as "  User" and "Points"
// are typed out to fill 6 columns and would have to be changed by hand.
constexpr size_t kNumberWidth = 6;
constexpr size_t kNameWidth = 36;
// With the two-space gaps, a bulletin row takes 6 + 2 + 36 + 2 + 25 + 2 + 6 = 79 columns, exactly
// kWidth, so widening any one column has to be paid for by another.
constexpr size_t kRankWidth = 25;

// The pieces are built in code page 437, a character a column, and turned into UTF-8 by the line.
std::string Line(std::string_view cp437) { return Cp437ToLogText(cp437) + "\n"; }

// Pads by bytes, which equal columns only while the text is still in code page 437, so padding has
// to come before Line converts to UTF-8. A text longer than the width is returned whole and pushes
// the columns after it to the right.
std::string Left(std::string_view text, size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// The minus sign counts towards the width, so -42 in 6 columns gets three spaces. A number that is
// too wide keeps all its digits rather than being cut.
std::string Right(int64_t number, size_t width) {
  std::string text = std::to_string(number);
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// to_string already writes the minus, so only zero and positive numbers need a sign added: 5 gives
// "+5", 0 gives "+0".
std::string Signed(int64_t number) {
  return number < 0 ? std::to_string(number) : "+" + std::to_string(number);
}

std::string Rule(size_t width) { return std::string(width, '-'); }

// "20 -> 30", or "30" when the run kept it.
std::string BeforeAfter(const std::string& before, const std::string& after) {
  return before == after ? after : before + " -> " + after;
}

// Applied before BeforeAfter compares, so a first rank reads "(none) -> Elite" instead of starting
// with a bare arrow.
std::string TextOrNone(const std::string& text) { return text.empty() ? "(none)" : text; }

std::string CurrencyName(const Edition& edition) {
  return edition.currency == Currency::kCredits ? "credits" : "file points";
}

// The changes of a user, as items of a list.
std::vector<std::string> ChangeItems(const UserChange& change, const Edition& edition) {
  std::vector<std::string> items;
  // Rank, SL and DSL are listed even when the run kept them, which also means WrapItems gets at
  // least three items from here. The items after them appear only when they have something to
  // tell.
  items.push_back("rank " +
                  BeforeAfter(TextOrNone(change.rank_before), TextOrNone(change.rank_after)));
  items.push_back("SL " +
                  BeforeAfter(std::to_string(change.sl_before), std::to_string(change.sl_after)));
  items.push_back("DSL " +
                  BeforeAfter(std::to_string(change.dsl_before), std::to_string(change.dsl_after)));
  // An empty field name means there is no period field to show. A named one is listed even if its
  // value stayed the same.
  if (!change.period_field.empty()) {
    items.push_back(change.period_field + " " +
                    BeforeAfter(std::to_string(change.period_field_before),
                                std::to_string(change.period_field_after)));
  }
  if (change.has_points_text && change.points_text_before != change.points_text_after) {
    items.push_back("points text " + BeforeAfter(TextOrNone(change.points_text_before),
                                                 TextOrNone(change.points_text_after)));
  }
  if (!change.access_added.empty()) items.push_back("access +" + change.access_added);
  // Additions and removals share one item, as in "status +A -B", so that wrapping can't part them.
  if (!change.status_added.empty() || !change.status_removed.empty()) {
    std::string item = "status";
    if (!change.status_added.empty()) item += " +" + change.status_added;
    if (!change.status_removed.empty()) item += " -" + change.status_removed;
    items.push_back(item);
  }
  // Collects the payments with their leading separator. With 5 per post and -2 per point it
  // becomes " +5 per post, -2 per point". With only the second it is " -2 per point". If both are
  // zero it stays empty and no currency item is added.
  std::string paid;
  if (change.paid.per_post != 0) paid += " " + Signed(change.paid.per_post) + " per post";
  if (change.paid.per_point != 0) {
    paid += std::string(paid.empty() ? " " : ", ") + Signed(change.paid.per_point) + " per point";
  }
  if (!paid.empty()) items.push_back(CurrencyName(edition) + paid);
  return items;
}

// The items parted by "; " on indented lines, each line as full as the width allows.
std::string WrapItems(const std::vector<std::string>& items) {
  const std::string indent(kChangesIndent, ' ');
  std::string text;
  std::string line = indent;
  for (size_t i = 0; i < items.size(); ++i) {
    // The semicolon joins the item before the width is tested, so it is counted and never lands
    // alone on the next line.
    std::string item = items[i] + (i + 1 < items.size() ? ";" : "");
    // The 1 is the space between items: a line of 60 takes an item of 18 (60 + 1 + 18 = 79), while
    // one of 19 starts a new line. The first test keeps an item too long for any line from leaving
    // an empty indented line above it.
    if (line.size() > indent.size() && line.size() + 1 + item.size() > kWidth) {
      text += Line(line);
      line = indent;
    }
    if (line.size() > indent.size()) line += ' ';
    line += item;
  }
  return text + Line(line);
}

// Each method returns its piece of the report as text. Start must come first, because User and End
// read the mode, the edition and list_all from the copy it keeps; End comes last, because it needs
// to know whether any user was listed.
class TextReport : public ReportFormat {
 public:
  std::string Start(const ReportStart& start) override {
    // The edition is reached through a pointer in this copy, so it has to stay valid until End has
    // returned.
    start_ = start;
    const std::string run = start.program + " " + std::string(RunModeText(start.mode));
    // A blank line parts the report from the final screen printed before it.
    return "\n" +
           Line(start.dry_run
                    ? "Dry run of " + run + ": nothing was written; a real run makes these changes."
                    : run + ": the changes this run made.") +
           "\n";
  }

  std::string User(const UserChange& change) override {
    // The old value of the counter is tested, so the heading goes above the first user only, and a
    // run that lists nobody prints no empty table.
    std::string text = listed_++ == 0 ? Heading() : "";
    std::string numbers = Right(change.number, kNumberWidth) + "  " +
                          Left(change.name, kNameWidth) + "  " + Right(change.points, kNumberWidth);
    // Heading adds its Period column under the same condition; the two must change together or the
    // columns no longer match.
    if (AwardRun()) numbers += "  " + Right(change.period_points, kNumberWidth);
    return text + Line(numbers) + WrapItems(ChangeItems(change, *start_.edition));
  }

  std::string End(const ReportEnd& end) override {
    std::string text;
    // No call of User means no heading was printed either, so this sentence stands in for the
    // table. Its wording follows list_all, since without it users whose points alone changed are
    // not listed.
    if (listed_ == 0) {
      text += Line(start_.list_all ? "No user's record changes."
                                   : "No user's rank, levels, flags or " +
                                         CurrencyName(*start_.edition) + " change.");
    }
    text += "\n" + Counts(end.counts);
    if (end.prize_day) text += "\n" + Prizes(end);
    if (!end.node_file.empty()) text += "\n" + Nodes(end);
    text += "\n" + Bulletin(end) + Files(end.bulletin_files);
    for (const ShownList& list : end.lists) text += "\n" + List(list) + Files(list.files);
    text += "\n" + Contest(end);
    return text;
  }

 private:
  bool AwardRun() const { return start_.mode == RunMode::kAward; }

  std::string Heading() const {
    std::string title = start_.list_all ? "Users whose record changes:"
                                        : "Users whose rank, levels, flags or " +
                                              CurrencyName(*start_.edition) + " change:";
    std::string names = "  User  " + Left("Name", kNameWidth) + "  Points";
    std::string rule = Rule(kNumberWidth) + "  " + Rule(kNameWidth) + "  " + Rule(kNumberWidth);
    if (AwardRun()) {
      names += "  Period";
      rule += "  " + Rule(kNumberWidth);
    }
    return Line(title) + Line(names) + Line(rule);
  }

  std::string Counts(const ReportCounts& counts) const {
    // Users left out by the exclusions are not part of this sum: 3 changed, 10 with points only
    // and 7 unchanged give 20 ranked.
    const int64_t ranked = counts.changed + counts.points_only + counts.unchanged;
    std::string text = Line("Users: " + std::to_string(counts.users()) + " in all, " +
                            std::to_string(counts.left_out) + " left out by the exclusions, " +
                            std::to_string(ranked) + " ranked:");
    text += Line("  " + std::to_string(counts.changed) + " with changes beyond their points" +
                 (counts.changed > 0 ? " (listed)" : "") + ",");
    // With a count of zero there is nothing to say about listing. Otherwise the note tells whether
    // those users are in the table above or need --report=all.
    text += Line("  " + std::to_string(counts.points_only) + " changed in their points only" +
                 (counts.points_only == 0 ? ""
                  : start_.list_all       ? " (listed)"
                                          : " (not listed; --report=all lists them)") +
                 ",");
    return text + Line("  " + std::to_string(counts.unchanged) + " unchanged.");
  }

  std::string Prizes(const ReportEnd& end) const {
    if (end.prizes.empty()) {
      return Line("The contest's last day: no prize is paid, as no user gained points.");
    }
    std::string text =
        Line("Prizes of the contest's last day, in " + CurrencyName(*start_.edition) + ":");
    text += Line(" Place    User  " + Left("Name", kNameWidth) + "   Prize");
    for (const PrizePaid& prize : end.prizes) {
      text += Line(Right(prize.place, kNumberWidth) + "  " + Right(prize.number, kNumberWidth) +
                   "  " + Left(prize.name, kNameWidth) + "  " + Right(prize.prize, kNumberWidth));
    }
    return text;
  }

  // The nodes told to read their caller's record again.
  static std::string Nodes(const ReportEnd& end) {
    const std::string& file = end.node_file;
    std::string text;
    // The order of the cases matters: nodes already told are shown even if a later step failed,
    // and a failure is tested before the reasons for an empty list, which would otherwise be
    // claimed wrongly.
    if (!end.nodes.told.empty()) {
      text += Line("Nodes told to read their caller's record again, in " + file + ":");
      text += Line("  Node    User  Name");
      text += Line(Rule(kNumberWidth) + "  " + Rule(kNumberWidth) + "  " + Rule(kNameWidth));
      for (const ToldNode& node : end.nodes.told) {
        text += Line(Right(node.node, kNumberWidth) + "  " + Right(node.user, kNumberWidth) + "  " +
                     node.name);
      }
    } else if (end.nodes_failed) {
      text += Line("Nodes: none told.");
    } else if (!end.nodes.node_file) {
      text += Line("Nodes: none told; there is no " + file + " (the multinode setting is off).");
    } else {
      text += Line("Nodes: none told; no caller on line in " + file + " has a record the run " +
                   "changed.");
    }
    // Stands outside the chain above, so it follows the table of told nodes as well as "none
    // told".
    if (end.nodes_failed) {
      text += Line(file + " failed there; the runtime error says how.");
    }
    return text;
  }

  std::string Bulletin(const ReportEnd& end) const {
    std::string text = Line("The bulletin, " + end.bulletin_name + ":") + Line(end.subtitle);
    text += Line("  Rank  " + Left("User Name", kNameWidth) + "  " + Left("Rank Name", kRankWidth) +
                 "  Points");
    text += Line(Rule(kNumberWidth) + "  " + Rule(kNameWidth) + "  " + Rule(kRankWidth) + "  " +
                 Rule(kNumberWidth));
    // The place is the position in the entries, counted from 1. It also shows after the loop
    // whether there was any entry.
    int place = 0;
    for (const TopEntry& entry : end.entries) {
      // One column less for the number leaves room for the period, so "    1." fills the 6 columns
      // of the rule.
      text +=
          Line(Right(++place, kNumberWidth - 1) + ".  " + Left(entry.user_name, kNameWidth) + "  " +
               Left(entry.rank_text, kRankWidth) + "  " + Right(entry.points, kNumberWidth));
    }
    if (place == 0) text += Line("(no places: the settings list no user)");
    return text;
  }

  // The files of a list's outputs and what each holds (in a dry run: would hold).
  static std::string Files(const std::vector<ShownFile>& files) {
    std::string text;
    for (const ShownFile& file : files) {
      text += Line("  " + file.key + " = " + file.name + ": " + file.holds);
    }
    return text;
  }

  // A list of QUORAX.INI: its places, the empty ones with the empty text.
  static std::string List(const ShownList& list) {
    std::string text = Line("The list " + list.name + " (by " + list.by + "), " + list.title + ":");
    text += Line("  Rank  " + Left("User Name", kNameWidth) + "  " + Left("Rank Name", kRankWidth) +
                 "  " + list.count_head);
    // A count heading longer than 6 characters widens the rule, and the counts below use the same
    // maximum: a heading of 9 gives 9 dashes and counts padded to 9.
    text += Line(Rule(kNumberWidth) + "  " + Rule(kNameWidth) + "  " + Rule(kRankWidth) + "  " +
                 Rule(std::max(kNumberWidth, list.count_head.size())));
    for (const ShownPlace& place : list.places) {
      std::string line = Right(place.place, kNumberWidth - 1) + ".  " +
                         Left(place.name, kNameWidth) + "  " + Left(place.rank_name, kRankWidth);
      // An empty place shows no count, not a zero; the padding left at its end is then stripped.
      if (place.filled) {
        line += "  " + Right(place.count, std::max(kNumberWidth, list.count_head.size()));
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += Line(line);
    }
    return text;
  }

  std::string Contest(const ReportEnd& end) const {
    if (end.contest_days == 0) return Line("Contest: none set up (0 days).");
    std::string text = "Contest: " + std::to_string(end.contest_days) + " days; ";
    if (!AwardRun()) {
      return Line(text + "days left " + std::to_string(end.days_left_before) +
                  " (a maintenance run counts no day).");
    }
    // Only a negative number means the contest was over before the run; 0 goes on to the line with
    // the arrow.
    if (end.days_left_before < 0) {
      return Line(text + "it had ended before this run (days left " +
                  std::to_string(end.days_left_before) + ").");
    }
    text += "days left " + std::to_string(end.days_left_before) + " -> " +
            std::to_string(end.days_left_after);
    // Tested before ended, so a contest with both flags set is reported as starting again.
    if (end.restarted) return Line(text + ": its last day; it starts again.");
    if (end.ended) return Line(text + ": its last day; it ended.");
    return Line(text + ".");
  }

  ReportStart start_;
  // Raised by each call of User; zero both triggers the heading there and tells End that no user
  // was listed.
  int64_t listed_ = 0;
};

}  // namespace

// The class is local to this file, so callers get it only through this function and use it as a
// ReportFormat.
std::unique_ptr<ReportFormat> MakeTextReport() { return std::make_unique<TextReport>(); }

}  // namespace quorax
