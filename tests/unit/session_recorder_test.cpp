// The record of a session: the steps keep the order in which the program met the input, and
// every key the window sends has a step that reads back as that key.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/script_host.h"
#include "platform/session_recorder.h"

namespace chessrec {
namespace {

// One event: "a" arrived or "t" taken, of a state "m X Y [l] [r]" or a key "k K", or "c" the
// close button, or "p" a click on the move list at "ROW COLUMN", at a time.
struct Event {
  char what;  // 'a', 't', 'c' or 'p'
  double at;
  std::string item;
};

std::string Record(const std::vector<Event>& events, double end) {
  std::ostringstream out;
  SessionRecorder r(out);
  for (const Event& e : events) {
    if (e.what == 'c') {
      r.WindowClosed(e.at);
      continue;
    }
    if (e.what == 'p') {
      int row = 0, column = 0;
      std::istringstream(e.item) >> row >> column;
      r.PaneClicked(row, column, e.at);
      continue;
    }
    std::istringstream in(e.item);
    std::string kind;
    in >> kind;
    if (kind == "k") {
      std::string key;
      in >> key;
      e.what == 'a' ? r.Arrived(key, e.at) : r.Taken(key, e.at);
      continue;
    }
    MouseReading s;
    in >> s.x >> s.y;
    for (std::string w; in >> w;) (w == "l" ? s.left : s.right) = true;
    e.what == 'a' ? r.Arrived(s, e.at) : r.Taken(s, e.at);
  }
  r.Finish(end);
  std::string text = out.str();
  return text.substr(text.find('\n') + 1);
}

TEST(SessionRecorder, StepsInTheOrderTheProgramMetTheInput) {
  const struct {
    const char* what;
    std::vector<Event> events;
    double end;
    std::string script;
  } cases[] = {
      {"states held until the next",
       {{'a', 1.0, "m 10 20"}, {'t', 1.0, "m 10 20"}, {'a', 1.5, "m 30 40 l"}, {'t', 1.5001, "m 30 40 l"}},
       2.0,
       "mouse 10 20 hold 500\nmouse 30 40 left hold 500\n"},
      // Typed over the board, taken once the pointer was over the panel: written there, so the
      // replay does not wait for it while the pointer is still on the board.
      {"a key typed over the board",
       {{'a', 1.0, "m 100 100"},
        {'t', 1.0, "m 100 100"},
        {'a', 1.2, "k t"},
        {'a', 1.4, "m 600 100"},
        {'t', 1.4, "m 600 100"},
        {'t', 1.41, "k t"}},
       1.5,
       "mouse 100 100 hold 400\nmouse 600 100 hold 10\ntype t\nwait 0.090\n"},
      // The release came while a dialogue took keys: written before the keys typed after it, so
      // it waits for the dialogue to end as it did.
      {"a release during a dialogue",
       {{'a', 1.0, "m 270 100 r"},
        {'t', 1.0, "m 270 100 r"},
        {'a', 1.1, "m 270 100"},
        {'a', 1.3, "k a"},
        {'t', 1.3, "k a"},
        {'t', 1.5, "m 270 100"}},
       1.6,
       "mouse 270 100 right hold 100\nmouse 270 100 hold 200\ntype a\nwait 0.300\n"},
      // The program took the key before it looked at the state that came with it.
      {"a key before a state in one burst",
       {{'a', 1.0, "k z"}, {'a', 1.0, "m 600 100 l"}, {'t', 1.001, "k z"}, {'t', 1.002, "m 600 100 l"}},
       1.1,
       "type z\nmouse 600 100 left hold 100\n"},
      {"what the program never took is left out",
       {{'a', 1.0, "m 10 10"}, {'t', 1.0, "m 10 10"}, {'a', 1.1, "k x"}, {'a', 1.2, "m 20 20"}},
       1.5,
       "mouse 10 10 hold 500\n"},
      // The close button goes where it came; motion on the way to it that the program never
      // took stays out.
      {"the close button",
       {{'a', 1.0, "m 10 10"}, {'t', 1.0, "m 10 10"}, {'a', 1.5, "m 20 20"}, {'c', 1.6, ""}},
       1.7,
       "mouse 10 10 hold 600\nclose\nwait 0.100\n"},
      // A click on the move list goes after the input that came before it, once that is taken,
      // and holds up what comes after it as a key does.
      {"a click on the move list",
       {{'a', 1.0, "m 639 20"}, {'p', 1.2, "3 14"}, {'a', 1.3, "k f"}, {'t', 1.4, "m 639 20"}, {'t', 1.5, "k f"}},
       1.6,
       "mouse 639 20 hold 200\npaneclick 3 14\nwait 0.100\ntype f\nwait 0.300\n"},
      // Beyond its limit the queue merges motion: the states merged away were never seen.
      {"merged states",
       {{'a', 1.0, "m 1 1"}, {'a', 1.1, "m 2 2"}, {'a', 1.2, "m 3 3"}, {'t', 1.3, "m 1 1"}, {'t', 1.4, "m 3 3"}},
       1.5,
       "mouse 1 1 hold 200\nmouse 3 3 hold 300\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Record(c.events, c.end), c.script) << c.what;
}

TEST(SessionRecorder, EveryKeyTheWindowSendsIsAStepThatReadsBack) {
  std::vector<std::string> keys = {" ", "\r", "\b", "\x1b", "\t"};
  for (char c = 33; c < 127; ++c) keys.emplace_back(1, c);
  for (char c = 1; c <= 26; ++c) keys.emplace_back(1, c);
  for (char scan : {'G', 'H', 'I', 'K', 'M', 'O', 'P', 'Q', 'R', 'S'}) keys.push_back(std::string(1, '\0') + scan);
  for (const std::string& key : keys) {
    const std::string step = ScriptStepForKey(key);
    std::istringstream in(step + "\n");
    std::vector<ScriptStep> steps;
    ASSERT_FALSE(ParseScript(in, steps).has_value()) << step;
    ASSERT_EQ(steps.size(), 1u) << step;
    EXPECT_EQ(steps[0].kind, ScriptStep::Key) << step;
    EXPECT_EQ(steps[0].key, key) << step;
  }
}

}  // namespace
}  // namespace chessrec
