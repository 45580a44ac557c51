#pragma once
// Bounds on what the conversion script may take: time and memory. The main chunk and
// every getparam call run under a deadline, checked by an instruction-count hook; once
// it has passed, every further instruction raises "script took too long", so not even a
// script that catches errors itself can keep running. The state's allocator refuses to
// hold more than the memory limit, which the engine reports as "not enough memory".
// Everything here is used under the script lock only.
#include <chrono>
#include <cstddef>

struct lua_State;
struct lua_Debug;

namespace script {

class ScriptLimits {
 public:
  // A new state that allocates through these limits; null when even that fails.
  lua_State* NewState();
  void SetLimits(std::chrono::milliseconds timeLimit, size_t memoryBytes);

  // Arms the deadline (now + the time limit) on the state until Disarm.
  void Arm(lua_State* L);
  void Disarm(lua_State* L);

  size_t BytesHeld() const { return used_; }

  // Time left before the state's armed deadline; a day when none is armed, or when the
  // state does not allocate through limits. The count hook never runs while a function
  // of the host blocks (sleeping, waiting for a command), so those wait no longer.
  static std::chrono::milliseconds TimeLeft(lua_State* L);
  // True while a deadline stands over the state's calls.
  static bool Armed(lua_State* L);
  // Raises "script took too long" as the hook does, also at every later instruction.
  static int RaiseTooLong(lua_State* L);

 private:
  static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize);
  static void CountHook(lua_State* L, lua_Debug* debug);
  // The limits a state allocates through; null for a state made elsewhere.
  static ScriptLimits* LimitsOf(lua_State* L);

  std::chrono::milliseconds timeLimit_{5000};
  size_t memoryLimit_ = 256u << 20;
  size_t used_ = 0;
  std::chrono::steady_clock::time_point deadline_{};
  bool armed_ = false;
};

}  // namespace script
