#pragma once
// What one job's row shows, written into the row's controls (built from "item.xml"): the
// source's name, type and size with the probe's findings and preview, the target, and
// the progress label by the job's state.
#include <cstddef>
#include <string>

#include "convert/ConversionJob.h"
#include "convert/EncParamInfo.h"

namespace toolkit {
class CControlUI;
}

namespace ui {

class JobRowView {
 public:
  // Name, type, size, and what the probe found once it has ended (with the preview).
  static void FillSource(toolkit::CControlUI* row, const convert::ConversionJob& job);
  // The target's title and the frame size (or channels) the output gets.
  static void FillTarget(toolkit::CControlUI* row, const convert::ConversionJob& job, const convert::EncParamInfo& target);
  // The progress label by the job's state; percent (when not negative) while converting.
  static void FillProgress(toolkit::CControlUI* row, const convert::ConversionJob& job, int percent);
  // The words the progress label shows for the job's state (without a percentage).
  static std::string StateText(const convert::ConversionJob& job);
  // Only the percentage of a converting row's label, with the time its conversion has
  // left when that is known (not negative).
  static void ShowPercent(toolkit::CControlUI* row, int percent, double remainingSeconds = -1);
  // "42% · 1:23 left", or "42%" without a remaining time.
  static std::string PercentText(int percent, double remainingSeconds);

  // The size the output gets, as the row shows it.
  static std::string TargetSizeText(const convert::ConversionJob& job, const convert::EncParamInfo& target);
  // Why the job failed, in at most maxLines lines: the converter's words, else its status.
  static std::string FailureText(const convert::ConversionJob& job, size_t maxLines);
};

}  // namespace ui
