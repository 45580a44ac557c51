#include "net/UpdateFeedParser.h"

#include <climits>

#include "net/HttpClient.h"
#include "net/ScriptBlockParser.h"

namespace net {
namespace {

constexpr size_t npos = std::string::npos;

// The value behind the first occurrence of the tag, up to the end marker; false when the
// tag or its end is missing.
bool TagValue(const std::string& document, const std::string& tag, const std::string& end, std::string& value) {
  size_t at = document.find(tag);
  if (at == npos) return false;
  size_t start = at + tag.size();
  size_t stop = document.find(end, start);
  if (stop == npos) return false;
  value = document.substr(start, stop - start);
  return true;
}

// Decimal integer with optional leading white space and sign; anything else reads as 0.
// Out-of-range values saturate, so a long run of digits is still "not 0".
long long ReadInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < LLONG_MAX / 10) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

void ReadUpdateFeed(const std::string& document, app::UpdateFeedRecord& record) {
  std::string value;
  if (TagValue(document, "<planb>", "<", value)) record.useFallback = ReadInteger(value) != 0 ? 1 : 0;
  if (TagValue(document, "<version>", "</", value)) record.version = value;
  if (TagValue(document, "<downurl>", "</", value)) record.downloadAddress = value;
  if (TagValue(document, "<help>", "</", value)) record.helpAddress = value;
  if (TagValue(document, "<bbs>", "</", value)) {
    record.homeAddress = value;
    record.forumAddress = value;
  }
  if (TagValue(document, "<news>", "</", value)) record.news = value;
  if (TagValue(document, "<ad>", "</", value)) record.announcementAddress = value;
  if (TagValue(document, "<mailme>", "</", value)) record.mailAddress = value;

  size_t blockStart = document.find("<scripts");
  if (blockStart == npos) return;
  size_t blockEnd = document.find("</scripts", blockStart);
  if (blockEnd == npos) return;
  record.scriptsBlock = document.substr(blockStart, blockEnd - blockStart);
  ParseScriptBlock(record.scriptsBlock, record);
}

int ParseUpdateFeed(const std::string& address, app::UpdateFeedRecord& record) {
  record.serverScripts.clear();
  std::string document;
  if (HttpGetSimple(address, document) < 0 && HttpGetPage(address, document) < 0 &&
      !UrlDownloadToText(address, document)) {
    return 0;
  }
  // A 200 answer without a length gives the plain GET an empty success, so the other
  // methods are not tried: that fetch counts as failed.
  if (document.empty()) return 0;
  ReadUpdateFeed(document, record);
  return 1;
}

}  // namespace net
