// The search for a mounted disc that holds the archives (SearchArchiveDiscs),
// never held up by a mount point that answers late or not at all: a dead
// network share below /media, a drive that spins up. Each mount folder is
// searched on a thread of its own, and what has not answered within the
// time limit counts as holding no disc; its thread ends on its own when the
// system answers at last.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "shell/archive_location.h"

namespace shell {

// How long start-up waits for the mount folders: well under the second the
// menu has to show.
inline constexpr std::chrono::milliseconds kDiscSearchLimit{500};

// SearchArchiveDiscs over those of `roots` that answer within `limit`, in
// the roots' order: the incomplete discs of each root up to the one that
// holds a whole disc, and that disc.
DiscSearch SearchArchiveDiscsWithin(const std::vector<std::filesystem::path>& roots,
                                    std::chrono::milliseconds limit);

}  // namespace shell
