// The report as one JSON document, for a board's web page or a script.
#include <string>

#include "platform/json_text.h"
#include "platform/terminal/command_line.h"
#include "ranking/report_format.h"

namespace quorax {
namespace {

// Builds one JSON object in pieces: Start opens it and leaves its "users" array open, each User
// call adds one element, and End closes the array and writes the run's totals and results. The
// pieces are valid JSON only when joined in that order, with Start first and End last. Numbers,
// booleans and nested objects are assembled as ready JSON text by small helpers, and texts pass
// through JsonString before they become a member's value.
std::string Number(int64_t value) { return std::to_string(value); }

// JSON knows only the bare words true and false, while std::to_string on a bool would give 1 or 0.
std::string Bool(bool value) { return value ? "true" : "false"; }

// Both arguments must already be JSON text, since nothing is quoted here: a number comes through
// Number, a name through JsonString. An sl that went from 10 to 20 becomes an object with before
// 10 and after 20.
std::string BeforeAfter(const std::string& before, const std::string& after) {
  return "{" + JsonMember("before", before) + "," + JsonMember("after", after) + "}";
}

// Hands each piece back at once and keeps no text. What one call leaves for the next is the run
// mode, for the members of a user, and the count of users, for the commas.
class JsonReport : public ReportFormat {
 public:
  // `start.edition` is read without a check, and its default is nullptr, so the caller must set
  // it. The text ends inside the open "users" array.
  std::string Start(const ReportStart& start) override {
    award_run_ = start.mode == RunMode::kAward;
    const bool credits = start.edition->currency == Currency::kCredits;
    return "{" + JsonMember("program", JsonString(start.program)) + "," +
           JsonMember("version", JsonString(kVersion)) + "," +
           JsonMember("edition", JsonString(credits ? "credits" : "file-points")) + "," +
           JsonMember("mode", JsonString(RunModeText(start.mode))) + "," +
           JsonMember("dry_run", Bool(start.dry_run)) + "," +
           JsonMember("currency", JsonString(credits ? "credits" : "file points")) + "," +
           JsonMember("lists",
                      JsonString(start.list_all ? "all changes" : "changes beyond points")) +
           ",\n\"users\":[";
  }

  std::string User(const UserChange& change) override {
    // The separator goes before a user because no call knows whether another follows. The first
    // user gets a line break alone and later ones a comma first, so the array never ends in a
    // comma.
    std::string text = listed_++ == 0 ? "\n" : ",\n";
    text += "{" + JsonMember("number", Number(change.number)) + "," +
            JsonMember("name", JsonString(change.name)) + "," +
            JsonMember("points", Number(change.points));
    // Present in award runs only, so a reader must not count on this member.
    if (award_run_) text += "," + JsonMember("period_points", Number(change.period_points));
    text += "," + JsonMember("points_only", Bool(change.kind == UserChange::Kind::kPointsOnly));
    text += "," + JsonMember("rank", BeforeAfter(JsonString(change.rank_before),
                                                 JsonString(change.rank_after)));
    text += "," + JsonMember("sl", BeforeAfter(Number(change.sl_before), Number(change.sl_after)));
    text +=
        "," + JsonMember("dsl", BeforeAfter(Number(change.dsl_before), Number(change.dsl_after)));
    // An empty `period_field` leaves the member out altogether. Otherwise the field's name picks
    // the key: "credits" keeps its name, and anything else is written as "file_points", a key
    // without a space.
    if (!change.period_field.empty()) {
      text += "," + JsonMember(change.period_field == "credits" ? "credits" : "file_points",
                               BeforeAfter(Number(change.period_field_before),
                                           Number(change.period_field_after)));
    }
    if (change.has_points_text) {
      text += "," + JsonMember("points_text", BeforeAfter(JsonString(change.points_text_before),
                                                          JsonString(change.points_text_after)));
    }
    text += "," + JsonMember("access_added", JsonString(change.access_added));
    text += "," + JsonMember("status_added", JsonString(change.status_added));
    text += "," + JsonMember("status_removed", JsonString(change.status_removed));
    text +=
        "," + JsonMember("paid", "{" + JsonMember("per_post", Number(change.paid.per_post)) + "," +
                                     JsonMember("per_point", Number(change.paid.per_point)) + "}");
    return text + "}";
  }

  // Closes what Start opened, so it runs once, after the last user. With no user listed the array
  // holds just line breaks, which is still valid JSON.
  std::string End(const ReportEnd& end) override {
    std::string text = "\n],\n";
    const ReportCounts& counts = end.counts;
    // "users" is the sum of the four counts after it, so it includes users that the array above
    // doesn't list: 2 left out, 5 changed, 30 in points only and 63 unchanged give 100.
    text += JsonMember("counts", "{" + JsonMember("users", Number(counts.users())) + "," +
                                     JsonMember("left_out", Number(counts.left_out)) + "," +
                                     JsonMember("changed", Number(counts.changed)) + "," +
                                     JsonMember("points_only", Number(counts.points_only)) + "," +
                                     JsonMember("unchanged", Number(counts.unchanged)) + "}") +
            ",\n";
    text += JsonMember("prize_day", Bool(end.prize_day)) + "," + JsonMember("prizes", Prizes(end)) +
            ",\n";
    text += JsonMember("nodes", Nodes(end)) + ",\n";
    text += JsonMember("bulletin", Bulletin(end)) + ",\n";
    // Left out when there are no such files, unlike "prizes", which is then written as an empty
    // array.
    if (!end.bulletin_files.empty()) {
      text += JsonMember("bulletin_files", Files(end.bulletin_files)) + ",\n";
    }
    if (!end.lists.empty()) text += JsonMember("lists", Lists(end)) + ",\n";
    // The last member, so no comma follows it. It is written in either mode, with the values as
    // `end` holds them.
    text +=
        JsonMember("contest", "{" + JsonMember("days", Number(end.contest_days)) + "," +
                                  JsonMember("days_left_before", Number(end.days_left_before)) +
                                  "," + JsonMember("days_left_after", Number(end.days_left_after)) +
                                  "," + JsonMember("restarted", Bool(end.restarted)) + "," +
                                  JsonMember("ended", Bool(end.ended)) + "}");
    return text + "}\n";
  }

 private:
  static std::string Prizes(const ReportEnd& end) {
    std::string text = "[";
    for (const PrizePaid& prize : end.prizes) {
      // The text is one character long, the opening bracket, until an element is added, so a
      // longer text means that a comma is due. The other array builders that test a size above 1
      // rely on the same start.
      if (text.size() > 1) text += ",";
      text += "{" + JsonMember("place", Number(prize.place)) + "," +
              JsonMember("number", Number(prize.number)) + "," +
              JsonMember("name", JsonString(prize.name)) + "," +
              JsonMember("prize", Number(prize.prize)) + "}";
    }
    return text + "]";
  }

  // The files of a list's outputs, each with what it holds.
  static std::string Files(const std::vector<ShownFile>& files) {
    std::string text = "[";
    for (const ShownFile& file : files) {
      if (text.size() > 1) text += ",";
      text += "{" + JsonMember("key", JsonString(file.key)) + "," +
              JsonMember("name", JsonString(file.name)) + "," +
              JsonMember("holds", JsonString(file.holds)) + "}";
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
        places += "\n{" + JsonMember("place", Number(place.place)) + "," +
                  JsonMember("user", Bool(place.filled)) + "," +
                  JsonMember("name", JsonString(place.name));
        // "rank" and "count" are missing for an unfilled place, so a reader should test "user"
        // before using them.
        if (place.filled) {
          places += "," + JsonMember("rank", JsonString(place.rank_name)) + "," +
                    JsonMember("count", Number(place.count));
        }
        places += "}";
      }
      // The closing bracket of `places` is added here, once its loop is done.
      text += "\n{" + JsonMember("name", JsonString(list.name)) + "," +
              JsonMember("by", JsonString(list.by)) + "," +
              JsonMember("title", JsonString(list.title)) + "," +
              JsonMember("places", places + "]") + "," + JsonMember("files", Files(list.files)) +
              "}";
    }
    return text + "]";
  }

  // The node file as the board names it (null where it keeps none), whether it is there, the
  // nodes told and whether it failed.
  static std::string Nodes(const ReportEnd& end) {
    std::string told = "[";
    for (const ToldNode& node : end.nodes.told) {
      if (told.size() > 1) told += ",";
      told += "{" + JsonMember("node", Number(node.node)) + "," +
              JsonMember("user", Number(node.user)) + "," +
              JsonMember("name", JsonString(node.name)) + "}";
    }
    // The word null goes in without JsonString, which makes it JSON's null and not a text that a
    // board's file could also be named.
    return "{" + JsonMember("file", end.node_file.empty() ? "null" : JsonString(end.node_file)) +
           "," + JsonMember("present", Bool(end.nodes.node_file)) + "," +
           JsonMember("told", told + "]") + "," + JsonMember("failed", Bool(end.nodes_failed)) +
           "}";
  }

  static std::string Bulletin(const ReportEnd& end) {
    std::string entries = "[";
    int place = 0;
    for (const TopEntry& entry : end.entries) {
      // `place` still holds the number of entries written so far; the next statement raises it.
      // The first entry sees 0, gets no comma and becomes place 1; the second sees 1, gets a comma
      // and becomes place 2.
      if (place > 0) entries += ",";
      entries += "\n{" + JsonMember("place", Number(++place)) + "," +
                 JsonMember("name", JsonString(entry.user_name)) + "," +
                 JsonMember("rank", JsonString(entry.rank_text)) + "," +
                 JsonMember("points", Number(entry.points)) + "}";
    }
    return "{" + JsonMember("name", JsonString(end.bulletin_name)) + "," +
           JsonMember("variant", JsonString(end.award_bulletin ? "award" : "plain")) + "," +
           JsonMember("title", JsonString(end.title)) + "," +
           JsonMember("subtitle", JsonString(end.subtitle)) + "," +
           JsonMember("entries", entries + "]") + "}";
  }

  // Set by Start and read by User; a User call before Start would leave out the period points.
  bool award_run_ = false;
  // Users written so far; only zero or not zero matters, to tell the first element from the rest.
  int64_t listed_ = 0;
};

}  // namespace

std::unique_ptr<ReportFormat> MakeJsonReport() { return std::make_unique<JsonReport>(); }

}  // namespace quorax
