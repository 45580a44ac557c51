#pragma once
// The window's start with a kept queue of N rows (converted, failed and waiting ones):
// from its creation to its being shown, with every kept row listed.
#include <string>

namespace bench {

int RunKeptStartBench(const std::string& sourceRoot, int files);

}  // namespace bench
