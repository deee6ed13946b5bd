#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace quorax {
namespace {

constexpr int kSlots = 16;
constexpr size_t kPathMax = 4096;

struct TempSlot {
  std::atomic<bool> used{false};
  char path[kPathMax];
};

TempSlot temp_slots[kSlots];
std::atomic<RestoreFunction> restore_function{nullptr};

void OnStopSignal(int sig) {
  RestoreFunction restore = restore_function.load();
  if (restore != nullptr) restore();
  RemoveRegisteredTempFiles();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

int RegisterTempFile(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (temp_slots[i].used.load()) continue;
    std::memcpy(temp_slots[i].path, path.c_str(), path.size() + 1);
    temp_slots[i].used.store(true);
    return i;
  }
  return -1;
}

void ReleaseTempFile(int slot) {
  if (slot >= 0 && slot < kSlots) temp_slots[slot].used.store(false);
}

void RemoveRegisteredTempFiles() {
  for (auto& slot : temp_slots) {
    if (slot.used.load()) unlink(slot.path);
  }
}

void InstallStopHandlers(RestoreFunction restore) {
  restore_function.store(restore);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace quorax
