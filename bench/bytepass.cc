// The ceiling for an HTML-to-text pass: read 64 KiB blocks, drop everything
// from "<" to ">", write the rest.  Used only by the benchmark script.
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<char> in(1 << 16), out(1 << 16);
  for (int i = 1; i < argc; ++i) {
    std::FILE* f = std::fopen(argv[i], "rb");
    if (!f) continue;
    std::FILE* o = std::fopen((std::string(argv[i]) + ".BYT").c_str(), "wb");
    bool inTag = false;
    size_t n;
    while ((n = std::fread(in.data(), 1, in.size(), f)) > 0) {
      size_t k = 0;
      for (size_t j = 0; j < n; ++j) {
        char c = in[j];
        if (inTag) {
          inTag = c != '>';
        } else if (c == '<') {
          inTag = true;
        } else {
          out[k++] = c;
        }
      }
      std::fwrite(out.data(), 1, k, o);
    }
    std::fclose(f);
    std::fclose(o);
  }
  return 0;
}
