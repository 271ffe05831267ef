/*
 * Runs programs against a private Xvfb and turns the resulting screen dumps into pixels or PNG
 * files. XServer's constructor starts the server and blocks until it has a display number.
 * XServer::run then starts each tool as a short-lived Process with DISPLAY set to that number, and
 * hands back its status and captured text. Child output goes to files rather than pipes, so a
 * child can't stall on a full pipe while the test waits. decode_xwd takes the raw bytes of a dump,
 * and write_rgb_png can store the image it returns.
 */
#include "x_session.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/harness.h"

extern char** environ;

namespace boardvue::testing {
namespace {

// Builds on a copy of this process's environment, so the changes reach only the child.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    // Splitting at the first '=' keeps later ones in the value: "A=b=c" gives "A" and "b=c".
    const auto eq = entry.find('=');
    if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [key, value] : changes) {
    if (value.empty()) {
      variables.erase(key);
    } else {
      variables[key] = value;
    }
  }
  std::vector<std::string> text;
  for (const auto& [key, value] : variables) text.push_back(key + "=" + value);
  return text;
}

// The pointers refer into `strings`, which must outlive the result and stay unmodified. The
// closing null is how the spawn call finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// The caller must ensure that at + 4 bytes exist. The unsigned cast stops bytes from 0x80 up from
// sign-extending over the higher ones.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Scales one colour field to 0..255. With mask 0xF800, shift is 11 and top is 31, so a field of 31
// gives 255 and 16 gives 131. A zero mask returns early because its shift would be 32, which is
// undefined for a 32-bit value.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  return ((pixel & mask) >> shift) * 255 / top;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const std::filesystem::path& cwd,
                 const std::filesystem::path& output_dir) {
  // The pid and counter together keep file names distinct between test processes and between
  // children of one test sharing an output directory.
  static int count = 0;
  const std::string stem = "process-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
  out_ = output_dir / (stem + ".out");
  err_ = output_dir / (stem + ".err");
  std::vector<std::string> args = argv;
  std::vector<std::string> env_text = environment_with(env);
  auto arg_pointers = pointers(args);
  auto env_pointers = pointers(env_text);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order, so the output files are opened before the directory changes; a
  // relative output_dir resolves as it does for this process, which reads them later.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  // On failure pid_ stays -1, which makes started() and running() false.
  if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                   env_pointers.data()) == 0) {
    pid_ = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() {
  // running() also reaps a child that has already ended, so the kill can't hit an unrelated
  // process that reused the pid.
  if (running()) {
    ::kill(pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// Polls without blocking. The first call that sees the end reaps the child and stores status_;
// later calls must not wait on that pid again, so they return early.
bool Process::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  const pid_t got = waitpid(pid_, &status, WNOHANG);
  if (got == 0) return true;
  // Exit code 3 is stored as 3; death by a signal or a failed waitpid is stored as -1.
  status_ = got == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

// Checks for the end before the deadline, so a zero timeout still returns the status of a finished
// child. Timing out leaves the child running, and a child that never started gives nothing at
// once.
std::optional<int> Process::wait(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return status_;
}

std::string Process::out() const {
  return read_file(out_);
}
std::string Process::err() const {
  return read_file(err_);
}

// Every failure path sets error_ and leaves display_ empty, so callers test running() afterwards
// instead of catching an exception.
XServer::XServer(const std::string& screen) {
  std::string pattern = (std::filesystem::temp_directory_path() / "boardvue-x-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error_ = "no scratch directory";
    return;
  }
  dir_ = pattern;
  int fds[2];
  // Close-on-exec drops both original ends in the server; the duplicate made at number_fd lacks
  // the flag and survives.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  // The server writes its display number to this descriptor once it accepts clients.
  constexpr int number_fd = 100;
  std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(number_fd),
                                   "-screen",   "0",          screen,
                                   "-nolisten", "tcp",        "-noreset"};
  auto arg_pointers = pointers(args);
  const auto log = dir_ / "xvfb.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, fds[1], number_fd);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, arg_pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    error_ = "Xvfb is not installed";
    return;
  }
  pid_ = pid;
  std::string number;
  pollfd wait_for{fds[0], POLLIN, 0};
  // Reads up to the newline, so "99\n" becomes ":99". This process has closed its write end, so a
  // server that dies early causes end of file here rather than a full wait. The 60 seconds apply
  // to each poll, not to the whole loop.
  for (;;) {
    if (::poll(&wait_for, 1, 60000) <= 0) break;
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start: " + read_file(log);
    return;
  }
  display_ = ":" + number;
}

void XServer::stop(int signal_number) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal_number);
  int status;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Clearing the pid makes a second stop harmless, including the destructor's after an explicit
  // call.
  pid_ = -1;
}

XServer::~XServer() {
  // The server goes first because its log lies in the directory removed next.
  stop(SIGTERM);
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

XServer::ToolResult XServer::run(const std::vector<std::string>& argv, milliseconds timeout) {
  Process tool(argv, {{"DISPLAY", display_}}, dir_, dir_);
  ToolResult result;
  if (!tool.started()) {
    result.err = "cannot start " + argv[0];
    return result;
  }
  // After a timeout the files hold whatever was written so far, and the tool is killed when `tool`
  // leaves scope.
  result.status = tool.wait(timeout);
  result.out = tool.out();
  result.err = tool.err();
  return result;
}

RgbImage decode_xwd(const std::string& bytes, std::string& error) {
  constexpr std::size_t fields = 25;
  if (bytes.size() < fields * 4) {
    error = "too short for an XWD header";
    return {};
  }
  std::uint32_t h[fields];
  for (std::size_t i = 0; i < fields; ++i) h[i] = big_endian(bytes, 4 * i);
  const std::uint32_t header_size = h[0], version = h[1], format = h[2];
  const std::uint32_t width = h[4], height = h[5], byte_order = h[7];
  const std::uint32_t bits_per_pixel = h[11], bytes_per_line = h[12];
  const std::uint32_t red = h[14], green = h[15], blue = h[16], ncolors = h[19];
  if (version != 7 || format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32)) {
    error = "not a true-colour ZPixmap XWD dump";
    return {};
  }
  // Pixels follow the header and a colour table of 12 bytes per entry: a header_size of 107 with
  // 256 entries puts them at 3179.
  const std::size_t data = header_size + std::size_t{ncolors} * 12;
  const std::size_t bytes_per_pixel = bits_per_pixel / 8;
  // Lines may be padded, so bytes_per_line can exceed the pixel bytes but not fall below them.
  // These checks keep every index in the loops below within `bytes`.
  if (width == 0 || height == 0 || bytes_per_line < width * bytes_per_pixel ||
      data + std::size_t{bytes_per_line} * height > bytes.size()) {
    error = "XWD dump cut short";
    return {};
  }
  RgbImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::size_t line = data + std::size_t{y} * bytes_per_line;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      for (std::size_t b = 0; b < bytes_per_pixel; ++b) {
        const std::uint32_t byte =
            static_cast<unsigned char>(bytes[line + x * bytes_per_pixel + b]);
        // With byte_order 0, bytes 33 22 11 form 0x112233; otherwise the first byte is the most
        // significant.
        pixel |= byte_order == 0 ? byte << (8 * b) : byte << (8 * (bytes_per_pixel - 1 - b));
      }
      image.pixels[std::size_t{y} * width + x] =
          (channel(pixel, red) << 16) | (channel(pixel, green) << 8) | channel(pixel, blue);
    }
  }
  return image;
}

bool write_rgb_png(const RgbImage& image, const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null test must come first, since png_jmpbuf needs a valid png. libpng reports later errors
  // by jumping back here, which ends in the false return.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      // The casts keep the low eight bits: 0x112233 is written as 11, 22, 33.
      row[3 * x] = static_cast<png_byte>(p >> 16);
      row[3 * x + 1] = static_cast<png_byte>(p >> 8);
      row[3 * x + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}

// Empty values make Process remove those names, so settings inherited from the caller's session
// don't reach the program.
std::map<std::string, std::string> window_program_env(const XServer& x) {
  std::map<std::string, std::string> env = {{"DISPLAY", x.display()},
                                            {"BOARDVUE_DISPLAY", "window"},
                                            {"BOARDVUE_SNAPSHOT", ""},
                                            {"WAYLAND_DISPLAY", ""},
                                            {"SDL_VIDEODRIVER", ""}};
#ifdef __SANITIZE_ADDRESS__
  // Mesa's GL driver leaves allocations behind when SDL unloads it at exit, and D-Bus keeps
  // some for good; SDL's software renderer keeps Mesa out so the leak check still counts.
  env["SDL_RENDER_DRIVER"] = "software";
  env["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
  // The suppression file is looked up beside this source file, using the path the compiler was
  // given.
  env["LSAN_OPTIONS"] =
      "suppressions=" + (std::filesystem::path(__FILE__).parent_path() / "lsan.supp").string();
#endif
  return env;
}

}  // namespace boardvue::testing
