#pragma once
// A large file read on several threads: the split of the model-space
// entities into chunks that begin at a record, the join of a chunk's tables
// into the file's, and the threads that work for the reader. The result is
// the one of a read on one thread; the reader checks each chunk's start
// against where the chunk before it really ended. Internal to the DXF reader.
#include "cad/io/dxf_raw.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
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
};

// Offsets where chunks of about `bytes` each begin, from `from` (the first)
// to the end of the buffer; each is the code line of a record.
std::vector<std::size_t> chunkStarts(std::string_view buffer, std::size_t from, char eol, std::size_t bytes);

// Appends a chunk's tables to `raw` as the parse of its text straight into
// `raw` would have left them; `lineBase` lines come before the chunk.
void appendChunk(RawFile& raw, Chunk& c, std::uint32_t lineBase);

// Threads for the reader, at most eight with the calling one.
int readerThreads();

// Jobs `first`..count-1 done by worker threads in order of their numbers;
// the caller waits for each in turn (and may do the ones before `first`).
class OrderedWork {
 public:
  using Job = std::function<void(std::size_t k, const std::atomic<bool>& stop)>;
  OrderedWork(std::size_t count, std::size_t first, int threads, Job job);
  ~OrderedWork();  // stops the workers and waits for them
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // Waits until job k is done, calling `tick` (when given) every few
  // milliseconds meanwhile; false when `tick` answered false. Rethrows what
  // the job threw. Where no thread could start, does the job itself.
  bool wait(std::size_t k, const std::function<bool()>& tick = {});
  // No more jobs are wanted: the workers end as soon as they can.
  void stop() { stop_.store(true, std::memory_order_relaxed); }

 private:
  void work();
  void run(std::size_t k);
  bool waitReady(std::size_t k, const std::function<bool()>& tick);

  const std::size_t count_;
  Job job_;
  std::atomic<std::size_t> next_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<char> ready_;  // under mutex_
  std::vector<std::exception_ptr> failed_;  // set before ready_
  std::vector<std::thread> threads_;
};

}  // namespace qdmx::cad::dxf::detail
