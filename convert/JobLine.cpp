/*
 * Turns conversion jobs into single lines of JSON and reads them back with a small hand-written
 * parser. FormatJobLine escapes its strings through JsonString; ParseJobLine resets the job, lets
 * ReadFields walk the object with one Cursor, then checks that the fields a run needs are filled.
 * The Cursor moves forward only and does not step back after a failed String, Number or SkipValue,
 * so one such failure ends the reading of the line. By then some fields may be set: use the job
 * only after a true result.
 */
#include "convert/JobLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "convert/StableHash.h"

namespace convert {
namespace {

// Just the JSON a job line needs; anything it cannot read makes the line malformed.
class Cursor {
 public:
  // Holds a reference, so the text must outlive the cursor.
  explicit Cursor(const std::string& text) : text_(text) {}

  // A carriage return counts as blank, so a line cut from a CRLF file still ends cleanly; a line
  // feed does not, so it must be cut off before parsing.
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
  }
  bool AtEnd() {
    SkipBlanks();
    return at_ == text_.size();
  }
  // On a mismatch only blanks are consumed, so the caller can go on to try another character or a
  // value at the same place.
  bool Take(char c) {
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  char Peek() {
    SkipBlanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }

  // Succeeds only at the closing quote; a text that ends first falls out of the loop and fails. On
  // failure out may hold the part read so far.
  bool String(std::string& out) {
    out.clear();
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;  // raw control characters are not JSON
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char escape = text_[at_++];
      switch (escape) {
        case '"': case '\\': case '/': out += escape; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            uint32_t low = 0;
            if (!(Take('\\') && at_ < text_.size() && text_[at_++] == 'u' && Hex4(low)) || low < 0xDC00 ||
                low >= 0xE000) {
              return false;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            // A low half without a high one before it is no character and has no valid UTF-8 form.
            return false;
          }
          AppendUtf8(code, out);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  // Collects every character a number may hold, then requires strtod to use them all: "1-2" is
  // collected whole, but strtod stops after the 1, so it is refused. "1e999" overflows to infinity
  // and fails the isfinite test.
  bool Number(double& value) {
    SkipBlanks();
    const size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() && std::string("0123456789.eE+-").find(text_[at_]) != std::string::npos) ++at_;
    if (at_ == start) return false;
    const std::string digits = text_.substr(start, at_ - start);
    char* end = nullptr;
    value = std::strtod(digits.c_str(), &end);
    return end == digits.c_str() + digits.size() && std::isfinite(value);
  }

  // Any value, read and dropped: a field this version does not know.
  bool SkipValue(int depth = 0) {
    // Each nested list or object is one more call, so the limit keeps a line of endless opening
    // brackets from using up the stack.
    if (depth > 32) return false;
    const char c = Peek();
    std::string ignored;
    double number = 0;
    if (c == '"') return String(ignored);
    if (c == '[' || c == '{') {
      const char close = c == '[' ? ']' : '}';
      Take(c);
      if (Take(close)) return true;
      do {
        // In an object a name and colon must precede each value. After a comma the loop demands
        // another value, so a trailing comma is refused.
        if (close == '}' && !(String(ignored) && Take(':'))) return false;
        if (!SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Take(close);
    }
    for (const char* word : {"true", "false", "null"}) {
      const std::string w(word);
      // Matches the start only: in "nullx" the x is left over, and the caller fails on it when it
      // looks for a comma or a closing bracket.
      if (text_.compare(at_, w.size(), w) == 0) {
        at_ += w.size();
        return true;
      }
    }
    return Number(number);
  }

 private:
  bool Hex4(uint32_t& code) {
    // Checked once for all four digits, so the loop below can index without looking at the end
    // again.
    if (at_ + 4 > text_.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<uint32_t>(h - 'A' + 10);
      else return false;
    }
    return true;
  }

  // Splits the code into groups of six bits behind a lead byte that tells the length: 0xE9 becomes
  // C3 A9. Surrogates have been joined or refused by String before this is called.
  static void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  const std::string& text_;
  size_t at_ = 0;
};

// Fields may come in any order, so a missing version can only be noticed after the whole object
// has been read. Each false return has set error.
bool ReadFields(Cursor& in, JobLine& job, std::string& error) {
  std::set<std::string> seen;
  bool hasVersion = false;
  if (!in.Take('{')) {
    error = "not a JSON object";
    return false;
  }
  if (in.Take('}')) {
    error = "no fields";
    return false;
  }
  do {
    std::string key;
    if (!in.String(key) || !in.Take(':')) {
      error = "not JSON (a field name was expected)";
      return false;
    }
    // Covers unknown names too; without it a later value would silently replace an earlier one,
    // and a second argv would be appended to the first.
    if (!seen.insert(key).second) {
      error = "the field \"" + key + "\" is given twice";
      return false;
    }
    bool read = true;
    if (key == "v") {
      double version = 0;
      read = in.Number(version);
      hasVersion = read;
      if (read && version != kJobLineVersion) {
        // JsonSeconds drops the zeros, so version 2 is reported as "2".
        error = "format version " + JsonSeconds(version) + " is not known here (this program reads " +
                std::to_string(kJobLineVersion) + ")";
        return false;
      }
    } else if (key == "id" || key == "source" || key == "output") {
      read = in.String(key == "id" ? job.id : key == "source" ? job.source : job.output);
    } else if (key == "duration") {
      double seconds = 0;
      read = in.Number(seconds);
      if (read) job.duration = seconds;
    } else if (key == "argv") {
      read = in.Take('[');
      // An empty list is well formed here; ParseJobLine refuses it afterwards with its own
      // message.
      if (read && !in.Take(']')) {
        do {
          job.argv.emplace_back();
          read = in.String(job.argv.back());
        } while (read && in.Take(','));
        read = read && in.Take(']');
      }
    } else {
      read = in.SkipValue();
    }
    if (!read) {
      error = "the field \"" + key + "\" is not " +
              (key == "argv" ? "a list of strings" : key == "v" || key == "duration" ? "a number" : "valid JSON");
      return false;
    }
  } while (in.Take(','));
  if (!in.Take('}') || !in.AtEnd()) {
    error = "not JSON (the object does not end where the line does)";
    return false;
  }
  if (!hasVersion) {
    error = "no format version (\"v\"); print the jobs again with this program";
    return false;
  }
  return true;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    // Plain char may be signed; compared as such, bytes from 0x80 up would be negative and be
    // taken for control characters below.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The point stops the stripping of zeros: 90 goes "90.000", "90.", "90", and 12.5 ends as "12.5".
// A tiny negative such as -0.0001 rounds to "-0.000" and would end as "-0", hence the last line.
std::string JsonSeconds(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  std::string number(text);
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

std::string FormatJobLine(const JobLine& job) {
  std::string line = "{\"v\":" + std::to_string(job.version) + ",\"id\":" + JsonString(job.id) +
                     ",\"source\":" + JsonString(job.source) + ",\"output\":" + JsonString(job.output);
  // Asks whether a duration is present, not whether it is above zero, so a known 0 is written.
  if (job.duration) line += ",\"duration\":" + JsonSeconds(*job.duration);
  line += ",\"argv\":[";
  for (size_t i = 0; i < job.argv.size(); ++i) {
    if (i > 0) line += ',';
    line += JsonString(job.argv[i]);
  }
  return line + "]}";
}

bool ParseJobLine(const std::string& text, JobLine& job, std::string& error) {
  // Clears what an earlier line left in the job. It also sets the version, which ReadFields checks
  // but does not store. A missing id is accepted.
  job = JobLine();
  error.clear();
  Cursor in(text);
  if (!ReadFields(in, job, error)) return false;
  if (job.source.empty()) error = "no \"source\"";
  else if (job.output.empty()) error = "no \"output\"";
  else if (job.argv.empty()) error = "no \"argv\"";
  // The output is where the hidden name goes; a command that does not name it would
  // write somewhere the worker cannot protect.
  else if (std::find(job.argv.begin(), job.argv.end(), job.output) == job.argv.end())
    error = "\"argv\" does not name the output";
  return error.empty();
}

std::string JobId(const std::string& source, const std::string& output) {
  // Short, and the same wherever and whenever the batch is printed.
  const uint64_t hash = StableHash(source + std::string(1, '\0') + output);
  // Sixteen hex digits, padded with zeros, and the terminator.
  char id[17];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(hash));
  return id;
}

}  // namespace convert
