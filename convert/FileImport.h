#pragma once
// Turning given paths into jobs: files directly, folders by a depth-first scan.
#include <string>
#include <vector>

namespace convert {

class JobList;

// The import thread's work: 1033, every path in order, 1034 (lParam: the files it added). A path already listed is
// skipped, a missing one too; a folder is scanned; a regular file becomes a job.
void RunImport(JobList& jobs, const std::vector<std::string>& paths);

// Scans a folder depth-first in name order and adds a job for every regular file whose
// name holds a "." (also when its path is already listed). Links to folders are not
// followed, so a link loop cannot recurse for ever; files behind links are listed.
// Returns the number of files added from this folder and below.
int ScanFolder(JobList& jobs, const std::string& folder);

// "1.50 KB", "660.00 MB", "4.66 GB", "1023 byte".
std::string FormatSize(uint64_t bytes);

}  // namespace convert
