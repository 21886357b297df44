// What every fuzz target shares: a scratch folder of its own per process,
// the input written there as a file of the name a host would open, and a
// walk over everything an opened document offers (maps, objects, points,
// semantics, texts, rasters, matrices and a painted picture), with every
// loop capped so that a hostile count cannot make the walk itself spin.
#ifndef KST_FUZZ_COMMON_H
#define KST_FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kstmap.h"

namespace kst::fuzz {

// Once per process (LLVMFuzzerInitialize, defined with these functions,
// calls it): the library's services, messages off, a private settings
// folder and the small classifier "map.rsc" beside the inputs.
void Start();
// The process's scratch folder (created by Start).
const std::string& Folder();
// Writes the bytes as Folder()/name and answers the path.
std::string WriteInput(const uint8_t* data, size_t size, const std::string& name);
std::u16string Wide(const std::string& text);
// Removes what the last input left in the folder (the input, companions
// the library wrote beside it), keeping the classifier and settings.
void Clean();
// A file of the folder that Clean keeps (a fixture written once).
void Keep(const std::string& name);

// A listening TCP socket on a free loopback port (its number into *port),
// for the peers of the network targets; aborts when none can be had.
int ListenOnLoopback(int* port);
// The input cut into the answers of a peer at each "KSTNEXT!".
std::vector<std::string_view> Answers(const uint8_t* data, size_t size);

// What the server caches' target opens its caches with, and its seeds are
// written with: the access key, the sheet and its file lengths, the
// raster's block count and update time, the TIFF's length.
inline constexpr uint8_t kCacheKey[32] = {'f', 'u', 'z', 'z', 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                          13,  14,  15,  16,  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
inline constexpr int kCacheSheet = 1;
inline constexpr int64_t kCacheLengths[4] = {1 << 16, 1 << 18, 1 << 16, 1 << 16};
inline constexpr int kCacheBlocks = 16;
inline constexpr SYSTEMTIME kCacheTime = {2026, 12, 3, 30, 10, 20, 30, 0};
inline constexpr int64_t kCacheSource = 3000;

// Reads every object of every user map of the document, every raster
// point on a coarse grid, heights over the document's frame, and paints a
// small picture of it.
void WalkDocument(HMAP doc);
// Opens the data of that name as a host opens it, walks it and closes it.
void WalkData(const WCHAR* name);
void WalkObject(HOBJ object);
// Reads what a classifier offers: kinds, semantics, layers, sign records.
void WalkClassifier(HRSC rsc);

}  // namespace kst::fuzz

#endif
