// The tree as a whole: exactly the files the game opens, the same bytes on
// every run, written to disk as built, and a contact sheet of its bitmaps.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>

#include "content_readers.h"

namespace content_test {
namespace {

// Checks the generated content tree, a map from relative path to file bytes, as a whole.
// ExpectedFiles spells the paths out itself, so the comparison does not lean on the generator's
// own list. The shared Tree() is compared with that list and with a second build, then written to
// a scratch folder and sampled back, and its bitmaps are laid out on one sheet. Paths are compared
// as exact strings, so the difference between bmp/ and Bmp/ matters.
std::set<std::string> ExpectedFiles() {
  std::set<std::string> files;
  for (const char* n : {"impact", "flash", "attack", "ring", "wind", "light", "fire", "water", "water2", "thunder",
                        "thunder2", "bomb", "magic", "book", "flash2", "zone", "waterzone", "fog", "ene_face", "satan"})
    files.insert(std::string("bmp/effect/") + n + ".bmp");
  for (const char* n : {"森", "figure", "Hit", "HP_frame", "HP_Bar", "Power", "ItemWindow", "Item", "button", "word", "word2"})
    files.insert(std::string("Bmp/Battle/") + n + ".bmp");
  files.insert("Bmp/go.bmp");
  for (const char* n : {"title", "title2", "title3", "option", "loading", "logo", "presents", "_presents", "_sword",
                        "action", "_action", "shine", "gameover", "end"})
    files.insert(std::string("Bmp/title/") + n + ".bmp");
  for (const char* n : {"cursor", "cursor2", "select", "churge", "attack", "down", "fire", "Thunder", "explosion", "swing",
                        "heal", "boss", "stylist", "spulss", "spulss2", "end", "Lattack", "Rattack", "button1", "button2", "back"})
    files.insert(std::string("Wave/") + n + ".wav");
  for (const char* n : {"X/Tavo.x", "X/Ref_sword.x", "X/Lef_sword.x", "X/up.x", "X/left.x", "X/right.x", "X/2p.x",
                        "X/enemy/zonbi.x", "X/enemy/death.x", "X/enemy/devil.x", "X/enemy/demon.x", "X/enemy/satan.x",
                        "X/item/book.X", "X/item/leef.X", "X/item/leef2.X", "X/item/medi.X"})
    files.insert(n);
  for (int s = 0; s <= 22; ++s) {
    const std::string n = std::to_string(s);
    files.insert("X/map/Map" + n + ".X");
    files.insert("X/map/M" + n + ".X");
    files.insert("X/map/CJ" + n + ".X");
    // Number 14 has J14_1 and J14_2, added below, in place of a single J14. The loop therefore
    // adds 23 * 3 + 22 = 91 paths.
    if (s != 14) files.insert("X/map/J" + n + ".X");
  }
  files.insert("X/map/J14_1.X");
  files.insert("X/map/J14_2.X");
  files.insert("X/map/Map24.X");
  return files;
}

TEST(ContentTree, HoldsExactlyTheFilesTheGameOpens) {
  std::set<std::string> written;
  for (const auto& entry : Tree()) written.insert(entry.first);
  EXPECT_EQ(written, ExpectedFiles());
  // Pins the list as well: a name added to or dropped from both sides alike still fails here.
  EXPECT_EQ(written.size(), 177u);
}

TEST(ContentTree, EveryRunGivesTheSameBytes) {
  contentgen::ContentTree again;
  ASSERT_TRUE(contentgen::BuildContent(again));
  // Needed before the loop, which walks only Tree(): an extra file in the second build would go
  // unnoticed there.
  ASSERT_EQ(again.size(), Tree().size());
  for (const auto& [path, bytes] : Tree()) EXPECT_TRUE(again.at(path) == bytes) << path << " differs between runs";
}

TEST(ContentTree, WrittenFilesHoldTheBuiltBytes) {
  const ScratchFolder folder("content_tree");
  const std::string& root = folder.path;
  std::string error;
  // Has to come before the failing write below: it leaves Wave/back.wav as a plain file, so no
  // folder can be made beneath it.
  ASSERT_TRUE(contentgen::WriteContent(Tree(), root, &error)) << error;
  for (const char* path : {"Bmp/Battle/森.bmp", "bmp/effect/fog.bmp", "X/map/J14_2.X", "Wave/back.wav"}) {
    std::ifstream in(root + "/" + path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == Tree().at(path)) << path;
  }
  // A folder that cannot be made is reported, not crashed on.
  EXPECT_FALSE(contentgen::WriteContent(Tree(), root + "/Wave/back.wav/inside", &error));
  EXPECT_FALSE(error.empty());
}

TEST(ContentTree, ContactSheetShowsEveryBitmap) {
  contentgen::Image sheet;
  ASSERT_TRUE(contentgen::BuildContactSheet(Tree(), &sheet));
  std::string bytes;
  ASSERT_TRUE(contentgen::EncodeBmp24(sheet, &bytes));
  Bitmap b;
  ASSERT_EQ(ReadBitmap(bytes, &b), "");
  // At least the area of all pictures.
  long area = 0;
  // The length test keeps size() - 4 from wrapping round on a short path, where compare would
  // throw.
  for (const auto& [path, file] : Tree())
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0) {
      Bitmap one;
      ASSERT_EQ(ReadBitmap(file, &one), "");
      area += long(one.width) * one.height;
    }
  EXPECT_GE(long(b.width) * b.height, area);
  // Written under the build folder, not a scratch folder, so the sheet can be looked at after the
  // run.
  const std::string folder = std::string(VDV_BINARY_DIR) + "/tests/output";
  std::string error;
  ASSERT_TRUE(contentgen::WriteContent({{"contact_sheet.bmp", bytes}}, folder, &error)) << error;
}

}  // namespace
}  // namespace content_test
