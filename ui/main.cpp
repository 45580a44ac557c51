#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"

namespace {

class PendingWindowHost : public app::MainWindowHost {
 public:
  void CreateAndRunMainWindow() override {
    std::fprintf(stderr, "tovanix: the main window is not built yet; start-up and shutdown ran.\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  PendingWindowHost host;
  return app::RunApplication(arguments, host);
}
