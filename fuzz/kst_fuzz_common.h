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

// Reads every object of every user map of the document, every raster
// point on a coarse grid, heights over the document's frame, and paints a
// small picture of it.
void WalkDocument(HMAP doc);
void WalkObject(HOBJ object);
// Reads what a classifier offers: kinds, semantics, layers, sign records.
void WalkClassifier(HRSC rsc);

}  // namespace kst::fuzz

#endif
