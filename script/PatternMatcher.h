#pragma once
// Lua 5.3's patterns, the language of string.find, match, gmatch and gsub, matched by
// the library's rules and in its backtracking order, so every script gets the results it
// always got, but in steps that watch the script's deadline. The library's own matcher
// runs no instruction hook: one backtracking pattern ('.-.-.-.-b' over a few thousand
// characters) held the script lock, and with it every worker, for hours.
//
// Errors in a pattern, and the deadline, are raised on the Lua state as the library
// raises its errors (a long jump), so everything here is plain data without destructors.
#include <cstddef>

struct lua_State;

namespace script {

class PatternMatcher {
 public:
  static constexpr int kMaxCaptures = 32;

  PatternMatcher(lua_State* L, const char* subject, size_t subjectLength, const char* pattern,
                 size_t patternLength);

  // Before each attempt: no captures, the full nesting depth.
  void Reset();
  // The end of a match of the pattern from p at s, or null.
  const char* Match(const char* s, const char* p);

  // Pushes the captures of the last match (s..e is the whole match); with none, the
  // whole match when s is given. Returns how many values were pushed.
  int PushCaptures(const char* s, const char* e);
  // Pushes capture i (the whole match as capture 0 when there are none).
  void PushCapture(int i, const char* s, const char* e);
  const char* SubjectEnd() const { return subjectEnd_; }

 private:
  struct Capture {
    const char* init;
    ptrdiff_t length;
  };

  const char* ClassEnd(const char* p);
  bool SingleMatch(const char* s, const char* p, const char* ep);
  bool MatchBracketClass(int c, const char* p, const char* ec);
  const char* MaxExpand(const char* s, const char* p, const char* ep);
  const char* MinExpand(const char* s, const char* p, const char* ep);
  const char* StartCapture(const char* s, const char* p, ptrdiff_t what);
  const char* EndCapture(const char* s, const char* p);
  const char* MatchBalance(const char* s, const char* p);
  const char* MatchCapture(const char* s, int l);
  int CaptureToClose();
  int CheckCapture(int l);
  // Counts work; at every few thousand units the deadline is read.
  void Charge(size_t units);

  lua_State* L_;
  const char* subject_;
  const char* subjectEnd_;
  const char* patternEnd_;
  int depth_ = 0;  // nesting left before "pattern too complex"
  int level_ = 0;  // captures open or closed
  size_t work_ = 0;
  Capture captures_[kMaxCaptures];
};

}  // namespace script
