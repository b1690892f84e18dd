#pragma once
// The photograph a benchmark of the photo code reads: the PNG file given with `--photo FILE` (or
// `--photo=FILE`), else the default picture in bench/data. The argument is taken out of the
// command line before the benchmark library reads the rest.
#include <cstdio>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/image/picture.h"

/// Takes the photograph's argument out of `argc`/`argv` and loads the picture. When it cannot be
/// read, prints why (after the program's name) and returns null.
inline engine::PicturePtr TakePhotoArgument(int* argc, char** argv) {
  std::string path = FACET_BENCH_DATA "/photo.png";
  int kept = 1;
  for (int k = 1; k < *argc; ++k) {
    if (std::strcmp(argv[k], "--photo") == 0 && k + 1 < *argc) {
      path = argv[++k];
    } else if (std::strncmp(argv[k], "--photo=", 8) == 0) {
      path = argv[k] + 8;
    } else {
      argv[kept++] = argv[k];
    }
  }
  *argc = kept;
  argv[kept] = nullptr;
  std::string error;
  engine::PicturePtr photo = engine::Picture::LoadPng(path, &error);
  if (!photo) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return nullptr;
  }
  std::fprintf(stderr, "photograph: %s (%dx%d)\n", path.c_str(), photo->Width(), photo->Height());
  return photo;
}

/// A photo benchmark program's main: the photograph into `*photo`, then the benchmarks. Exit status 2
/// when the photograph cannot be read.
inline int RunPhotoBenchmarks(int argc, char** argv, engine::PicturePtr* photo) {
  *photo = TakePhotoArgument(&argc, argv);
  if (!*photo) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
