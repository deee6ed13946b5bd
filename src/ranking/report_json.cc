// The report as one JSON document, for a board's web page or a script.
#include <string>
#include <string_view>

#include "platform/json_text.h"
#include "platform/terminal/command_line.h"
#include "ranking/report_format.h"

namespace quorax {
namespace {

std::string Member(std::string_view name, const std::string& value) {
  return "\"" + std::string(name) + "\":" + value;
}

std::string Number(int64_t value) { return std::to_string(value); }

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string BeforeAfter(const std::string& before, const std::string& after) {
  return "{" + Member("before", before) + "," + Member("after", after) + "}";
}

class JsonReport : public ReportFormat {
 public:
  std::string Start(const ReportStart& start) override {
    award_run_ = start.mode == RunMode::kAward;
    const bool credits = start.edition->currency == Currency::kCredits;
    return "{" + Member("program", JsonString(start.program)) + "," +
           Member("version", JsonString(kVersion)) + "," +
           Member("edition", JsonString(credits ? "credits" : "file-points")) + "," +
           Member("mode", JsonString(RunModeText(start.mode))) + "," +
           Member("dry_run", Bool(start.dry_run)) + "," +
           Member("currency", JsonString(credits ? "credits" : "file points")) + "," +
           Member("lists", JsonString(start.list_all ? "all changes" : "changes beyond points")) +
           ",\n\"users\":[";
  }

  std::string User(const UserChange& change) override {
    std::string text = listed_++ == 0 ? "\n" : ",\n";
    text += "{" + Member("number", Number(change.number)) + "," +
            Member("name", JsonString(change.name)) + "," + Member("points", Number(change.points));
    if (award_run_) text += "," + Member("period_points", Number(change.period_points));
    text += "," + Member("points_only", Bool(change.kind == UserChange::Kind::kPointsOnly));
    text += "," + Member("rank", BeforeAfter(JsonString(change.rank_before),
                                             JsonString(change.rank_after)));
    text += "," + Member("sl", BeforeAfter(Number(change.sl_before), Number(change.sl_after)));
    text += "," + Member("dsl", BeforeAfter(Number(change.dsl_before), Number(change.dsl_after)));
    if (!change.period_field.empty()) {
      text += "," + Member(change.period_field == "credits" ? "credits" : "file_points",
                           BeforeAfter(Number(change.period_field_before),
                                       Number(change.period_field_after)));
    }
    if (change.has_points_text) {
      text += "," + Member("points_text", BeforeAfter(JsonString(change.points_text_before),
                                                      JsonString(change.points_text_after)));
    }
    text += "," + Member("access_added", JsonString(change.access_added));
    text += "," + Member("status_added", JsonString(change.status_added));
    text += "," + Member("status_removed", JsonString(change.status_removed));
    text += "," + Member("paid", "{" + Member("per_post", Number(change.paid.per_post)) + "," +
                                     Member("per_point", Number(change.paid.per_point)) + "}");
    return text + "}";
  }

  std::string End(const ReportEnd& end) override {
    std::string text = "\n],\n";
    const ReportCounts& counts = end.counts;
    text += Member("counts", "{" + Member("users", Number(counts.users())) + "," +
                                 Member("left_out", Number(counts.left_out)) + "," +
                                 Member("changed", Number(counts.changed)) + "," +
                                 Member("points_only", Number(counts.points_only)) + "," +
                                 Member("unchanged", Number(counts.unchanged)) + "}") +
            ",\n";
    text += Member("prize_day", Bool(end.prize_day)) + "," + Member("prizes", Prizes(end)) + ",\n";
    text += Member("nodes", Nodes(end)) + ",\n";
    text += Member("bulletin", Bulletin(end)) + ",\n";
    if (!end.bulletin_files.empty()) {
      text += Member("bulletin_files", Files(end.bulletin_files)) + ",\n";
    }
    if (!end.lists.empty()) text += Member("lists", Lists(end)) + ",\n";
    text += Member("contest", "{" + Member("days", Number(end.contest_days)) + "," +
                                  Member("days_left_before", Number(end.days_left_before)) + "," +
                                  Member("days_left_after", Number(end.days_left_after)) + "," +
                                  Member("restarted", Bool(end.restarted)) + "," +
                                  Member("ended", Bool(end.ended)) + "}");
    return text + "}\n";
  }

 private:
  static std::string Prizes(const ReportEnd& end) {
    std::string text = "[";
    for (const PrizePaid& prize : end.prizes) {
      if (text.size() > 1) text += ",";
      text += "{" + Member("place", Number(prize.place)) + "," +
              Member("number", Number(prize.number)) + "," +
              Member("name", JsonString(prize.name)) + "," + Member("prize", Number(prize.prize)) +
              "}";
    }
    return text + "]";
  }

  // The files of a list's outputs, each with what it holds.
  static std::string Files(const std::vector<ShownFile>& files) {
    std::string text = "[";
    for (const ShownFile& file : files) {
      if (text.size() > 1) text += ",";
      text += "{" + Member("key", JsonString(file.key)) + "," +
              Member("name", JsonString(file.name)) + "," +
              Member("holds", JsonString(file.holds)) + "}";
    }
    return text + "]";
  }

  // The lists of QUORAX.INI; a place no user holds has "user": false and the empty text.
  static std::string Lists(const ReportEnd& end) {
    std::string text = "[";
    for (const ShownList& list : end.lists) {
      if (text.size() > 1) text += ",";
      std::string places = "[";
      for (const ShownPlace& place : list.places) {
        if (places.size() > 1) places += ",";
        places += "\n{" + Member("place", Number(place.place)) + "," +
                  Member("user", Bool(place.filled)) + "," + Member("name", JsonString(place.name));
        if (place.filled) {
          places += "," + Member("rank", JsonString(place.rank_name)) + "," +
                    Member("count", Number(place.count));
        }
        places += "}";
      }
      text += "\n{" + Member("name", JsonString(list.name)) + "," +
              Member("by", JsonString(list.by)) + "," + Member("title", JsonString(list.title)) +
              "," + Member("places", places + "]") + "," + Member("files", Files(list.files)) + "}";
    }
    return text + "]";
  }

  // The node file as the board names it (null where it keeps none), whether it is there, the
  // nodes told and whether it failed.
  static std::string Nodes(const ReportEnd& end) {
    std::string told = "[";
    for (const ToldNode& node : end.nodes.told) {
      if (told.size() > 1) told += ",";
      told += "{" + Member("node", Number(node.node)) + "," + Member("user", Number(node.user)) +
              "," + Member("name", JsonString(node.name)) + "}";
    }
    return "{" + Member("file", end.node_file.empty() ? "null" : JsonString(end.node_file)) + "," +
           Member("present", Bool(end.nodes.node_file)) + "," + Member("told", told + "]") + "," +
           Member("failed", Bool(end.nodes_failed)) + "}";
  }

  static std::string Bulletin(const ReportEnd& end) {
    std::string entries = "[";
    int place = 0;
    for (const TopEntry& entry : end.entries) {
      if (place > 0) entries += ",";
      entries += "\n{" + Member("place", Number(++place)) + "," +
                 Member("name", JsonString(entry.user_name)) + "," +
                 Member("rank", JsonString(entry.rank_text)) + "," +
                 Member("points", Number(entry.points)) + "}";
    }
    return "{" + Member("name", JsonString(end.bulletin_name)) + "," +
           Member("variant", JsonString(end.award_bulletin ? "award" : "plain")) + "," +
           Member("title", JsonString(end.title)) + "," +
           Member("subtitle", JsonString(end.subtitle)) + "," + Member("entries", entries + "]") +
           "}";
  }

  bool award_run_ = false;
  int64_t listed_ = 0;
};

}  // namespace

std::unique_ptr<ReportFormat> MakeJsonReport() { return std::make_unique<JsonReport>(); }

}  // namespace quorax
