// Files and memory blocks as the bitmap loaders and the best-time file use them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "path_lookup.h"
#include "platform/test_hooks.h"
#include "platform/windows.h"

namespace {

namespace hooks = platform::hooks;

// Gives each test an empty folder of its own on the real disk and removes it afterwards. Tests put
// files there directly through Write, then reach them through the Windows calls.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep parallel runs apart, as in
    // "files-PlannedFaultsFailEachCall-4711".
    root_ = std::string(VDV_BINARY_DIR) + "/test-output/files-" + info->name() + "-" + std::to_string(::getpid());
    // Process ids come round again, so a leftover folder is removed first. A failure here is
    // fatal, which keeps the test body from running without its folder. The path stands in single
    // quotes and so must not contain one.
    ASSERT_EQ(std::system(("rm -rf '" + root_ + "' && mkdir -p '" + root_ + "'").c_str()), 0);
  }
  void TearDown() override {
    hooks::ResetAll();
    std::system(("rm -rf '" + root_ + "'").c_str());
  }
  // Goes past the Windows calls, so it uses up no planned fault. Parent folders are made as needed
  // and old contents replaced; the stream is a temporary, so the file is complete and closed when
  // the statement ends.
  void Write(const std::string& relative, const std::string& bytes) {
    const std::string path = root_ + "/" + relative;
    std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  // OPEN_EXISTING makes a missing file an error instead of creating it. The caller closes the
  // handle.
  HANDLE OpenRead(const std::string& relative) {
    return CreateFileA(Path(relative).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  std::string root_;
};

TEST_F(Files, BestTimeFileRoundTripsAndIsTruncatedOnRewrite) {
  Write("se.dat", "0123456789");  // longer than a new record: must be cut to 4 bytes
  HANDLE out = CreateFileA(Path("se.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  const uint32_t best = 3600000;
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(out, &best, 4, &written, nullptr));
  EXPECT_EQ(written, 4u);
  EXPECT_TRUE(CloseHandle(out));

  HANDLE in = OpenRead("se.dat");
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  uint32_t readBack = 0;
  DWORD count = 0;
  EXPECT_TRUE(ReadFile(in, &readBack, 4, &count, nullptr));
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(readBack, best);
  // This also proves the truncation: had the ten old bytes only been overwritten at the start, six
  // would be left and this read would return four of them.
  EXPECT_TRUE(ReadFile(in, &readBack, 4, &count, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(WriteFile(in, &best, 4, &written, nullptr));  // opened for reading only
  EXPECT_TRUE(CloseHandle(in));
  // The first close ended the handle, so a second one is refused.
  EXPECT_FALSE(CloseHandle(in));
}

TEST_F(Files, MissingFilesFoldersAndInvalidHandlesFailHarmlessly) {
  EXPECT_EQ(OpenRead("se.dat"), INVALID_HANDLE_VALUE);
  struct stat info;
  EXPECT_NE(::stat(Path("se.dat").c_str(), &info), 0) << "opening to read creates nothing";
  ::mkdir(Path("Bmp").c_str(), 0755);
  EXPECT_EQ(OpenRead("Bmp"), INVALID_HANDLE_VALUE);  // a folder is not a file
  // Nor is a FIFO, and opening one must not wait for a writer.
  ASSERT_EQ(::mkfifo(Path("se.dat").c_str(), 0644), 0);
  EXPECT_EQ(OpenRead("se.dat"), INVALID_HANDLE_VALUE);
  // Even a create request must refuse the FIFO instead of replacing it or waiting for a reader.
  EXPECT_EQ(CreateFileA(Path("se.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);

  // The game reads "se.dat" without testing the open: ReadFile on the
  // invalid handle must leave its buffer and fail.
  uint32_t value = 3600000;
  // Starts at 99 so that the 0 below shows the failing call set the count.
  DWORD count = 99;
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &value, 4, &count, nullptr));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(value, 3600000u);
  EXPECT_FALSE(WriteFile(nullptr, &value, 4, &count, nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  // A value that was never handed out as a handle must be refused without a crash.
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(uintptr_t(0x1000))));
}

TEST_F(Files, PlannedFaultsFailEachCall) {
  Write("se.dat", "abcd");
  hooks::FailCall("CreateFileA");
  EXPECT_EQ(OpenRead("se.dat"), INVALID_HANDLE_VALUE);
  // The fault covered one call only, so the same open now succeeds.
  HANDLE in = OpenRead("se.dat");
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD count = 0;
  hooks::FailCall("ReadFile");
  EXPECT_FALSE(ReadFile(in, buffer, 4, &count, nullptr));
  // The failed read did not move the file position: all four bytes are still there for the retry.
  EXPECT_TRUE(ReadFile(in, buffer, 4, &count, nullptr));
  EXPECT_EQ(count, 4u);
  CloseHandle(in);

  HANDLE out = CreateFileA(Path("se.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  hooks::FailCall("WriteFile");
  EXPECT_FALSE(WriteFile(out, buffer, 4, &count, nullptr));
  // The count held 4 from the earlier read, so 0 here was written by the failing call.
  EXPECT_EQ(count, 0u);
  CloseHandle(out);
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers
// compare against text that is not empty.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Files, RenameReplacesOnlyWhenAskedAndDeleteRemovesFiles) {
  Write("se.dat", "old!");
  Write("se.new", "new!");
  // Without the replace flag an existing target blocks the move, and the source must survive,
  // since the moves below use it again.
  EXPECT_FALSE(MoveFileExA(Path("se.new").c_str(), Path("se.dat").c_str(), 0));
  EXPECT_EQ(ReadAll(Path("se.dat")), "old!");
  hooks::FailCall("MoveFileExA");
  EXPECT_FALSE(MoveFileExA(Path("se.new").c_str(), Path("se.dat").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadAll(Path("se.dat")), "old!");
  // The target is found without regard to case, as Windows finds it.
  EXPECT_TRUE(MoveFileExA(Path("se.new").c_str(), Path("SE.DAT").c_str(), MOVEFILE_REPLACE_EXISTING));
  // Read under the old spelling: the move replaced the existing file and did not put an "SE.DAT"
  // beside it.
  EXPECT_EQ(ReadAll(Path("se.dat")), "new!");
  // The source went away with the successful move, so repeating it fails even with the flag.
  EXPECT_FALSE(MoveFileExA(Path("se.new").c_str(), Path("se.dat").c_str(), MOVEFILE_REPLACE_EXISTING));

  EXPECT_TRUE(MoveFileExA(Path("se.dat").c_str(), Path("fresh.dat").c_str(), 0));
  EXPECT_EQ(ReadAll(Path("fresh.dat")), "new!");
  EXPECT_TRUE(DeleteFileA(Path("fresh.dat").c_str()));
  EXPECT_FALSE(DeleteFileA(Path("fresh.dat").c_str()));
  Write("folder/x", "x");
  // DeleteFileA removes files only; a folder is refused.
  EXPECT_FALSE(DeleteFileA(Path("folder").c_str()));
}

TEST_F(Files, PathsAreFoundWithoutRegardToCaseFolderByFolder) {
  // "bmp/" and "Bmp/" side by side, as a case-sensitive disk allows: a
  // path must be found in whichever of them holds it.
  Write("bmp/Battle/HP_Bar.bmp", "bar");
  Write("Wave/swing.wav", "wav");
  Write("Bmp/title/森.bmp", "forest");
  struct Case {
    const char* asWritten;
    const char* onDisk;  // relative to the root; null: not found
  };
  // An exact match on one folder must not end the search. For "Bmp/Battle/HP_Bar.bmp" the folder
  // "Bmp" exists as written but holds no "Battle", so the lookup has to go back and try "bmp". The
  // row with "TITLE" needs the same in the other direction, and the one with backslashes shows
  // that they separate folders too.
  const Case cases[] = {
      {"bmp/Battle/HP_Bar.bmp", "bmp/Battle/HP_Bar.bmp"},
      {"Bmp/Battle/HP_Bar.bmp", "bmp/Battle/HP_Bar.bmp"},
      {"BMP/BATTLE/hp_bar.BMP", "bmp/Battle/HP_Bar.bmp"},
      {"wave\\SWING.wav", "Wave/swing.wav"},
      {"bmp/TITLE/森.BMP", "Bmp/title/森.bmp"},
      {"Bmp/Battle/HP_Bar.bmpx", nullptr},
      {"Bmp/Nowhere/HP_Bar.bmp", nullptr},
  };
  for (const Case& c : cases) {
    HANDLE in = OpenRead(c.asWritten);
    EXPECT_EQ(in != INVALID_HANDLE_VALUE, c.onDisk != nullptr) << c.asWritten;
    if (c.onDisk) {
      // A successful open does not tell which file was found, so the resolved path is compared as
      // well.
      EXPECT_EQ(platform::ResolvePathNoCase(Path(c.asWritten)), Path(c.onDisk)) << c.asWritten;
    }
    // For the rows that are not found this closes the invalid handle, which merely fails.
    CloseHandle(in);
  }
  // A new file goes into the folder that exists, under the name as written.
  EXPECT_EQ(platform::ResolvePathNoCase(Path("WAVE/New.wav")), Path("Wave/New.wav"));
  HANDLE out = CreateFileA(Path("WAVE/New.wav").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_NE(out, INVALID_HANDLE_VALUE);
  CloseHandle(out);
  struct stat info;
  // stat takes the name literally, so on a case-sensitive disk this shows that no second folder
  // "WAVE" was made.
  EXPECT_EQ(::stat(Path("Wave/New.wav").c_str(), &info), 0);
}

TEST(GlobalMemory, ZeroInitialisedBlocksAndHarmlessBadFrees) {
  hooks::ResetAll();
  // GPTR asks for a fixed, zeroed block, so the returned value can be used directly as a pointer.
  auto* block = static_cast<unsigned char*>(GlobalAlloc(GPTR, 153600));
  ASSERT_NE(block, nullptr);
  // ASSERT stops at the first byte that is not zero instead of reporting up to 153600 failures.
  for (size_t i = 0; i < 153600; ++i) ASSERT_EQ(block[i], 0) << i;
  // GlobalFree returns null on success and hands the argument back on failure, which is how the
  // refusals below are told apart.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block) << "a block freed twice is refused, not freed again";
  int notABlock = 0;
  EXPECT_EQ(GlobalFree(&notABlock), &notABlock);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);

  // Sizes from a broken bitmap header (bfOffBits - 14 gone below zero).
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_T(0xFFFFFFFFu) - 13), nullptr);
  // The request above is for 0xFFFFFFF2 bytes, which is 0 - 14 in 32 bits. This one is the largest
  // size there is, where adding even one byte of bookkeeping would wrap to zero.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_T(-1)), nullptr);
  // An empty block still gets an address of its own, since null would read as a failure, and it
  // has to be freed like the others.
  void* empty = GlobalAlloc(GMEM_FIXED, 0);
  EXPECT_NE(empty, nullptr);
  GlobalFree(empty);
  hooks::FailCall("GlobalAlloc");
  EXPECT_EQ(GlobalAlloc(GPTR, 16), nullptr);
}

}  // namespace
