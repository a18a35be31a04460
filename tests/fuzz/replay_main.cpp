// Replays every file of a corpus folder (and a few generated mutations of it)
// through a fuzz target, so the targets run in every build, not only under clang.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target's own mutator, when it has one, makes every other mutation.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
    __attribute__((weak));

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> inputs;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) continue;
    auto add = [&](const std::filesystem::path& f) {
      std::ifstream in(f, std::ios::binary);
      inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    if (std::filesystem::is_directory(p, ec)) {
      for (auto& e : std::filesystem::directory_iterator(p)) if (e.is_regular_file()) add(e.path());
    } else {
      add(p);
    }
  }
  inputs.emplace_back();
  std::mt19937 rng(12345);
  size_t base = inputs.size();
  for (size_t i = 0; i < base; ++i) {
    for (int m = 0; m < 200 && !inputs[i].empty(); ++m) {
      std::vector<uint8_t> v = inputs[i];
      int kind = rng() % (LLVMFuzzerCustomMutator ? 4 : 3);
      if (kind == 3) {
        const size_t room = v.size() + 64;
        v.resize(room);
        v.resize(LLVMFuzzerCustomMutator(v.data(), room - 64, room, static_cast<unsigned>(rng())));
      } else if (kind == 0) {
        v[rng() % v.size()] = static_cast<uint8_t>(rng());
      } else if (kind == 1) {
        v.resize(rng() % v.size());
      } else {
        v.insert(v.begin() + rng() % v.size(), static_cast<uint8_t>(rng()));
      }
      LLVMFuzzerTestOneInput(v.data(), v.size());
    }
  }
  for (auto& v : inputs) LLVMFuzzerTestOneInput(v.data(), v.size());
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
