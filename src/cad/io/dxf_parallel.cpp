#include "cad/io/dxf_parallel.h"
#include "cad/io/dxf_tokenizer.h"

#include <chrono>
#include <cstring>

namespace qdmx::cad::dxf::detail {

namespace {

// The first record start from `p` (a line start) on, or nullptr. A line "0"
// followed by one that is no group code is the code of a record: were the
// "0" a value, the line after it would be a code. VERTEX, SEQEND and ATTRIB
// go on with the record before them, so no chunk begins there.
const char* nextRecord(const char* p, const char* const end, char eol) {
  while (p < end) {
    const char* const line = p;
    std::string_view code, value;
    takeLine(p, end, eol, code);
    int c;
    if (!parseGroupCode(code, c) || c != 0) continue;
    const char* q = p;
    if (!takeLine(q, end, eol, value)) return nullptr;
    if (parseGroupCode(value, c)) continue;  // that line may be a "0" itself
    const std::string_view type = trimmed(value);
    p = q;
    if (type == "VERTEX" || type == "SEQEND" || type == "ATTRIB") continue;
    return line;
  }
  return nullptr;
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

std::vector<std::size_t> chunkStarts(std::string_view buffer, std::size_t from, char eol, std::size_t bytes) {
  std::vector<std::size_t> starts{from};
  const char* const b = buffer.data();
  const char* const end = b + buffer.size();
  const char* p = b + from;  // where the search goes on: a line start
  for (std::size_t at = from + bytes; at < buffer.size(); at += bytes) {
    if (b + at > p) {
      p = b + at;
      if (p[-1] != eol) {
        p = static_cast<const char*>(std::memchr(p, eol, static_cast<std::size_t>(end - p)));
        if (!p) break;
        ++p;
      }
    }
    const char* r = nextRecord(p, end, eol);
    if (!r) break;
    starts.push_back(static_cast<std::size_t>(r - b));
    p = r;
    std::string_view line;
    takeLine(p, end, eol, line);
  }
  return starts;
}

void appendChunk(RawFile& raw, Chunk& c, std::uint32_t lineBase) {
  RawFile& from = c.raw;
  auto remap = [](NameTable& to, const NameTable& names) {
    std::vector<int> map;
    map.reserve(names.names().size());
    for (std::string_view n : names.names()) map.push_back(to.index(n));
    return map;
  };
  const std::vector<int> layers = remap(raw.layerNames, from.layerNames);
  const std::vector<int> lineTypes = remap(raw.lineTypeNames, from.lineTypeNames);
  const std::vector<int> blocks = remap(raw.blockNames, from.blockNames);
  const auto vBase = static_cast<std::uint32_t>(raw.vertices.size());
  const auto loopBase = static_cast<std::uint32_t>(raw.loops.size());
  const auto numberBase = static_cast<std::uint32_t>(raw.numbers.size());
  const int stringBase = static_cast<int>(raw.strings.size());
  const int extraBase = static_cast<int>(raw.extras.size());

  // Only what the parse set from the tables' sizes moves; fields left at
  // their defaults stay so.
  auto kept = [&](auto& e) {
    e.line += lineBase;
    e.layer = e.layer == kNoLayer ? 0 : layers[static_cast<std::size_t>(e.layer)];
    if (e.lineType >= 0) e.lineType = lineTypes[static_cast<std::size_t>(e.lineType)];
    if (e.type == RawType::Poly || e.type == RawType::Spline) e.vBegin += vBase;
  };
  raw.extras.reserve(raw.extras.size() + from.extras.size());
  for (RawEntity& e : from.extras) {
    kept(e);
    if (e.type == RawType::Hatch) e.loopBegin += loopBase;
    if (e.knotCount > 0) e.knotBegin += numberBase;
    if (e.text >= 0) e.text += stringBase;
    if (e.block >= 0) e.block = blocks[static_cast<std::size_t>(e.block)];
    raw.extras.push_back(e);
  }
  raw.entities.reserve(raw.entities.size() + from.entities.size());
  for (StoredEntity& s : from.entities) {
    kept(s);
    if (s.extra >= 0) s.extra += extraBase;
    raw.entities.push_back(s);
  }
  for (Loop& l : from.loops) l.vBegin += vBase;
  append(raw.vertices, from.vertices);
  append(raw.loops, from.loops);
  append(raw.numbers, from.numbers);
  append(raw.strings, from.strings);
  // the joined texts keep their place: the strings point into them
  raw.ownedStrings.splice(raw.ownedStrings.end(), from.ownedStrings);
  for (const auto& [type, count] : from.skipped) raw.skipped[type] += count;
  raw.skippedCount += from.skippedCount;
}

ChunkPool::ChunkPool(const std::vector<std::size_t>& starts, int threads, Parse parse) : parse_(std::move(parse)) {
  chunks_.reserve(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    chunks_.push_back(std::make_unique<Chunk>());
    chunks_.back()->begin = starts[k];
    chunks_.back()->stop = k + 1 < starts.size() ? starts[k + 1] : static_cast<std::size_t>(-1);
  }
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ChunkPool::~ChunkPool() {
  stop();
  for (std::thread& t : threads_) t.join();
}

void ChunkPool::work() {
  for (;;) {
    const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
    if (k >= chunks_.size() || stop_.load(std::memory_order_relaxed)) return;
    Chunk& c = *chunks_[k];
    try {
      parse_(c, stop_);
    } catch (...) {
      c.ok = false;  // the caller parses it again and meets the same
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      c.ready = true;
    }
    ready_.notify_all();
  }
}

bool ChunkPool::wait(std::size_t k, const std::function<bool()>& tick) {
  Chunk& c = *chunks_[k];
  std::unique_lock<std::mutex> lock(mutex_);
  while (!c.ready) {
    if (!tick) {
      ready_.wait(lock, [&] { return c.ready; });
      break;
    }
    if (ready_.wait_for(lock, std::chrono::milliseconds(20), [&] { return c.ready; })) break;
    lock.unlock();
    const bool go = tick();
    lock.lock();
    if (!go) return false;
  }
  return true;
}

}  // namespace qdmx::cad::dxf::detail
