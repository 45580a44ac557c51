#include "ui/ImportHandOver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Messages.h"
#include "convert/ConversionJob.h"
#include "tests/convert/ConvertTestSupport.h"

namespace {

std::shared_ptr<convert::ConversionJob> Job(const std::string& name) {
  return std::make_shared<convert::ConversionJob>("/media/" + name, 0);
}

std::vector<std::string> Describe(const std::vector<ui::ImportHandOver::Item>& items) {
  std::vector<std::string> described;
  for (const auto& item : items) {
    switch (item.message) {
      case app::kMsgImportBegin: described.push_back("begin"); break;
      case app::kMsgImportEnd: described.push_back("end " + std::to_string(item.value)); break;
      case app::kMsgJobAdded: described.push_back("job " + item.job->name); break;
      case app::kMsgStatusText: described.push_back("status " + item.text); break;
      default: described.push_back("?"); break;
    }
  }
  return described;
}

// An import's messages wait in order for the window's next take; the window is asked once
// per take, status lines shrink to the latest, and the rest goes straight through.
TEST(ImportHandOverTest, QueuesAnImportInOrderAndAsksTheWindowOncePerTake) {
  convert_test::RecordingTarget window;
  ui::ImportHandOver handOver(window);
  auto a = Job("a.mp4"), b = Job("b.mp4");
  const std::string found1 = "1 found", found2 = "2 found", done = "done";
  EXPECT_EQ(handOver.SendMessage(app::kMsgImportBegin, 0, 0), 0);
  handOver.SendMessage(app::kMsgJobAdded, 0, reinterpret_cast<intptr_t>(a.get()));
  handOver.SendMessage(app::kMsgStatusText, 1, reinterpret_cast<intptr_t>(found1.c_str()));
  handOver.SendMessage(app::kMsgJobAdded, 0, reinterpret_cast<intptr_t>(b.get()));
  handOver.SendMessage(app::kMsgStatusText, 1, reinterpret_cast<intptr_t>(found2.c_str()));
  handOver.SendMessage(app::kMsgImportEnd, 0, 2);
  handOver.SendMessage(app::kMsgStatusText, 1, reinterpret_cast<intptr_t>(done.c_str()));
  EXPECT_EQ(window.CountOf(ui::kMsgImportsArrived), 1);
  EXPECT_EQ(window.CountOf(app::kMsgJobAdded), 0) << "no job is sent on its own";

  // A job taken off the list before the take stays alive in the queue.
  const convert::ConversionJob* held = a.get();
  a.reset();
  const auto taken = handOver.Take();
  EXPECT_EQ(Describe(taken), (std::vector<std::string>{"begin", "job a.mp4", "status 2 found", "job b.mp4", "end 2",
                                                       "status done"}));
  EXPECT_EQ(taken[1].job.get(), held);
  EXPECT_TRUE(handOver.Take().empty());

  // The next message asks again; what is not an import's goes straight on.
  handOver.SendMessage(app::kMsgImportBegin, 0, 0);
  EXPECT_EQ(window.CountOf(ui::kMsgImportsArrived), 2);
  handOver.SendMessage(app::kMsgProbeEnded, 0, 7);
  EXPECT_EQ(window.CountOf(app::kMsgProbeEnded), 1);

  // Closed for shutdown: nothing more is kept, nothing more asked.
  handOver.Close();
  handOver.SendMessage(app::kMsgJobAdded, 0, reinterpret_cast<intptr_t>(b.get()));
  EXPECT_TRUE(handOver.Take().empty());
  EXPECT_EQ(window.CountOf(ui::kMsgImportsArrived), 2);
}

}  // namespace
