// Scanning and editing speed of the XML document over a feature list.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/kst_xml.h"
#include "kstmap.h"

namespace {

// Builds a collection of equal features that differ in the fid, counted from 0. With 0 features it
// is still a well-formed document with an empty root, which the append benchmark starts from.
std::string FeatureList(int features) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gml:FeatureCollection>\r\n";
  for (int i = 0; i < features; ++i)
    text += "<gml:featureMember><f:road fid=\"" + std::to_string(i) +
            "\"><f:name>Main street</f:name><gml:LineString srsName=\"EPSG:4326\">"
            "<gml:posList>55.75 37.61 55.76 37.62 55.77 37.63</gml:posList></gml:LineString>"
            "</f:road></gml:featureMember>\r\n";
  return text + "</gml:FeatureCollection>\r\n";
}

void BM_WalkFeatures(benchmark::State& state) {
  std::string text = FeatureList(static_cast<int>(state.range(0)));
  TXmlFileKst xml;
  // Loading happens once, ahead of the loop, so the time is that of the walk alone.
  xml.LoadFromStream(text.data(), static_cast<int>(text.size()));
  for (auto _ : state) {
    int found = 0;
    XMLNODEKst member;
    // The last but one argument is 0 for the first search and 1 afterwards, when member holds the
    // node found before.
    for (int next = 0; xml.Root.FindNextNode("gml:featureMember", member, next, 0); next = 1) {
      XMLATTRNODEKst list;
      const char* path[] = {"f:road", "gml:LineString", "gml:posList"};
      if (member.FindNode(path, 3, list)) ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  // The rate takes one walk as one pass over the whole text.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WalkFeatures)->Arg(1000)->Arg(10000);

void BM_AppendFeatures(benchmark::State& state) {
  std::string text = FeatureList(0);
  XMLNODEKst feature("<gml:featureMember><f:road fid=\"1\"/></gml:featureMember>", 0);
  for (auto _ : state) {
    // A fresh document per iteration keeps the list from growing between iterations; its loading
    // is therefore part of the time.
    TXmlFileKst xml;
    xml.LoadFromStream(text.data(), static_cast<int>(text.size()));
    XMLNODEKst list = xml.Root;
    for (int i = 0; i < state.range(0); ++i) xml.AppendNodeInNode(&list, &feature);
    xml.Changed = 0;
    benchmark::DoNotOptimize(xml.Length);
  }
}
BENCHMARK(BM_AppendFeatures)->Arg(1000);

void BM_EscapeXml(benchmark::State& state) {
  std::string source(4000, 'a');
  // Every tenth character is special, in the order < & " ' > and round again: 400 of the 4000.
  for (size_t i = 0; i < source.size(); i += 10) source[i] = "<&\"'>"[i / 10 % 5];
  // XML's longest predefined entities have six characters, so 3600 plain characters and 400
  // entities need at most 6000.
  std::string target(32000, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(ConvertStringToXmlString(source.c_str(), target.data(), static_cast<int>(target.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000);
}
BENCHMARK(BM_EscapeXml);

}  // namespace

BENCHMARK_MAIN();
