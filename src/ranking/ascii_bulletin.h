// The plain-text bulletin for callers without ANSI: the table of the ANSI bulletin in 7-bit
// characters, beside it under the same name ending in .ASC, which Renegade shows instead.
#ifndef QUORAX_RANKING_ASCII_BULLETIN_H_
#define QUORAX_RANKING_ASCII_BULLETIN_H_

#include <string>
#include <string_view>

#include "data/state.h"
#include "ranking/top_list.h"

namespace quorax {

// The plain bulletin's name: the bulletin's with its extension replaced by .ASC (.asc for a
// lower-case extension), or with .ASC added when it has none. "" when the bulletin is itself a
// .ASC file, which the plain text would overwrite.
std::string AsciiBulletinName(std::string_view bulletin_name);

// Stops with runtime error 5 when the bulletin is itself a .ASC file, and with the runtime error
// the plain bulletin's writer would meet where it goes (a folder or a FIFO in its place, a file
// that may not be replaced, a folder where no file may be made); called before the run writes
// anything, so that neither costs a commit, and a dry run meets them as the real run does.
void CheckAsciiBulletinTarget(Context& ctx);

// The bytes of the plain bulletin: the title and subtitle, then the framed table of the first
// `count` entries of `list` (0 to 15) in + - | characters, each line ended by CR LF and at most
// 79 characters wide. Names lose their accents and control bytes; no byte is above 0x7F.
std::string BuildAsciiBulletin(const Context& ctx, const TopList& list, int count,
                               bool contest_restarted, const Date& today);

// Writes the plain bulletin after the ANSI one, atomically, and only when it differs from the
// file there in more than the date of the plain subtitle: Renegade announces a bulletin as new
// by its time, so one whose list did not change keeps its file, and with it its time.
void WriteAsciiBulletin(Context& ctx, const TopList& list, int count, bool contest_restarted);

}  // namespace quorax

#endif  // QUORAX_RANKING_ASCII_BULLETIN_H_
