// The album's encoder pool: the files it writes are those one thread writes,
// counted in the order queued, and a picture that cannot be written fails
// the album with its reason.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "album_folder.h"
#include "album_manifest.h"
#include "machine/host/png_writer.h"
#include "picture_pool.h"
#include "support/temp_dir.h"

namespace {

ScreenFrame Picture(int seed) {
    ScreenFrame frame;
    // The width goes through 64, 65 and 66, so rows differ in length from one picture to the next:
    // seed 5 gives 66 by 40, or 7920 bytes.
    frame.width = 64 + seed % 3;
    frame.height = 40;
    frame.rgb.resize(size_t(frame.width) * size_t(frame.height) * 3);
    uint32_t noise = uint32_t(seed) * 2654435761u + 1;
    for (uint8_t& byte : frame.rgb) {
        // Unsigned arithmetic wraps, so a seed gives the same pixels each time. The low bits of
        // such a generator repeat soon, hence the shift; the remainder then becomes 0, 60, 120,
        // 180 or 240, which fits a byte.
        noise = noise * 1103515245 + 12345;
        byte = uint8_t((noise >> 16) % 5 * 60);
    }
    return frame;
}

TEST(PicturePool, WritesWhatOneThreadWritesAndCountsInOrder) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "pool");
    std::filesystem::create_directory(dir.path() / "one");
    AlbumFolder folder;
    folder.work = dir.path() / "pool";
    uint64_t bytes = 0;
    {
        PicturePool pool;
        for (int i = 0; i < 40; ++i) {
            const ScreenFrame frame = Picture(i);
            const std::string name = "p" + std::to_string(i) + ".png";
            pool.Write(folder, name, frame);
            std::string error;
            ASSERT_TRUE(machine::WritePngRgb(dir.Path("one/" + name), frame.width, frame.height, frame.rgb.data(),
                                             error))
                << error;
            bytes += std::filesystem::file_size(dir.path() / "one" / name);
        }
        // The counts and the list are read only after this returns; until then pictures may still
        // be in work.
        pool.Finish(folder);
    }
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        ASSERT_EQ(dir.ReadFile("pool/" + name), dir.ReadFile("one/" + name)) << name;
    }
    EXPECT_EQ(folder.files, 40);
    EXPECT_EQ(folder.bytes, bytes);
    ASSERT_EQ(folder.written.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        const ManifestEntry& entry = folder.written[size_t(i)];
        EXPECT_EQ(entry.name, "p" + std::to_string(i) + ".png");
        uint64_t size = 0, hash = 0;
        // Hashed from the other folder's file, so the entry is held against bytes the pool did not
        // write.
        ASSERT_TRUE(HashFile(dir.path() / "one" / entry.name, size, hash));
        EXPECT_EQ(entry.size, size);
        EXPECT_EQ(entry.hash, hash);
    }
}

TEST(PicturePool, APictureThatCannotBeWrittenFailsWithItsReason) {
    testsupport::TempDir dir;
    AlbumFolder folder;
    // This folder is never created, so no picture can be opened for writing in it.
    folder.work = dir.path() / "missing";
    PicturePool pool;
    try {
        // The failure may come out of Write while pictures are still being queued, or out of
        // Finish, so both stand in the try.
        for (int i = 0; i < 200; ++i) pool.Write(folder, "p" + std::to_string(i) + ".png", Picture(i));
        pool.Finish(folder);
        FAIL() << "no failure reported";
    } catch (const std::runtime_error& e) {
        // The path is matched only up to the p, which leaves open which picture's failure is the
        // one reported.
        EXPECT_NE(std::string(e.what()).find("cannot write a picture: " + (folder.work / "p").string()),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(folder.files, 0);
}

}  // namespace
