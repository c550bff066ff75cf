// When a host that blocks may rest: only after a read that found nothing new since the last read
// of its kind, and no longer than the time the program waits for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/machine.h"
#include "platform/resting_host.h"

namespace chessrec {
namespace {

class CountingHost : public RestingHost {
 public:
  double TimeOfDay() override { return now; }
  double now = 36000;
  int work = 0;  // pieces of work kept for the next rest
  std::vector<double> rests;

 protected:
  void Settle(Machine&) override {}
  bool WorkAtRest(Machine&) override { return work > 0 && work-- > 0; }
  void Rest(Machine&, double seconds) override { rests.push_back(seconds); }
};

TEST(RestingHost, RestsOnlyWhenAReadFindsNothingNewAndNoLongerThanTheWaitAnnounced) {
  constexpr double kEvent = INFINITY;  // only an event ends the rest
  struct Case {
    const char* name;
    std::function<void(Machine&, CountingHost&)> between;  // done between two reads
    ReadKind second;
    std::vector<double> rests;  // asked of the host at the second read
  } const cases[] = {
      {"nothing happened", [](Machine&, CountingHost&) {}, ReadKind::Key, {kEvent}},
      {"the program drew", [](Machine& m, CountingHost&) { m.screen().PrintText("x", false); }, ReadKind::Key, {}},
      {"the program took input", [](Machine&, CountingHost& h) { h.KeyTaken("a"); }, ReadKind::Key, {}},
      {"a key waits", [](Machine& m, CountingHost&) { m.keys().Push("a"); }, ReadKind::Key, {}},
      {"a mouse state waits",
       [](Machine& m, CountingHost&) {
         m.QueueMouse({1, 1, false, false});
       },
       ReadKind::Mouse,
       {}},
      {"a press is read", [](Machine&, CountingHost&) {}, ReadKind::Press, {}},
      {"the clock, no wait announced", [](Machine&, CountingHost&) {}, ReadKind::Clock, {}},
      {"the clock, a wait of two seconds",
       [](Machine&, CountingHost& h) { h.WakeAt(h.now + 2); },
       ReadKind::Clock,
       {2}},
      {"a wait across midnight",
       [](Machine&, CountingHost& h) {
         h.now = 86399;
         h.WakeAt(1);
       },
       ReadKind::Key,
       {2}},
      {"a wait whose time has come", [](Machine&, CountingHost& h) { h.WakeAt(h.now); }, ReadKind::Key, {}},
      {"work kept for the rest waits: the read is not the main loop's",
       [](Machine&, CountingHost& h) { h.work = 1; },
       ReadKind::Key,
       {kEvent}},
      {"a wait forgotten at new input",
       [](Machine& m, CountingHost& h) {
         h.WakeAt(h.now + 2);
         h.InputTaken({});
         h.PumpFor(m, ReadKind::Mouse);
       },
       ReadKind::Mouse,
       {kEvent}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingHost host;
    Machine m(host);
    host.PumpFor(m, c.second);
    host.rests.clear();
    c.between(m, host);
    host.PumpFor(m, c.second);
    ASSERT_EQ(host.rests.size(), c.rests.size());
    for (std::size_t i = 0; i < c.rests.size(); ++i) EXPECT_DOUBLE_EQ(host.rests[i], c.rests[i]);
  }
}

// Work kept for the rest (the page's imports) runs only where the main loop reads, never in a
// dialogue's wait: a dialogue may hold the files the work replaces.
TEST(RestingHost, WorkKeptForTheRestRunsOnlyAtTheMainLoopsReads) {
  for (const bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "the main loop reads the mouse" : "the main loop reads a key");
    CountingHost host;
    Machine m(host);
    const auto read = [&](Reader reader) { mouse ? (void)m.MouseRead(reader) : (void)m.ReadKey(reader); };
    read(Reader::Inner);
    host.rests.clear();
    host.work = 1;
    read(Reader::Inner);
    read(Reader::Inner);
    EXPECT_EQ(host.work, 1) << "done inside a dialogue";
    EXPECT_EQ(host.rests.size(), 2u);
    read(Reader::MainLoop);
    EXPECT_EQ(host.work, 0);
    EXPECT_EQ(host.rests.size(), 2u) << "the work is done instead of the rest";
    EXPECT_FALSE(m.MainLoopReading());
    read(Reader::MainLoop);
    EXPECT_EQ(host.rests.size(), 3u);
  }
}

}  // namespace
}  // namespace chessrec
