#pragma once
// The model-space entities of a large file parsed on several threads: the
// split into chunks that begin at a record, the threads that parse them, and
// the join of a chunk's tables into the file's. The result is the one
// parsing on one thread gives; the reader checks each chunk's start against
// where the chunk before it really ended. Internal to the DXF reader.
#include "cad/io/dxf_raw.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace qdmx::cad::dxf::detail {

// An entity of a chunk without a layer group; the join makes it layer 0, as
// in a parse straight into the file's tables.
inline constexpr int kNoLayer = -3;

// One chunk as a worker parsed it: its own tables (names with their own
// indices, entities with an unset layer as kNoLayer), lines counted from
// its start.
struct Chunk {
  std::size_t begin = 0;  // offset of its first record
  std::size_t stop = 0;   // it ends at the first record from here on (the next chunk's begin)
  RawFile raw;
  bool ok = false;         // parsed without an error
  bool finished = false;   // ended with the section's ENDSEC, which it consumed
  std::size_t end = 0;     // where it ended: the record it stopped at, or after ENDSEC
  std::uint32_t lines = 0;  // lines from begin to end
  bool ready = false;      // under the pool's mutex
};

// Offsets where chunks of about `bytes` each begin, from `from` (the first)
// to the end of the buffer; each is the code line of a record.
std::vector<std::size_t> chunkStarts(std::string_view buffer, std::size_t from, char eol, std::size_t bytes);

// Appends a chunk's tables to `raw` as the parse of its text straight into
// `raw` would have left them; `lineBase` lines come before the chunk.
void appendChunk(RawFile& raw, Chunk& c, std::uint32_t lineBase);

// Worker threads that parse chunks 1.. in order (chunk 0 is the caller's).
class ChunkPool {
 public:
  using Parse = std::function<void(Chunk&, const std::atomic<bool>& stop)>;
  ChunkPool(const std::vector<std::size_t>& starts, int threads, Parse parse);
  ~ChunkPool();  // stops the workers and waits for them
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  Chunk& chunk(std::size_t k) { return *chunks_[k]; }
  // Waits until chunk k is parsed, calling `tick` every few milliseconds
  // meanwhile; false when `tick` answered false.
  bool wait(std::size_t k, const std::function<bool()>& tick);
  // No more chunks are wanted: the workers end as soon as they can.
  void stop() { stop_.store(true, std::memory_order_relaxed); }

 private:
  void work();

  std::vector<std::unique_ptr<Chunk>> chunks_;
  Parse parse_;
  std::atomic<std::size_t> next_{1};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::thread> threads_;
};

}  // namespace qdmx::cad::dxf::detail
