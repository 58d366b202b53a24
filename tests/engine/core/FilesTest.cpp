#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(Files, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
    fs::path dir = fs::temp_directory_path() / ("ruvelta-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    ASSERT_TRUE(files::writeFileAtomic(dir / "a.bin", std::string("hello\0world", 11)));
    auto bytes = files::readFile(dir / "a.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 11u);
    EXPECT_EQ(files::fileSize(dir / "a.bin"), 11u);
    EXPECT_FALSE(files::readFile(dir / "a.bin", 10)) << "over the limit";
    EXPECT_FALSE(files::readFile(dir / "folder")) << "a folder is no file, and never throws";
    EXPECT_FALSE(files::fileSize(dir / "folder"));
    EXPECT_FALSE(files::readFile(dir / "missing"));
    EXPECT_FALSE(files::exists(dir / "a.bin.tmp")) << "no temporary file is left";
    { std::ofstream(dir / "empty"); }
    EXPECT_EQ(files::readFile(dir / "empty")->size(), 0u);
    EXPECT_FALSE(files::writeFileAtomic(dir / "folder", std::string("x"))) << "cannot replace a folder";
    fs::remove_all(dir);
}

}  // namespace
