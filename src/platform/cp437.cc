#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace quorax {
namespace {

// What each byte of code page 437 looks like on the PC screen. The control bytes have glyphs of
// their own there, so a name or a frame that holds one is shown, never acted upon.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00: NUL shows as a blank; 0x01 to 0x1F are the PC's control glyphs.
    U' ',
    U'\u263A',
    U'\u263B',
    U'\u2665',
    U'\u2666',
    U'\u2663',
    U'\u2660',
    U'\u2022',
    U'\u25D8',
    U'\u25CB',
    U'\u25D9',
    U'\u2642',
    U'\u2640',
    U'\u266A',
    U'\u266B',
    U'\u263C',
    U'\u25BA',
    U'\u25C4',
    U'\u2195',
    U'\u203C',
    U'\u00B6',
    U'\u00A7',
    U'\u25AC',
    U'\u21A8',
    U'\u2191',
    U'\u2193',
    U'\u2192',
    U'\u2190',
    U'\u221F',
    U'\u2194',
    U'\u25B2',
    U'\u25BC',
    // 0x20 to 0x7E: ASCII.
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    // 0x7F: the house.
    U'\u2302',
    // 0x80 to 0xAF: accented letters, currency, punctuation.
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 0xB0 to 0xDF: shades, box drawing, blocks.
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 0xE0 to 0xFF: Greek letters and mathematics; 0xFF is the no-break space.
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    U'\u207F',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};
static_assert(kGlyphs[0x7E] == U'~' && kGlyphs[0x7F] == U'\u2302' && kGlyphs[0xFF] == U'\u00A0',
              "every byte has its glyph in place");

// Code points that keyboards and fonts give for a character the code page holds under a
// neighbouring code point (the Greek beta for the sharp s, as the PC font draws them alike).
struct Alias {
  char32_t code_point;
  uint8_t byte;
};
constexpr Alias kAliases[] = {
    {U'\u03B2', 0xE1},  // Greek small beta
    {U'\u03BC', 0xE6},  // Greek small mu
    {U'\u2126', 0xEA},  // ohm sign
    {U'\u2211', 0xE4},  // n-ary summation
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

uint8_t UnicodeToCp437(char32_t code_point) {
  if (code_point >= 0x20 && code_point <= 0x7E) return static_cast<uint8_t>(code_point);
  // Bytes 0x7F and up only: a typed character never turns into a control byte, so the glyphs
  // of 0x01 to 0x1F come back as '?' like any character the code page lacks.
  for (int byte = 0x7F; byte <= 0xFF; ++byte) {
    if (kGlyphs[byte] == code_point) return static_cast<uint8_t>(byte);
  }
  for (const Alias& alias : kAliases) {
    if (alias.code_point == code_point) return alias.byte;
  }
  return '?';
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    code_point = U'\uFFFD';
  }
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string Cp437NameToUtf8(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    uint8_t byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      AppendUtf8(out, kGlyphs[byte]);
    }
  }
  return out;
}

size_t DecodeUtf8(std::string_view text, size_t at, char32_t* code_point) {
  uint8_t lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  }
  size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                  : lead >= 0xE0                 ? 3
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                                                 : 0;
  if (lead >= 0xF5 || length == 0 || at + length > text.size()) return 0;
  char32_t value = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    uint8_t next = static_cast<uint8_t>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *code_point = value;
  return length;
}

std::string HostNameToCp437(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    char32_t code_point = 0;
    size_t length = static_cast<uint8_t>(name[at]) < 0x80 ? 0 : DecodeUtf8(name, at, &code_point);
    if (length == 0) {
      out.push_back(name[at++]);
    } else {
      out.push_back(static_cast<char>(UnicodeToCp437(code_point)));
      at += length;
    }
  }
  return out;
}

char Cp437ToAscii(uint8_t byte) {
  // Bytes 0x80 to 0xFF, sixteen to a line. "!" stands apart: "??" before it would be a trigraph.
  static constexpr std::string_view kStandIns =
      "CueaaaaceeeiiiAA"
      "EaAooouuyOU????f"
      "aiounN???????"
      "!??"
      "???|++++++|+++++"
      "++++-++++++++-++"
      "+++++++++++?????"
      "?s??????????????"
      "??????????????? ";
  static_assert(kStandIns.size() == 128);
  return byte < 0x80 ? static_cast<char>(byte) : kStandIns[byte - 0x80];
}

std::string Cp437TextToAscii(std::string_view text) {
  std::string plain(text);
  for (char& c : plain) c = Cp437ToAscii(static_cast<uint8_t>(c));
  return plain;
}

namespace {

char CapitalOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string InCapitals(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals) c = CapitalOf(c);
  return capitals;
}

bool SameInCapitals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return CapitalOf(x) == CapitalOf(y); });
}

std::string WithoutControlBytes(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    if (IsControlByte(static_cast<uint8_t>(c))) c = '?';
  }
  return safe;
}

std::string Cp437ToLogText(std::string_view text) { return Cp437ToUtf8(WithoutControlBytes(text)); }

}  // namespace quorax
