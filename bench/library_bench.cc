// Measures of the conversion library, printed as a table:
//
//   library_bench PAGES_DIR [OPTIONS]
//
// - the cost of one call for a page of about 100 bytes;
// - the pages of PAGES_DIR (*.HTM) converted in memory by one converter,
//   in MB/s;
// - the same pages converted by two threads at once, each with a converter
//   of its own, against one thread;
// - the resident size after 1,000 and after 100,000 conversions in one
//   process.
// Speed is measured here, never in the tests.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kalmotex/kalmotex.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> ReadPages(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".HTM") == 0) {
        names.push_back(name);
      }
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> pages;
  for (const std::string& name : names) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    pages.push_back(bytes.str());
  }
  return pages;
}

// Resident set size in KiB.
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Converts every page rounds times; returns the bytes converted.
size_t ConvertPages(kalmotex::Converter* converter,
                    const std::vector<std::string>& pages, int rounds) {
  size_t bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& page : pages) {
      bytes += page.size();
      converter->Convert(page);
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: library_bench PAGES_DIR [OPTIONS]\n");
    return 2;
  }
  const std::string options = argc > 2 ? argv[2] : "/-I";
  const std::vector<std::string> pages = ReadPages(argv[1]);
  size_t corpusBytes = 0;
  for (const std::string& page : pages) corpusBytes += page.size();
  std::printf("options \"%s\", %zu pages, %.1f MB\n", options.c_str(),
              pages.size(), corpusBytes / 1e6);

  // One call for a small page.
  const std::string small =
      "<html><head><title>T</title></head><body><p>Hello, <b>world</b>."
      "</p></body></html>\n";
  {
    kalmotex::Converter converter(options);
    for (int i = 0; i < 1000; ++i) converter.Convert(small);
    const int calls = 200000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) converter.Convert(small);
    std::printf("%-44s %10.2f us\n", "one call, 100-byte page",
                SecondsSince(start) / calls * 1e6);
  }

  // The pages in memory, one converter.
  double oneThreadRate = 0;
  {
    kalmotex::Converter converter(options);
    ConvertPages(&converter, pages, 1);
    const Clock::time_point start = Clock::now();
    const size_t bytes = ConvertPages(&converter, pages, 5);
    oneThreadRate = bytes / SecondsSince(start) / 1e6;
    std::printf("%-44s %10.1f MB/s\n", "pages in memory, one thread",
                oneThreadRate);
  }

  // Two threads, a converter each, every thread all pages.
  {
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    std::vector<size_t> bytes(2);
    for (int t = 0; t < 2; ++t) {
      threads.emplace_back([&, t] {
        kalmotex::Converter converter(options);
        bytes[t] = ConvertPages(&converter, pages, 5);
      });
    }
    for (std::thread& thread : threads) thread.join();
    const double rate = (bytes[0] + bytes[1]) / SecondsSince(start) / 1e6;
    std::printf("%-44s %10.1f MB/s (%.2fx one thread)\n",
                "pages in memory, two threads", rate, rate / oneThreadRate);
  }

  // Memory over many conversions: pages and small documents mixed.
  {
    kalmotex::Converter converter(options);
    long afterFirst = 0;
    for (int i = 1; i <= 100000; ++i) {
      converter.Convert(i % 10 == 0 ? pages[(i / 10) % pages.size()] : small);
      if (i == 1000) afterFirst = ResidentKiB();
    }
    const long afterAll = ResidentKiB();
    std::printf("%-44s %7ld KiB -> %ld KiB (%+ld KiB)\n",
                "resident size, 1,000 -> 100,000 conversions", afterFirst,
                afterAll, afterAll - afterFirst);
  }
  return 0;
}
