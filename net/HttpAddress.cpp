/*
 * Splits an address with libcurl's URL parser and rebuilds it as plain HTTP from host, port, path
 * and query. User, password and fragment are not copied, so they drop out.
 */
#include "net/HttpAddress.h"

#include <curl/curl.h>

#include <memory>

namespace net {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Copies the part before freeing libcurl's own buffer; a part that is absent comes back empty.
std::string Part(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value) return {};
  std::string text = value;
  curl_free(value);
  return text;
}

// Unknown schemes are accepted here, but an address without a host is not.
bool Parse(CURLU* url, const std::string& address) {
  return curl_url_set(url, CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
         !Part(url, CURLUPART_HOST).empty();
}

}  // namespace

std::string PlainHttpAddress::Url() const {
  std::string url = "http://" + host;
  if (port != 80) url += ":" + std::to_string(port);
  return url + pathAndQuery;
}

PlainHttpAddress ParsePlainHttpAddress(const std::string& address) {
  PlainHttpAddress result;
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return result;
  if (!Parse(url.get(), address) && !Parse(url.get(), "http://" + address)) return result;

  result.host = Part(url.get(), CURLUPART_HOST);
  const std::string port = Part(url.get(), CURLUPART_PORT);
  // The port is reported only when written, so https without one needs the next line. An https
  // address naming port 8080 passes and is rebuilt as http on 8080.
  if (!port.empty()) result.port = std::stol(port);
  else if (Part(url.get(), CURLUPART_SCHEME) == "https") result.port = 443;
  if (result.port == 443) {
    // Host and port are already filled in here; the path keeps its default.
    result.status = PlainHttpAddress::Status::kTlsPort;
    return result;
  }
  result.pathAndQuery = Part(url.get(), CURLUPART_PATH);
  if (result.pathAndQuery.empty()) result.pathAndQuery = "/";
  const std::string query = Part(url.get(), CURLUPART_QUERY);
  if (!query.empty()) result.pathAndQuery += "?" + query;
  result.status = PlainHttpAddress::Status::kOk;
  return result;
}

}  // namespace net
