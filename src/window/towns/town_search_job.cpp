/*
 * Runs each town search through the job runner and hands its results on together with the town
 * list it searched.
 */
#include "window/towns/town_search_job.h"

#include <optional>
#include <utility>

namespace qd {

void TownSearchJob::start(TownList towns, TownQuery query, Finished finished) {
    halt();
    m_runner.start<std::optional<TownResults>>(
        [this, towns, query = std::move(query)](std::stop_token stop) {
            return m_search.run(towns, query, std::move(stop));
        },
        [towns, finished](const std::optional<TownResults>& results) {
            // An empty optional ends here, and nobody is called back.
            if (results) {
                finished(towns, *results);
            }
        });
    m_runner.deliverWithin(kFirstSlice);
}

}  // namespace qd
