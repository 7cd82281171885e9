// Converters in different threads: four threads, each making converters of
// its own, convert every end-to-end document at once and get exactly what
// one thread gets.  Run under the thread sanitizer (KALMOTEX_TSAN) this
// also shows that they share nothing they write.
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/e2e_documents.h"
#include "kalmotex/kalmotex.h"

namespace {

const char kCasesDir[] = KALMOTEX_TEST_DATA "/e2e/cases";
constexpr int kThreads = 4;

// The document's options with a relative init file named by its full path,
// so that it is found whatever the working directory.
std::string OptionsOf(const E2eDocument& document) {
  std::string options = document.Options;
  const std::string relative = "/IKALMOTEX.INI";
  const size_t at = options.find(relative);
  if (at != std::string::npos) {
    options.replace(at, relative.size(),
                    "/I" + document.InDir + "/KALMOTEX.INI");
  }
  return options;
}

// Converts the documents from first on, every step-th, with converters made
// by this call (one per set of options); a document whose options a
// converter refuses gives "refused".
void ConvertEvery(const std::vector<E2eDocument>& documents, size_t first,
                  size_t step, std::vector<std::string>* texts) {
  std::map<std::string, kalmotex::Converter> converters;
  for (size_t i = first; i < documents.size(); i += step) {
    const std::string options = OptionsOf(documents[i]);
    auto found = converters.find(options);
    if (found == converters.end()) {
      try {
        found = converters.emplace(options, kalmotex::Converter(options)).first;
      } catch (const kalmotex::OptionsError&) {
        (*texts)[i] = "refused";
        continue;
      }
    }
    const kalmotex::Result result = found->second.Convert(documents[i].Bytes);
    std::string text = result.text;
    for (const std::string& warning : result.warnings) text += "\n#" + warning;
    (*texts)[i] = text;
  }
}

TEST(ConverterThreads, FourThreadsGiveWhatOneThreadGives) {
  const std::vector<E2eDocument> documents = CollectE2eDocuments(kCasesDir);
  ASSERT_GT(documents.size(), 50u);
  std::vector<std::string> alone(documents.size());
  ConvertEvery(documents, 0, 1, &alone);

  // Every thread converts every document, starting at a different one, so
  // that the same documents are converted at the same time by different
  // converters.
  std::vector<std::vector<std::string>> together(
      kThreads, std::vector<std::string>(documents.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&documents, &together, t] {
      std::vector<E2eDocument> rotated(documents.begin() + t, documents.end());
      rotated.insert(rotated.end(), documents.begin(), documents.begin() + t);
      std::vector<std::string> texts(documents.size());
      ConvertEvery(rotated, 0, 1, &texts);
      for (size_t i = 0; i < documents.size(); ++i) {
        together[t][(i + t) % documents.size()] = texts[i];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (size_t i = 0; i < documents.size(); ++i) {
      EXPECT_EQ(alone[i], together[t][i])
          << "thread " << t << ": " << documents[i].Case << "/"
          << documents[i].Name;
    }
  }
}

}  // namespace
