/*
 * Stands in for the window: a job-added message leads straight to StartProbe on that job, so
 * importing a folder also sets its probes going.
 */
#include "bench/ProbeStartingTarget.h"

#include "app/Messages.h"
#include "convert/JobList.h"

namespace bench {

intptr_t ProbeStartingTarget::SendMessage(uint32_t message, intptr_t, intptr_t lParam) {
  if (message == app::kMsgJobAdded && jobs) jobs->StartProbe(reinterpret_cast<convert::ConversionJob*>(lParam));
  if (message == app::kMsgProbeEnded) ++ended;
  return 0;
}

void ProbeStartingTarget::ImportAndProbe(convert::JobList& list, const std::string& folder) {
  // Set before the import starts, because SendMessage starts no probe while jobs is null.
  jobs = &list;
  list.ImportPaths({folder});
  list.WaitForImports();
  list.WaitForProbes();
}

}  // namespace bench
