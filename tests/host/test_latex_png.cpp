// latex_to_png against the real latex and dvipng programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/latex_png.h"

namespace {

namespace fs = std::filesystem;

/// A fresh TMPDIR for the test, so that leftovers can be seen; restores the
/// old value and removes the directory afterwards.
class LatexPng : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvanel_png_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directory(root_ / "tmp");
        const char* old = std::getenv("TMPDIR");
        had_tmpdir_ = old != nullptr;
        if (had_tmpdir_) old_tmpdir_ = old;
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        if (had_tmpdir_) {
            setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        fs::remove_all(root_);
    }
    bool temp_dir_empty() const { return fs::is_empty(root_ / "tmp"); }

    fs::path root_;
    bool had_tmpdir_ = false;
    std::string old_tmpdir_;
};

TEST_F(LatexPng, RendersAValidPngAndLeavesNoTemporaryFile) {
    const std::string out = (root_ / "f.png").string();
    ASSERT_TRUE(orvanel::latex_to_png("\\frac{x^{2}}{2} + \\sqrt{y}", out, 120));
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
    };
    EXPECT_GT(be32(16), 0u);  // width
    EXPECT_GT(be32(20), 0u);  // height
    EXPECT_TRUE(temp_dir_empty());
}

TEST_F(LatexPng, FailuresAnswerFalseAndLeaveNothing) {
    const std::string out = (root_ / "f.png").string();
    EXPECT_FALSE(orvanel::latex_to_png("x", "", 200));
    EXPECT_FALSE(orvanel::latex_to_png("x", out, 0));
    EXPECT_FALSE(orvanel::latex_to_png("x", out, -150));
    EXPECT_FALSE(orvanel::latex_to_png("x", out, orvanel::kMaxPngDpi + 1));
    EXPECT_FALSE(orvanel::latex_to_png("\\undefinedmacro{x", out, 100));  // latex fails
    EXPECT_TRUE(temp_dir_empty());

    const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    fs::create_directory(root_ / "empty_bin");
    setenv("PATH", (root_ / "empty_bin").c_str(), 1);
    const bool drawn = orvanel::latex_to_png("x", out, 100);
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(temp_dir_empty());
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
