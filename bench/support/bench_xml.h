#pragma once
// One measured round of the XML parser: a fresh parser over the whole text, its events going
// to builder. The XML readers' benchmarks use it with a builder that does nothing as their
// floor.
#include <benchmark/benchmark.h>

#include <string>

#include "io/xml_parser.h"

inline void bench_xml_parse(benchmark::State& state, const std::string& text,
                            xml_builder_t* builder) {
  for (auto _ : state) {
    xml_parser_t* parser = xml_parser_create();
    xml_parser_set_builder(parser, builder);
    xml_parser_parse(parser, text.c_str(), (int32_t)text.size());
    xml_parser_destroy(parser);
  }
}

// The parser alone, building nothing.
inline void bench_xml_parse_only(benchmark::State& state, const std::string& text) {
  xml_builder_t nothing = {};
  bench_xml_parse(state, text, &nothing);
}
