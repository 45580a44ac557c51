#pragma once
// The kept queue's SQLite file: one table of jobs, checked when it is opened (our
// application id and version, SQLite's quick check, every row read) before it is switched
// to WAL with synchronous=FULL, and changed a batch of changes per transaction. Only
// QueueStore uses it: to open it, then from its writer thread alone.
#include <memory>
#include <string>
#include <vector>

#include "convert/KeptJob.h"

struct sqlite3;

namespace convert {

struct QueueChange {
  enum class Kind { kPut, kRemove, kClear } kind;
  KeptJob job;  // kPut; kRemove uses job.key
};

class QueueFile {
 public:
  // Opens the file as our queue (a new, empty file gets the table) and reads its rows in
  // import order. Null with the reason when it cannot; notTheFile is then set when the
  // failure says nothing about the file's contents (the folder, the machine, another
  // program holding it), so the file must not be taken for damaged.
  static std::unique_ptr<QueueFile> Open(const std::string& path, std::vector<KeptJob>& rows, std::string& reason,
                                         bool& notTheFile);
  ~QueueFile();
  QueueFile(const QueueFile&) = delete;
  QueueFile& operator=(const QueueFile&) = delete;

  // All the changes in one transaction; the reason when it failed (then none is written).
  std::string Write(const std::vector<QueueChange>& changes);

 private:
  explicit QueueFile(sqlite3* database) : database_(database) {}
  sqlite3* database_;
};

}  // namespace convert
