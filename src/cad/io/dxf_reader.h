#pragma once
// Reads DXF (R12 to R2018, ASCII or binary) into a Drawing. Every failure comes back as
// false with a message that names the line; nothing throws.
#include "cad/io/dxf_model.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>

namespace qdmx::cad::dxf {

// A large file is read on several threads, with the result of a read on
// one; tests turn the threads off, or shrink the chunks of the entities'
// parse to force many.
struct Chunking {
  bool threads = true;                      // false: all on the calling thread
  std::size_t from = std::size_t(1) << 20;  // bytes left at the entities' start to parse in chunks
  std::size_t bytes = 0;                    // per chunk; 0: shared among the threads
  std::size_t* taken = nullptr;             // when given, counts the chunks the workers' parse was kept of
};

// For a reader that goes straight on to a drawing: each model-space element
// goes to `sink` as it is built (the drawing's layers and line types are
// complete by then; its entity list stays empty), and `progress` hears the
// percent of the file parsed (0..100) and stops the read by answering false
// (the error is then "the load was cancelled").
struct ReadOptions {
  std::function<void(const Drawing& d, Entity&& e)> sink;
  // Told, before the first model-space element is built, how many there
  // will be at most (blocks exploded), so that a sink can make room.
  std::function<void(std::size_t count)> expect;
  std::function<bool(int percent)> progress;
  Chunking chunking;
};

bool readDxf(std::string_view bytes, Drawing& out, QString* error, const ReadOptions& opt = {});
bool readDxfFile(const QString& path, Drawing& out, QString* error, const ReadOptions& opt = {});

}  // namespace qdmx::cad::dxf
