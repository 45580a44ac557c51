#pragma once
// The lines the program and its probe service (tovanix-probe) exchange: one request line
// in, one answer line out. Fields are separated by tabs; a backslash, tab, line feed or
// carriage return inside a field is written as "\\", "\t", "\n" or "\r", so any file name
// and any report fit on one line.
#include <string>

namespace convert {

struct ProbeRequest {
  std::string source;       // the input exactly as the converter is given it after "-i"
  std::string previewPath;  // where the first frame goes as a JPEG; empty: no preview
  int boxWidth = 0;         // the preview is scaled down to fit this box, aspect kept
  int boxHeight = 0;
};

struct ProbeAnswer {
  std::string report;           // what the converter prints about the input for "-i"
  bool previewWritten = false;  // the JPEG is complete at the request's path
};

// "probe\t<box width>\t<box height>\t<source>\t<preview path>\n"
std::string FormatProbeRequest(const ProbeRequest& request);
bool ParseProbeRequest(const std::string& line, ProbeRequest& request);

// "answer\t<0|1>\t<report>\n"
std::string FormatProbeAnswer(const ProbeAnswer& answer);
bool ParseProbeAnswer(const std::string& line, ProbeAnswer& answer);

std::string EscapeProbeField(const std::string& text);
// False for a lone backslash at the end or an unknown escape.
bool UnescapeProbeField(const std::string& field, std::string& text);

}  // namespace convert
