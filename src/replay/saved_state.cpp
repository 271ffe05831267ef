/*
 * Copies the replay's variables into one byte string and back again. Saving and restoring both
 * walk the list in each_part, so the order of its visits is the layout of the bytes and a variable
 * added there is covered both ways. No names or sizes are stored with the bytes.
 */
#include "replay/saved_state.h"

#include <cstring>
#include <type_traits>

#include "display/gfx.h"
#include "gamefile/export.h"
#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "platform/framebuffer.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/move_line.h"
#include "position/officers.h"
#include "position/pawns.h"
#include "replay/diagnostics.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/stepping.h"

namespace boardvue {

namespace {

// Every variable of the layers below that a replay changes. Graphics mode and the display
// are left out: only entering and leaving the replay change them, and no step does.
template <typename Visit>
void each_part(Visit&& visit) {
  // The board and the decoder.
  visit(board), visit(setup_state), visit(officer_file), visit(officer_rank);
  visit(officer_square), visit(destination_rank);
  visit(side_to_move), visit(redo_mode), visit(white_move_text), visit(black_move_text);
  visit(current_line), visit(last_move_line), visit(comment_step), visit(at_end);
  visit(error_flag), visit(error_code), visit(move_text), visit(saved_move_text);
  visit(long_move), visit(move_length), visit(text_index), visit(parsed_square);
  visit(scan_index), visit(from_square), visit(to_square), visit(square_to_draw);
  visit(dash_index), visit(officer_move_flag), visit(chosen_slot), visit(candidate_flags);
  visit(promotion_index), visit(mover_colour), visit(last_captured), visit(played_moves);
  visit(played_count), visit(played_top), visit(diagnostics_hook), visit(work_line);
  visit(panel_text), visit(pawn_count), visit(first_pawn_square), visit(last_pawn_square);
  visit(capture_from), visit(capture_to);
  // The loaded game.
  visit(message_buffer), visit(load_name), visit(load_exact_path), visit(load_text);
  visit(game_file_name), visit(game_lines), visit(line_count), visit(game_title);
  visit(normalized_line), visit(game_loaded), visit(game_line_read), visit(title_read);
  visit(reads_done), visit(lines_lost), visit(setup_error);
  // The replay screen.
  visit(diagnostics_on), visit(last_key), visit(last_extended_key), visit(replay_stop);
  visit(stop_on_error), visit(replay_caption), visit(panel_first_line), visit(panel_last_line);
  visit(panel_scroll_line), visit(highlight_row), visit(highlight_colour);
  // What is drawn and how.
  visit(gfx_state()), visit(platform::framebuffer());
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
