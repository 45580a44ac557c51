#pragma once
// The running log: program directory + "quarvel.txt", UTF-16LE, one time-stamped line
// per entry, emptied at start-up once it has grown past 1,048,576 bytes.
#include <cstdint>
#include <string>

namespace app {

inline constexpr int64_t kLogSizeLimit = 1048576;

bool OpenLog(const std::string& path);
// Appends "time stamp|text\r\n"; false while the log is not open.
bool WriteLog(const std::string& text);
// Writes "exit" and closes.
void CloseLog();
std::string LogFilePath();

// The start line's text after "time stamp|": "init appver: 2020 vercode: 101 compiled: <date>".
std::string LogStartText();

// Local time as "YYYY-MM-DD_HH-MM-SS".
std::string FileTimeStamp();

// The calling thread's last system error (errno) as text, or
// "No text found for this error number.".
std::string SystemErrorText();

// Writes the bytes as they are, replacing the file or appending to it; creates it.
bool WriteTextFile(const std::string& path, const std::string& text, bool append);

}  // namespace app
