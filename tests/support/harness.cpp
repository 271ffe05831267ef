/*
 * Gives tests two ways to exercise the program and the means to check the results. In-process,
 * Session swaps the process-wide display and exit handler, so drawing and console code runs on
 * scripted keys and an exit arrives as an exception. Out of process, run_command spawns a program
 * with plain files as its standard streams and a controlled environment, then gathers status and
 * output; run_boardvue and install_build go through it. Scratch and working directories are undone
 * by destructors, so a failed test leaves none of that behind. The two PNG readers share one
 * libpng sequence and differ in the transforms and storage they prepare.
 */
#include "support/harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/console.h"
#include "platform/display.h"
#include "shipped_files.h"

extern char** environ;

namespace boardvue::testing {

Session::Session(std::string keys, bool has_graphics, std::string snapshot_prefix) {
  platform::HeadlessDisplay::Options options;
  options.has_graphics = has_graphics;
  options.snapshot_prefix = std::move(snapshot_prefix);
  // The sink captures `this`, so the session has to stay at one address while its display is
  // installed; the deleted copy operations in the header keep to that.
  platform::install_display(std::make_unique<platform::HeadlessDisplay>(
      platform::ByteInput(std::move(keys)), options,
      [this](std::string_view text) { output_.append(text); }));
  // Throwing unwinds to the test with the status, where a real exit would end the whole test
  // process.
  platform::set_exit_handler([](int status) { throw ProgramExit{status}; });
}

// Replaces the display as well as the handler: the old sink points into this object, and text
// written after the session would otherwise be appended to a destroyed string.
Session::~Session() {
  platform::leave_graphics();
  platform::set_exit_handler({});
  platform::install_display(std::make_unique<platform::HeadlessDisplay>(
      platform::ByteInput(std::string()), platform::HeadlessDisplay::Options{},
      [](std::string_view) {}));
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "boardvue-XXXXXX").string();
  // mkdtemp overwrites the six X's in `pattern` itself, which is why it needs a writable buffer
  // and why path_ is taken from it only afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // A destructor must not throw, so permission and removal errors go into this code and are
  // dropped; what cannot be removed stays on disk.
  std::error_code ignored;
  // Tests may leave read-only directories behind; make them writable to remove them.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // The iterator descends into a directory only when it advances past it, so the owner bits
    // added here are in place before its contents are listed. `add` leaves the other permission
    // bits alone.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::write(const std::string& name, const std::string& content) const {
  const auto file = path_ / name;
  // `name` may contain subdirectories, such as "a/b.txt"; they are made on the way.
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the content is in the file
  // before its path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::string ScratchDir::read(const std::string& name) const {
  return read_file(path_ / name);
}

// The old directory is read before the change. It is process-wide state, so nested scopes must end
// in reverse order, as C++ scopes do.
WorkingDir::WorkingDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

WorkingDir::~WorkingDir() {
  std::filesystem::current_path(previous_);
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int steps_to_the_end(const std::string& game_file) {
  // Starts at 2 for the step onto FINISH and the one from it. A file of one comment line and one
  // move line gives 2 + 1 + 2 = 5; one with only a move line gives 2 + 2, plus 1 at the end, also
  // 5.
  int steps = 2, stored = 0;
  bool in_setup = false, first_is_comment = false;
  for (std::size_t start = 0; start < game_file.size();) {
    const std::size_t end = game_file.find('\n', start);
    const std::string line = game_file.substr(start, end - start);
    start = end + 1;
    if (line == "$") in_setup = !in_setup;
    // The "$" that closes a setup block has already cleared in_setup, so it needs its own test to
    // be left out of the count. Lines starting with '>' are no steps either, and none of these can
    // become the first stored line.
    if (in_setup || line == "$" || line[0] == '>') continue;
    if (stored++ == 0) first_is_comment = line[0] == '*';
    steps += line[0] == '*' ? 1 : 2;
  }
  // When the first stored line is no comment, the begin line is not in the file and its step is
  // added here.
  return steps + (first_is_comment ? 0 : 1);
}

RunResult run_boardvue(const std::vector<std::string>& args, const std::string& input,
                       const std::filesystem::path& cwd,
                       const std::map<std::string, std::string>& env) {
  std::vector<std::string> command = {BOARDVUE_EXE};
  command.insert(command.end(), args.begin(), args.end());
  return run_command(command, input, cwd, env);
}

RunResult run_command(std::vector<std::string> argv_text, const std::string& input,
                      const std::filesystem::path& cwd,
                      const std::map<std::string, std::string>& env) {
  // Files instead of pipes: a child that writes a lot can never block on a full pipe while this
  // process merely waits for it. The directory lives until the function returns, after the output
  // has been read.
  ScratchDir io;
  const auto in_path = io.write("stdin", input);
  const auto out_path = io.path() / "stdout";
  const auto err_path = io.path() / "stderr";

  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  // These pointers lead into argv_text, which must not change until the spawn; the null marks the
  // end of the list.
  argv.push_back(nullptr);

  // A map gives each variable one value, so the later assignments replace inherited ones instead
  // of adding a second entry.
  std::map<std::string, std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  variables["BOARDVUE_DISPLAY"] = "headless";
  variables.erase("BOARDVUE_SNAPSHOT");
  // Comes last, so a test can choose another display or set BOARDVUE_SNAPSHOT itself, while a
  // value from the developer's shell never gets through.
  for (const auto& [key, value] : env) variables[key] = value;
  std::vector<std::string> env_text;
  for (const auto& [key, value] : variables) env_text.push_back(key + "=" + value);
  // Taken only once env_text is complete, since a growing vector moves its strings and would leave
  // earlier pointers dangling.
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // Applies to the child alone; the test process keeps its own working directory.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid;
  RunResult result;
  // Does not search PATH, so argv[0] has to be a path. Errors come back as the return value, and
  // the result then keeps its status of -1 and empty output.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  // A run that hangs is killed, so that the test reports it instead of hanging itself.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    // WNOHANG returns 0 while the child still runs, which leads on to the deadline check and a 2
    // ms sleep.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waits without WNOHANG to reap the killed child. Its status then shows a signal, so
      // result.status stays -1, and whatever it had written is still read below.
      waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

namespace {

// Reads a PNG whose transforms and rows `prepare(png, info)` sets after the header is read.
template <typename Prepare>
bool decode_rows(std::FILE* file, Prepare prepare) {
  // With no handlers given, libpng reports an error by jumping back to the setjmp below, which
  // therefore has to come before the first call that reads.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // `prepare` has to request its transforms, call png_read_update_info and return one pointer per
  // row; the memory behind the pointers belongs to the picture and must outlast the read.
  std::vector<png_bytep> rows = prepare(png, info);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool decode_png(std::FILE* file, Image& image) {
  return decode_rows(file, [&image](png_structp png, png_infop info) {
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    // Read before packing is requested, so it is the depth stored in the file, not that of the
    // unpacked pixels.
    image.bit_depth = png_get_bit_depth(png, info);
    image.colour_type = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    // A file without a palette leaves image.palette empty and is still decoded.
    if (png_get_PLTE(png, info, &palette, &entries)) {
      for (int i = 0; i < entries; ++i) {
        image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
      }
    }
    png_set_packing(png);  // one byte per pixel: the palette index
    png_read_update_info(png, info);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y) {
      rows[y] = &image.pixels[static_cast<std::size_t>(y) * image.width];
    }
    return rows;
  });
}

bool decode_png_rgb(std::FILE* file, RgbPicture& picture) {
  return decode_rows(file, [&picture](png_structp png, png_infop info) {
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    // Palette entries, small grey depths and transparency become full channels first; then 16-bit
    // samples are cut to 8, alpha is dropped and grey is tripled. Every kind of PNG ends at three
    // bytes a pixel, so a row 10 pixels wide takes 30.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 3;
    picture.rgb.resize(row_bytes * picture.height);
    std::vector<png_bytep> rows(picture.height);
    for (int y = 0; y < picture.height; ++y) rows[y] = &picture.rgb[y * row_bytes];
    return rows;
  });
}

// Opens `path` and decodes it with `decode`; an empty picture, with a failure, when it cannot.
template <typename Picture, typename Decode>
Picture read_picture(const std::filesystem::path& path, Decode decode) {
  Picture picture;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    ADD_FAILURE() << "cannot open " << path;
    return picture;
  }
  const bool decoded = decode(file, picture);
  std::fclose(file);
  if (!decoded) {
    ADD_FAILURE() << "cannot decode " << path;
    // Returns a new picture, because the decoder may have set the size and some rows before it
    // failed. ADD_FAILURE does not stop the test, so the caller goes on with a width and height of
    // 0.
    return Picture{};
  }
  return picture;
}

}  // namespace

RgbPicture read_png_rgb(const std::filesystem::path& path) {
  return read_picture<RgbPicture>(path, decode_png_rgb);
}

Image read_png(const std::filesystem::path& path) {
  return read_picture<Image>(path, decode_png);
}

std::vector<std::string> shipped_files() {
  std::vector<std::string> names(std::begin(shipped_support_files),
                                 std::end(shipped_support_files));
  const auto games = sample_games();
  names.insert(names.end(), games.begin(), games.end());
  return names;
}

std::vector<std::string> sample_games() {
  return {std::begin(shipped_sample_games), std::end(shipped_sample_games)};
}

void copy_shipped_files(const std::filesystem::path& dir) {
  const std::filesystem::path games = BOARDVUE_GAMES_DIR;
  for (const std::string& name : shipped_files()) {
    // copy_file without options throws when the target exists, so `dir` must not hold any of these
    // names yet.
    std::filesystem::copy_file(games / name, dir / name);
  }
}

RunResult install_build(const std::filesystem::path& prefix) {
  // `prefix` is also the working directory of the run, so it has to exist before the call.
  return run_command({BOARDVUE_CMAKE, "--install", BOARDVUE_BUILD_DIR, "--prefix", prefix.string()},
                     "", prefix);
}

}  // namespace boardvue::testing
