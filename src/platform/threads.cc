// Threads: the processor cores this process may use (those of its CPU
// affinity, fewer when a control group holds it to a CPU quota), the files
// it may hold open, and starting and joining a thread.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace {

// Where the control group file systems are mounted.
const char kUnifiedRoot[] = "/sys/fs/cgroup";
const char* const kCpuRoots[] = {"/sys/fs/cgroup/cpu,cpuacct",
                                 "/sys/fs/cgroup/cpu"};

// The cores a quota of quota microseconds per period gives, rounded up;
// 0 for no quota.
int CoresOfQuota(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  long long cores = (quota + period - 1) / period;
  return cores > 1 << 20 ? 1 << 20 : static_cast<int>(cores);
}

// The smaller of two core counts, where 0 stands for no limit.
int Tighter(int limit, int other) {
  if (other == 0) return limit;
  return limit == 0 || other < limit ? other : limit;
}

// The quota of a cgroup v2 directory ("max 100000" means none).
int UnifiedQuota(const std::string& dir) {
  std::ifstream file(dir + "/cpu.max");
  std::string quota;
  long long period = 0;
  if (!(file >> quota >> period) || quota == "max") return 0;
  return CoresOfQuota(std::atoll(quota.c_str()), period);
}

// The quota of a cgroup v1 cpu directory (-1 means none).
int SplitQuota(const std::string& dir) {
  std::ifstream quotaFile(dir + "/cpu.cfs_quota_us");
  std::ifstream periodFile(dir + "/cpu.cfs_period_us");
  long long quota = 0;
  long long period = 0;
  if (!(quotaFile >> quota) || !(periodFile >> period)) return 0;
  return CoresOfQuota(quota, period);
}

// The tightest quota on the way from the process's own group (path, as
// /proc/self/cgroup gives it) up to root; 0 for none.
int QuotaOnTheWay(const std::string& root, std::string path,
                  int (*quotaOf)(const std::string&)) {
  int limit = quotaOf(root);
  while (!path.empty() && path != "/") {
    limit = Tighter(limit, quotaOf(root + path));
    const size_t slash = path.rfind('/');
    path.resize(slash == std::string::npos ? 0 : slash);
  }
  return limit;
}

// The cores the control groups of this process allow; 0 for no quota.
int ControlGroupCores() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  int limit = 0;
  while (std::getline(groups, line)) {
    // "hierarchy:controllers:path"; the unified hierarchy is "0::path".
    const size_t first = line.find(':');
    const size_t second =
        first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      limit = Tighter(limit, QuotaOnTheWay(kUnifiedRoot, path, UnifiedQuota));
      continue;
    }
    const std::string listed = "," + controllers + ",";
    if (listed.find(",cpu,") == std::string::npos) continue;
    for (const char* root : kCpuRoots) {
      limit = Tighter(limit, QuotaOnTheWay(root, path, SplitQuota));
    }
  }
  return limit;
}

}  // namespace

int OpenFileLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 20)) {
    return 1 << 20;
  }
  return static_cast<int>(limit.rlim_cur);
}

int UsableCores() {
  int cores = 0;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  if (cores < 1) cores = 1;
  cores = Tighter(cores, ControlGroupCores());
  return cores < 1 ? 1 : cores;
}

struct OsThread {
  pthread_t Handle;
  void (*Routine)(void*);
  void* Argument;
};

namespace {

void* RunThread(void* thread) {
  OsThread* self = static_cast<OsThread*>(thread);
  self->Routine(self->Argument);
  return nullptr;
}

}  // namespace

OsThread* StartThread(void (*routine)(void*), void* argument) {
  OsThread* thread = new OsThread{pthread_t(), routine, argument};
  if (pthread_create(&thread->Handle, nullptr, RunThread, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void JoinThread(OsThread* thread) {
  if (thread == nullptr) return;
  pthread_join(thread->Handle, nullptr);
  delete thread;
}
