#pragma once
// Where a job's output goes when the folder tree is kept: a file found in a dropped folder
// keeps its place below that folder's parent, so dropping "Trip" writes
// out/Trip/Day 1/clip.MP4. A file added on its own goes straight into the output folder.
#include <string>

namespace convert {

class ConversionJob;

// The job's output folder below outputFolder (which ends with "/"), ending with "/"; its
// missing folders are made. The output folder itself for a job without an import root,
// and whenever the job's place would lead out of the output folder: a ".." in the path,
// a source outside its root, or a folder on the way that is a link (it could point
// anywhere); such a refusal is logged. A folder that cannot be made is returned all the
// same, so the conversion fails with the system's reason.
std::string KeptTreeFolder(const std::string& outputFolder, const ConversionJob& job);

}  // namespace convert
