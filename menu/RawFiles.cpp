/*
 * Parses a saved game, and a scenario with its map file, into fixed-layout records by copying
 * fields straight from the file bytes in stored order. Take is the single cursor: each field
 * advances the span, and a short span stops the parse. The path wrappers read whole files into
 * local vectors that outlive the spans they hand to the byte readers.
 */
#include "menu/RawFiles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/DataFile.h"
#include "platform/core/Paths.h"

namespace zrv {

namespace {

// Copies n bytes from the front of rest into dst; false when rest is shorter.
bool Take(std::span<const uint8_t>& rest, void* dst, size_t n)
{
    // A short input leaves both dst and rest unchanged, so the parse stops at the first missing
    // field.
    if (rest.size() < n) return false;
    std::memcpy(dst, rest.data(), n);
    rest = rest.subspan(n);
    return true;
}

// The returned span points into bytes, so bytes must outlive it; a failed read yields no span,
// which the byte readers report as a missing file.
std::optional<std::span<const uint8_t>> Whole(const std::string& path, std::vector<uint8_t>& bytes)
{
    if (!platform::ReadWholeFile(path, bytes)) return std::nullopt;
    return std::span<const uint8_t>(bytes);
}

}  // namespace

int ReadGameFileRawBytes(std::optional<std::span<const uint8_t>> file, GAMEFILERAW& out)
{
    if (!file) return kRawCannotOpen;
    std::span<const uint8_t> rest = *file;
    if (!Take(rest, out.magic, 4) || std::memcmp(out.magic, kMagicGame, 4) != 0) return kRawBadMagic;
    // The stored file has no pad bytes: check follows version directly, and out.pad is left
    // untouched.
    if (!Take(rest, &out.version, 2) || !Take(rest, &out.check, 4) || !Take(rest, &out.body, sizeof out.body))
        return kRawBadMagic;
    return kRawOk;
}

int ReadScenarioFileRawBytes(std::string_view path, std::optional<std::span<const uint8_t>> scenario,
                             std::optional<std::span<const uint8_t>> map, SCENARIOFILERAW& out)
{
    if (!scenario) return kRawNoScenario;
    std::span<const uint8_t> rest = *scenario;
    if (!Take(rest, out.magic, 4) || std::memcmp(out.magic, kMagicScenario, 4) != 0) return kRawBadScenario;
    if (!Take(rest, &out.version, 2) || !Take(rest, &out.check, 4) || !Take(rest, &out.head, sizeof out.head) ||
        !Take(rest, out.countryParts, sizeof out.countryParts))
        return kRawBadScenario;
    // Both separators count: for 'A\B/x.SC2' the name kept is 'x.SC2', cut to leave room for its
    // terminator.
    const size_t slash = path.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::memset(out.szName, 0, sizeof out.szName);
    std::memcpy(out.szName, name.data(), std::min(name.size(), sizeof out.szName - 1));
    // The name is filled before the map is looked at, so kRawCannotOpen still leaves the scenario
    // part of out usable.
    if (!map) return kRawCannotOpen;
    rest = *map;
    if (!Take(rest, out.mapMagic, 4) || std::memcmp(out.mapMagic, kMagicMap, 4) != 0) return kRawBadScenario;
    if (!Take(rest, &out.mapVersion, 2)) return kRawBadScenario;
    // A map longer than any our writer makes is refused; nothing is
    // written past the map area.
    if (rest.size() > sizeof out.map) return kRawBadScenario;
    std::memcpy(out.map, rest.data(), rest.size());
    out.nMapBytes = static_cast<uint32_t>(rest.size());
    return kRawOk;
}

int ReadGameFileRaw(const char* path, GAMEFILERAW& out)
{
    if (path == nullptr) return kRawCannotOpen;
    std::vector<uint8_t> bytes;
    return ReadGameFileRawBytes(Whole(path, bytes), out);
}

int ReadScenarioFileRaw(const char* path, SCENARIOFILERAW& out)
{
    if (path == nullptr) return kRawNoScenario;
    const std::string sc2 = path;
    std::vector<uint8_t> scenario, map;
    const auto scenarioBytes = Whole(sc2, scenario);
    if (!scenarioBytes) return kRawNoScenario;
    // The map: the path with its extension replaced.
    const size_t slash = sc2.find_last_of("\\/");
    const size_t dot = sc2.find_last_of('.');
    // The extension is cut only when the last dot follows the last separator, so 'dir.v\A' becomes
    // 'dir.v\A.MB2'.
    const std::string mb2 =
        (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? sc2.substr(0, dot) : sc2) + ".MB2";
    // The map is read only once the scenario is sound.
    const int first = ReadScenarioFileRawBytes(sc2, scenarioBytes, std::nullopt, out);
    // With no map given, the parse ends in kRawBadScenario, or in kRawCannotOpen after a sound
    // scenario; only the latter goes on.
    if (first != kRawCannotOpen) return first;
    // The scenario is parsed a second time, now with the map; a map file that cannot be read gives
    // kRawCannotOpen.
    return ReadScenarioFileRawBytes(sc2, scenarioBytes, Whole(mb2, map), out);
}

}  // namespace zrv
