// The cost of one call through the C interface against one through the C++
// interface, printed as a table:
//
//   c_api_bench LIBKALMOTEX_SO [PAGE.HTM] [OPTIONS]
//
// The C functions come from the shared library loaded at run time, as a
// foreign-function interface loads them; the C++ converter is linked in.
// Calls go in alternating blocks, and each side keeps its fastest block, so
// that the load of a shared machine weighs on both alike.  Speed is
// measured here, never in the tests.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kalmotex/c.h"
#include "kalmotex/kalmotex.h"

namespace {

using Clock = std::chrono::steady_clock;

// The C functions a call needs, looked up in the loaded library.
struct CFunctions {
  decltype(&kalmotex_converter_create) Create = nullptr;
  decltype(&kalmotex_converter_destroy) Destroy = nullptr;
  decltype(&kalmotex_convert) Convert = nullptr;
  decltype(&kalmotex_result_text) Text = nullptr;
  decltype(&kalmotex_result_destroy) DestroyResult = nullptr;
};

bool LoadFunctions(const char* path, CFunctions* functions) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  functions->Create = reinterpret_cast<decltype(&kalmotex_converter_create)>(
      dlsym(library, "kalmotex_converter_create"));
  functions->Destroy = reinterpret_cast<decltype(&kalmotex_converter_destroy)>(
      dlsym(library, "kalmotex_converter_destroy"));
  functions->Convert = reinterpret_cast<decltype(&kalmotex_convert)>(
      dlsym(library, "kalmotex_convert"));
  functions->Text = reinterpret_cast<decltype(&kalmotex_result_text)>(
      dlsym(library, "kalmotex_result_text"));
  functions->DestroyResult = reinterpret_cast<decltype(&kalmotex_result_destroy)>(
      dlsym(library, "kalmotex_result_destroy"));
  return functions->Create != nullptr && functions->Destroy != nullptr &&
         functions->Convert != nullptr && functions->Text != nullptr &&
         functions->DestroyResult != nullptr;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Fastest time of one call, in microseconds, for each side.
struct CallCosts {
  double Cpp = 1e30;
  double C = 1e30;
};

CallCosts MeasureCalls(const CFunctions& c, const std::string& page,
                       const std::string& options, int calls, int blocks) {
  kalmotex::Converter cpp(options);
  kalmotex_converter_t* converter = c.Create(options.c_str(), nullptr);
  CallCosts costs;
  size_t sink = 0;
  // Both sides once before the clock runs: the first calls fill caches.
  for (int i = 0; i < calls; ++i) {
    sink += cpp.Convert(page).text.size();
    c.DestroyResult(c.Convert(converter, page.data(), page.size(), nullptr));
  }
  for (int block = 0; block < blocks; ++block) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) sink += cpp.Convert(page).text.size();
    costs.Cpp = std::min(costs.Cpp, SecondsSince(start) / calls * 1e6);
    start = Clock::now();
    for (int i = 0; i < calls; ++i) {
      kalmotex_result_t* result =
          c.Convert(converter, page.data(), page.size(), nullptr);
      size_t length = 0;
      c.Text(result, &length);
      sink += length;
      c.DestroyResult(result);
    }
    costs.C = std::min(costs.C, SecondsSince(start) / calls * 1e6);
  }
  c.Destroy(converter);
  if (sink == 0) std::printf("(no text)\n");
  return costs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: c_api_bench LIBKALMOTEX_SO [PAGE.HTM] [OPTIONS]\n");
    return 2;
  }
  CFunctions c;
  if (!LoadFunctions(argv[1], &c)) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 2;
  }
  const std::string options = argc > 3 ? argv[3] : "/-I";
  const std::string small =
      "<html><head><title>T</title></head><body><p>Hello, <b>world</b>."
      "</p></body></html>\n";
  std::printf("options \"%s\"\n", options.c_str());
  const CallCosts smallCosts = MeasureCalls(c, small, options, 2000, 60);
  std::printf("%-32s C++ %8.3f us   C %8.3f us   C/C++ %.3f\n",
              "one call, 100-byte page", smallCosts.Cpp, smallCosts.C,
              smallCosts.C / smallCosts.Cpp);
  if (argc > 2) {
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string page = bytes.str();
    const CallCosts pageCosts = MeasureCalls(c, page, options, 200, 60);
    std::printf("%-32s C++ %8.3f us   C %8.3f us   C/C++ %.3f\n",
                ("one call, " + std::to_string(page.size()) + "-byte page").c_str(),
                pageCosts.Cpp, pageCosts.C, pageCosts.C / pageCosts.Cpp);
  }
  return 0;
}
