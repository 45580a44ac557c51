/*
 * Turns probe requests and answers into single text lines and back. Formatting escapes the
 * free-text fields before joining them with tabs; parsing splits at the raw tabs first and
 * unescapes afterwards, so a tab or line feed inside a path is not taken for a separator. The
 * parsers check the field count, the leading word and the values, and fill the caller's struct
 * only when the whole line is valid.
 */
#include "convert/ProbeProtocol.h"

#include <cstdlib>
#include <vector>

namespace convert {
namespace {

constexpr int kLargestBox = 16384;

// The fields of a line without its line feed; empty fields count.
std::vector<std::string> SplitFields(const std::string& line) {
  std::string body = line;
  if (!body.empty() && body.back() == '\n') body.pop_back();
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = body.find('\t', start);
    // Without a further tab the rest of the body is the last field: "a", two tabs and "b" give
    // three fields, and an empty line gives one empty field.
    fields.push_back(body.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

bool ParseBoxSide(const std::string& text, int& value) {
  // At most five digits keep atoi within int. "16384" passes, "16385" fails the range check below
  // and "-1" the digit check; zero is accepted.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::atoi(text.c_str());
  return value <= kLargestBox;
}

}  // namespace

std::string EscapeProbeField(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

bool UnescapeProbeField(const std::string& field, std::string& text) {
  text.clear();
  text.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      text += field[i];
      continue;
    }
    // Steps to the character behind the backslash. On failure text keeps what was decoded so far,
    // which is why the parsers decode into a local struct.
    if (++i == field.size()) return false;
    switch (field[i]) {
      case '\\': text += '\\'; break;
      case 't': text += '\t'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      default: return false;
    }
  }
  return true;
}

std::string FormatProbeRequest(const ProbeRequest& request) {
  return "probe\t" + std::to_string(request.boxWidth) + "\t" + std::to_string(request.boxHeight) + "\t" +
         EscapeProbeField(request.source) + "\t" + EscapeProbeField(request.previewPath) + "\n";
}

bool ParseProbeRequest(const std::string& line, ProbeRequest& request) {
  const std::vector<std::string> fields = SplitFields(line);
  // An empty preview path still has its tab in front, so the count stays five.
  if (fields.size() != 5 || fields[0] != "probe") return false;
  ProbeRequest parsed;
  if (!ParseBoxSide(fields[1], parsed.boxWidth) || !ParseBoxSide(fields[2], parsed.boxHeight)) return false;
  if (!UnescapeProbeField(fields[3], parsed.source) || parsed.source.empty()) return false;
  if (!UnescapeProbeField(fields[4], parsed.previewPath)) return false;
  request = std::move(parsed);
  return true;
}

std::string FormatProbeAnswer(const ProbeAnswer& answer) {
  return std::string("answer\t") + (answer.previewWritten ? "1" : "0") + "\t" + EscapeProbeField(answer.report) + "\n";
}

bool ParseProbeAnswer(const std::string& line, ProbeAnswer& answer) {
  const std::vector<std::string> fields = SplitFields(line);
  if (fields.size() != 3 || fields[0] != "answer" || (fields[1] != "0" && fields[1] != "1")) return false;
  ProbeAnswer parsed;
  parsed.previewWritten = fields[1] == "1";
  if (!UnescapeProbeField(fields[2], parsed.report)) return false;
  answer = std::move(parsed);
  return true;
}

}  // namespace convert
