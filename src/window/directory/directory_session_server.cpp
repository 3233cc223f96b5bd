// A town the folder lacks, shown from a directory server: copied in the background as a file is
// loaded, then shown read-only and tied to no file, so that nothing is ever written for it and
// the last file's name stays the one remembered.

#include <memory>
#include <utility>

#include "window/directory/directory_session.h"
#include "window/platform/message_boxes.h"
#include "window/services/window_services.h"

namespace qd {

void DirectorySession::showFromServer(const std::string& name, std::function<CopiedTown()> copy,
                                      Done done) {
    if (m_busy) {
        done(false);
        return;
    }
    runJob<CopiedTown>(nullptr, std::move(copy), [this, name, done](CopiedTown copied) {
        if (!copied.directory) {
            m_services->boxes.error(copied.failure);
            finish(done, false);
            return;
        }
        auto held = std::make_shared<CopiedTown>(std::move(copied));
        settleChanges([this, name, held, done](bool settled) {
            if (!settled) {
                finish(done, false);
                return;
            }
            emit directoryReplacing();
            show({std::move(held->directory), true, name});
            finish(done, true);
        });
    });
}

}  // namespace qd
