// The driver of scripts/bench: kmconfig and kmcnf measured against peers in
// one run, each on a pseudo-terminal of 80 x 25 (TERM=xterm-256color) read
// by a terminal emulator that answers the programs' questions at once, the
// programs taking turns round
// after round; each figure is the median of the rounds and each ratio the
// median of the rounds' ratios. It times and counts only; it judges nothing.
//
//   kmconfig_bench --kmconfig PATH --kmcnf PATH --hello PATH --settings FILE
//                  [--rounds N] [--starts N] [--pairs N] [--runs N]
//
// What is measured, and against what:
// - the first menu: from the start to the last byte of the first frame, vs
//   dialog --menu with nine items and vs cat of kmconfig's own first frame;
//   memory (resident set) there, vs dialog's at its menu;
// - CPU (time on a processor) for two bursts of keys typed ahead in a text
//   field, N x (Backspace, x) and N x (Left, Right), vs dialog --inputbox;
// - the write() calls and bytes of the first frame, of menu -> sales
//   categories, of one echoed key there and of the way back, with dialog's
//   first frame beside them;
// - kmcnf get and set vs git config --get and git config, and vs a C++ hello
//   world built the same way as kmcnf.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A program has drawn what it will draw once this long has passed without
// a byte from it.
constexpr milliseconds kQuiet{40};
constexpr milliseconds kTimeout{20000};

constexpr std::string_view kMenuPrompt = "Selection:";

struct Options {
  std::string kmconfig, kmcnf, hello, settings;
  std::string dialog = "/usr/bin/dialog";
  std::string git = "/usr/bin/git";
  std::string cat = "/bin/cat";
  int rounds = 15;
  int starts = 5;    // first menus of each program a round
  int pairs = 1000;  // key pairs a burst
  int runs = 40;     // starts of kmcnf and each of its peers a round
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number that `text` begins with, blanks before it skipped; -1 for none.
long long LeadingNumber(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  long long number = -1;
  (void)std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// A number behind `key` in a /proc file of lines "key value".
long long ProcValue(pid_t pid, const char* file, std::string_view key) {
  std::istringstream lines(ReadText("/proc/" + std::to_string(pid) + "/" + file));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key)) return LeadingNumber(std::string_view(line).substr(key.size()));
  }
  return -1;
}

// Nanoseconds the process has spent on a processor.
long long CpuNanoseconds(pid_t pid) {
  return LeadingNumber(ReadText("/proc/" + std::to_string(pid) + "/schedstat"));
}

struct Writes {
  long long calls = 0;
  long long bytes = 0;
  Writes operator-(const Writes& other) const { return {calls - other.calls, bytes - other.bytes}; }
};
Writes WritesSoFar(pid_t pid) {
  return {ProcValue(pid, "io", "syscw:"), ProcValue(pid, "io", "wchar:")};
}

long long ResidentKib(pid_t pid) { return ProcValue(pid, "status", "VmRSS:"); }

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> Environment(const std::string& home) {
  return {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "HOME=" + home, "PATH=/usr/bin:/bin",
          "KM_COLOURS=terminal",
          // No program here may reach the machine's own time service.
          "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent"};
}

// A program on a pseudo-terminal of its own, whose output a terminal
// emulator (libvterm) reads and answers, as a terminal would: DA1, the
// cursor's style and position, the modes it has.
class PtyProgram {
 public:
  PtyProgram(std::vector<std::string> argv, const std::string& folder) {
    terminal_ = vterm_new(25, 80);
    vterm_set_utf8(terminal_, 1);
    vterm_output_set_callback(terminal_, Answer, this);
    vterm_screen_reset(vterm_obtain_screen(terminal_), 1);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    std::vector<std::string> env = Environment(folder);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> variables = Pointers(env);
    start_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      execve(args[0], args.data(), variables.data());
      _exit(127);
    }
    if (pid_ > 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(terminal_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  const std::string& Output() const { return output_; }
  Clock::time_point Start() const { return start_; }
  Clock::time_point LastByte() const { return last_byte_; }

  // Reads what arrives within `wait`; false once the output has ended.
  bool Pump(milliseconds wait) {
    if (ended_) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
    char buffer[16384];
    for (;;) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) {
        last_byte_ = Clock::now();
        output_.append(buffer, static_cast<size_t>(got));
        vterm_input_write(terminal_, buffer, static_cast<size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got == 0 || errno != EAGAIN) ended_ = true;
      break;
    }
    return !ended_;
  }

  // Waits until nothing has arrived for kQuiet while the program used no
  // processor, and (with `output_wanted`) `marker` has arrived from `from`
  // on; false on a timeout.
  bool Settle(std::string_view marker, size_t from, bool output_wanted = true) {
    const auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline) {
      const long long cpu = CpuNanoseconds(pid_);
      const size_t before = output_.size();
      const bool open = Pump(kQuiet);
      const bool arrived = !output_wanted || (output_.size() > from &&
                                              output_.find(marker, from) != std::string::npos);
      if (arrived && output_.size() == before && (!open || CpuNanoseconds(pid_) == cpu)) {
        return true;
      }
      if (!open) return false;
    }
    return false;
  }

  // Writes all of `bytes`, reading the program's output meanwhile so that
  // neither side waits for the other.
  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = write(master_, bytes.data(), bytes.size());
      if (put > 0) {
        bytes.remove_prefix(static_cast<size_t>(put));
      } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
        return;
      }
      if (!Pump(milliseconds(bytes.empty() ? 0 : 1))) return;
    }
  }

 private:
  void Reply(std::string_view answer) {
    while (!answer.empty()) {
      const ssize_t put = write(master_, answer.data(), answer.size());
      if (put <= 0 && errno != EAGAIN && errno != EINTR) return;
      if (put > 0) answer.remove_prefix(static_cast<size_t>(put));
    }
  }
  static void Answer(const char* bytes, size_t length, void* program) {
    static_cast<PtyProgram*>(program)->Reply(std::string_view(bytes, length));
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
  VTerm* terminal_ = nullptr;
  Clock::time_point start_, last_byte_;
};

// Runs a program to its end with its output thrown away.
bool RunToEnd(std::vector<std::string> argv, const std::string& folder) {
  std::vector<std::string> env = Environment(folder);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> variables = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- The rounds -----------------------------------------------------------

struct FirstMenu {
  double milliseconds = 0;
  long long resident_kib = 0;
  Writes writes;
  std::string output;
};

std::optional<FirstMenu> StartToMenu(const std::vector<std::string>& argv,
                                     const std::string& folder, std::string_view marker) {
  PtyProgram program(argv, folder);
  if (!program.Started() || !program.Settle(marker, 0)) return std::nullopt;
  FirstMenu menu;
  menu.milliseconds = Milliseconds(program.LastByte() - program.Start());
  menu.resident_kib = ResidentKib(program.Pid());
  menu.writes = WritesSoFar(program.Pid());
  menu.output = program.Output();
  return menu;
}

std::optional<double> CatOfFrame(const Options& options, const std::string& frame_file,
                                 const std::string& folder) {
  PtyProgram program({options.cat, frame_file}, folder);
  if (!program.Started()) return std::nullopt;
  while (program.Pump(kTimeout)) {
  }
  return Milliseconds(program.LastByte() - program.Start());
}

std::vector<std::string> DialogMenu(const Options& options) {
  std::vector<std::string> argv = {options.dialog, "--menu", "Choose one", "20", "60", "9"};
  const char* names[] = {"First", "Second",  "Third",  "Fourth", "Fifth",
                         "Sixth", "Seventh", "Eighth", "Ninth"};
  for (int i = 0; i < 9; ++i) {
    argv.push_back(std::to_string(i + 1));
    argv.push_back(std::string(names[i]) + " item");
  }
  return argv;
}

struct Bursts {
  double erase_and_type = 0;  // CPU milliseconds
  double left_and_right = 0;
};

std::string Repeated(std::string_view pair, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += pair;
  return keys;
}

// Times the two bursts in the field the program shows once `ready` is
// found, after `opening` has been typed.
std::optional<Bursts> BurstsIn(const std::vector<std::string>& argv, const std::string& folder,
                               std::string_view ready, std::string_view opening, int pairs) {
  PtyProgram program(argv, folder);
  if (!program.Started() || !program.Settle(ready, 0)) return std::nullopt;
  if (!opening.empty()) {
    const size_t mark = program.Output().size();
    program.Send(opening);
    if (!program.Settle("", mark)) return std::nullopt;
  }
  Bursts bursts;
  for (double* figure : {&bursts.erase_and_type, &bursts.left_and_right}) {
    // xterm's Backspace, and its arrows in the keypad's application mode.
    const std::string keys =
        Repeated(figure == &bursts.erase_and_type ? "\x7fx" : "\x1bOD\x1bOC", pairs);
    const long long before = CpuNanoseconds(program.Pid());
    const size_t mark = program.Output().size();
    program.Send(keys);
    if (!program.Settle("", mark, /*output_wanted=*/false)) return std::nullopt;
    *figure = static_cast<double>(CpuNanoseconds(program.Pid()) - before) / 1e6;
  }
  return bursts;
}

struct Transitions {
  Writes first, to_categories, echo, back;
};

std::optional<Transitions> KmconfigTransitions(const Options& options, const std::string& folder) {
  PtyProgram program({options.kmconfig}, folder);
  if (!program.Started() || !program.Settle(kMenuPrompt, 0)) return std::nullopt;
  Transitions t;
  t.first = WritesSoFar(program.Pid());
  const auto step = [&](std::string_view keys, std::string_view marker, Writes* counted) {
    const Writes before = WritesSoFar(program.Pid());
    const size_t mark = program.Output().size();
    program.Send(keys);
    if (!program.Settle(marker, mark)) return false;
    *counted = WritesSoFar(program.Pid()) - before;
    return true;
  };
  // The first category's field is full, its cursor behind its end: Home
  // first, then a letter typed over the first one.
  Writes home;
  if (!step("c", "", &t.to_categories) || !step("\x1bOH", "", &home) || !step("x", "", &t.echo) ||
      !step("\x1bOP", kMenuPrompt, &t.back)) {
    return std::nullopt;
  }
  return t;
}

// Milliseconds a start of the program takes, over `runs` starts.
std::optional<double> PerStart(const std::vector<std::vector<std::string>>& argvs,
                               const std::string& folder, int runs) {
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) {
    if (!RunToEnd(argvs[static_cast<size_t>(i) % argvs.size()], folder)) return std::nullopt;
  }
  return Milliseconds(Clock::now() - start) / runs;
}

// --- The table ------------------------------------------------------------

struct Row {
  std::string measure;
  std::string ours;
  std::string peer;
  std::string ratio;
  std::string budget;
};

std::string Fixed(double value, int decimals = 2) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Ratio(const std::vector<double>& ratios) { return Fixed(Median(ratios)) + "x"; }

std::string Count(const Writes& w) {
  return std::to_string(w.calls) + " / " + std::to_string(w.bytes);
}

void Print(const std::vector<Row>& rows) {
  size_t widths[5] = {7, 8, 4, 5, 6};
  for (const Row& r : rows) {
    widths[0] = std::max(widths[0], r.measure.size());
    widths[1] = std::max(widths[1], r.ours.size());
    widths[2] = std::max(widths[2], r.peer.size());
    widths[3] = std::max(widths[3], r.ratio.size());
  }
  const auto line = [&](const Row& r) {
    std::printf("| %-*s | %*s | %-*s | %*s | %s |\n", static_cast<int>(widths[0]),
                r.measure.c_str(), static_cast<int>(widths[1]), r.ours.c_str(),
                static_cast<int>(widths[2]), r.peer.c_str(), static_cast<int>(widths[3]),
                r.ratio.c_str(), r.budget.c_str());
  };
  line({"measure", "kmconfig", "peer", "ratio", "budget"});
  std::printf("|%s|%s|%s|%s|---|\n", std::string(widths[0] + 2, '-').c_str(),
              std::string(widths[1] + 2, '-').c_str(), std::string(widths[2] + 2, '-').c_str(),
              std::string(widths[3] + 2, '-').c_str());
  for (const Row& r : rows) line(r);
}

bool ReadOptions(int argc, char** argv, Options* options) {
  const std::map<std::string, std::string*> paths = {
      {"--kmconfig", &options->kmconfig}, {"--kmcnf", &options->kmcnf},
      {"--hello", &options->hello},       {"--settings", &options->settings},
      {"--dialog", &options->dialog},     {"--git", &options->git},
  };
  const std::map<std::string, int*> numbers = {{"--rounds", &options->rounds},
                                               {"--starts", &options->starts},
                                               {"--pairs", &options->pairs},
                                               {"--runs", &options->runs}};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (const auto path = paths.find(name); path != paths.end()) {
      *path->second = argv[i + 1];
    } else if (const auto number = numbers.find(name); number != numbers.end()) {
      *number->second = static_cast<int>(std::max(1LL, LeadingNumber(argv[i + 1])));
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options->kmconfig.empty() && !options->kmcnf.empty() &&
         !options->hello.empty() && !options->settings.empty();
}

int Fail(const std::string& what) {
  std::cerr << "kmconfig_bench: " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, &options)) {
    std::cerr << "usage: kmconfig_bench --kmconfig PATH --kmcnf PATH --hello PATH --settings FILE"
                 " [--dialog PATH] [--git PATH] [--rounds N] [--starts N] [--pairs N] [--runs N]\n";
    return 2;
  }
  char pattern[] = "/tmp/kmconfig-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return Fail("no temporary folder");
  const std::string folder = pattern;
  struct Cleanup {
    std::string folder;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{folder};
  const std::string settings = folder + "/KM.CNF";
  fs::copy_file(options.settings, settings);
  const std::string git_file = folder + "/git.conf";
  std::ofstream(git_file) << "[tax]\n\trate = 7.25\n";
  const std::string frame_file = folder + "/first-frame";

  const std::vector<std::string> kmconfig = {options.kmconfig};
  const std::vector<std::string> dialog_menu = DialogMenu(options);
  const std::vector<std::string> dialog_input = {options.dialog, "--inputbox",    "Name", "8",
                                                 "60",           "Bolts and nuts"};

  // The first frame of kmconfig, as cat is to send it.
  const std::optional<FirstMenu> warm = StartToMenu(kmconfig, folder, kMenuPrompt);
  if (!warm) return Fail("kmconfig did not show its menu");
  std::ofstream(frame_file, std::ios::binary) << warm->output;

  std::vector<double> menu_ms, dialog_ms, cat_ms, menu_vs_dialog, menu_vs_cat;
  std::vector<double> memory_ratio, memory_ours, memory_dialog;
  std::vector<double> erase_ours, erase_dialog, erase_ratio, arrows_ours, arrows_dialog,
      arrows_ratio;
  std::vector<double> get_ms, git_get_ms, hello_ms, set_ms, git_set_ms, get_vs_git, get_vs_hello,
      set_vs_git, set_vs_hello;
  Writes dialog_first;

  const std::vector<std::vector<std::string>> get = {
      {options.kmcnf, "-f", settings, "get", "tax-rate"}};
  const std::vector<std::vector<std::string>> set = {
      {options.kmcnf, "-f", settings, "set", "tax-rate=7.25"},
      {options.kmcnf, "-f", settings, "set", "tax-rate=8.5"}};
  const std::vector<std::vector<std::string>> git_get = {
      {options.git, "config", "-f", git_file, "--get", "tax.rate"}};
  const std::vector<std::vector<std::string>> git_set = {
      {options.git, "config", "-f", git_file, "tax.rate", "7.25"},
      {options.git, "config", "-f", git_file, "tax.rate", "8.5"}};
  const std::vector<std::vector<std::string>> hello = {{options.hello}};

  for (int round = 0; round < options.rounds; ++round) {
    // Several starts a round, and the order changes from start to start, so
    // that no program always follows the same one.
    for (int start = 0; start < options.starts; ++start) {
      std::optional<FirstMenu> ours, theirs;
      std::optional<double> cat;
      const auto take_ours = [&] { ours = StartToMenu(kmconfig, folder, kMenuPrompt); };
      const auto take_theirs = [&] { theirs = StartToMenu(dialog_menu, folder, "Ninth item"); };
      const auto take_cat = [&] { cat = CatOfFrame(options, frame_file, folder); };
      std::vector<std::function<void()>> turns = {take_ours, take_theirs, take_cat};
      std::rotate(turns.begin(), turns.begin() + (round + start) % 3, turns.end());
      for (const auto& turn : turns) turn();
      if (!ours || !theirs || !cat) return Fail("a first menu was not shown");
      menu_ms.push_back(ours->milliseconds);
      dialog_ms.push_back(theirs->milliseconds);
      cat_ms.push_back(*cat);
      menu_vs_dialog.push_back(ours->milliseconds / theirs->milliseconds);
      menu_vs_cat.push_back(ours->milliseconds / *cat);
      memory_ours.push_back(static_cast<double>(ours->resident_kib));
      memory_dialog.push_back(static_cast<double>(theirs->resident_kib));
      memory_ratio.push_back(static_cast<double>(ours->resident_kib) /
                             static_cast<double>(theirs->resident_kib));
      dialog_first = theirs->writes;
    }

    std::optional<Bursts> our_bursts, their_bursts;
    const auto our_turn = [&] {
      our_bursts = BurstsIn(kmconfig, folder, kMenuPrompt, "c", options.pairs);
    };
    const auto their_turn = [&] {
      their_bursts = BurstsIn(dialog_input, folder, "ancel", "", options.pairs);
    };
    if (round % 2 == 0) {
      our_turn();
      their_turn();
    } else {
      their_turn();
      our_turn();
    }
    if (!our_bursts || !their_bursts) return Fail("a burst did not end");
    erase_ours.push_back(our_bursts->erase_and_type);
    erase_dialog.push_back(their_bursts->erase_and_type);
    erase_ratio.push_back(our_bursts->erase_and_type / their_bursts->erase_and_type);
    arrows_ours.push_back(our_bursts->left_and_right);
    arrows_dialog.push_back(their_bursts->left_and_right);
    arrows_ratio.push_back(our_bursts->left_and_right / their_bursts->left_and_right);

    std::map<std::string, double> per_start;
    const std::vector<std::pair<std::string, const std::vector<std::vector<std::string>>*>>
        programs = {{"get", &get},
                    {"git get", &git_get},
                    {"hello", &hello},
                    {"set", &set},
                    {"git set", &git_set}};
    for (size_t i = 0; i < programs.size(); ++i) {
      const auto& [name, argvs] = programs[(i + static_cast<size_t>(round)) % programs.size()];
      const std::optional<double> ms = PerStart(*argvs, folder, options.runs);
      if (!ms) return Fail(name + " failed");
      per_start[name] = *ms;
    }
    get_ms.push_back(per_start["get"]);
    git_get_ms.push_back(per_start["git get"]);
    hello_ms.push_back(per_start["hello"]);
    set_ms.push_back(per_start["set"]);
    git_set_ms.push_back(per_start["git set"]);
    get_vs_git.push_back(per_start["get"] / per_start["git get"]);
    get_vs_hello.push_back(per_start["get"] / per_start["hello"]);
    set_vs_git.push_back(per_start["set"] / per_start["git set"]);
    set_vs_hello.push_back(per_start["set"] / per_start["hello"]);
  }

  // Counts, not times: one run tells them.
  const std::optional<Transitions> counted = KmconfigTransitions(options, folder);
  if (!counted) return Fail("kmconfig's transitions did not end");

  const std::string pairs = std::to_string(options.pairs);
  std::vector<Row> rows = {
      {"first menu (ms)", Fixed(Median(menu_ms)), "dialog --menu " + Fixed(Median(dialog_ms)),
       Ratio(menu_vs_dialog), "<= 1.2x"},
      {"first menu (ms)", Fixed(Median(menu_ms)), "cat of its frame " + Fixed(Median(cat_ms)),
       Ratio(menu_vs_cat), ""},
      {"CPU, " + pairs + " x (Backspace, x) (ms)", Fixed(Median(erase_ours)),
       "dialog --inputbox " + Fixed(Median(erase_dialog)), Ratio(erase_ratio), "<= 0.8x"},
      {"CPU, " + pairs + " x (Left, Right) (ms)", Fixed(Median(arrows_ours)),
       "dialog --inputbox " + Fixed(Median(arrows_dialog)), Ratio(arrows_ratio), "<= 0.8x"},
      {"writes / bytes: start to the menu", Count(counted->first),
       "dialog --menu " + Count(dialog_first), "", "<= 2 / 2400"},
      {"writes / bytes: menu -> categories", Count(counted->to_categories), "", "", "<= 2 / 1600"},
      {"writes / bytes: one echo", Count(counted->echo), "", "", "10 bytes"},
      {"writes / bytes: categories -> menu", Count(counted->back), "", "", "<= 2 / 1800"},
      {"kmcnf get (ms a start)", Fixed(Median(get_ms), 3),
       "git config --get " + Fixed(Median(git_get_ms), 3), Ratio(get_vs_git), "<= 1.1x"},
      {"kmcnf get (ms a start)", Fixed(Median(get_ms), 3),
       "C++ hello world " + Fixed(Median(hello_ms), 3), Ratio(get_vs_hello), "or <= 1.1x"},
      {"kmcnf set (ms a start)", Fixed(Median(set_ms), 3),
       "git config " + Fixed(Median(git_set_ms), 3), Ratio(set_vs_git), ""},
      {"kmcnf set (ms a start)", Fixed(Median(set_ms), 3),
       "C++ hello world " + Fixed(Median(hello_ms), 3), Ratio(set_vs_hello), ""},
      {"memory at the menu (KiB resident)", Fixed(Median(memory_ours), 0),
       "dialog --menu " + Fixed(Median(memory_dialog), 0), Ratio(memory_ratio), "<= 1.2x"},
  };
  std::printf(
      "%d rounds, medians; %d first menus of each a round; bursts of %s key pairs; %d starts of "
      "kmcnf and each peer a round\n",
      options.rounds, options.starts, pairs.c_str(), options.runs);
  Print(rows);
  return 0;
}
