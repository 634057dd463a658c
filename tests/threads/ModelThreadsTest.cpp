// Models on threads of their own: several at once write what each writes
// alone, and threads that come and go leave no memory behind. A
// ThreadSanitizer build of this suite is part of CI.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDir.h"
#include "qarn/QARN.h"
#include "values/AddressSanitizer.h"

namespace {

namespace fs = std::filesystem;

// Whether the allocator is a sanitizer's, which keeps freed memory for a while.
#if defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = core::kAddressSanitizer;
#endif

// A model touching sets, parameters, defines, variables, logic rows and
// objectives, with a data frame's set K and parameter cap.
std::string modelText() {
  std::string text = "def twice(a) := 2 * a;\n";
  for (int k = 0; k < 200; ++k)
    text += "param p" + std::to_string(k) + " := " + std::to_string(k) + ";\n";
  text +=
      "param w{k in K} := twice(k) + p7 * sum{j in 1..k} j;\n"
      "var x{k in K} >= 0 <= cap[k]; var b binary;\n"
      "subto c{k in K}: x[k] + w[k] * b >= k / 3;\n"
      "subto d: if b == 1 then x[1] <= 2 end;\n"
      "minimize cost: sum{k in K} w[k] * x[k];\n";
  return text;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The LP, MPS and NL files the model writes into `directory`.
std::string filesOfModel(const fs::path& directory) {
  qarn::DataFrame caps;
  caps.setHeaders({"K", "cap"}).setIndexColumns({0});
  for (int k = 1; k <= 30; ++k) caps.addRow({double(k), 10.0 + k % 4});
  qarn::QARN model("m");
  model.setData(caps);
  model.eval(modelText());
  std::string files;
  for (const char* format : {"lp", "mps", "nl"}) {
    model.write(directory.string(), format);
    files += fileText(directory / (std::string("m.") + format));
  }
  return files;
}

TEST(ModelThreadsTest, ModelsOnSeveralThreadsAtOnceWriteWhatEachWritesAlone) {
  qarn_test::ScratchDir scratch("qarn_model_threads");
  fs::create_directory(scratch / "alone");
  const std::string alone = filesOfModel(scratch / "alone");
  ASSERT_FALSE(alone.empty());

  constexpr int kThreads = 4;
  std::vector<std::string> written(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    const fs::path directory = scratch / ("thread" + std::to_string(t));
    fs::create_directory(directory);
    threads.emplace_back([&written, t, directory] {
      for (int round = 0; round < 3; ++round) written[t] = filesOfModel(directory);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& each : written) EXPECT_EQ(each, alone);
}

// Runs `work` on a thread with a stack of its own of `stackBytes` (not one
// the threads library keeps from an earlier thread, which may be larger).
void runOnThreadWithStack(size_t stackBytes, std::function<void()> work) {
  std::unique_ptr<void, decltype(&std::free)> stack(std::aligned_alloc(4096, stackBytes),
                                                    &std::free);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack.get(), stackBytes);
  pthread_t thread;
  const auto run = [](void* call) -> void* {
    (*static_cast<std::function<void()>*>(call))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
}

// Nesting too deep for the stack of each of two threads at once ends in
// RecursionError on each.
TEST(ModelThreadsTest, NestingTooDeepIsARecursionErrorOnEveryThread) {
  const int depth = 20000;
  std::string negations;
  for (int i = 0; i < depth; ++i) negations += "-(";
  const std::string statement = "print " + negations + "1" + std::string(depth, ')') + ";";
  std::string errors[2];
  std::vector<std::thread> threads;
  for (std::string& error : errors)
    threads.emplace_back(runOnThreadWithStack, size_t{1} << 20, [&statement, &error] {
      qarn::QARN model("m");
      try {
        model.eval(statement);
      } catch (const std::exception& e) {
        error = e.what();
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& error : errors)
    EXPECT_NE(error.find("RecursionError: expression nested too deeply to evaluate"),
              std::string::npos)
        << error.substr(0, 200);
}

// The bytes of memory the process holds now.
int64_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void modelOnAThreadOfItsOwn() {
  std::thread([] {
    qarn::QARN model("m");
    model.eval("param p{i in 1..20000} := i; set S := setof{i in 1..5000} (i, i + 1);");
  }).join();
}

TEST(ModelThreadsTest, ThreadsThatEndLeaveNoMemoryBehind) {
  if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
  // The first threads leave the memory that later ones use again.
  for (int k = 0; k < 20; ++k) modelOnAThreadOfItsOwn();
  const int64_t before = residentBytes();
  for (int k = 0; k < 300; ++k) modelOnAThreadOfItsOwn();
  const int64_t grown = residentBytes() - before;
  EXPECT_LT(grown, int64_t{16} << 20) << "300 threads left " << (grown >> 20) << " MiB behind";
}

}  // namespace
