/*
 * Writes the list as JSON text in pieces, so that the date can go in through AddDate as a piece of
 * its own while the rest is added as ordinary text.
 */
#include "lists/list_json.h"

#include <string>

#include "platform/json_text.h"

namespace quorax {

DatedOutput BuildListJson(const ShownList& list) {
  DatedOutput json;
  json.Add("{" + JsonMember("list", JsonString(list.name)) + "," +
           JsonMember("title", JsonString(list.title)) + "," +
           JsonMember("by", JsonString(list.by)) + ",\"date\":");
  json.AddDate(JsonString(list.date));
  json.Add("," + JsonMember("release", JsonString(list.release)) + "," +
           JsonMember("users", std::to_string(list.users)) + "," +
           JsonMember("days", std::to_string(list.days)) + ",\n\"places\":[");
  std::string places;
  for (const ShownPlace& place : list.places) {
    // Only before the first place is the string still empty, so that one gets no comma; a list
    // without places gives an empty array.
    places += places.empty() ? "\n" : ",\n";
    places += "{" + JsonMember("place", std::to_string(place.place)) + "," +
              JsonMember("filled", place.filled ? "true" : "false") + "," +
              JsonMember("name", JsonString(place.name)) + "," +
              JsonMember("count", std::to_string(place.count)) + "," +
              JsonMember("rank", JsonString(place.rank_name)) + "}";
  }
  json.Add(places + "\n]}\n");
  return json;
}

}  // namespace quorax
