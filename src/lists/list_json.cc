#include "lists/list_json.h"

#include <string>
#include <string_view>

#include "platform/json_text.h"

namespace quorax {
namespace {

std::string Member(std::string_view name, const std::string& value) {
  return "\"" + std::string(name) + "\":" + value;
}

}  // namespace

DatedOutput BuildListJson(const ShownList& list) {
  DatedOutput json;
  json.Add("{" + Member("list", JsonString(list.name)) + "," +
           Member("title", JsonString(list.title)) + "," + Member("by", JsonString(list.by)) +
           ",\"date\":");
  json.AddDate(JsonString(list.date));
  json.Add("," + Member("release", JsonString(list.release)) + "," +
           Member("users", std::to_string(list.users)) + "," +
           Member("days", std::to_string(list.days)) + ",\n\"places\":[");
  std::string places;
  for (const ShownPlace& place : list.places) {
    places += places.empty() ? "\n" : ",\n";
    places += "{" + Member("place", std::to_string(place.place)) + "," +
              Member("filled", place.filled ? "true" : "false") + "," +
              Member("name", JsonString(place.name)) + "," +
              Member("count", std::to_string(place.count)) + "," +
              Member("rank", JsonString(place.rank_name)) + "}";
  }
  json.Add(places + "\n]}\n");
  return json;
}

}  // namespace quorax
