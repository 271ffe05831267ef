#include "replay/saved_state.h"

#include <cstring>
#include <type_traits>

#include "display/gfx.h"
#include "display/state.h"
#include "gamefile/state.h"
#include "position/state.h"
#include "replay/state.h"

namespace boardvue {

namespace {

// Every variable of the layers below that a replay changes. Graphics mode and the display
// are left out: only entering and leaving the replay change them, and no step does.
template <typename Visit>
void each_part(Visit&& visit) {
  visit_position_state(visit);
  visit_gamefile_state(visit);
  visit_gamefile_tool_state(visit);
  visit_replay_state(visit);
  visit_display_state(visit);
}

}  // namespace

// Clearing first makes a second save replace the earlier one instead of adding to it.
void SavedReplay::save() {
  bytes_.clear();
  each_part([this](const auto& part) {
    // Only such types may be copied byte by byte. A pointer such as load_name is kept as an
    // address alone, so the text it points to must still exist at restore.
    static_assert(std::is_trivially_copyable_v<std::remove_cvref_t<decltype(part)>>);
    const auto* from = reinterpret_cast<const unsigned char*>(&part);
    bytes_.insert(bytes_.end(), from, from + sizeof part);
  });
  // The drawing switch is reached through functions, not as a variable, so it is kept outside the
  // byte string.
  drawing_ = gfx_drawing();
}

// Needs an earlier save, because the bytes are read without a check of their number. They are not
// used up, so one save can be restored several times.
void SavedReplay::restore() const {
  std::size_t at = 0;
  each_part([this, &at](auto& part) {
    // Each size is the one save used for the same part, which keeps the offset in step.
    std::memcpy(static_cast<void*>(&part), &bytes_[at], sizeof part);
    at += sizeof part;
  });
  gfx_set_drawing(drawing_);
}

}  // namespace boardvue
