#include "cad/io/dxf_parallel.h"
#include "cad/io/dxf_tokenizer.h"
#include "cad/document/large_arrays.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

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

// Room for n more: at least doubling, so that the chunks of a file do not
// move the whole table again each (and fresh pages each time).
template <class V>
void makeRoom(V& v, std::size_t n) {
  const std::size_t need = v.size() + n;
  if (need > v.capacity()) reserveLarge(v, std::max(need, 2 * v.capacity()));
}

template <class V>
void append(V& to, const V& from) {
  makeRoom(to, from.size());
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
  makeRoom(raw.extras, from.extras.size());
  for (RawEntity& e : from.extras) {
    kept(e);
    if (e.type == RawType::Hatch) e.loopBegin += loopBase;
    if (e.knotCount > 0) e.knotBegin += numberBase;
    if (e.text >= 0) e.text += stringBase;
    if (e.block >= 0) e.block = blocks[static_cast<std::size_t>(e.block)];
    raw.extras.push_back(e);
  }
  makeRoom(raw.entities, from.entities.size());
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

int readerThreads() { return static_cast<int>(std::min(std::thread::hardware_concurrency(), 8u)); }

OrderedWork::OrderedWork(std::size_t count, std::size_t first, int threads, Job job)
    : count_(count), job_(std::move(job)), next_(first), ready_(count, 0), failed_(count) {
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // those that started do every job; with none, wait() does
    }
  }
}

OrderedWork::~OrderedWork() {
  stop();
  for (std::thread& t : threads_) t.join();
}

void OrderedWork::work() {
  for (;;) {
    const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
    if (k >= count_ || stop_.load(std::memory_order_relaxed)) return;
    run(k);
  }
}

void OrderedWork::run(std::size_t k) {
  try {
    job_(k, stop_);
  } catch (...) {
    failed_[k] = std::current_exception();  // out of a thread it would end the program
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_[k] = 1;
  }
  done_.notify_all();
}

bool OrderedWork::wait(std::size_t k, const std::function<bool()>& tick) {
  if (!waitReady(k, tick)) return false;
  if (failed_[k]) std::rethrow_exception(failed_[k]);
  return true;
}

bool OrderedWork::waitReady(std::size_t k, const std::function<bool()>& tick) {
  if (threads_.empty()) {
    // no thread could start: nobody else will do it
    if (!ready_[k]) run(k);
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  while (!ready_[k]) {
    if (!tick) {
      done_.wait(lock, [&] { return ready_[k] != 0; });
      break;
    }
    if (done_.wait_for(lock, std::chrono::milliseconds(20), [&] { return ready_[k] != 0; })) break;
    lock.unlock();
    const bool go = tick();
    lock.lock();
    if (!go) return false;
  }
  return true;
}

}  // namespace qdmx::cad::dxf::detail
