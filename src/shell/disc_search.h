// The search for a mounted disc that holds the archives (FindArchiveDisc),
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

namespace shell {

// How long start-up waits for the mount folders: well under the second the
// menu has to show.
inline constexpr std::chrono::milliseconds kDiscSearchLimit{500};

// FindArchiveDisc over `roots`, in their order, of those that answer within
// `limit`.
std::optional<std::filesystem::path> FindArchiveDiscWithin(
    const std::vector<std::filesystem::path>& roots, std::chrono::milliseconds limit);

}  // namespace shell
