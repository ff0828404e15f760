#include "path_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The entry of `folder` equal to `name` but for case; the first in byte order
// when several are, so the choice does not depend on the directory order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate(entry->d_name);
    if (EqualNoCase(candidate, name)) matches.push_back(candidate);
  }
  ::closedir(dir);
  if (matches.empty()) return false;
  found = *std::min_element(matches.begin(), matches.end());
  return true;
}

}  // namespace

std::string ResolvePathNoCase(const std::string& path) {
  std::string normal(path);
  std::replace(normal.begin(), normal.end(), '\\', '/');
  if (normal.empty() || Exists(normal)) return normal;

  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = normal.find('/', start);
    parts.push_back(normal.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }

  std::string result;  // the folder resolved so far, with its trailing '/'
  size_t i = 0;
  if (normal[0] == '/') {
    result = "/";
    i = 1;  // parts[0] is the empty name before the root
  }
  for (; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    std::string name = part;
    if (!part.empty() && part != "." && part != ".." && !Exists(result + part)) {
      std::string found;
      if (!FindNoCase(result, part, found)) {
        // Not there in any case: keep the rest as written.
        for (size_t j = i; j < parts.size(); ++j) {
          result += parts[j];
          if (j + 1 < parts.size()) result += '/';
        }
        return result;
      }
      name = found;
    }
    result += name;
    if (!last) result += '/';
  }
  return result;
}

}  // namespace platform
