#include "platform/window/window_display.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/palette.h"
#include "platform/utf8.h"

// Xlib last: its macros (None, Bool, Status) would clash with names above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace boardvue::platform {
namespace {

constexpr char program_name[] = "BoardVue";
// The VGA cursor blinks every 16 frames at 70 Hz.
constexpr Uint64 blink_ms = 16 * 1000 / 70;
// Cursor scan lines of an 8x16 cell.
constexpr int cursor_top = 13;
constexpr int cursor_bottom = 14;
// A typed line holds what DOS's line buffer takes.
constexpr std::size_t longest_line = 127;
// The least room beside the PC screen that makes a pane worth showing, in the window's unit.
constexpr int least_pane_width = 320;
// Lines the pane moves for a notch of the wheel.
constexpr int wheel_lines = 3;

constexpr std::array<std::uint32_t, 16> argb_palette = [] {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF000000u | (std::uint32_t{vga_palette[i].r} << 16) |
                 (std::uint32_t{vga_palette[i].g} << 8) | vga_palette[i].b;
  }
  return colours;
}();

bool cursor_phase_on() {
  return (SDL_GetTicks64() / blink_ms) % 2 == 0;
}

Uint32 until_blink() {
  return static_cast<Uint32>(blink_ms - SDL_GetTicks64() % blink_ms) + 1;
}

const char* failure(const char* what) {
  static char reason[256];
  std::snprintf(reason, sizeof reason, "%s: %s", what, SDL_GetError());
  return reason;
}

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// With nowhere to look for a compositor, libwayland says so on standard error, in the middle
// of a terminal the program is about to use instead.
bool wayland_may_answer() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return is_set("WAYLAND_SOCKET") || is_set("XDG_RUNTIME_DIR") || (display && display[0] == '/');
}

// The display has gone: nothing more can be shown or read, and whatever would close the window
// (an exit handler, SDL_Quit) would wait on the dead connection for ever. So the program ends
// here, with no exit handler run and nothing flushed.
[[noreturn]] void end_with_lost_display(const char* what) {
  char line[256];
  const int length = std::snprintf(line, sizeof line, "boardvue: %s\n", what);
  if (length > 0) {
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDERR_FILENO, line, std::min(std::size_t(length), sizeof line - 1));
  }
  ::_exit(1);
}

// Xlib's own handler calls exit, whose handlers then talk to the dead server.
int end_with_lost_x_server(::Display* display) {
  char what[200];
  std::snprintf(what, sizeof what, "the X server of display %s has gone away",
                DisplayString(display));
  end_with_lost_display(what);
}

// SDL reports a broken Wayland connection as a plain quit, or as a failed wait.
bool wayland_connection_broken(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
    return false;
  }
  // SDL loaded libwayland-client for itself; it is not linked into the plugin.
  void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return false;
  using GetError = int (*)(struct wl_display*);
  const auto get_error = reinterpret_cast<GetError>(::dlsym(library, "wl_display_get_error"));
  const bool broken = get_error && get_error(info.info.wl.display) != 0;
  ::dlclose(library);
  return broken;
}

::XErrorHandler xlib_error_handler = nullptr;

// SDL wakes its own event wait with an event sent to the window over a second connection to
// the server; the last such wakeup may reach the server only after the window is closed, and
// the error comes back as SDL closes that connection. It harms nothing, yet Xlib's default
// handler would end the program there with status 1.
int pass_over_late_wakeups(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return xlib_error_handler ? xlib_error_handler(display, error) : 0;
}

// Before SDL starts: SDL chains its own handler to this one and puts this one back when it
// quits, before it closes its connections.
void guard_x_errors() {
  static const bool guarded = (xlib_error_handler = XSetErrorHandler(pass_over_late_wakeups),
                               XSetIOErrorHandler(end_with_lost_x_server), true);
  (void)guarded;
}

// SDL passes a title to Xlib as text in the C library's locale, which the program leaves at
// "C": past ASCII the title arrives garbled, and SDL loses memory over it. So on X11 both names
// are set here, as UTF-8, which window managers read when the names are of that type. False
// when the window is not on X11.
bool set_x11_title(SDL_Window* window, const std::string& title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Display* display = info.info.x11.display;
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  for (const Atom name : {XInternAtom(display, "_NET_WM_NAME", False), Atom{XA_WM_NAME}}) {
    XChangeProperty(display, info.info.x11.window, name, utf8_string, 8, PropModeReplace, bytes,
                    static_cast<int>(title.size()));
  }
  XFlush(display);
  return true;
}

WindowDisplay* open_display = nullptr;

// Once the program ends, the window goes and the process with it. What SDL and the libraries
// under it would still tear down (the GL driver's threads, the session bus, the input method)
// does nothing for the user, and in some sessions it held the process for over a second after
// the window had gone. Everything the program writes is whole by now.
void end_at_once(int status, void*) {
  if (!open_display) return;
  open_display->close_window();
  std::fflush(nullptr);
  ::_exit(status);
}

// The leak check runs after every exit handler; it must see SDL let go of all it holds.
constexpr bool orderly_teardown =
#ifdef __SANITIZE_ADDRESS__
    true;
#else
    false;
#endif

void end_at_once_on_exit() {
  static const bool registered = orderly_teardown || ::on_exit(end_at_once, nullptr) == 0;
  (void)registered;
}

}  // namespace

SDL_Rect fit_integer_scaled(int out_width, int out_height, int width, int height) {
  const int scale = std::max(1, std::min(out_width / width, out_height / height));
  const int w = width * scale;
  const int h = height * scale;
  return SDL_Rect{(out_width - w) / 2, (out_height - h) / 2, w, h};
}

OutputSplit split_for_pane(int out_width, int out_height, int least_pane) {
  const SDL_Rect alone = fit_integer_scaled(out_width, out_height, screen_width, screen_height);
  if (out_width - alone.w < least_pane) return {alone, {}};
  return {SDL_Rect{0, alone.y, alone.w, alone.h},
          SDL_Rect{alone.w, 0, out_width - alone.w, out_height}};
}

int pane_font_size(int screen_height, double density) {
  return std::max(static_cast<int>(15 * density + 0.5), screen_height / 48);
}

int initial_scale(int desktop_width, int desktop_height) {
  const bool doubled_fits =
      2 * screen_width <= desktop_width && 2 * screen_height <= desktop_height;
  return doubled_fits ? 2 : 1;
}

std::unique_ptr<WindowDisplay> WindowDisplay::open(const char** error, const char* pane_font) {
  // Without this SDL falls back to an off-screen driver and shows nobody anything.
  if (!std::getenv("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland_may_answer() ? "x11,wayland" : "x11");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A viewer that waits for keys has no business keeping the screen awake.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  std::unique_ptr<WindowDisplay> display(new WindowDisplay);
  guard_x_errors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = failure("no graphical session");
    return nullptr;
  }
  display->sdl_started_ = true;
  display->pane_ = std::make_unique<PaneView>(pane_font);
  if (!display->create_window(error)) return nullptr;
  // Registered after SDL and the libraries it loaded, so it runs before their exit handlers.
  open_display = display.get();
  end_at_once_on_exit();
  return display;
}

bool WindowDisplay::create_window(const char** error) {
  SDL_Rect desktop{0, 0, 0, 0};
  const int scale =
      SDL_GetDisplayUsableBounds(0, &desktop) == 0 ? initial_scale(desktop.w, desktop.h) : 1;
  window_ = SDL_CreateWindow(program_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             screen_width * scale, screen_height * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    *error = failure("cannot open a window");
    return false;
  }
  SDL_SetWindowMinimumSize(window_, screen_width, screen_height);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    *error = failure("cannot draw in the window");
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               screen_width, screen_height);
  if (!texture_) {
    *error = failure("cannot draw in the window");
    return false;
  }
  SDL_StartTextInput();
  render();
  return true;
}

WindowDisplay::~WindowDisplay() {
  if (open_display == this) open_display = nullptr;
  close_window();
  pane_.reset();
  if (sdl_started_) SDL_Quit();
}

void WindowDisplay::close_window() {
  if (pane_) pane_->forget_texture();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowDisplay::write_text(std::string_view text) {
  console_->write(text);
}

void WindowDisplay::clear_text() {
  console_->clear();
}

std::optional<unsigned char> WindowDisplay::read_key(KeyRead) {
  if (!wait_for_key()) return std::nullopt;
  return take_byte();
}

std::optional<std::string> WindowDisplay::read_line() {
  std::string line;
  for (;;) {
    if (!wait_for_key()) return std::nullopt;
    const unsigned char byte = take_byte();
    if (byte == 0) {
      // Extended keys do not edit the line; drop the scan code with the 0.
      if (!wait_for_key()) return std::nullopt;
      take_byte();
    } else if (byte == '\r') {
      console_->write("\n");
      return line;
    } else if (byte == '\b') {
      if (!line.empty()) {
        line.pop_back();
        console_->erase_back();
      }
    } else if (byte >= ' ' && byte != 0x7F && line.size() < longest_line) {
      line += static_cast<char>(byte);
      console_->put(byte);
    }
  }
}

bool WindowDisplay::enter_graphics() {
  graphics_ = true;
  screen_ = nullptr;
  return true;
}

void WindowDisplay::leave_graphics() {
  graphics_ = false;
  screen_ = nullptr;
  // Setting the text mode again clears the text screen.
  console_->clear();
}

void WindowDisplay::present(const Framebuffer& screen) {
  screen_ = &screen;
  render();
}

void WindowDisplay::set_caption(std::string_view caption) {
  caption_ = printable_utf8(caption);
  show_title();
}

void WindowDisplay::show_note(std::string_view note) {
  note_ = printable_utf8(note);
  show_title();
}

void WindowDisplay::show_title() {
  const std::string& shown = note_.empty() ? caption_ : note_;
  std::string title = program_name;
  if (!shown.empty()) {
    title += " \u2014 ";
    title += shown;
  }
  if (!set_x11_title(window_, title)) SDL_SetWindowTitle(window_, title.c_str());
}

void WindowDisplay::set_game_pane(std::shared_ptr<const GamePane> pane) {
  pane_->set_pane(std::move(pane));
  clicked_step_.reset();
}

void WindowDisplay::show_pane_step(int step) {
  pane_->set_step(step);
  if (pending_.empty()) clicked_step_.reset();
}

bool WindowDisplay::wait_for_key() {
  while (!ended_ && pending_.empty()) {
    render();
    SDL_Event event;
    // Graphics mode has nothing to animate; text mode wakes for the cursor.
    const int got = graphics_ ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, until_blink());
    if (got) {
      handle(event);
    } else if (graphics_) {
      ended_ = true;  // the event queue is broken; nothing more can be read
    }
  }
  if (ended_ && wayland_connection_broken(window_)) {
    end_with_lost_display("the Wayland compositor has gone away");
  }
  return !ended_;
}

unsigned char WindowDisplay::take_byte() {
  const unsigned char byte = pending_.front();
  pending_.pop_front();
  if (!note_.empty()) {
    note_.clear();
    show_title();
  }
  return byte;
}

void WindowDisplay::handle(const SDL_Event& event) {
  // The window was uncovered or resized, or the renderer lost what it held.
  if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
      event.type == SDL_RENDER_DEVICE_RESET) {
    stale_ = true;
  }
  if (event.type == SDL_RENDER_DEVICE_RESET) pane_->forget_texture();
  if (event.type == SDL_MOUSEWHEEL && pane_shown_) {
    const int notches =
        event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
    pane_->scroll(-notches * wheel_lines);
  }
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && pane_shown_) {
    click(event.button);
  }
  const KeyResult key = keys_.map(event);
  switch (key.command) {
    case KeyCommand::quit:
      ended_ = true;
      break;
    case KeyCommand::toggle_full_screen:
      toggle_full_screen();
      break;
    case KeyCommand::none:
      break;
  }
  pending_.insert(pending_.end(), key.bytes.begin(), key.bytes.end());
}

// As if the keys that take the replay there were typed; a click before they are all taken
// counts from where they lead.
void WindowDisplay::click(const SDL_MouseButtonEvent& button) {
  const double scale = density();
  const int run =
      pane_->run_at(static_cast<int>(button.x * scale), static_cast<int>(button.y * scale));
  if (run < 0) return;
  const GamePane& pane = *pane_->pane();
  const int target = pane.runs[static_cast<std::size_t>(run)].step;
  if (target < 0) return;
  const int from = clicked_step_.value_or(pane_->step());
  const std::string keys = keys_to_step(pane, from, target);
  if (keys.empty()) return;
  pending_.insert(pending_.end(), keys.begin(), keys.end());
  const auto forward = std::count(keys.begin(), keys.end(), 'd');
  clicked_step_ = from + static_cast<int>(forward) - static_cast<int>(keys.size() - forward);
}

double WindowDisplay::density() const {
  int window_width = 0;
  int out_width = 0;
  SDL_GetWindowSize(window_, &window_width, nullptr);
  SDL_GetRendererOutputSize(renderer_, &out_width, nullptr);
  return window_width > 0 && out_width > 0 ? double(out_width) / window_width : 1.0;
}

void WindowDisplay::toggle_full_screen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

void WindowDisplay::render() {
  const Framebuffer* source = graphics_ ? screen_ : &console_->screen();
  Shown now;
  now.source = source;
  now.version = source ? source->version() : 0;
  now.graphics = graphics_;
  now.cursor = !graphics_ && cursor_phase_on();
  now.cursor_row = console_->cursor_row();
  now.cursor_column = console_->cursor_column();
  now.pane = graphics_ ? pane_->version() : 0;
  if (!stale_ && now == shown_) return;
  shown_ = now;
  stale_ = false;

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  pane_shown_ = false;
  if (source) {
    const int height = graphics_ ? screen_height : TextConsole::height;
    convert(*source, height);
    if (now.cursor) draw_cursor();
    const SDL_Rect area{0, 0, screen_width, height};
    SDL_UpdateTexture(texture_, &area, pixels_->data(), screen_width * sizeof(std::uint32_t));
    int out_width = 0;
    int out_height = 0;
    SDL_GetRendererOutputSize(renderer_, &out_width, &out_height);
    SDL_Rect target = fit_integer_scaled(out_width, out_height, screen_width, height);
    // The menu stays as it is; the replay gets the pane beside it where there is room.
    if (graphics_ && pane_->has_text()) {
      const double scale = density();
      const OutputSplit split =
          split_for_pane(out_width, out_height, static_cast<int>(least_pane_width * scale + 0.5));
      if (split.pane.w > 0) {
        target = split.screen;
        pane_->place(split.pane, pane_font_size(split.screen.h, scale));
        pane_->draw(renderer_);
        pane_shown_ = true;
      }
    }
    SDL_RenderCopy(renderer_, texture_, &area, &target);
  }
  // Placing the pane may have moved its view; that is what this frame shows.
  shown_.pane = now.pane ? pane_->version() : 0;
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::convert(const Framebuffer& source, int height) {
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = source.row(y);
    std::uint32_t* out = pixels_->data() + y * screen_width;
    for (int x = 0; x < screen_width; ++x) out[x] = argb_palette[row[x] & 0x0F];
  }
}

void WindowDisplay::draw_cursor() {
  const int left = console_->cursor_column() * cell_width;
  const int top = console_->cursor_row() * cell_height;
  for (int y = top + cursor_top; y <= top + cursor_bottom; ++y) {
    std::uint32_t* out = pixels_->data() + y * screen_width + left;
    std::fill(out, out + cell_width, argb_palette[TextConsole::colour]);
  }
}

}  // namespace boardvue::platform
