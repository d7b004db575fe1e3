// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, memory and idle cost of a window program against a reference, run in turn
// (A B, B A, A B, ...) on the X server of DISPLAY, which should have no window manager
// (the top-level window is then mapped straight on the root window, where the probe
// sees it). For each run: the time from exec to the program's first window mapped, the
// resident and proportional memory (RSS, PSS) and the shared libraries mapped once it
// has settled, and, when asked, its CPU time and wake-ups while it sits idle. Printed:
// every run, then the median and the spread (min..max) of each figure and the median of
// the ratios A/B taken pair by pair, with the machine's load before and after.
//
// Usage: startup_probe [--runs N] [--settle S] [--idle S] 'COMMAND A' 'COMMAND B'
// Each command is split at spaces; HOME and the XDG folders point to a fresh
// temporary folder for every run, so no stored settings are read or written.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TRun {
  double StartMs = 0;
  double RssMb = 0;
  double PssMb = 0;
  int Libraries = 0;
  double IdleCpuPercent = 0;
  double WakeupsPerSecond = 0;
  bool Mapped = false;
};

std::vector<std::string> Split(const std::string &aText) {
  std::vector<std::string> words;
  std::istringstream in(aText);
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

double ReadKb(const std::string &aFile, const char *aKey) {
  std::ifstream in(aFile);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(aKey, 0) == 0)
      return std::atof(line.c_str() + std::strlen(aKey));
  return 0;
}

int CountLibraries(pid_t aPid) {
  std::ifstream in("/proc/" + std::to_string(aPid) + "/maps");
  std::set<std::string> libs;
  for (std::string line; std::getline(in, line);) {
    const auto slash = line.find('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
      libs.insert(line.substr(slash));
  }
  return static_cast<int>(libs.size());
}

// The processor time of the whole process, its ended threads included (the process's
// CPU clock), in nanoseconds; -1 when it cannot be read.
double ProcessCpuNs(pid_t aPid) {
  clockid_t clock{};
  timespec t{};
  if (clock_getcpuclockid(aPid, &clock) != 0 || clock_gettime(clock, &t) != 0)
    return -1;
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Context switches (each a wake-up or a preemption) of each living thread, by thread id.
std::map<std::string, double> ThreadSwitches(pid_t aPid) {
  std::map<std::string, double> switches;
  const std::string base = "/proc/" + std::to_string(aPid) + "/task";
  DIR *dir = opendir(base.c_str());
  if (!dir)
    return switches;
  while (dirent *e = readdir(dir)) {
    if (e->d_name[0] == '.')
      continue;
    const std::string task = base + "/" + e->d_name;
    switches[e->d_name] = ReadKb(task + "/status", "voluntary_ctxt_switches:") +
                          ReadKb(task + "/status", "nonvoluntary_ctxt_switches:");
  }
  closedir(dir);
  return switches;
}

// The switches made between two readings: a thread's growth where it lives at both, all
// of a thread started since. A thread that ended in between is left out, with what it
// did before it ended (a sum over the living threads would drop its earlier switches
// too and could go below zero).
double SwitchesBetween(const std::map<std::string, double> &aBefore,
                       const std::map<std::string, double> &aAfter) {
  double total = 0;
  for (const auto &[tid, count] : aAfter) {
    const auto earlier = aBefore.find(tid);
    total += earlier == aBefore.end() ? count : count - earlier->second;
  }
  return total;
}

bool WindowOfPid(Display *aDisplay, Window aWindow, pid_t aPid) {
  static const Atom netWmPid = XInternAtom(aDisplay, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(aDisplay, aWindow, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success)
    return false;
  const bool ours = data && count == 1 && format == 32 &&
                    static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == aPid;
  if (data)
    XFree(data);
  return ours;
}

int IgnoreXErrors(Display *, XErrorEvent *) { return 0; }

TRun RunOnce(Display *aDisplay, const std::vector<std::string> &aCommand, double aSettleS,
             double aIdleS) {
  TRun run;
  char folder[] = "/tmp/startup_probe.XXXXXX";
  if (!mkdtemp(folder))
    return run;
  XSelectInput(aDisplay, DefaultRootWindow(aDisplay), SubstructureNotifyMask);
  XSync(aDisplay, True);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"})
      setenv(name, folder, 1);
    std::vector<char *> argv;
    for (const std::string &w : aCommand)
      argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  const int fd = ConnectionNumber(aDisplay);
  while (!run.Mapped && Clock::now() - t0 < std::chrono::seconds(20)) {
    while (XPending(aDisplay)) {
      XEvent e;
      XNextEvent(aDisplay, &e);
      if (e.type == MapNotify && WindowOfPid(aDisplay, e.xmap.window, pid)) {
        run.StartMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        run.Mapped = true;
      }
    }
    if (run.Mapped)
      break;
    fd_set in;
    FD_ZERO(&in);
    FD_SET(fd, &in);
    timeval tv{0, 20000};
    select(fd + 1, &in, nullptr, nullptr, &tv);
  }
  XSelectInput(aDisplay, DefaultRootWindow(aDisplay), NoEventMask);
  std::this_thread::sleep_for(std::chrono::duration<double>(aSettleS));
  const std::string proc = "/proc/" + std::to_string(pid);
  run.RssMb = ReadKb(proc + "/status", "VmRSS:") / 1024.0;
  run.PssMb = ReadKb(proc + "/smaps_rollup", "Pss:") / 1024.0;
  run.Libraries = CountLibraries(pid);
  if (aIdleS > 0) {
    const double cpu0 = ProcessCpuNs(pid);
    const auto sw0 = ThreadSwitches(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(aIdleS));
    const double cpu1 = ProcessCpuNs(pid);
    if (cpu0 < 0 || cpu1 < 0)
      std::fprintf(stderr, "the processor time of process %d cannot be read\n", int(pid));
    else
      run.IdleCpuPercent = (cpu1 - cpu0) / (aIdleS * 1e9) * 100.0;
    run.WakeupsPerSecond = SwitchesBetween(sw0, ThreadSwitches(pid)) / aIdleS;
  }
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  const std::string rm = std::string("rm -rf '") + folder + "'";
  if (std::system(rm.c_str()) != 0)
    std::fprintf(stderr, "could not remove %s\n", folder);
  return run;
}

struct TSpread {
  double Median, Min, Max;
};

TSpread Spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty())
    return {0, 0, 0};
  const size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

} // namespace

int main(int argc, char **argv) {
  int runs = 9;
  double settle = 1.5, idle = 0;
  std::vector<std::string> commands;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--settle" && i + 1 < argc)
      settle = std::atof(argv[++i]);
    else if (arg == "--idle" && i + 1 < argc)
      idle = std::atof(argv[++i]);
    else
      commands.push_back(arg);
  }
  if (commands.size() != 2) {
    std::fprintf(stderr, "usage: startup_probe [--runs N] [--settle S] [--idle S] 'COMMAND A' "
                         "'COMMAND B'\n");
    return 2;
  }
  Display *display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startup_probe needs an X server without a window manager (DISPLAY)\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  const std::vector<std::string> a = Split(commands[0]), b = Split(commands[1]);
  const std::string loadBefore = LoadAverage();
  std::printf("A: %s\nB: %s\n%d runs each, in turn; settle %.1f s, idle %.0f s\n",
              commands[0].c_str(), commands[1].c_str(), runs, settle, idle);
  RunOnce(display, a, 0.2, 0); // warm-up: the page cache
  RunOnce(display, b, 0.2, 0);
  std::vector<TRun> ra, rb;
  for (int i = 0; i < runs; ++i) {
    // Alternate who goes first, so a drift of the machine weighs on both alike.
    if (i % 2 == 0) {
      ra.push_back(RunOnce(display, a, settle, idle));
      rb.push_back(RunOnce(display, b, settle, idle));
    } else {
      rb.push_back(RunOnce(display, b, settle, idle));
      ra.push_back(RunOnce(display, a, settle, idle));
    }
    std::printf("run %d: A %.1f ms, RSS %.1f MB, PSS %.1f MB, %d libraries, idle CPU %.4f %%, "
                "%.2f wake-ups/s | B %.1f ms, RSS %.1f MB, PSS %.1f MB, %d libraries, idle CPU "
                "%.4f %%, %.2f wake-ups/s\n",
                i + 1, ra.back().StartMs, ra.back().RssMb, ra.back().PssMb, ra.back().Libraries,
                ra.back().IdleCpuPercent, ra.back().WakeupsPerSecond, rb.back().StartMs,
                rb.back().RssMb, rb.back().PssMb, rb.back().Libraries, rb.back().IdleCpuPercent,
                rb.back().WakeupsPerSecond);
    std::fflush(stdout);
    if (!ra.back().Mapped || !rb.back().Mapped)
      std::printf("  (a window was not seen mapped within 20 s)\n");
  }
  struct TFigure {
    const char *Name;
    double TRun::*Field;
  } const figures[] = {{"start-up, exec to window mapped (ms)", &TRun::StartMs},
                       {"RSS settled (MB)", &TRun::RssMb},
                       {"PSS settled (MB)", &TRun::PssMb},
                       {"idle CPU (%)", &TRun::IdleCpuPercent},
                       {"idle wake-ups per second", &TRun::WakeupsPerSecond}};
  std::printf("figure: A median [min..max] | B median [min..max] | A/B median of pairs "
              "[min..max]\n");
  for (const TFigure &f : figures) {
    if (f.Field != &TRun::StartMs && f.Field != &TRun::RssMb && f.Field != &TRun::PssMb &&
        idle <= 0)
      continue;
    std::vector<double> va, vb, ratio;
    for (size_t i = 0; i < ra.size(); ++i) {
      va.push_back(ra[i].*f.Field);
      vb.push_back(rb[i].*f.Field);
      if (rb[i].*f.Field > 0)
        ratio.push_back(ra[i].*f.Field / (rb[i].*f.Field));
    }
    const TSpread sa = Spread(va), sb = Spread(vb), sr = Spread(ratio);
    std::printf("%s: %.4g [%.4g..%.4g] | %.4g [%.4g..%.4g] | %s\n", f.Name, sa.Median, sa.Min,
                sa.Max, sb.Median, sb.Min, sb.Max,
                ratio.empty() ? "n/a"
                              : (std::to_string(sr.Median).substr(0, 5) + "x [" +
                                 std::to_string(sr.Min).substr(0, 5) + ".." +
                                 std::to_string(sr.Max).substr(0, 5) + "]")
                                    .c_str());
  }
  std::vector<double> la, lb;
  for (size_t i = 0; i < ra.size(); ++i) {
    la.push_back(ra[i].Libraries);
    lb.push_back(rb[i].Libraries);
  }
  std::printf("shared libraries mapped: A %.0f, B %.0f\n", Spread(la).Median, Spread(lb).Median);
  std::printf("machine load (1, 5, 15 min): before %s, after %s; %u processors\n",
              loadBefore.c_str(), LoadAverage().c_str(), std::thread::hardware_concurrency());
  XCloseDisplay(display);
  return 0;
}
