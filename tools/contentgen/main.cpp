// Writes the placeholder content tree into the folder named on the command
// line; with --contact-sheet FILE also a picture of all its bitmaps.
#include <cstdio>
#include <cstring>
#include <string>

#include "content.h"

int main(int argc, char** argv) {
  // argv[2] is read only when argc is 4. Wrong usage exits with 2, later failures with 1.
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--contact-sheet") == 0)) {
    std::fprintf(stderr, "usage: contentgen OUTPUT_FOLDER [--contact-sheet FILE.bmp]\n");
    return 2;
  }
  contentgen::ContentTree tree;
  // The whole tree is built in memory before the output folder is used, so an encoding failure
  // writes nothing there.
  if (!contentgen::BuildContent(tree)) {
    std::fprintf(stderr, "contentgen: a file could not be encoded\n");
    return 1;
  }
  std::string error;
  if (!contentgen::WriteContent(tree, argv[1], &error)) {
    std::fprintf(stderr, "contentgen: %s\n", error.c_str());
    return 1;
  }
  // The content is already written by now; a failure with the sheet still exits with 1 but leaves
  // that content in place.
  if (argc == 4) {
    contentgen::Image sheet;
    std::string bytes;
    if (!contentgen::BuildContactSheet(tree, &sheet) || !contentgen::EncodeBmp24(sheet, &bytes)) {
      std::fprintf(stderr, "contentgen: the contact sheet could not be made\n");
      return 1;
    }
    std::FILE* f = std::fopen(argv[3], "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out buffered bytes, so a full disk may show only here, after fwrite has
    // reported success.
    if (f && std::fclose(f) != 0) return 1;
    if (!written) {
      std::fprintf(stderr, "contentgen: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  std::printf("contentgen: %zu files written into %s\n", tree.size(), argv[1]);
  return 0;
}
