#pragma once
#include <string>

namespace bench {

// Rows of real 1080p clips (one clip, linked many times) in the real window until every
// preview is shown: resident memory before the import, at the end and at its peak. With
// emptyFiles the same number of rows without previews, for the rows' own share.
// 0 when the previews' goal was met.
int RunPreviewMemoryBench(const std::string& sourceRoot, int files, bool emptyFiles);

}  // namespace bench
