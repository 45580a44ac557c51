/*
 * Turns dropped or added paths into jobs in the list, walking folders recursively and reporting to
 * the job list's target as it goes. RunImport brackets the work with a begin and an end message;
 * ScanFolder fixes the import root once, and the recursion passes it on unchanged, so files from
 * deep subfolders keep the folder the scan started from. Cancellation is polled before each entry,
 * and what was added until then stays counted.
 */
#include "convert/FileImport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/LanguagePacks.h"
#include "app/Messages.h"
#include "convert/JobList.h"
#include "platform/ThreadServices.h"

namespace convert {
namespace {

// The message carries a bare pointer into text, and the scan passes a temporary string, so the
// receiver must be done with it when the call returns.
void ShowStatus(JobList& jobs, const std::string& text) {
  jobs.Target().SendMessage(app::kMsgStatusText, 1, reinterpret_cast<intptr_t>(text.c_str()));
}

std::string FoundFilesText(int count) {
  return app::FillIn(app::TextOr("core_files_found", "已找到 %1 个文件"), {std::to_string(count)});
}

struct FolderEntry {
  std::string name;
  bool isLink = false;
};

// Names in the folder, "." and ".." left out, in byte order so a scan is repeatable.
std::vector<FolderEntry> ReadFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened counts as empty, so the scan goes on with its siblings.
  if (!dir) return entries;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Some file systems report DT_UNKNOWN here, so false does not prove that the entry is no link;
    // the scan checks again with lstat.
    entries.push_back({name, entry->d_type == DT_LNK});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

// The folder a scan started from, as the root of the tree its files keep: normalised, no
// "/" at its end (the root folder itself stays "/").
std::string ImportRootOf(const std::string& folder) {
  // For example, "/media/films/../clips//" becomes "/media/clips/" here and "/media/clips" after
  // the loop.
  std::string root = std::filesystem::path(folder).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

int ScanFolderUnder(JobList& jobs, const std::string& folderPath, const std::string& importRoot);

}  // namespace

std::string FormatSize(uint64_t bytes) {
  char buffer[64];
  // Units are powers of 1024 and the lower bound belongs to the larger unit: 1023 gives "1023
  // byte", 1024 gives "1.00 KB" and 1536 gives "1.50 KB".
  if (bytes >= 1073741824ull) {
    std::snprintf(buffer, sizeof buffer, "%.2f GB", static_cast<double>(static_cast<float>(bytes) / 1073741824.0f));
  } else if (bytes >= 1048576ull) {
    std::snprintf(buffer, sizeof buffer, "%.2f MB", static_cast<double>(static_cast<float>(bytes) / 1048576.0f));
  } else if (bytes >= 1024ull) {
    std::snprintf(buffer, sizeof buffer, "%.2f KB", static_cast<double>(static_cast<float>(bytes) / 1024.0f));
  } else {
    std::snprintf(buffer, sizeof buffer, "%d byte", static_cast<int>(bytes));
  }
  return buffer;
}

int ScanFolder(JobList& jobs, const std::string& folderPath) {
  return ScanFolderUnder(jobs, folderPath, ImportRootOf(folderPath));
}

namespace {

int ScanFolderUnder(JobList& jobs, const std::string& folderPath, const std::string& importRoot) {
  struct stat info;
  // stat follows links, so a link given as the starting folder is scanned, unlike links to folders
  // met inside it.
  if (stat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  std::string folder = folderPath;
  if (folder.size() >= 2 && folder.back() != '/') folder += '/';

  // found counts this folder's own files for the status text; total adds the subfolders and is
  // returned. Three files here and two below give 3 and 5.
  int found = 0;
  int total = 0;
  for (const FolderEntry& entry : ReadFolder(folder)) {
    if (jobs.Cancelled()) break;
    const std::string path = folder + entry.name;
    struct stat target;
    if (stat(path.c_str(), &target) != 0) continue;  // vanished, or a dangling link
    if (S_ISDIR(target.st_mode)) {
      struct stat own;
      // A linked folder is not entered: a link to a parent would make the recursion go round in
      // circles.
      const bool link = entry.isLink || (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode));
      if (!link) total += ScanFolderUnder(jobs, path, importRoot);
      continue;
    }
    // Pipes and devices would block the converter; only real files are media.
    if (!S_ISREG(target.st_mode)) continue;
    // Names without a "." are skipped in scans only; RunImport accepts such a file when it is
    // given directly.
    if (entry.name.find('.') == std::string::npos) continue;
    auto job = std::make_shared<ConversionJob>(path, static_cast<uint64_t>(target.st_size),
                                               FileIdentity{target.st_dev, target.st_ino, true});
    job->SetImportRoot(importRoot);
    jobs.AddJob(job);
    ++found;
    ++total;
    ShowStatus(jobs, FoundFilesText(found));
  }
  return total;
}

}  // namespace

void RunImport(JobList& jobs, const std::vector<std::string>& paths) {
  platform::InitializeThreadServices();
  jobs.Target().SendMessage(app::kMsgImportBegin, 0, 0);
  // This import's own count travels with its end: two imports may run at once, and the
  // list's shared counter then holds the files of both.
  intptr_t added = 0;
  for (const std::string& path : paths) {
    // Leaves the loop rather than the function, so the end message and the thread clean-up below
    // still happen.
    if (jobs.Cancelled()) break;
    if (jobs.ContainsPath(path)) continue;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      added += ScanFolder(jobs, path);
      continue;
    }
    if (!S_ISREG(info.st_mode)) continue;
    // A file that cannot be read is still listed, with size 0.
    const uint64_t size = access(path.c_str(), R_OK) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    // Another import may have added the path since ContainsPath was asked, so only a true result
    // here raises the count.
    if (jobs.AddJobIfNew(std::make_shared<ConversionJob>(path, size, FileIdentity{info.st_dev, info.st_ino, true}))) {
      ++added;
    }
  }
  jobs.Target().SendMessage(app::kMsgImportEnd, 0, added);
  platform::UninitializeThreadServices();
}

}  // namespace convert
