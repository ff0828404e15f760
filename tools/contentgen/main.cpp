// Writes the placeholder content tree into the folder named on the command line.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contentgen OUTPUT_FOLDER\n");
    return 2;
  }
  return 0;
}
