// SPDX-License-Identifier: MIT
// A shim over the calls a save makes: linked into a test or preloaded into the notebook, it
// appends "open-write PATH", "fsync PATH", "ftruncate PATH" and "rename FROM TO" to the file
// named by TALLYBOOK_SAVE_TRACE, and fails the call named by TALLYBOOK_SAVE_FAIL with EIO. As
// another program would meanwhile, the first fsync of a file appends TALLYBOOK_SAVE_APPEND to
// the file named by TALLYBOOK_SAVE_APPEND_TO; with TALLYBOOK_SAVE_APPEND_AT=rename, the append
// goes through a descriptor opened just before the first rename and is written just after it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename T>
T Next(const char* name) {
  return reinterpret_cast<T>(::dlsym(RTLD_NEXT, name));
}

using TOpen = int (*)(const char*, int, ...);
using TOpenAt = int (*)(int, const char*, int, ...);

std::string PathOfFd(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  return length < 0 ? std::string("?") : std::string(path, static_cast<std::size_t>(length));
}

std::string Absolute(const char* path) {
  if (path[0] == '/') return path;
  char folder[4096];
  return std::string(::getcwd(folder, sizeof folder) ? folder : "?") + "/" + path;
}

void Trace(const std::string& line) {
  const char* file = std::getenv("TALLYBOOK_SAVE_TRACE");
  if (file == nullptr || *file == '\0') return;
  static const TOpen realOpen = Next<TOpen>("open");
  const int fd = realOpen(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

// True when the call is to fail; errno is set then.
bool Fails(const char* call) {
  const char* fail = std::getenv("TALLYBOOK_SAVE_FAIL");
  if (fail == nullptr || std::strcmp(fail, call) != 0) return false;
  errno = EIO;
  return true;
}

bool Writes(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY;
}

mode_t ModeArgument(int flags, std::va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

bool IsFolder(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// The descriptor of the append at call ("fsync" unless TALLYBOOK_SAVE_APPEND_AT says
// otherwise), once per process so that the test knows exactly what was appended; -1 when none.
int OpenAppend(const char* call) {
  static bool done = false;
  const char* to = std::getenv("TALLYBOOK_SAVE_APPEND_TO");
  const char* at = std::getenv("TALLYBOOK_SAVE_APPEND_AT");
  if (done || to == nullptr || std::strcmp(at == nullptr ? "fsync" : at, call) != 0) return -1;
  done = true;
  static const TOpen realOpen = Next<TOpen>("open");
  return realOpen(to, O_WRONLY | O_APPEND | O_CLOEXEC);
}

void WriteAppend(int fd) {
  const char* text = std::getenv("TALLYBOOK_SAVE_APPEND");
  if (fd < 0) return;
  if (text != nullptr && ::write(fd, text, std::strlen(text)) < 0) std::perror("append");
  ::close(fd);
}

}  // namespace

extern "C" {

// A symbol for the tests that link the shim, so the linker keeps it.
int TallybookSaveTraceLoaded() {
  return 1;
}

int open(const char* path, int flags, ...) {
  std::va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  static const TOpen next = Next<TOpen>("open");
  const int fd = next(path, flags, mode);
  if (fd >= 0 && Writes(flags)) Trace("open-write " + Absolute(path));
  return fd;
}

int open64(const char* path, int flags, ...) {
  std::va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  static const TOpen next = Next<TOpen>("open64");
  const int fd = next(path, flags, mode);
  if (fd >= 0 && Writes(flags)) Trace("open-write " + Absolute(path));
  return fd;
}

int openat(int folder, const char* path, int flags, ...) {
  std::va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  static const TOpenAt next = Next<TOpenAt>("openat");
  const int fd = next(folder, path, flags, mode);
  if (fd >= 0 && Writes(flags)) Trace("open-write " + PathOfFd(fd));
  return fd;
}

int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  // Folders are synced after the rename; only files can fail here.
  if (!IsFolder(fd)) WriteAppend(OpenAppend("fsync"));
  if (!IsFolder(fd) && Fails("fsync")) return -1;
  Trace("fsync " + PathOfFd(fd));
  return next(fd);
}

int ftruncate(int fd, off_t length) {
  static const auto next = Next<int (*)(int, off_t)>("ftruncate");
  if (Fails("ftruncate")) return -1;
  Trace("ftruncate " + PathOfFd(fd));
  return next(fd, length);
}

int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  if (Fails("rename")) return -1;
  Trace("rename " + Absolute(from) + " " + Absolute(to));
  const int append = OpenAppend("rename");
  const int result = next(from, to);
  WriteAppend(append);
  return result;
}

}  // extern "C"
