/*
 * Writes a conversion job's data into the named controls of its list row. FillSource covers the
 * file itself, FillTarget the chosen output format and FillProgress the state; each can be called
 * again whenever its part changes. The state label's tag holds the job state it last showed, which
 * is how FillProgress and the frequent ShowPercent updates work together. A control missing from
 * the skin is skipped, so a row layout may leave some out.
 */
#include "ui/JobRowView.h"

#include "app/LanguagePacks.h"
#include "convert/FailureReason.h"
#include "convert/FileImport.h"
#include "convert/MediaProbe.h"
#include "convert/ProfileCatalogue.h"
#include "convert/RemainingTime.h"
#include "ui/PreviewImages.h"
#include "ui/ProfileWords.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CLabelUI.h"

namespace ui {
namespace {

constexpr uint32_t kWaitingColor = 0xFF8D9095u;
constexpr uint32_t kConvertingColor = 0xFFD66603u;
// Brighter than the classic dark green, which the dark rows all but swallow.
constexpr uint32_t kConvertedColor = 0xFF3DC25Au;
constexpr uint32_t kFailedColor = 0xFFE23B3Bu;
constexpr const char* kUnknownDuration = "--:--:--";
// The preview of a file with sound only; the box is the skin's preview box.
constexpr const char* kAudioPreview = "file='preview_audio.png'";

// A null row or an unknown name is passed over silently, so a misspelt control name shows up only
// as a text that never appears.
void SetTextOf(toolkit::CControlUI* row, const char* name, const std::string& text) {
  if (toolkit::CControlUI* control = row ? row->FindControlByName(name) : nullptr) control->SetText(text);
}

// Text, tip, colour and tag are set together so that they cannot disagree. The tag takes the job
// state and is what ShowPercent checks later.
void SetLabel(toolkit::CControlUI* row, const std::string& text, const std::string& tip, uint32_t color, int tag) {
  auto* label = row ? dynamic_cast<toolkit::CLabelUI*>(row->FindControlByName("lblProgress")) : nullptr;
  if (!label) return;
  label->SetText(text);
  label->SetToolTip(tip);
  label->SetTextColor(color);
  label->SetTag(static_cast<uintptr_t>(tag));
}

}  // namespace

void JobRowView::FillSource(toolkit::CControlUI* row, const convert::ConversionJob& job) {
  SetTextOf(row, "lblName", job.name);
  SetTextOf(row, "lblSrcType", job.sourceType);
  SetTextOf(row, "lblSrcSize", convert::FormatSize(job.size));
  // Three cases follow: not probed yet leaves the times empty, a probe problem shows dashes, and
  // otherwise the job's duration is shown.
  const bool probed = job.Probed();
  const std::string problem = job.ProbeProblem();
  // A file without streams keeps the default duration for the script, but the row must
  // not show it as if it had been measured.
  const std::string duration = !probed ? std::string() : problem.empty() ? job.Duration() : kUnknownDuration;
  // Source and target show the same time.
  SetTextOf(row, "lblSrcTime", duration);
  SetTextOf(row, "lblDstTime", duration);
  if (toolkit::CControlUI* size = row->FindControlByName("lblSrcReslution")) {
    size->SetText(problem.empty() ? job.Resolution() : app::TextOr("row_not_media", "不是媒体文件"));
    // Set even when there is no problem, so an empty text clears the tip of an earlier fill.
    size->SetToolTip(problem);
  }
  auto* preview = dynamic_cast<toolkit::CButtonUI*>(row->FindControlByName("btnPreview"));
  // The order of the tests matters: PreviewImages::Show is tried first for every probed job, and
  // the sound picture is set only if it returns false. An empty resolution without a probe problem
  // marks a file with sound only.
  if (probed && !PreviewImages::Show(job, preview) && preview && problem.empty() && job.Resolution().empty())
    preview->SetForeImage(kAudioPreview);
}

std::string JobRowView::TargetSizeText(const convert::ConversionJob& job, const convert::EncParamInfo& target) {
  // For the audio tab the resolution field carries the channel setting, matching the caption
  // FillTarget chooses, so it is shown in words and not fitted to a frame.
  if (target.tab == convert::kAudioTab)
    return target.resolution.empty() ? app::TextOr("row_same_as_source", "同原文件") : ProfileWords::Shown(target.resolution);
  // A source without pictures gets no frame.
  if (job.Probed() && job.ProbeProblem().empty() && job.Resolution().empty()) return {};
  // Before the probe has ended an empty source resolution proves nothing, so an unprobed job
  // passes the test above and shows the target's value.
  if (target.resolution.empty()) return app::TextOr("row_same_as_source", "同原文件");
  // A portrait source fitted into a landscape frame is not that frame.
  const std::string fitted = convert::FitIntoFrame(job.Resolution(), target.resolution);
  // An empty result means no fitted size could be given, and the frame is shown as chosen.
  return fitted.empty() ? target.resolution : fitted;
}

void JobRowView::FillTarget(toolkit::CControlUI* row, const convert::ConversionJob& job,
                            const convert::EncParamInfo& target) {
  SetTextOf(row, "lblDstType", target.categoryTitle);
  SetTextOf(row, "lblDstResChannel", target.tab == convert::kAudioTab ? app::TextOr("row_channels", "声    道: ")
                                                                     : app::TextOr("row_resolution", "分辨率: "));
  SetTextOf(row, "lblDstReslution", TargetSizeText(job, target));
}

// Falls back to the exit status when the error text yields no reason, so a failed job always has
// some explanation; status 1 gives "转换器退出状态 1".
std::string JobRowView::FailureText(const convert::ConversionJob& job, size_t maxLines) {
  const std::string reason = convert::FailureReason(job.ErrorText(), maxLines);
  if (!reason.empty()) return reason;
  return app::FillIn(app::TextOr("row_failed_status", "转换器退出状态 %1"), {std::to_string(job.ExitStatus())});
}

std::string JobRowView::StateText(const convert::ConversionJob& job) {
  switch (job.State()) {
    case convert::kJobConverting: return app::TextOr("row_converting", "正在转换...");
    case convert::kJobConverted:
      return job.AlreadyConverted() ? app::TextOr("row_already_converted", "此前已转换")
                                    : app::TextOr("row_converted", "转换完成");
    case convert::kJobFailed: return app::TextOr("row_failed", "转换失败");
    // Waiting is the default, so a state without a case of its own also reads as waiting.
    default: return app::TextOr("lblProgress", "等待转换");
  }
}

void JobRowView::FillProgress(toolkit::CControlUI* row, const convert::ConversionJob& job, int percent) {
  switch (job.State()) {
    case convert::kJobConverting:
      SetLabel(row, StateText(job), app::TextOr("row_converting_tip", "正在转换，请稍后"), kConvertingColor,
               convert::kJobConverting);
      // Must come after SetLabel: ShowPercent needs the tag set there, and in the other order the
      // state text would overwrite the percentage. A negative percent means none is known, and
      // "正在转换..." stays.
      if (percent >= 0) ShowPercent(row, percent, job.RemainingSeconds());
      break;
    case convert::kJobConverted:
      SetLabel(row, StateText(job),
               job.AlreadyConverted()
                   ? app::TextOr("row_already_converted_tip", "输出文件已完整存在，未再转换；点击打开目录")
                   : app::TextOr("row_converted_tip", "转换完成，点击打开目录"),
               kConvertedColor, convert::kJobConverted);
      break;
    case convert::kJobFailed:
      // At most two lines of the reason, to keep the tip short.
      SetLabel(row, StateText(job), app::TextOr("row_failed_tip", "转换失败：") + FailureText(job, 2), kFailedColor,
               convert::kJobFailed);
      break;
    default:
      SetLabel(row, StateText(job), std::string(), kWaitingColor, convert::kJobWaiting);
      break;
  }
}

std::string JobRowView::PercentText(int percent, double remainingSeconds) {
  // A negative remaining time means no estimate: 42 with -1 gives "42%". Zero counts as an
  // estimate and is shown.
  if (remainingSeconds < 0) return std::to_string(percent) + "%";
  return app::FillIn(app::TextOr("row_percent_left", "%1% · 剩余 %2"),
                     {std::to_string(percent), convert::ClockDuration(remainingSeconds)});
}

void JobRowView::ShowPercent(toolkit::CControlUI* row, int percent, double remainingSeconds) {
  toolkit::CControlUI* label = row ? row->FindControlByName("lblProgress") : nullptr;
  // The tag keeps a late progress report from overwriting a final text: once the row shows
  // converted or failed, a 99% still on its way is dropped. Only the text changes here; colour and
  // tip stay as FillProgress set them.
  if (label && label->GetTag() == convert::kJobConverting) label->SetText(PercentText(percent, remainingSeconds));
}

}  // namespace ui
