// A monkey run on the real window: a seeded random stream of key presses, pastes, mouse clicks,
// held arrow buttons and resizes, every box answered as it comes up (Exit starts a new window),
// and after every event the checks that must always hold: the number boxes read their texts by
// the value rule, the Cycle display follows the gear boxes, the directory holds only whole BMP
// files, no box is left open and the event came back in time.
//
// The events follow from the seed alone. A run prints its seed; a failure prints the failing
// event's number and the events before it. Replay a run, stopping at event N, with
//   GYREL_MONKEY_SEED=<seed> GYREL_MONKEY_EVENTS=<N + 1> build/tests/form_monkey_test
// GYREL_MONKEY_EVENTS alone makes the default run longer or shorter.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/design/sample_presets.h"
#include "engine/error.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/geometry/gear.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/message_dialog.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "ui/layers/layers_panel.h"
#include "ui/window/Unit1.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define GYREL_MONKEY_SANITIZED 1
#endif

namespace {

constexpr uint64_t kDefaultSeed = 20100117;
constexpr int64_t kDefaultEvents = 5000;
// Far more than any event takes; an event still running then is taken for a hang. The sanitizers
// make the slowest events (pasting tens of thousands of characters) some ten times slower, a
// couple of seconds on a busy machine.
#ifdef GYREL_MONKEY_SANITIZED
constexpr std::chrono::seconds kEventLimit{30};
#else
constexpr std::chrono::seconds kEventLimit{10};
#endif
// A painting key pressed while a box holds a huge Slow or gear count (read as typed) can ask for
// up to 2^31 points, which takes minutes when the colour changes at every point: what the user
// asked for, and no hang. Keys asking for more points than the boxes' whole range can (144 cycles
// of 360 degrees at 100 points a degree) are skipped, so that the time limit keeps its meaning.
constexpr int64_t kMostPointsToPaint = 144 * 360 * 100;
// Saved pictures beyond this many are removed once checked, so a long run stays small on disk.
constexpr size_t kKeptPictures = 6;
constexpr size_t kRecentEvents = 20;

// ---- The value rule, as the number box documents it ----

// Leading spaces, an optional sign, then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; the number must fit in 32 bits. Any other text reads as the box's minimum.
int32_t ValueRule(const QString& text, int32_t minimum) {
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(
      QStringLiteral(" *([+-]?)(?:(?:\\$|0[xX]|[xX])([0-9A-Fa-f]+)|([0-9]+))")));
  const QRegularExpressionMatch match = shape.match(text);
  if (!match.hasMatch()) return minimum;
  const bool hex = match.capturedLength(2) > 0;
  QString digits = match.captured(hex ? 2 : 3);
  // Leading zeros add nothing; without them the digit count bounds the magnitude.
  while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
    digits.remove(0, 1);
  if (digits.size() > (hex ? 8 : 10)) return minimum;
  bool ok = false;
  const qlonglong magnitude = digits.toLongLong(&ok, hex ? 16 : 10);
  if (!ok) return minimum;
  const qlonglong value = match.captured(1) == QLatin1String("-") ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return minimum;
  return static_cast<int32_t>(value);
}

// The run's reference must itself be right: the rule's edges, each read as the box documents.
struct ValueRuleCase {
  const char* text;
  int32_t value;
};

const ValueRuleCase kValueRuleCases[] = {
    {"", 7},
    {"42", 42},
    {"  -3", -3},
    {"+0x1f", 31},
    {"$10", 16},
    {"X1f", 31},
    {"-$80000000", INT32_MIN},
    {"0x", 7},
    {"00x10", 7},
    {"12 ", 7},
    {"\t1", 7},
    {"1.5", 7},
    {"$-1", 7},
    {"2147483648", 7},
    {"-2147483649", 7},
    {"0002147483647", INT32_MAX},
    {"$FFFFFFFF", 7},
    {"\xef\xbc\x91", 7},
    {"- 5", 7},
    {"1\n", 7},
};

class FormMonkeyValueRuleTest : public testing::TestWithParam<ValueRuleCase> {};

TEST_P(FormMonkeyValueRuleTest, ReadsTheEdgesAsDocumented) {
  const ValueRuleCase& c = GetParam();
  const QString text = QString::fromUtf8(c.text);
  EXPECT_EQ(ValueRule(text, 7), c.value);
}

// Each row's number first: "12 " and "\t1" and "" lose their spaces once made names.
INSTANTIATE_TEST_SUITE_P(Texts, FormMonkeyValueRuleTest, testing::ValuesIn(kValueRuleCases),
                         [](const testing::TestParamInfo<ValueRuleCase>& info) {
                           return NumberedRowName(info.index, info.param.text);
                         });

// ---- Readable texts for the log ----

// Printable ASCII as it is, everything else as \n, \t or \uXXXX; long texts cut short.
std::string Shown(const QString& text, qsizetype most = 40) {
  std::string out = "\"";
  for (qsizetype i = 0; i < std::min(text.size(), most); ++i) {
    const char16_t c = text[i].unicode();
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", unsigned(c));
      out += code;
    }
  }
  out += '"';
  if (text.size() > most) out += "... (" + std::to_string(text.size()) + " chars)";
  return out;
}

// ---- What a fatal signal, a sanitizer report or the watchdog prints ----

// The run's seed and its last events, kept in plain buffers so a signal handler may write them
// out. Two buffers, so the watchdog thread never reads one being written.
class FailureNote {
 public:
  static void Set(const std::string& text) {
    const int next = 1 - current_.load();
    const size_t size = std::min(text.size(), sizeof(buffers_[next]));
    std::memcpy(buffers_[next], text.data(), size);
    sizes_[next] = size;
    current_.store(next);
  }

  // Async-signal-safe.
  static void WriteOut(const char* why) {
    Write(why);
    const int current = current_.load();
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, buffers_[current], sizes_[current]);
  }

  static void Write(const char* text) {
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  }

 private:
  static inline char buffers_[2][8192];
  static inline size_t sizes_[2] = {0, 0};
  static inline std::atomic<int> current_ = 0;
};

// While it lives, a crash prints the note before the usual report (the sanitizer's or the
// system's, which then runs as it would have).
class CrashNote {
 public:
  CrashNote() {
    for (size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction action = {};
      action.sa_handler = &OnSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      sigaction(kSignals[i], &action, &previous_[i]);
    }
#ifdef GYREL_MONKEY_SANITIZED
    __sanitizer_set_death_callback(
        [] { FailureNote::WriteOut("\nform_monkey_test: stopped at "); });
#endif
  }
  ~CrashNote() {
    for (size_t i = 0; i < kSignals.size(); ++i)
      sigaction(kSignals[i], &previous_[i], nullptr);
#ifdef GYREL_MONKEY_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
  }
  CrashNote(const CrashNote&) = delete;
  CrashNote& operator=(const CrashNote&) = delete;

 private:
  static constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

  static void OnSignal(int signal) {
    FailureNote::WriteOut("\nform_monkey_test: stopped at ");
    // The fault comes again with the earlier handler in place, which reports it.
    for (size_t i = 0; i < kSignals.size(); ++i)
      if (kSignals[i] == signal) sigaction(signal, &previous_[i], nullptr);
    if (signal == SIGABRT) ::raise(signal);
  }

  static inline std::array<struct sigaction, 5> previous_;
};

// Aborts the run, note first, when one event has been running for longer than the limit: a hang
// anywhere, in a handler's loop or in a box nobody closes, fails the test instead of holding it.
class EventWatchdog {
 public:
  EventWatchdog() : thread_([this] { Watch(); }) {}
  ~EventWatchdog() {
    stop_ = true;
    thread_.join();
  }
  EventWatchdog(const EventWatchdog&) = delete;
  EventWatchdog& operator=(const EventWatchdog&) = delete;

  void Started() { started_ = Now(); }
  void Finished() { started_ = -1; }

 private:
  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void Watch() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int64_t started = started_;
      if (started >= 0 && Now() - started > kEventLimit.count() * 1000) {
        const std::string what = "\nform_monkey_test: an event has run for more than " +
                                 std::to_string(kEventLimit.count()) + " s\n";
        FailureNote::Write(what.c_str());
        std::abort();
      }
    }
  }

  std::atomic<int64_t> started_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// ---- The events ----

// A place to click, found again in every new window.
struct ClickTarget {
  std::string name;
  std::function<QWidget*(TForm1&)> widget;
  int weight;
};

struct NumberBox {
  const char* name;
  TSpinEdit* TForm1::*box;
  int32_t minimum;
};

const NumberBox kNumberBoxes[] = {
    {"G1", &TForm1::SpinEdit1, 10},    {"G2", &TForm1::SpinEdit2, 10},
    {"Hole", &TForm1::SpinEdit3, 0},   {"Slow", &TForm1::SpinEdit4, 1},
    {"Sample", &TForm1::SpinEdit5, 0},
};

std::vector<ClickTarget> MakeClickTargets() {
  std::vector<ClickTarget> targets;
  for (const NumberBox& b : kNumberBoxes) {
    const std::string name = b.name;
    auto box = b.box;
    targets.push_back({name + " text", [box](TForm1& f) { return (f.*box)->Editor(); }, 3});
    targets.push_back({name + " up", [box](TForm1& f) { return (f.*box)->UpButton(); }, 2});
    targets.push_back({name + " down", [box](TForm1& f) { return (f.*box)->DownButton(); }, 2});
  }
  // Each group with the number of items the window gives it.
  const std::tuple<const char*, TRadioGroup * TForm1::*, int> groups[] = {
      {"Step", &TForm1::RadioGroup6, 6},     {"BG", &TForm1::RadioGroup1, 2},
      {"Size", &TForm1::RadioGroup2, 4},     {"Side", &TForm1::RadioGroup3, 2},
      {"Movement", &TForm1::RadioGroup4, 2},
  };
  for (const auto& [name, member, count] : groups) {
    auto group = member;
    targets.push_back({std::string(name) + " group", [group](TForm1& f) { return f.*group; }, 1});
    for (int i = 0; i < count; ++i) {
      targets.push_back({std::string(name) + " item " + std::to_string(i),
                         [group, i](TForm1& f) { return (f.*group)->Button(i); }, 1});
    }
  }
  const std::tuple<const char*, TButton * TForm1::*, int> buttons[] = {
      {"Draw", &TForm1::Button1, 4}, {"Save", &TForm1::Button4, 3}, {"Print", &TForm1::Button3, 2},
      {"Exit", &TForm1::Button2, 1}, {"Set", &TForm1::Button6, 3},  {"Hide", &TForm1::Button5, 2},
  };
  for (const auto& [name, member, weight] : buttons) {
    auto button = member;
    targets.push_back({name, [button](TForm1& f) { return f.*button; }, weight});
  }
  const std::tuple<const char*, TPanel * TForm1::*, int> panels[] = {
      {"else", &TForm1::Panel3, 4},
      {"Cycle display", &TForm1::Panel2, 1},
      {"version panel", &TForm1::Panel6, 1},
      {"logo panel", &TForm1::Panel5, 1},
  };
  for (const auto& [name, member, weight] : panels) {
    auto panel = member;
    targets.push_back({name, [panel](TForm1& f) { return f.*panel; }, weight});
  }
  targets.push_back({"Sample group", [](TForm1& f) { return f.GroupBox1; }, 1});
  targets.push_back({"G1 label", [](TForm1& f) { return f.Label1; }, 1});
  targets.push_back({"drawing area", [](TForm1& f) { return &f; }, 3});
  return targets;
}

const std::vector<ClickTarget>& ClickTargets() {
  static const std::vector<ClickTarget> targets = MakeClickTargets();
  return targets;
}

struct NamedKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int weight;
};

const NamedKey kNamedKeys[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier, 6},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 3},
    {"Up", Qt::Key_Up, Qt::NoModifier, 3},
    {"Down", Qt::Key_Down, Qt::NoModifier, 3},
    {"Left", Qt::Key_Left, Qt::NoModifier, 2},
    {"Right", Qt::Key_Right, Qt::NoModifier, 2},
    {"Home", Qt::Key_Home, Qt::NoModifier, 2},
    {"End", Qt::Key_End, Qt::NoModifier, 2},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 5},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 3},
    {"Enter", Qt::Key_Return, Qt::NoModifier, 2},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 2},
    {"Space", Qt::Key_Space, Qt::NoModifier, 3},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 2},
    // The buttons' accelerators: &Draw, &Save, &Print, se&T, &Hide, e&Xit.
    {"Alt+D", Qt::Key_D, Qt::AltModifier, 3},
    {"Alt+S", Qt::Key_S, Qt::AltModifier, 2},
    {"Alt+P", Qt::Key_P, Qt::AltModifier, 1},
    {"Alt+T", Qt::Key_T, Qt::AltModifier, 2},
    {"Alt+H", Qt::Key_H, Qt::AltModifier, 2},
    {"Alt+X", Qt::Key_X, Qt::AltModifier, 1},
    // The window's commands: Add to picture, Undo, Redo (two keys), Layers….
    {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, 3},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 3},
    {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 1},
    {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, 1},
    {"Ctrl+L", Qt::Key_L, Qt::ControlModifier, 1},
};

// What a panel event does in the layers panel, when it is open.
const char* const kPanelActions[] = {"Up",    "Down",         "Delete",
                                     "Apply", "select a row", "hide or show a row"};

struct MonkeyEvent {
  enum class Kind { kType, kKey, kPaste, kClick, kHold, kResize, kPanel };
  Kind kind = Kind::kKey;
  char character = 0;             // kType: typed as this character
  const NamedKey* key = nullptr;  // kKey
  QString text;                   // kPaste
  int target = 0;  // kPaste, kHold: a number box; kClick: a click target; kPanel: an action
  double fx = 0.5, fy = 0.5;  // kClick: where in the target, as parts of its width and height;
                              // kPanel: fx picks the row
  bool up = true;             // kHold: which arrow
  int count = 0;              // kHold: repeat ticks while held
  QSize size;                 // kResize

  std::string Describe() const {
    switch (kind) {
      case Kind::kType:
        return std::string("type '") + character + "'";
      case Kind::kKey:
        return std::string("key ") + key->name;
      case Kind::kPaste:
        return "paste " + Shown(text) + " into " + kNumberBoxes[target].name;
      case Kind::kClick: {
        char where[32];
        std::snprintf(where, sizeof where, " at (%.2f, %.2f)", fx, fy);
        return "click " + ClickTargets()[target].name + where;
      }
      case Kind::kHold:
        return std::string("hold ") + kNumberBoxes[target].name + (up ? " up" : " down") + " for " +
               std::to_string(count) + " repeats";
      case Kind::kResize:
        return "resize to " + std::to_string(size.width()) + " x " + std::to_string(size.height());
      case Kind::kPanel: {
        char row[32];
        std::snprintf(row, sizeof row, " (%.2f)", fx);
        return std::string("layers panel: ") + kPanelActions[target] + row;
      }
    }
    return {};
  }
};

// The stream of events for one seed. It never looks at the window, so a seed gives the same
// events whatever they do.
class EventSource {
 public:
  explicit EventSource(uint64_t seed) : rng_(seed) {}

  MonkeyEvent Next() {
    MonkeyEvent e;
    const int kind = Below(100);
    if (kind < 52) {
      const int what = Below(100);
      if (what < 30) {
        e.kind = MonkeyEvent::Kind::kType;
        e.character = char('0' + Below(10));
      } else if (what < 40) {
        e.kind = MonkeyEvent::Kind::kType;
        const char first = Below(4) == 0 ? 'A' : 'a';
        e.character = char(first + Below(26));
      } else if (what < 46) {
        e.kind = MonkeyEvent::Kind::kType;
        e.character = "+-."[Below(3)];
      } else {
        e.kind = MonkeyEvent::Kind::kKey;
        e.key = &PickNamedKey();
      }
    } else if (kind < 58) {
      e.kind = MonkeyEvent::Kind::kPaste;
      e.target = Below(static_cast<int>(std::size(kNumberBoxes)));
      e.text = PasteText();
    } else if (kind < 61) {
      e.kind = MonkeyEvent::Kind::kHold;
      e.target = Below(static_cast<int>(std::size(kNumberBoxes)));
      e.up = Below(2) == 0;
      e.count = Below(16);
    } else if (kind < 62) {
      e.kind = MonkeyEvent::Kind::kResize;
      const int width = 1 + Below(1000);
      e.size = QSize(width, 1 + Below(800));
    } else if (kind < 66) {
      e.kind = MonkeyEvent::Kind::kPanel;
      e.target = Below(static_cast<int>(std::size(kPanelActions)));
      e.fx = Fraction();
    } else {
      e.kind = MonkeyEvent::Kind::kClick;
      e.target = PickClickTarget();
      e.fx = Fraction();
      e.fy = Fraction();
    }
    return e;
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double Fraction() { return std::uniform_real_distribution<double>(0.1, 0.9)(rng_); }

  // The position of one of `items`, each as likely as its weight.
  template <class Items>
  int Weighted(const Items& items) {
    int total = 0;
    for (const auto& item : items)
      total += item.weight;
    int pick = Below(total);
    int index = 0;
    for (const auto& item : items) {
      if (pick < item.weight) break;
      pick -= item.weight;
      ++index;
    }
    return index;
  }

  const NamedKey& PickNamedKey() { return kNamedKeys[Weighted(kNamedKeys)]; }
  int PickClickTarget() { return Weighted(ClickTargets()); }

  // Mostly texts shaped like numbers, in range or far out of it; then anything: letters,
  // whitespace of every kind, other scripts' digits, surrogate pairs, and now and then a text
  // longer than the box takes.
  QString PasteText() {
    const int kind = Below(100);
    if (kind < 45) return NumberLike();
    if (kind < 90) return Pieces(Below(24));
    if (kind < 95) return Pieces(1000 + Below(40000));
    return QString();
  }

  QString NumberLike() {
    // Now and then led by spaces, which the rule skips, or by other blanks, which it does not.
    QString text;
    if (Below(4) == 0) {
      static const char16_t kBlanks[] = u"   \t\u00a0\u3000";
      const int count = 1 + Below(2);
      for (int i = 0; i < count; ++i)
        text += QChar(kBlanks[Below(static_cast<int>(std::size(kBlanks)) - 1)]);
    }
    if (Below(3) == 0) text += QLatin1Char(Below(2) ? '-' : '+');
    static const char* const kPrefixes[] = {"$", "x", "X", "0x", "0X"};
    const bool hex = Below(4) == 0;
    if (hex) text += QLatin1String(kPrefixes[Below(5)]);
    const char* digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    const int length = Below(5) == 0 ? 1 + Below(14) : 1 + Below(3);
    for (int i = 0; i < length; ++i)
      text += QLatin1Char(digits[Below(static_cast<int>(std::strlen(digits)))]);
    if (Below(8) == 0) {
      const int at = Below(static_cast<int>(text.size()) + 1);
      text.insert(at, Piece());
    }
    return text;
  }

  QString Pieces(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
      text += Piece();
    return text;
  }

  QString Piece() {
    static const char16_t* const kPieces[] = {
        u"0",      u"1",      u"5",      u"9",      u"a",      u"f",      u"z",
        u"Q",      u" ",      u"\t",     u"\n",     u"\r",     u"+",      u"-",
        u".",      u",",      u"$",      u"x",      u"\u00a0", u"\u3000", u"\uff11",
        u"\u0663", u"\u00b2", u"\u00e9", u"\u0301", u"\u30bc", u"\ufeff", u"\U0001F600",
    };
    return QString::fromUtf16(kPieces[Below(static_cast<int>(std::size(kPieces)))]);
  }

  std::mt19937_64 rng_;
};

// ---- Checks ----

// The first box whose value is not the value rule applied to its text, or "".
std::string CheckNumberBoxes(const TForm1& form) {
  for (const NumberBox& b : kNumberBoxes) {
    const TSpinEdit* box = form.*b.box;
    const QString text = box->Text();
    const int32_t value = box->Value();
    const int32_t expected = ValueRule(text, b.minimum);
    if (value != expected) {
      return std::string(b.name) + ": text " + Shown(text) + " reads " + std::to_string(value) +
             ", the value rule gives " + std::to_string(expected);
    }
  }
  if (form.SpinEdit5->Text().size() > 2) {
    return "Sample holds " + Shown(form.SpinEdit5->Text()) + ", longer than its 2 characters";
  }
  return {};
}

// The Cycle display follows the gear boxes at every change of their texts; a zero divisor shows
// its error box and leaves the display as it was, so only a count that can be made is compared.
std::string CheckCycleDisplay(const TForm1& form) {
  const int32_t g1 = form.SpinEdit1->Value();
  const int32_t g2 = form.SpinEdit2->Value();
  int32_t cycles = 0;
  try {
    cycles = CycleCount(g1, g2);
  } catch (const GyrelError&) {
    return {};
  }
  if (form.Panel2->Caption() == QString::number(cycles)) return {};
  return "Cycle shows " + Shown(form.Panel2->Caption()) + " for G1 " + std::to_string(g1) +
         " and G2 " + std::to_string(g2) + ", whose cycle count is " + std::to_string(cycles);
}

// The saved pictures of the current directory: each checked once it is new or has changed, and
// anything else there is a fault (a hidden file is a save's leftover temporary file).
class PictureFiles {
 public:
  std::string Check() {
    const QStringList entries = ScopedTemporaryCwd::Entries();
    std::map<std::string, Stamp> present;
    for (const QString& entry : entries) {
      const std::string name = entry.toStdString();
      if (entry.startsWith(QLatin1Char('.'))) return "hidden file " + Shown(entry) + " left behind";
      struct stat s;
      if (::stat(name.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
        return Shown(entry) + " is no plain file";
      if (!entry.endsWith(QLatin1String(".bmp"))) return "unexpected file " + Shown(entry);
      const Stamp stamp{s.st_ino, s.st_size, s.st_mtim.tv_sec, s.st_mtim.tv_nsec};
      const auto known = checked_.find(name);
      if (known == checked_.end() || !(known->second == stamp)) {
        if (std::string problem = CheckBmp(entry); !problem.empty()) return problem;
        ++picturesChecked_;
        order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
        order_.push_back(name);
      }
      present[name] = stamp;
    }
    checked_ = present;
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [&](const std::string& n) { return !present.count(n); }),
                 order_.end());
    while (order_.size() > kKeptPictures) {
      ::unlink(order_.front().c_str());
      checked_.erase(order_.front());
      order_.pop_front();
    }
    return {};
  }

  int PicturesChecked() const { return picturesChecked_; }

 private:
  struct Stamp {
    ino_t inode;
    off_t size;
    time_t seconds;
    long nanoseconds;
    bool operator==(const Stamp&) const = default;
  };

  static std::string CheckBmp(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return "cannot read " + Shown(name);
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 54 || !bytes.startsWith("BM")) return Shown(name) + " is no BMP file";
    uint32_t sizeField = 0;
    for (int i = 0; i < 4; ++i)
      sizeField |= uint32_t(uint8_t(bytes[2 + i])) << (8 * i);
    if (sizeField != uint64_t(bytes.size())) {
      return Shown(name) + " says " + std::to_string(sizeField) + " bytes but has " +
             std::to_string(bytes.size());
    }
    QImage image;
    if (!image.loadFromData(bytes, "BMP")) return Shown(name) + " does not load as a BMP";
    const QSize sizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}};
    if (std::find(std::begin(sizes), std::end(sizes), image.size()) == std::end(sizes)) {
      return Shown(name) + " is " + std::to_string(image.width()) + " x " +
             std::to_string(image.height()) + ", none of the picture sizes";
    }
    return {};
  }

  std::map<std::string, Stamp> checked_;
  std::deque<std::string> order_;  // oldest check first
  int picturesChecked_ = 0;
};

// ---- The run ----

// The variable as a whole number, `fallback` when it is not set, nothing when it is no number.
std::optional<uint64_t> EnvironmentNumber(const char* name, uint64_t fallback) {
  const QByteArray text = qgetenv(name);
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

class MonkeyRun {
 public:
  MonkeyRun(uint64_t seed, int64_t events)
      : seed_(seed), events_(events), source_(seed), answers_(seed ^ 0x9e3779b97f4a7c15u) {
    // Print must never reach a real printer: the print system is looked for at a socket that
    // does not exist, so an OK only gets the box saying there is no default printer.
    qputenv("CUPS_SERVER", (noServer_.path() + QStringLiteral("/cups.sock")).toLocal8Bit());
  }

  // Runs the events; on the first failed check reports it and stops.
  void Run() {
    ASSERT_TRUE(StartWindow());
    for (int64_t i = 0; i < events_; ++i) {
      const std::string problem = Step(i);
      if (!problem.empty()) {
        ADD_FAILURE() << Where(i) << ":\n" << problem << "\n" << RecentEvents();
        return;
      }
    }
    const std::string problem = UndoEverything();
    if (!problem.empty())
      ADD_FAILURE() << "undoing every step: " << problem << "\n" << RecentEvents();
  }

  void PrintSummary() const {
    std::cout << "form_monkey_test: " << events_ << " events, " << restarts_
              << " new windows after Exit, " << skipped_ << " paintings skipped, "
              << files_.PicturesChecked() << " saved pictures checked; slowest event " << slowestMs_
              << " ms: " << slowest_ << "\nboxes:";
    for (const auto& [text, count] : boxCounts_)
      std::cout << "\n  " << count << " x " << text;
    std::cout << std::endl;
  }

 private:
  // The event and how to replay the run up to it.
  std::string Where(int64_t index) const {
    const std::string seed = std::to_string(seed_);
    return "event #" + std::to_string(index) + " of " + std::to_string(events_) + ", seed " + seed +
           " (replay: GYREL_MONKEY_SEED=" + seed +
           " GYREL_MONKEY_EVENTS=" + std::to_string(index + 1) + ")";
  }

  // Undo down to the start of the window: the design is gone and the picture is the blank client
  // area it began with.
  std::string UndoEverything() {
    boxes_.Clear();
    int steps = 0;
    while (form_->UndoStack().canUndo()) {
      form_->UndoAction()->trigger();
      if (++steps > form_->UndoStack().count()) return "Undo does not reach the start";
    }
    if (!boxes_.Boxes().empty())
      return "boxes came up: " + boxes_.Texts().join(" | ").toStdString();
    if (form_->CurrentDesign()) return "a design is left after undoing every step";
    const QImage& picture = form_->Picture();
    const RasterCanvas blank(picture.width(), picture.height(), form_->WindowColor());
    if (picture.convertToFormat(QImage::Format_RGB32) !=
        blank.Image().convertToFormat(QImage::Format_RGB32)) {
      return "the picture is not the blank window of the start";
    }
    std::cout << "form_monkey_test: undid " << steps << " steps back to the blank window"
              << std::endl;
    return {};
  }

  bool StartWindow() {
    form_ = std::make_unique<TForm1>();
    return ShowAndActivate(*form_);
  }

  std::string Step(int64_t index) {
    const MonkeyEvent event = source_.Next();
    Remember("#" + std::to_string(index) + " " + event.Describe());
    FailureNote::Set(Where(index) + "\n" + RecentEvents());

    boxes_.Clear();
    shownBoxes_.clear();
    std::string outcome;
    QElapsedTimer clock;
    clock.start();
    watchdog_.Started();
    try {
      outcome = Execute(event);
    } catch (const std::exception& e) {
      watchdog_.Finished();
      return std::string("an exception escaped the event: ") + e.what();
    } catch (...) {
      watchdog_.Finished();
      return "an exception escaped the event";
    }
    watchdog_.Finished();
    if (clock.elapsed() > slowestMs_) {
      slowestMs_ = clock.elapsed();
      slowest_ = recent_.back();
    }
    recent_.back() += outcome;
    if (!shownBoxes_.isEmpty())
      recent_.back() += " [" + shownBoxes_.join(QStringLiteral(" | ")).toStdString() + "]";
    // The layers panel's colour choosers are the only other dialogs; the closer cancels them.
    const auto choosers = std::count_if(
        boxes_.Boxes().begin(), boxes_.Boxes().end(), [this](const ModalBoxRecord& box) {
          return box.parent != nullptr && box.parent == form_->Layers();
        });
    if (boxes_.Boxes().size() > static_cast<size_t>(shownBoxes_.size() + choosers))
      return "a dialog other than a message box came up";

    if (!form_->isVisible()) {
      // Exit closed the window: the run goes on in a new one, as after starting the program again.
      recent_.back() += " [window closed; new window]";
      ++restarts_;
      form_.reset();
      if (!StartWindow()) return "the new window did not become active";
    }
    return Check();
  }

  std::string Check() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
      return "a modal box is still open: " + Shown(modal->windowTitle());
    // A desktop gives the keyboard back to the window when a box closes (the error box asks for
    // it, the confirmation box leaves it to the desktop); the offscreen platform has nobody to
    // do it, so the test does, as between a user's keystrokes.
    if (!form_->isActiveWindow()) {
      form_->activateWindow();
      if (!QTest::qWaitForWindowActive(form_.get()))
        return "the window did not become active again";
    }
    if (std::string problem = CheckNumberBoxes(*form_); !problem.empty()) return problem;
    if (std::string problem = CheckCycleDisplay(*form_); !problem.empty()) return problem;
    return files_.Check();
  }

  std::string Execute(const MonkeyEvent& e) {
    switch (e.kind) {
      case MonkeyEvent::Kind::kType: {
        QWidget* target = KeyTarget();
        const bool upper = e.character >= 'A' && e.character <= 'Z';
        QTest::keyClick(target, e.character, upper ? Qt::ShiftModifier : Qt::NoModifier);
        return " -> " + Name(target);
      }
      case MonkeyEvent::Kind::kKey: {
        if (PaintsFromTheBoxes(*e.key)) {
          const int64_t points = MostPointsToPaint();
          if (points > kMostPointsToPaint) {
            ++skipped_;
            return " -> skipped: would paint " + std::to_string(points) + " points";
          }
        }
        QWidget* target = KeyTarget();
        if (e.key->modifiers == Qt::ControlModifier) {
          PressControlKey(target, e.key->key);
        } else {
          QTest::keyClick(target, e.key->key, e.key->modifiers);
        }
        return " -> " + Name(target);
      }
      case MonkeyEvent::Kind::kPaste: {
        TSpinEdit* box = form_.get()->*kNumberBoxes[e.target].box;
        QLineEdit* editor = box->Editor();
        if (editor->isVisible()) {
          // Into the box the way a user does it: a click into its text first.
          QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, editor->height() / 2));
        } else {
          // Its panel is hidden: the paste goes wherever the focus is.
          editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
          if (editor == nullptr) return " -> nowhere to paste";
        }
        PasteInto(editor, e.text);
        return " -> " + Name(editor);
      }
      case MonkeyEvent::Kind::kClick: {
        QPoint at;
        QWidget* receiver = WidgetAt(ClickTargets()[e.target].widget(*form_), e.fx, e.fy, &at);
        QTest::mouseClick(receiver, Qt::LeftButton, {}, at);
        return " -> " + Name(receiver);
      }
      case MonkeyEvent::Kind::kHold: {
        TSpinEdit* box = form_.get()->*kNumberBoxes[e.target].box;
        QPoint at;
        QWidget* receiver = WidgetAt(e.up ? box->UpButton() : box->DownButton(), 0.5, 0.5, &at);
        QTest::mousePress(receiver, Qt::LeftButton, {}, at);
        // Time passing while the button is held, driven by hand so that a loaded machine does
        // not change the run: the repeat timers that are running fire.
        for (int tick = 0; tick < e.count; ++tick) {
          for (const NumberBox& b : kNumberBoxes) {
            QTimer* repeat = (form_.get()->*b.box)->RepeatTimer();
            if (repeat->isActive()) QMetaObject::invokeMethod(repeat, "timeout");
          }
        }
        QTest::mouseRelease(receiver, Qt::LeftButton, {}, at);
        return " -> " + Name(receiver);
      }
      case MonkeyEvent::Kind::kResize:
        form_->resize(e.size);
        QApplication::processEvents();
        return " -> " + std::to_string(form_->width()) + " x " + std::to_string(form_->height());
      case MonkeyEvent::Kind::kPanel:
        return PanelEvent(e);
    }
    return {};
  }

  std::string PanelEvent(const MonkeyEvent& e) {
    LayersPanel* panel = form_->Layers();
    if (panel == nullptr || !panel->isVisible()) return " -> no panel";
    const int rows = panel->List->count();
    const int row = std::min(rows - 1, static_cast<int>(e.fx * rows));
    switch (e.target) {
      case 0:
      case 1:
      case 2:
      case 3: {
        QPushButton* button = std::array{panel->UpButton, panel->DownButton, panel->DeleteButton,
                                         panel->TakeControlsButton}[static_cast<size_t>(e.target)];
        // Taking the controls paints them as Draw does.
        if (button == panel->TakeControlsButton && MostPointsToPaint() > kMostPointsToPaint) {
          ++skipped_;
          return " -> skipped";
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return button->isEnabled() ? " -> clicked" : " -> greyed";
      }
      case 4:
        if (rows == 0) return " -> no rows";
        QTest::mouseClick(panel->List->viewport(), Qt::LeftButton, {},
                          panel->List->visualItemRect(panel->List->item(row)).center());
        return " -> row " + std::to_string(row);
      default: {
        if (rows == 0) return " -> no rows";
        QListWidgetItem* item = panel->List->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return " -> row " + std::to_string(row);
      }
    }
  }

  // Whatever is at the place of `target` in the window now, and the place in its own
  // coordinates: a control of a hidden panel is not there to be clicked.
  QWidget* WidgetAt(QWidget* target, double fx, double fy, QPoint* local) const {
    QPoint at =
        target->mapTo(form_.get(), QPoint(int(fx * target->width()), int(fy * target->height())));
    if (target == form_.get()) {
      // The drawing area: left of the side panels.
      const int open = form_->width() - form_->Panel1->width() -
                       (form_->Panel4->isVisible() ? form_->Panel4->width() : 0);
      at.setX(int(fx * std::max(open, 1)));
    }
    QWidget* receiver = form_->childAt(at);
    if (receiver == nullptr) receiver = form_.get();
    *local = receiver->mapFrom(form_.get(), at);
    return receiver;
  }

  QWidget* KeyTarget() const {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : form_.get();
  }

  // Draw, Save, Print and Set read the boxes as they stand when their key is pressed while a box
  // is being edited; a mouse click clamps the box first.
  static bool PaintsFromTheBoxes(const NamedKey& key) {
    return (key.modifiers == Qt::AltModifier && (key.key == Qt::Key_D || key.key == Qt::Key_S ||
                                                 key.key == Qt::Key_P || key.key == Qt::Key_T)) ||
           (key.modifiers == Qt::ControlModifier && key.key == Qt::Key_D);
  }

  // The most curve points such a key could paint now: Slow as read or 1 (Save and Print), the
  // gears as they are or as Set's preset puts them.
  int64_t MostPointsToPaint() const {
    const FigureSettings now = form_->Snapshot();
    std::vector<FigureSettings> cases = {now};
    if (const SamplePreset* sample = FindSamplePreset(form_->SpinEdit5->Value())) {
      FigureSettings preset = now;
      preset.g1 = *sample->g1;
      preset.g2 = *sample->g2;
      cases.push_back(preset);
    }
    int64_t most = 0;
    for (FigureSettings s : cases) {
      for (const int32_t slow : {now.slow, 1}) {
        s.slow = slow;
        try {
          most = std::max<int64_t>(most, MakeFigureGeometry(640, 480, s).lastPoint);
        } catch (const GyrelError&) {
          // A zero divisor paints nothing.
        }
      }
    }
    return most;
  }

  // The widget's name in the log: the target it is, or the target it lies in.
  std::string Name(QWidget* widget) const {
    if (widget == form_.get()) return "window";
    for (QWidget* w = widget; w != nullptr && w != form_.get(); w = w->parentWidget()) {
      for (const ClickTarget& t : ClickTargets()) {
        if (t.widget(*form_) == w) return w == widget ? t.name : "inside " + t.name;
      }
    }
    return widget->metaObject()->className();
  }

  QAbstractButton* Answer(QMessageBox& box) {
    if (box.text() == QStringLiteral("Save the design?")) {
      // Closing a design of several layers: Discard or Cancel; Save would open a file dialog.
      const bool discard = answers_() % 2 == 0;
      const QString shown =
          box.text() + (discard ? QStringLiteral(" -> Discard") : QStringLiteral(" -> Cancel"));
      shownBoxes_ << shown;
      ++boxCounts_[shown.toStdString()];
      return box.button(discard ? QMessageBox::Discard : QMessageBox::Cancel);
    }
    auto* confirmation = dynamic_cast<MessageDialog*>(&box);
    if (confirmation == nullptr) {
      shownBoxes_ << box.text();
      ++boxCounts_[box.text().toStdString()];
      return nullptr;  // its default button
    }
    // Mostly Cancel; an OK meets no print server and gets its error box.
    const bool ok = answers_() % 4 == 0;
    const QString shown =
        box.text() + (ok ? QStringLiteral(" -> OK") : QStringLiteral(" -> Cancel"));
    shownBoxes_ << shown;
    ++boxCounts_[shown.toStdString()];
    return ok ? static_cast<QAbstractButton*>(confirmation->OkButton())
              : confirmation->CancelButton();
  }

  void Remember(std::string line) {
    recent_.push_back(std::move(line));
    if (recent_.size() > kRecentEvents) recent_.pop_front();
  }

  std::string RecentEvents() const {
    std::string text = "last events:\n";
    for (const std::string& line : recent_)
      text += "  " + line + "\n";
    return text;
  }

  const uint64_t seed_;
  const int64_t events_;
  EventSource source_;
  std::mt19937_64 answers_;
  QTemporaryDir noServer_;
  ScopedTemporaryCwd cwd_;
  CrashNote crashNote_;
  EventWatchdog watchdog_;
  QStringList shownBoxes_;
  ModalBoxCloser boxes_{[this](QMessageBox& box) { return Answer(box); }};
  std::unique_ptr<TForm1> form_;
  PictureFiles files_;
  std::deque<std::string> recent_;
  std::map<std::string, int> boxCounts_;
  int restarts_ = 0;
  int skipped_ = 0;
  qint64 slowestMs_ = -1;
  std::string slowest_;
};

TEST(FormMonkeyTest, RandomEventsKeepEveryCheck) {
  const std::optional<uint64_t> seed = EnvironmentNumber("GYREL_MONKEY_SEED", kDefaultSeed);
  const std::optional<uint64_t> events = EnvironmentNumber("GYREL_MONKEY_EVENTS", kDefaultEvents);
  ASSERT_TRUE(seed && events) << "GYREL_MONKEY_SEED and GYREL_MONKEY_EVENTS take whole numbers";
  std::cout << "form_monkey_test: seed " << *seed << ", " << *events
            << " events (replay: GYREL_MONKEY_SEED=" << *seed << " GYREL_MONKEY_EVENTS=" << *events
            << ")" << std::endl;
  RecordProperty("seed", std::to_string(*seed));
  RecordProperty("events", std::to_string(*events));

  MonkeyRun run(*seed, static_cast<int64_t>(*events));
  run.Run();
  run.PrintSummary();
}

}  // namespace
