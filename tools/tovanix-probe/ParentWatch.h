#pragma once
// Ends the service once the program that started it is gone, even while a library call
// hangs: a service must never outlive its program.
namespace probe {

class ParentWatch {
 public:
  // Starts a thread that checks the parent every interval and ends the process when the
  // parent has changed (the service was handed to another process when its own ended).
  static void Start(int intervalMs = 200);
};

}  // namespace probe
