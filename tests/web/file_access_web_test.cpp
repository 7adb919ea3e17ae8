// The web build's file seam, run under node (tests/web/run.sh): the page's answer to a write decides
// it, and a write that fails anywhere, in the program's memory or on the page, leaves the copy the
// program reads as it was and the page given nothing it would keep; the page is given exactly the
// bytes and whose name it is.
#include "document/file_access.h"

#include <emscripten.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The page's part as the test plays it: it answers every write with Module.pageAnswer and keeps
// what it was given.
// clang-format off
EM_JS(void, SetPageAnswer, (int answer), {
  Module["skaldrunFiles"] = {
    writes: [],
    write: async (path, bytes, program) => {
      await new Promise(resolve => setTimeout(resolve, 1));  // a write the page waits for
      Module["skaldrunFiles"].writes.push({path, bytes: Array.from(bytes), program});
      return answer;
    },
  };
});
EM_JS(int, PageWrites, (), { return Module["skaldrunFiles"].writes.length; });
EM_JS(int, PageWriteByte, (int write, int at), { return Module["skaldrunFiles"].writes[write].bytes[at]; });
EM_JS(int, PageWriteSize, (int write), { return Module["skaldrunFiles"].writes[write].bytes.length; });
EM_JS(int, PageWriteWasProgram, (int write), { return Module["skaldrunFiles"].writes[write].program ? 1 : 0; });
// clang-format on

const std::vector<std::uint8_t> Old = {'C', 'H', 'R', ' ', 'o', 'l', 'd'};
const std::vector<std::uint8_t> New = {'C', 'H', 'R', ' ', 'n', 'e', 'w', '!'};

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::vector<std::uint8_t> Read(const std::string& path) {
  ReadableFile file;
  if (!OpenFileForReading(path, NameOwner::Person, file)) return {};
  std::vector<std::uint8_t> bytes(file.length);
  bytes.resize(static_cast<std::size_t>(ReadFromFile(file, bytes.data(), static_cast<std::int64_t>(bytes.size()))));
  return bytes;
}

bool NothingBeside(const std::string& path) { return ::access((path + ".skaldrun-partial").c_str(), F_OK) != 0; }

std::vector<std::uint8_t> GivenToPage(int write) {
  std::vector<std::uint8_t> bytes;
  for (int at = 0; at < PageWriteSize(write); ++at)
    bytes.push_back(static_cast<std::uint8_t>(PageWriteByte(write, at)));
  return bytes;
}

FileStep failingStep;
bool FailAt(FileStep step) { return step == failingStep; }

class WebFileAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir("/files", 0777);
    ::mkdir("/files/1", 0777);
    Write(path, Old);
  }
  void TearDown() override {
    SetFileFaultHook(nullptr);
    ::unlink(path.c_str());
  }
  const std::string path = "/files/1/hero.chr";
};

TEST_F(WebFileAccess, AWriteThePageTakesReplacesTheCopyAndGivesThePageTheBytes) {
  SetPageAnswer(0);
  EXPECT_EQ(ReplaceFileContents(path, New.data(), static_cast<std::uint32_t>(New.size()), NameOwner::Person),
            ReplaceResult::Replaced);
  EXPECT_EQ(Read(path), New);
  ASSERT_EQ(PageWrites(), 1);
  EXPECT_EQ(GivenToPage(0), New);
  EXPECT_EQ(PageWriteWasProgram(0), 0);
  EXPECT_TRUE(NothingBeside(path));
}

TEST_F(WebFileAccess, TheProgramsOwnNameIsToldToThePage) {
  SetPageAnswer(0);
  EXPECT_EQ(ReplaceFileContents("skaldrun.bak", New.data(), static_cast<std::uint32_t>(New.size()), NameOwner::Program),
            ReplaceResult::Replaced);
  ASSERT_EQ(PageWrites(), 1);
  EXPECT_EQ(PageWriteWasProgram(0), 1);
  ::unlink("skaldrun.bak");
}

// answer  what the page said                what the program hears
struct PageRefusal {
  int answer;
  ReplaceResult result;
};
// clang-format off
constexpr PageRefusal Refusals[] = {
    {1, ReplaceResult::OpenFailed},   // the page may not write there (permission withdrawn)
    {2, ReplaceResult::WriteFailed},  // the write failed (the quota used up)
    {7, ReplaceResult::WriteFailed},  // an answer of no meaning is a failure, never a success
};
// clang-format on

TEST_F(WebFileAccess, AWriteThePageRefusesLeavesTheCopyAsItWas) {
  for (const PageRefusal& refusal : Refusals) {
    SCOPED_TRACE(refusal.answer);
    SetPageAnswer(refusal.answer);
    EXPECT_EQ(ReplaceFileContents(path, New.data(), static_cast<std::uint32_t>(New.size()), NameOwner::Person),
              refusal.result);
    EXPECT_EQ(Read(path), Old);
    EXPECT_TRUE(NothingBeside(path));
  }
}

TEST_F(WebFileAccess, AStepThatFailsInMemoryGivesThePageNothing) {
  for (const FileStep step : {FileStep::CreateTemporary, FileStep::Write, FileStep::Flush, FileStep::Commit}) {
    SCOPED_TRACE(static_cast<int>(step));
    SetPageAnswer(0);
    failingStep = step;
    SetFileFaultHook(FailAt);
    EXPECT_NE(ReplaceFileContents(path, New.data(), static_cast<std::uint32_t>(New.size()), NameOwner::Person),
              ReplaceResult::Replaced);
    SetFileFaultHook(nullptr);
    EXPECT_EQ(PageWrites(), 0);
    EXPECT_EQ(Read(path), Old);
    EXPECT_TRUE(NothingBeside(path));
  }
}

TEST_F(WebFileAccess, AFolderIsNoFileToReadOrReplace) {
  SetPageAnswer(0);
  ReadableFile file;
  EXPECT_FALSE(OpenFileForReading("/files/1", NameOwner::Person, file));
  EXPECT_EQ(ReplaceFileContents("/files/1", New.data(), static_cast<std::uint32_t>(New.size()), NameOwner::Person),
            ReplaceResult::OpenFailed);
  EXPECT_EQ(PageWrites(), 0);
}

}  // namespace
