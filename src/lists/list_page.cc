/*
 * Builds the HTML page of a list from a heading, the picture and a text table. Texts are escaped
 * for HTML before they go in, and the date and an embedded picture are added through their own
 * DatedOutput calls, apart from the ordinary text.
 */
#include "lists/list_page.h"

#include <string>
#include <string_view>

#include "lists/base64.h"
#include "lists/html_text.h"
#include "lists/png_text.h"

namespace quorax {
namespace {

// The page looks like the board: light grey on black, the picture drawn dot for dot.
constexpr std::string_view kStyle =
    "body{background:#000;color:#aaa;font-family:monospace,monospace;margin:1em}"
    "h1{color:#fff;font-size:1.4em}"
    "img{display:block;max-width:100%;height:auto;image-rendering:pixelated}"
    "table{border-collapse:collapse;margin-top:1.5em}"
    "caption{text-align:left;color:#fff;padding-bottom:.4em}"
    "th,td{padding:.15em .8em;text-align:left;border-bottom:1px solid #333}"
    "th{color:#5ff}td.n{text-align:right}";

}  // namespace

std::string UrlPath(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (char c : name) {
    // A plain char may be signed, and a byte above 0x7F would then give a negative index into
    // kHex. As an unsigned value, the UTF-8 bytes C3 A9 of "é" become "%C3%A9".
    const auto byte = static_cast<uint8_t>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0xF];
    }
  }
  return url;
}

DatedOutput BuildListPage(const ShownList& list, const PagePicture& picture) {
  const std::string title = HtmlText(list.title);
  const std::string date = HtmlText(list.date);
  DatedOutput page;
  page.Add(
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"QUORAX\">\n"
      "<meta name=\"date\" content=\"");
  // The date appears twice on the page, and both times it must go in through AddDate; added as
  // ordinary text, it would make the page count as changed with each new date.
  page.AddDate(date);
  page.Add("\">\n<title>" + title + "</title>\n<style>" + std::string(kStyle) +
           "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n<p>");
  page.AddDate(date);
  page.Add("</p>\n");

  // The size is read from the image itself, so the attributes fit the picture whatever its number
  // of rows, and a browser can reserve the room before it has loaded.
  const PictureSize size = PngSize(picture.png);
  page.Add("<img alt=\"" + title + " as the board shows it\" width=\"" +
           std::to_string(size.width) + "\" height=\"" + std::to_string(size.height) + "\" src=\"");
  // Without a file name the image travels inside the page as Base64, together with its key;
  // otherwise the page only links to it, and the name is escaped first as a URL and then as HTML.
  if (picture.file.empty()) {
    page.Add("data:image/png;base64,");
    page.AddPicture(Base64Encode(picture.png), picture.key);
  } else {
    page.Add(HtmlEscape(UrlPath(picture.file)));
  }
  page.Add("\">\n");

  std::string table = "<table>\n<caption>" + title +
                      "</caption>\n<thead>\n<tr><th scope=\"col\" class=\"n\">Place</th>" +
                      "<th scope=\"col\">Name</th><th scope=\"col\" class=\"n\">" +
                      HtmlText(list.count_head.empty() ? std::string("Count") : list.count_head) +
                      "</th><th scope=\"col\">Rank</th></tr>\n</thead>\n<tbody>\n";
  // An open place keeps its number and the text in its name, but its count and rank cells stay
  // empty, so no 0 is shown for it.
  for (const ShownPlace& place : list.places) {
    table += "<tr><td class=\"n\">" + std::to_string(place.place) + "</td><td>" +
             HtmlText(place.name) + "</td><td class=\"n\">" +
             (place.filled ? std::to_string(place.count) : "") + "</td><td>" +
             (place.filled ? HtmlText(place.rank_name) : "") + "</td></tr>\n";
  }
  table += "</tbody>\n</table>\n</body>\n</html>\n";
  page.Add(table);
  return page;
}

}  // namespace quorax
