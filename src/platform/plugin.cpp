#include "platform/plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace boardvue::platform {
namespace {

std::vector<std::filesystem::path> plugin_directories() {
  std::vector<std::filesystem::path> dirs;
  std::error_code failed;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    dirs.push_back(exe.parent_path());
    // An install under another prefix than the configured one (cmake --install --prefix).
    dirs.push_back(exe.parent_path().parent_path() / "lib" / "boardvue");
  }
  dirs.emplace_back(BOARDVUE_PLUGIN_DIR);
  return dirs;
}

}  // namespace

std::unique_ptr<Device> load_display_plugin(const std::string& name, std::string& error) {
  const std::string file = "boardvue-" + name + ".so";
  for (const auto& dir : plugin_directories()) {
    const auto path = dir / file;
    if (!std::filesystem::exists(path)) continue;
    // The plugin stays loaded for the rest of the run; its display lives as long.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = ::dlerror();
      return nullptr;
    }
    const auto create = reinterpret_cast<CreateDisplay>(::dlsym(handle, create_display_symbol));
    if (!create) {
      error = file + " has no display in it";
      return nullptr;
    }
    const char* reason = "the display cannot start";
    std::unique_ptr<Device> display(create(&reason));
    if (!display) error = reason;
    return display;
  }
  error = file + " is not installed";
  return nullptr;
}

}  // namespace boardvue::platform
