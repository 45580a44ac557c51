#pragma once
// The pictures of the main window, one function each, taken in this order in one
// session: the empty window, a batch under way, the format chooser open over the rows
// the batch left, the about box, the options page. Each returns false (and says why on standard error)
// when the window never reached the state to picture; what was there is still saved.
#include <string>

namespace window_shots {

class ShotSession;

bool ShootEmptyWindow(ShotSession& session, const std::string& file);
bool ShootBatchUnderWay(ShotSession& session, const std::string& file);
bool ShootFormatChooser(ShotSession& session, const std::string& file);
bool ShootAboutBox(ShotSession& session, const std::string& file);
bool ShootOptionsPage(ShotSession& session, const std::string& file);

}  // namespace window_shots
