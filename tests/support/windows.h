#pragma once

namespace velktest {

// Deletes every top-level window that no other widget owns and runs the
// deletions it posted, so that the next test starts with none on screen.
void deleteTopLevelWindows();

} // namespace velktest
