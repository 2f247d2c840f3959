// Whole-process timing: runs two commands alternately, `runs` times each, and reports the median
// wall time of each, their ratio and the peak resident memory of each.
//   process_bench RUNS NAME_A ARGS_A... -- NAME_B ARGS_B...
// A name ending in ":exitN" expects exit status N (otf2bdf ends with 8 after a whole font).
// Before each run the disk is brought up to date (untimed): a command that syncs its output
// would otherwise also wait for what the other command left unwritten.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<double> milliseconds;
  long peakKiB = 0;
  int expectedStatus = 0;
};

void runOnce(Command& command) {
  std::vector<char*> argv;
  for (auto& argument : command.arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x1 /* O_WRONLY */, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1, 0);
  ::sync();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != command.expectedStatus) {
    std::fprintf(stderr, "%s failed\n", command.name.c_str());
    std::exit(1);
  }
  command.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  command.peakKiB = std::max(command.peakKiB, usage.ru_maxrss);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const int runs = std::atoi(argv[1]);
  Command a, b;
  Command* current = &a;
  current->name = argv[2];
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--" && current == &a && i + 1 < argc) {
      current = &b;
      current->name = argv[++i];
    } else {
      current->arguments.emplace_back(argv[i]);
    }
  }
  for (Command* command : {&a, &b}) {
    if (const auto at = command->name.find(":exit"); at != std::string::npos) {
      command->expectedStatus = std::atoi(command->name.c_str() + at + 5);
      command->name.resize(at);
    }
  }
  runOnce(a), runOnce(b);  // warm the caches once
  a.milliseconds.clear(), b.milliseconds.clear();
  for (int i = 0; i < runs; ++i) {
    if (i % 2 == 0) {
      runOnce(a), runOnce(b);
    } else {
      runOnce(b), runOnce(a);
    }
  }
  const double ma = median(a.milliseconds), mb = median(b.milliseconds);
  std::printf("%-28s median %8.2f ms  peak %6ld KiB\n", a.name.c_str(), ma, a.peakKiB);
  std::printf("%-28s median %8.2f ms  peak %6ld KiB\n", b.name.c_str(), mb, b.peakKiB);
  std::printf("ratio %s / %s = %.2f\n", a.name.c_str(), b.name.c_str(), ma / mb);
  return 0;
}
