#pragma once
// The benchmark's application object: besides being the QApplication every window needs,
// it times each event the interface thread takes from its loop, because a long one is a
// stretch in which the window answers neither the user nor the workers waiting on it.
#include <QApplication>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace bench {

class TimedApplication : public QApplication {
 public:
  // Puts Qt on the offscreen platform unless QT_QPA_PLATFORM says otherwise, so the
  // benchmark runs without a display and draws the same way everywhere.
  TimedApplication(int& argc, char** argv);
  ~TimedApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

  struct EventKind {
    // "event type / receiver class", then "+layout" when it ran the pending layout, or
    // "(layout pending)" when one was pending before and after it.
    std::string name;
    int count = 0;
    double totalMs = 0;
    double maxMs = 0;
    // The interface thread's own processor time: what is left of totalMs was spent
    // waiting (a lock, or other processes on a busy machine).
    double cpuMs = 0;
    double maxCpuMs = 0;
  };
  // Tells the toolkit's posted layout apart from the other posted work: true while a
  // layout is pending.
  void SetLayoutProbe(std::function<bool()> probe) { layoutPending_ = std::move(probe); }
  void Reset();

  double LongestMs() const { return longestMs_; }
  // The most processor time one event took: the longest stretch the thread's own work
  // would make on an idle machine.
  double LongestCpuMs() const { return longestCpuMs_; }
  // The longest event less the time the thread stood ready on the run queue while other
  // processes had the cores: the stretch it would make on an idle machine, locks included.
  double LongestLessQueueMs() const { return longestLessQueueMs_; }
  std::string LongestKind() const;
  // Events that took longer than ms (at least 5).
  int CountOver(double ms) const;
  // Every kind seen since the last Reset, the longest single event first.
  std::vector<EventKind> Kinds() const;

 private:
  struct Key {
    int type;
    std::type_index receiver;
    int layout;  // 0 none pending, 1 ran, 2 pending before and after
    bool operator<(const Key& other) const;
  };
  struct Tally {
    int count = 0;
    double totalMs = 0;
    double maxMs = 0;
    double cpuMs = 0;
    double maxCpuMs = 0;
  };
  static std::string NameOf(const Key& key);

  int depth_ = 0;
  double longestMs_ = 0;
  double longestCpuMs_ = 0;
  double longestLessQueueMs_ = 0;
  // The interface thread's scheduler statistics, kept open: read twice per event.
  int schedstat_ = -1;
  std::vector<double> longOnes_;  // only those over 5 ms, to stay small over a long run
  std::map<Key, Tally> tallies_;
  std::function<bool()> layoutPending_;
};

}  // namespace bench
