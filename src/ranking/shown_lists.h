// The lists of a run as their outputs show them (ShownList): the bulletin's own list and those of
// QUORAX.INI, with what every list carries besides its places.
#ifndef QUORAX_RANKING_SHOWN_LISTS_H_
#define QUORAX_RANKING_SHOWN_LISTS_H_

#include "data/state.h"
#include "lists/list_collector.h"
#include "lists/list_design.h"
#include "lists/shown_list.h"
#include "platform/environment.h"
#include "ranking/top_list.h"

namespace quorax {

// The date, release, contest days, users ranked and subtitles of the run's lists.
ListRunFacts RunFactsOf(const Context& ctx, bool contest_restarted, int users_ranked,
                        const Date& today);

// The bulletin's own list, its first `length` places, as the bulletin shows it.
ShownList ShownBulletinList(const Context& ctx, const TopList& list, int length,
                            const ListRunFacts& facts);

// The output colours of the settings, as the built-in design of a list uses them.
ListColors ListColorsOf(const ConfigRecord& config);

}  // namespace quorax

#endif  // QUORAX_RANKING_SHOWN_LISTS_H_
